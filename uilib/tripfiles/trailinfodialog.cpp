#include "uilib/tripfiles/trailinfodialog.h"

#include "baselib/html/htmlpage.h"
#include "baselib/platform/shellopen.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/infotreectrl.h"
#include "uilib/tripfiles/trailinfo.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <exception>

namespace
{

constexpr int SAVE_REPORT_ID = 1;

} // namespace

wxBEGIN_EVENT_TABLE(VTrailInfoDialog, wxDialog)
    EVT_BUTTON(SAVE_REPORT_ID, VTrailInfoDialog::OnSaveReport)
wxEND_EVENT_TABLE()

VTrailInfoDialog::VTrailInfoDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database,
                                   const std::wstring& fileName, const VTripProgressFactory& newProgress)
    : fileName(fileName)
{
    const std::optional<VInfoRows> found = ReadTrailInfoRows(*database, fileName, newProgress);
    database.reset();
    rows = found ? *found : VInfoRows{{fileName, 0}};
    if (!found)
        ShowMessageBox(L"Информация о поездке не найдена в базе", L"Ошибка при получении информации",
                       wxOK | wxICON_ERROR, nullptr);

    Create(parent, wxID_ANY, L"Информация о проезде: " + fileName, wxDefaultPosition, GetDialogSize(1),
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"));
    buttons->Add(new wxButton(this, SAVE_REPORT_ID, L"Сохранить отчет"));
    auto* main = new wxBoxSizer(wxVERTICAL);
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
    VUtf8Stream page;
    page << HtmlPageBegin(L"Информация о файле: " + HtmlEscape(fileName), L"", 1);
    WriteTreeAsHtml(page, rows);
    page << HtmlPageEnd();
    page.Flush();

    VFileChoice choice;
    choice.message = L"Сохранить отчет...";
    choice.folder = VProgramFolders::Instance().GetReportFolder().GetPath();
    choice.fileName = TrailInfoPageName(fileName);
    choice.fileTypes = L"Файлы html|*.html";
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = this;
    const auto chosen = ChooseFile(choice);
    if (!chosen)
        return;
    if (!page.SaveToFile(chosen->path))
    {
        ShowErrorMessage(L"Не удалось сохранить файл: " + chosen->path, this);
        return;
    }
    try
    {
        OpenWithShell(DEFAULT_OPEN_COMMAND, chosen->path);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, this);
    }
}
