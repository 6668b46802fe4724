/*
 * Shows the rows of one stored trip in a resizable tree and saves the same rows as a page. The
 * constructor reads the database first and makes the window after that, in two steps: the base
 * class is default-constructed and Create follows. The rows are kept in the dialog, so saving asks
 * the database nothing and the page matches the tree.
 */
#include "uilib/tripfiles/trailinfodialog.h"

#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/infotreectrl.h"
#include "uilib/tripfiles/trailinfo.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>


namespace
{

constexpr int SAVE_REPORT_ID = 1;

} // namespace

wxBEGIN_EVENT_TABLE(VTrailInfoDialog, wxDialog)
    EVT_BUTTON(SAVE_REPORT_ID, VTrailInfoDialog::OnSaveReport)
wxEND_EVENT_TABLE()

VTrailInfoDialog::VTrailInfoDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                                   const std::wstring& fileName, const VTripProgressFactory& newProgress,
                                   std::int32_t kind)
    : fileName(fileName)
{
    const std::optional<VInfoRows> found = ReadTrailInfoRows(*database, fileName, newProgress, kind);
    // Gives up this copy of the connection pointer once the rows are in memory.
    database.reset();
    // Without a trip the file name alone becomes the root, so the tree is not empty.
    rows = found ? *found : VInfoRows{{fileName, 0}};
    if (!found)
        ShowMessageBox(L"Информация о поездке не найдена в базе", L"Ошибка при получении информации",
                       wxOK | wxICON_ERROR, nullptr);

    Create(parent, wxID_ANY, L"Информация о проезде: " + fileName, wxDefaultPosition, GetDialogSize(1),
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // Child windows need a created parent, so they come after Create; the dialog destroys them.
    tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"));
    buttons->Add(new wxButton(this, SAVE_REPORT_ID, L"Сохранить отчет"));
    auto* main = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the tree the spare height; the buttons keep theirs.
    main->Add(tree, 1, wxEXPAND | wxALL, wxSizerFlags::GetDefaultBorder());
    main->Add(buttons, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    SetSizer(main);
    FillTreeCtrl(*tree, rows);
    Layout();
    Centre(wxBOTH);
}

void VTrailInfoDialog::OnSaveReport(wxCommandEvent&) { SaveReport(); }

void VTrailInfoDialog::SaveReport()
{
    SaveInfoTreePage(this, L"Информация о файле: " + fileName, rows,
                     VProgramFolders::Instance().GetReportFolder().GetPath(), TrailInfoPageName(fileName));
}
