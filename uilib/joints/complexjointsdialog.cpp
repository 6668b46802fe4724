/*
 * Runs the joint dialog: a list of joints beside two camera pictures and three property grids, all
 * working on one data set that the dialog makes for itself. Selecting a row drives the display, as
 * OnItemSelected refills the panels and the grids from that joint. Menu commands change joints in
 * memory and then repaint what shows them. OK hands the data set to SaveComplexJointAssessment,
 * while Cancel only closes. The constructor builds the windows before it opens the file, so a
 * failed opening is remembered and told by ShowModal.
 */
#include "uilib/joints/complexjointsdialog.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/options/calcoptions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/filename.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/imageview/imageviewdialog.h"
#include "uilib/joints/complexjointassessment.h"
#include "uilib/joints/complexjointcommands.h"
#include "uilib/joints/complexjointopening.h"
#include "uilib/joints/complexjointsviewer.h"
#include "uilib/joints/jointdefectsproperties.h"
#include "uilib/joints/jointgridrows.h"
#include "uilib/joints/jointimages.h"
#include "uilib/joints/jointproperties.h"
#include "uilib/joints/propertydialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "baselib/helpers/imagehandlers.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <exception>

namespace {

const wchar_t TITLE[] = L"Комплексная оценка стыка";
// The camera pictures' own size, and the least width left beside two panels for the list and
// the joint's grid.
const wxSize PICTURE_SIZE(640, 480);
constexpr int LIST_COLUMN_WIDTH = 360;

// The pictures at their own size where the dialog has room for both beside the list, else the
// largest size of the same shape that leaves the list its width.
wxSize PanelSize(const wxSize& dialog)
{
    // A dialog 1640 wide leaves (1640 - 360) / 2 = 640, the full picture; one of 1160 leaves 400
    // and gives 400 by 300; one of 600 would leave 120 and is held at 160 by 120. The height
    // multiplies before it divides, as 480 / 640 in whole numbers would be 0.
    const int width = std::clamp((dialog.GetWidth() - LIST_COLUMN_WIDTH) / 2, 160, PICTURE_SIZE.GetWidth());
    return wxSize(width, width * PICTURE_SIZE.GetHeight() / PICTURE_SIZE.GetWidth());
}

const VOption& CalcOption(const std::wstring& key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key);
}

// Knows the menu's commands for all joints; any identifier not named here counts as the brace
// type, so callers must pass only those commands.
VJointKindField KindField(int commandId)
{
    switch (commandId)
    {
    case ID_GAP_TYPE_FOR_ALL:
        return VJointKindField::GAP_TYPE;
    case ID_OVERLAY_TYPE_FOR_ALL:
        return VJointKindField::OVERLAY_TYPE;
    default:
        return VJointKindField::BRACE_TYPE;
    }
}

} // namespace

