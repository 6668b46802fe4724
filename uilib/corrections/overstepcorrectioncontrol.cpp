/*
 * Presents the stored oversteps as a virtual list and runs the correction commands on them. The
 * rows hold only indices into the trip's list, from which texts and colours are looked up when a
 * row is painted. A command gets the hashes of the selected rows, works on the trip's list and is
 * followed by a rebuild of the rows. Code that changes the list or the shown degrees must
 * therefore call RefreshRows, or the indices go stale. Questions to the operator go through two
 * functions that the constructor installs.
 */
#include "uilib/corrections/overstepcorrectioncontrol.h"

#include "calclib/oversteps/overstepanalysislist.h"
#include "t6flib/debug/developermode.h"
#include "uilib/controls/listheader.h"
#include "uilib/corrections/correctioncolumns.h"
#include "uilib/corrections/ovrinfodialog.h"
#include "uilib/corrections/singleopdialog.h"

// One handler serves the menu ids from COMMAND_DELETE to COMMAND_CLEAR inclusive, so a new command
// needs an id inside that range to reach it.
wxBEGIN_EVENT_TABLE(VOverstepCorrectionControl, wxListCtrl)
    EVT_LIST_ITEM_RIGHT_CLICK(wxID_ANY, VOverstepCorrectionControl::OnItemRightClick)
    EVT_MENU_RANGE(COMMAND_DELETE, COMMAND_CLEAR, VOverstepCorrectionControl::OnCorrectionCommand)
wxEND_EVENT_TABLE()

VOverstepCorrectionControl::VOverstepCorrectionControl(wxWindow* parent, VOverstepAnalysisList& list,
                                                       VAprinfo& aprinfo, VTemplateParameter<double>& absCoord,
                                                       VTemplateParameter<unsigned int>& dpp,
                                                       VTemplateParameter<double>& latitude,
                                                       VTemplateParameter<double>& longitude,
                                                       VTemplateParameter<double>& altitude)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
      list(list), aprinfo(aprinfo), absCoord(absCoord), dpp(dpp), latitude(latitude), longitude(longitude),
      altitude(altitude), parent(parent), corrections(list), colours(this)
{
    KeepHeaderOverRows(*this);
    const std::vector<VCorrectionColumn>& columns = CorrectionColumns();
    // The mode is read once, and the leading columns up to the count are inserted. Switching the
    // mode later does not alter a list that is already open.
    const std::size_t count = CorrectionColumnCount(GetDeveloperMode());
    for (std::size_t i = 0; i < count; ++i)
        InsertColumn(static_cast<long>(i), columns[i].header,
                     columns[i].right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, columns[i].width);

    // The functions are stored in a member, so the captured control outlives them. Members are
    // named through this-> because the constructor's parameters of the same names are not
    // captured.
    corrections.SetReasonDialog([this](const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind) {
        SingleOpDialog dialog(this->parent, overstep, kind);
        VReasonAnswer answer;
        answer.ok = dialog.ShowModal() == wxID_OK;
        answer.reasonSelection = dialog.GetReasonSelection();
        answer.pointSelection = dialog.GetPointSelection();
        return answer;
    });

    corrections.SetEditor([this](const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind) {
        // Shared by both forms of the dialog below. It reads the answers while the dialog still
        // exists, and it compares with the dialog's own ID_OK, not with wxID_OK as the reason
        // dialog does.
        const auto answer = [](OvrInfoDialog& dialog) {
            VEditorAnswer edited;
            edited.ok = dialog.ShowModal() == OvrInfoDialog::ID_OK;
            edited.overstep = dialog.GetOverstep();
            edited.reasonSelection = dialog.GetReasonSelection();
            edited.pointSelection = dialog.GetPointSelection();
            return edited;
        };
        // A null overstep means that there is nothing to start from, so the form is opened through
        // the constructor that takes none.
        if (!overstep)
        {
            OvrInfoDialog dialog(this->parent, this->aprinfo, this->absCoord, this->dpp, this->latitude,
                                 this->longitude, this->altitude, kind);
            return answer(dialog);
        }
        OvrInfoDialog dialog(this->parent, this->aprinfo, this->absCoord, this->dpp, this->latitude, this->longitude,
                             this->altitude, overstep, kind);
        return answer(dialog);
    });

    // An item's id is 110 plus its kind, while UpdateMenu addresses the items by the COMMAND_
    // constants, so the two numberings must stay in step. The loop also needs the kinds to be
    // consecutive.
    for (int kind = CORRECTION_DELETE; kind <= CORRECTION_CLEAR_SWITCH; ++kind)
        menu.Append(110 + kind, CorrectionKindText(kind));
    menu.AppendSeparator();
    menu.Append(COMMAND_CLEAR, L"Очистить корректировку");

    RefreshRows();
}

