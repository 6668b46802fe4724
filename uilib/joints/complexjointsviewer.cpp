#include "uilib/joints/complexjointsviewer.h"

#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "uilib/joints/complexjointrows.h"

VComplexJointsViewer::VComplexJointsViewer(wxWindow* parent, wxWindowID id,
                                           const boost::shared_ptr<VDataSet>& dataSet, bool developerMode)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES),
      dataSet(dataSet)
{
    const VThemeColours colours(this);
    excludedNoOverstep.SetTextColour(colours.GetColour(0));
    restrictingOverstep.SetBackgroundColour(colours.GetColour(9));
    overstep.SetBackgroundColour(colours.GetColour(6));
    excludedOverstep.SetBackgroundColour(colours.GetColour(8));
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    insulated.SetFont(bold);

    const std::vector<VJointListColumn> columns = GetJointListColumns(developerMode);
    for (std::size_t i = 0; i < columns.size(); ++i)
        InsertColumn(static_cast<long>(i), columns[i].title, static_cast<wxListColumnFormat>(columns[i].alignment),
                     wxLIST_AUTOSIZE_USEHEADER);
    UpdateCount();
}

void VComplexJointsViewer::UpdateCount()
{
    SetItemCount(static_cast<long>(dataSet->GetComplexJoints().GetCount()));
}

long VComplexJointsViewer::GetSelectedRow() const
{
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

VComplexJoint* VComplexJointsViewer::GetSelectedJoint() const
{
    const long row = GetSelectedRow();
    VComplexJointList& joints = dataSet->GetComplexJoints();
    if (row < 0 || static_cast<std::size_t>(row) >= joints.GetCount())
        return nullptr;
    return &joints.GetItem(static_cast<std::size_t>(row));
}

wxString VComplexJointsViewer::OnGetItemText(long item, long column) const
{
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    if (item < 0 || static_cast<std::size_t>(item) >= joints.GetCount() || column >= GetColumnCount())
        return wxString();
    return GetJointCellText(joints.GetItem(static_cast<std::size_t>(item)), static_cast<int>(column));
}

wxItemAttr* VComplexJointsViewer::OnGetItemColumnAttr(long item, long column) const
{
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    if (item < 0 || static_cast<std::size_t>(item) >= joints.GetCount())
        return &plain;
    switch (GetJointCellLook(joints.GetItem(static_cast<std::size_t>(item)), static_cast<int>(column)))
    {
    case VJointCellLook::EXCLUDED_NO_OVERSTEP:
        return &excludedNoOverstep;
    case VJointCellLook::RESTRICTING_OVERSTEP:
        return &restrictingOverstep;
    case VJointCellLook::OVERSTEP:
        return &overstep;
    case VJointCellLook::EXCLUDED_OVERSTEP:
        return &excludedOverstep;
    case VJointCellLook::INSULATED:
        return &insulated;
    case VJointCellLook::PLAIN:
        break;
    }
    return &plain;
}

int VComplexJointsViewer::OnGetItemColumnImage(long, long) const
{
    return -1;
}