// The data set is made in the initializer list because BuildWindows hands it to the viewer and the
// grids, which must all work on the same one. It is filled only after they exist.
VComplexJointsDialog::VComplexJointsDialog(wxWindow* parent, const VFileName& file,
                                           const std::shared_ptr<VIBDatabase>& database,
                                           const VTripProgressFactory& newProgress)
    : wxDialog(parent, wxID_ANY, TITLE, wxDefaultPosition, GetDialogSize(2),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      dataSet(MakeDataSet()), newProgress(newProgress), popup(std::make_unique<wxMenu>())
{
    VProgressBox progress(newProgress(1, L"Загрузка комплексной оценки стыка", false));
    progress.SetRange(0, 6);
    progress.SetMessage(0, L"Подготовка интерфейса");
    progress.Step(0);
    BuildWindows();
    // The result is only kept, as a constructor cannot return it. The menu is built either way,
    // and the caller learns of a failure from ShowModal.
    opened = OpenComplexJointAssessment(*dataSet, file, database, progress);
    progress.SetMessage(0, L"Завершение загрузки");
    progress.Step(0);
    BuildPopupMenu();
    // The viewer was made before the joints were loaded, so it takes their number here.
    viewer->UpdateCount();
}

void VComplexJointsDialog::BuildWindows()
{
    RegisterJpegPngHandlers();
    const wxSize panelSize = PanelSize(GetSize());
    leftPanel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, panelSize);
    rightPanel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, panelSize);
    for (VImagePanel* panel : {leftPanel, rightPanel})
    {
        const std::wstring prefix = panel == leftPanel ? L"LEFT_CAMERA_" : L"RIGHT_CAMERA_";
        panel->SetScale(CalcOption(prefix + L"SCALE").GetDouble());
        // Any orientation other than this one word, an empty one included, gives a vertical ruler.
        panel->SetRulerVertical(CalcOption(prefix + L"ORIENTATION").GetValue() != L"Горизонтальная");
    }
    viewer = new VComplexJointsViewer(this, ID_JOINT_LIST, dataSet, DebugOptionValue<debugtags::DEVELOPER_MODE>());
    jointGrid = new VJointProperties(this, wxID_ANY, dataSet);
    leftDefects = new VJointDefectsProperties(this, wxID_ANY, dataSet, L"Дефекты левой нити",
                                              L"Характеристики левой нити", -1);
    rightDefects = new VJointDefectsProperties(this, wxID_ANY, dataSet, L"Дефекты правой нити",
                                               L"Характеристики правой нити", 1);
    // A grid as wide as its picture: its long labels would take the list's room.
    for (wxWindow* grid : {static_cast<wxWindow*>(leftDefects), static_cast<wxWindow*>(rightDefects)})
        grid->SetMinSize(panelSize);

    const int EXPANDED = wxEXPAND | wxALL;
    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    leftColumn->Add(leftPanel, 0, EXPANDED, 1);
    leftColumn->Add(leftDefects, 1, EXPANDED, 1);
    auto* middleColumn = new wxBoxSizer(wxVERTICAL);
    middleColumn->Add(rightPanel, 0, EXPANDED, 1);
    middleColumn->Add(rightDefects, 1, EXPANDED, 1);
    auto* listColumn = new wxBoxSizer(wxVERTICAL);
    listColumn->Add(jointGrid, 1, EXPANDED, 1);
    listColumn->Add(viewer, 1, EXPANDED, 1);
    listColumn->Add(new wxButton(this, ID_REQUEST_IMAGE, L"Запрос изображения"), 0, EXPANDED, 1);
    listColumn->Add(new wxButton(this, ID_REQUEST_ALL_IMAGES, L"Запрос изображений для всех записей"), 0, EXPANDED,
                    1);
    listColumn->Add(new wxButton(this, ID_REQUEST_OVER_NORM_IMAGES, L"Запрос изображений для сверхнорм. зазоров"), 0,
                    EXPANDED, 1);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, L"\u041E\u041A"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, L"Отмена"));
    buttons->Realize();
    listColumn->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Only the list's column has proportion 1, so it takes the width left over while the picture
    // columns keep theirs.
    row->Add(leftColumn, 0, EXPANDED, 1);
    row->Add(middleColumn, 0, EXPANDED, 1);
    row->Add(listColumn, 1, EXPANDED, 1);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, EXPANDED, 1);
    SetSizer(top);
    // Fit comes first, so that the minimum is the size the contents need. Maximize comes last, or
    // the enlarged size could become the minimum.
    top->Fit(this);
    SetMinSize(GetSize());
    Centre();
    Maximize();

    // List events are command events and climb from the viewer to the dialog, so they can be bound
    // here without touching the viewer.
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &VComplexJointsDialog::OnContextMenu, this);
    Bind(wxEVT_LIST_COL_RIGHT_CLICK, &VComplexJointsDialog::OnContextMenu, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &VComplexJointsDialog::OnItemSelected, this);
    Bind(wxEVT_BUTTON, &VComplexJointsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &VComplexJointsDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &VComplexJointsDialog::OnRequestImage, this, ID_REQUEST_IMAGE);
    Bind(wxEVT_BUTTON, &VComplexJointsDialog::OnRequestAllImages, this, ID_REQUEST_ALL_IMAGES);
    Bind(wxEVT_BUTTON, &VComplexJointsDialog::OnRequestOverNormImages, this, ID_REQUEST_OVER_NORM_IMAGES);
}

void VComplexJointsDialog::BuildPopupMenu()
{
    for (const VJointMenuEntry& entry : GetJointMenuEntries())
    {
        if (entry.id == 0)
        {
            popup->AppendSeparator();
            continue;
        }
        popup->Append(entry.id, entry.text);
        // The menu is opened over the viewer and its commands climb from there to the dialog,
        // where one handler tells them apart by identifier.
        Bind(wxEVT_MENU, &VComplexJointsDialog::OnMenuCommand, this, entry.id);
    }
}