wxString VOverstepCorrectionControl::OnGetItemText(long item, long column) const
{
    if (item < 0 || static_cast<std::size_t>(item) >= rows.indices.size() || column < 0)
        return wxString();
    // The row number is translated before the list is read: with indices {2, 5}, item 1 shows
    // entry 5, and item 2 has already been answered with an empty text.
    return CorrectionCellText(*list.GetEntries()[rows.indices[static_cast<std::size_t>(item)]],
                              static_cast<std::size_t>(column));
}

wxItemAttr* VOverstepCorrectionControl::OnGetItemAttr(long item) const
{
    // A row outside the groups counts as group 0. Groups 1 and 2 get colours 6 and 7 as
    // background, other values colour 5.
    const int group =
        item >= 0 && static_cast<std::size_t>(item) < rows.groups.size() ? rows.groups[static_cast<std::size_t>(item)] : 0;
    attribute.SetTextColour(colours.GetColour(3));
    attribute.SetBackgroundColour(colours.GetColour(group == 1 ? 6 : (group == 2 ? 7 : 5)));
    // The same attribute is handed out each time, so the pointer shows the colours of the row
    // asked for last.
    return &attribute;
}

void VOverstepCorrectionControl::RefreshRows()
{
    // The new rows must be in place before the count is set, because a repaint asks for texts by
    // the new item numbers. For an empty list the last row would be -1, hence the test before
    // RefreshItems.
    rows = BuildCorrectionRows(list, shownDegrees);
    SetItemCount(static_cast<long>(rows.indices.size()));
    if (!rows.indices.empty())
        RefreshItems(0, static_cast<long>(rows.indices.size()) - 1);
    Refresh();
}

void VOverstepCorrectionControl::RefreshKeepingScroll()
{
    const int position = GetScrollPos(wxVERTICAL);
    RefreshRows();
    SetScrollPos(wxVERTICAL, position, true);
}

std::vector<std::uint64_t> VOverstepCorrectionControl::SelectedHashes() const
{
    // Hashes are collected instead of row numbers because a command may change the list, after
    // which a row number could stand for another overstep.
    std::vector<std::uint64_t> hashes;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        if (static_cast<std::size_t>(row) < rows.indices.size())
            hashes.push_back(list.GetEntries()[rows.indices[static_cast<std::size_t>(row)]]->GetHash());
    }
    return hashes;
}

void VOverstepCorrectionControl::UpdateMenu()
{
    const int selected = GetSelectedItemCount();
    menu.Enable(COMMAND_DELETE, selected >= 1);
    menu.Enable(COMMAND_CLEAR, selected >= 1);
    menu.Enable(COMMAND_INSERT, true);
    for (const int command : {COMMAND_CHANGE, COMMAND_SET_SWITCH, COMMAND_CLEAR_SWITCH})
        menu.Enable(command, selected == 1);
}

void VOverstepCorrectionControl::RunCommand(int command)
{
    // The selection is read before the command runs, and the rows are rebuilt afterwards whether
    // or not the operator cancelled.
    corrections.Run(command, SelectedHashes(), parent);
    RefreshKeepingScroll();
}

void VOverstepCorrectionControl::OnItemRightClick(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0)
        return;
    // The clicked row is selected before UpdateMenu counts the selection, so the menu opens with
    // at least one row to work on.
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    UpdateMenu();
    PopupMenu(&menu);
}

void VOverstepCorrectionControl::OnCorrectionCommand(wxCommandEvent& event)
{
    RunCommand(event.GetId());
}
