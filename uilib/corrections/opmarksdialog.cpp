/*
 * Shows the operator marks of one trip with a box to click in front of each, saves the boxes and
 * exports the list. The rows vector holds the state, and the list control mirrors it: item i shows
 * rows[i], so both must keep the same order. A click flips the row and its picture in memory, and
 * OK hands the rows to SaveOpMarkRows. The export takes what the list control shows, including
 * boxes not yet saved.
 */
#include "uilib/corrections/opmarksdialog.h"

#include "baselib/platform/shellopen.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/files/filename.h"
#include "uilib/controls/listheader.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/errormessages.h"
#include "uilib/tripfiles/listexport.h"

#include <boost/make_shared.hpp>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

#include <exception>

namespace {

constexpr int BOX_SIZE = 16;
constexpr int EMPTY_BOX = 0;
constexpr int TICKED_BOX = 1;

// The box: a grey frame around a black one, white inside for the empty box; the ticked box
// shows what lies under it inside the frame (its white is transparent).
wxBitmap BoxPicture(bool ticked)
{
    wxBitmap bitmap(BOX_SIZE, BOX_SIZE, 24);
    {
        // The inner block ends the drawing context and so releases the bitmap. A bitmap still
        // selected into a context must not be used to build the mask below.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxColour(128, 128, 128)));
        // The grey frame covers pixels 1 to 14 of the 16, which leaves a margin of one pixel; the
        // black one lies directly inside it, on pixels 2 to 13.
        dc.DrawRectangle(1, 1, 14, 14);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(2, 2, 12, 12);
        if (ticked)
        {
            dc.SetPen(wxPen(*wxBLACK, 2));
            dc.DrawLine(4, 8, 7, 11);
            dc.DrawLine(7, 11, 12, 4);
        }
    }
    // The bitmap takes ownership of the mask, so it is not deleted here.
    if (ticked)
        bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// The first filter of the export is the HTML page, the second the separated text.
constexpr int HTML_FORMAT = 2;
constexpr int CSV_FORMAT = 1;

} // namespace

VOpMarksDialog::VOpMarksListCtrl::VOpMarksListCtrl(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT)
{
    KeepHeaderOverRows(*this);
    // The third argument makes the list keep masks, without which the ticked picture would lose
    // its transparency. The pictures get their index from the order of adding, so the empty box
    // must come first to match EMPTY_BOX and TICKED_BOX.
    auto* images = new wxImageList(BOX_SIZE, BOX_SIZE, true, 2);
    images->Add(BoxPicture(false));
    images->Add(BoxPicture(true));
    // The list owns the pictures from here on.
    AssignImageList(images, wxIMAGE_LIST_SMALL);
    AppendColumn(L"Коорд.", wxLIST_FORMAT_LEFT, 140);
    AppendColumn(L"Абс. коорд.", wxLIST_FORMAT_LEFT, 100);
    AppendColumn(L"Тип метки", wxLIST_FORMAT_LEFT, 120);
}

wxWindow* VOpMarksDialog::VOpMarksListCtrl::GetRowWindow() const
{
    // The generic list scrolls the window of its rows.
    return GetTargetWindow();
}

VOpMarksDialog::VOpMarksDialog(wxWindow* parent, const VFileName& fileName, const std::wstring& exportFolder)
    : wxDialog(parent, wxID_ANY, L"Корректировка меток оператора", wxDefaultPosition, wxSize(450, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      dataSet(boost::make_shared<VDataSet>()), baseName(fileName.GetBaseName()), exportFolder(exportFolder)
{
    list = new VOpMarksListCtrl(this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_SAVE, L"Экспорт"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    // Fit shrinks the window to what its contents need, and the lines below raise each side to the
    // minimum again. A fitted size of 300 by 420 would become 450 by 420.
    Fit();
    SetMinSize(wxSize(450, 400));
    wxSize size = GetSize();
    size.IncTo(GetMinSize());
    SetSize(size);
    ApplyWindowTheme(this);
    CentreOnParent();

    // The three parameters loaded here are the ones BuildOpMarkRows reads, so they must be in the
    // data set before it is called.
    dataSet->Open(fileName, 1);
    dataSet->Load(ABS_COORD);
    dataSet->Load(APRINFO);
    dataSet->Load(OP_MARKS);
    rows = BuildOpMarkRows(*dataSet);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // Rows go in by rising index, so the item number equals the index in rows; OnListLeftDown
        // relies on that.
        const long item = list->InsertItem(static_cast<long>(i), rows[i].texts[0],
                                           rows[i].checked ? TICKED_BOX : EMPTY_BOX);
        list->SetItem(item, 1, rows[i].texts[1]);
        list->SetItem(item, 2, rows[i].texts[2]);
    }

    // The handler does not skip the event, so the dialog's own closing on OK does not run, and
    // OnOk can keep the window open after a failed save. Cancel has no handler here and closes in
    // the standard way.
    Bind(wxEVT_BUTTON, &VOpMarksDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &VOpMarksDialog::OnExport, this, wxID_SAVE);
    // A press soon after another comes as a double click: on a box it switches it again.
    list->GetRowWindow()->Bind(wxEVT_LEFT_DOWN, &VOpMarksDialog::OnListLeftDown, this);
    list->GetRowWindow()->Bind(wxEVT_LEFT_DCLICK, &VOpMarksDialog::OnListLeftDown, this);
}

bool VOpMarksDialog::IsRowChecked(long row) const
{
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    // The answer comes from the picture in the list and not from rows. A row number that the list
    // does not know makes GetItem fail and gives false.
    return list->GetItem(item) && item.GetImage() == TICKED_BOX;
}

void VOpMarksDialog::OnListLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const long row = list->HitTest(event.GetPosition(), flags);
    // Presses beside a box are passed on, so the list can still select rows. A press on a box
    // stops here and leaves the selection alone.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || (flags & wxLIST_HITTEST_ONITEMICON) == 0)
    {
        event.Skip();
        return;
    }
    VOpMarkRow& shown = rows[static_cast<std::size_t>(row)];
    shown.checked = !shown.checked;
    list->SetItemImage(row, shown.checked ? TICKED_BOX : EMPTY_BOX);
}

void VOpMarksDialog::OnOk(wxCommandEvent&)
{
    // A failed save restores the marks but not the rows, so the boxes stay as the operator set
    // them and OK can be pressed again.
    if (!SaveOpMarkRows(*dataSet, rows))
    {
        ShowErrorMessage(dataSet->GetLastError(), this);
        return;
    }
    EndModal(wxID_OK);
}

void VOpMarksDialog::OnExport(wxCommandEvent&)
{
    VFileChoice choice;
    choice.message = L"Сохранить";
    choice.folder = exportFolder;
    choice.fileName = baseName + L"_opmarks";
    choice.fileTypes = L"Файлы html(*.html)|*.html|Файлы csv(*.csv)|*.csv";
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = this;
    const std::optional<VChosenFile> chosen = ChooseFile(choice);
    if (!chosen)
        return;
    // The folder is kept before the file is written, so the next export starts there even if this
    // one fails.
    exportFolder = VFileName(chosen->path).GetFolder();
    // The position of the filter counts from 0 and is not the format number: position 0 becomes 2,
    // another position becomes 1.
    if (!SaveListCtrl(*list, chosen->path, chosen->fileType == 0 ? HTML_FORMAT : CSV_FORMAT))
        return;
    // The export is already written at this point; a failure to open it is only reported and does
    // not leave the event handler.
    try
    {
        OpenWithShell(DEFAULT_OPEN_COMMAND, chosen->path);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, this);
    }
}