// A dialog whose file did not open is not run: the data set's last error is shown over the parent
// window and the caller gets wxID_CANCEL, the same as when the user cancels.
int VComplexJointsDialog::ShowModal()
{
    if (opened)
        return wxDialog::ShowModal();
    ShowMessageBox(dataSet->GetLastError(), L"Ошибка", wxOK | wxICON_ERROR, GetParent());
    return wxID_CANCEL;
}

void VComplexJointsDialog::UpdatePopupMenu()
{
    // Null without a selected row, which turns the exclude and include entries off. The loop skips
    // separators, as identifier 0 names no item that could be enabled.
    const VComplexJoint* selected = viewer->GetSelectedJoint();
    for (const VJointMenuEntry& entry : GetJointMenuEntries())
        if (entry.id != 0)
            popup->Enable(entry.id, IsJointMenuEntryEnabled(entry.id, selected));
}

void VComplexJointsDialog::UpdateImagePanels()
{
    const VComplexJoint* joint = viewer->GetSelectedJoint();
    // Without a selected joint the panels keep what they show.
    if (joint == nullptr)
        return;
    for (std::int32_t side : {-1, 1})
    {
        VImagePanel* panel = GetImagePanel(side);
        // A rail without a picture has its panel cleared, or the picture of the joint selected
        // before would stay on show.
        if (joint->HasImage(side))
            ShowPicture(side, joint->GetImage(side));
        else
            panel->ClearImage();
    }
}

// Serves both the selected joint and pictures that come in during a request, so that an unreadable
// one is treated alike in both. Whether it could be read is judged by the panel's image after
// SetPNG.
void VComplexJointsDialog::ShowPicture(std::int32_t side, const VPicture& picture)
{
    // Bytes that do not decode leave the panel empty and a line in the log, not a box of the
    // toolkit's own.
    wxLogNull quiet;
    GetImagePanel(side)->SetPNG(picture);
    if (!GetImagePanel(side)->GetImage().IsOk())
        VLogStream(LOG_LEVEL_WARN) << L"Изображение зазора кадра " << picture.frameIndex << L" не читается";
}

void VComplexJointsDialog::UpdatePropertyGrids()
{
    const long row = viewer->GetSelectedRow();
    // A negative row means no selection and must be caught before the cast, where -1 would become
    // a huge index. The grids then keep the record they show.
    if (row < 0)
        return;
    const auto index = static_cast<std::size_t>(row);
    jointGrid->ShowRecord(index);
    leftDefects->ShowRecord(index);
    rightDefects->ShowRecord(index);
}

// For a change to the selected joint alone; changes that may touch other rows repaint the whole
// viewer instead.
void VComplexJointsDialog::RefreshSelectedRow()
{
    const long row = viewer->GetSelectedRow();
    if (row >= 0)
        viewer->RefreshItem(row);
}

void VComplexJointsDialog::ExcludeGap(std::int32_t side)
{
    // Does nothing without a selected row. The row is painted again because the exclusion can
    // change the look of all the rail's cells, not just its mark.
    if (VComplexJoint* joint = viewer->GetSelectedJoint())
    {
        ExcludeJointGap(*joint, side);
        RefreshSelectedRow();
    }
}

void VComplexJointsDialog::IncludeGap(std::int32_t side)
{
    if (VComplexJoint* joint = viewer->GetSelectedJoint())
    {
        IncludeJointGap(*joint, side);
        RefreshSelectedRow();
    }
}

void VComplexJointsDialog::RemoveImage(std::int32_t side)
{
    if (VComplexJoint* joint = viewer->GetSelectedJoint())
    {
        joint->RemoveImage(side);
        RefreshSelectedRow();
        // The panels are refilled too, so that the removed picture leaves the screen together with
        // its mark in the list.
        UpdateImagePanels();
    }
}

void VComplexJointsDialog::BindImage(std::int32_t side)
{
    VComplexJoint* joint = viewer->GetSelectedJoint();
    if (joint == nullptr)
        return;
    std::shared_ptr<VImageSourceZazor> source;
    try
    {
        // An exception while the source is being made is shown to the user, and the joint keeps
        // the picture it had.
        source = std::make_shared<VImageSourceZazor>(dataSet, joint->GetIndex(), side, 1);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
        return;
    }
    VImageViewDialog viewerDialog(this, source, true, true, L"Просмотр изображений");
    // The order counts: BindJointPicture runs only after the viewer was confirmed. It needs the
    // source once the viewer has closed, so the source is held in a variable here. When nothing
    // was bound, there is nothing to repaint.
    if (viewerDialog.ShowModal() != wxID_OK || !BindJointPicture(*source, *joint, side))
        return;
    RefreshSelectedRow();
    UpdateImagePanels();
}

void VComplexJointsDialog::SetKindForAll(int commandId)
{
    const VJointKindField field = KindField(commandId);
    const VJointKindDialogText text = GetJointKindDialogText(field);
    PropertyDialog choice(this, text.title, text.label, text.name, *text.choices);
    if (choice.ShowModal() != wxID_OK)
        return;
    // A count of 0 means that no rail was set and the list need not be painted. The list shows
    // insulated joints, so a new gap type can change its rows.
    if (SetJointKindForAll(dataSet->GetComplexJoints(), field, choice.GetValue()) != 0)
        viewer->Refresh();
    UpdatePropertyGrids();
}

void VComplexJointsDialog::OnContextMenu(wxListEvent& event)
{
    // Worked out at each opening, since the selection and the exclusions change in between. A
    // right click on a column heading comes here as well and uses the row selected at that time.
    UpdatePopupMenu();
    // Opened over the viewer, whose event supplies the point.
    viewer->PopupMenu(popup.get(), event.GetPoint());
    event.Skip();
}

void VComplexJointsDialog::OnItemSelected(wxListEvent& event)
{
    UpdateImagePanels();
    UpdatePropertyGrids();
    event.Skip();
}

void VComplexJointsDialog::OnMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Gives 0 for the commands that work on all joints; the default branch does not use it.
    const std::int32_t side = GetJointMenuSide(id);
    switch (id)
    {
    case ID_BIND_IMAGE_LEFT:
    case ID_BIND_IMAGE_RIGHT:
        BindImage(side);
        break;
    case ID_REMOVE_IMAGE_LEFT:
    case ID_REMOVE_IMAGE_RIGHT:
        RemoveImage(side);
        break;
    case ID_EXCLUDE_GAP_LEFT:
    case ID_EXCLUDE_GAP_RIGHT:
        ExcludeGap(side);
        break;
    case ID_INCLUDE_GAP_LEFT:
    case ID_INCLUDE_GAP_RIGHT:
        IncludeGap(side);
        break;
    // Only identifiers bound in BuildPopupMenu arrive here, so what is left are the three commands
    // that set a kind on all joints.
    default:
        SetKindForAll(id);
        break;
    }
}

void VComplexJointsDialog::OnOk(wxCommandEvent&)
{
    // The dialog closes only after a save that worked. Otherwise it stays open with the edits
    // still in memory, so the user can press OK again.
    if (SaveComplexJointAssessment(*dataSet, this))
        EndModal(wxID_OK);
}

void VComplexJointsDialog::OnCancel(wxCommandEvent&)
{
    // Nothing is saved here, so edits that are still only in memory do not reach the trip file.
    EndModal(wxID_CANCEL);
}

// Gathers what the three request handlers have in common. The callback holds a pointer to the
// dialog, so a request must not outlive it.
VJointImageRequest VComplexJointsDialog::MakeImageRequest()
{
    VJointImageRequest request;
    request.dataSet = dataSet;
    request.window = this;
    request.newProgress = newProgress;
    request.shown = [this](std::size_t joint, std::int32_t side, const VPicture& picture) {
        // Rows and joints share one numbering, so the joint's index is compared with the selected
        // row directly. A picture for a joint that is not selected leaves the panels alone.
        if (viewer->GetSelectedRow() == static_cast<long>(joint))
            ShowPicture(side, picture);
    };
    return request;
}

void VComplexJointsDialog::OnRequestImage(wxCommandEvent&)
{
    RequestJointImages(MakeImageRequest(), viewer->GetSelectedRow());
    // The whole list is painted again, because its camera marks follow whether a rail has a
    // picture.
    viewer->Refresh();
}

void VComplexJointsDialog::OnRequestAllImages(wxCommandEvent&)
{
    RequestAllJointImages(MakeImageRequest());
    viewer->Refresh();
}

void VComplexJointsDialog::OnRequestOverNormImages(wxCommandEvent&)
{
    // The choice of joints is left to the called function; the selected row matters here only to
    // the callback that shows pictures.
    RequestOverNormJointImages(MakeImageRequest());
    viewer->Refresh();
}
