#pragma once

// The joint list of the joint dialog: a virtual report list of one row per joint of the data
// set's complex joint list, its cells as complexjointrows.h gives them. Its list events reach the
// dialog.

#include <boost/shared_ptr.hpp>

#include <wx/listctrl.h>

class VComplexJoint;
class VDataSet;

class VComplexJointsViewer : public wxListCtrl
{
public:
    // The developer mode adds the DPP column.
    VComplexJointsViewer(wxWindow* parent, wxWindowID id, const boost::shared_ptr<VDataSet>& dataSet,
                         bool developerMode);

    // The row count becomes the number of joints.
    void UpdateCount();
    // The first selected row, -1 when none.
    long GetSelectedRow() const;
    // The joint of the first selected row; null when none is selected.
    VComplexJoint* GetSelectedJoint() const;

    // The look of a cell as the list draws it (for the tests).
    const wxItemAttr* GetCellAttr(long item, long column) const { return OnGetItemColumnAttr(item, column); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    // Returned by OnGetItemColumnAttr, which is const.
    mutable wxItemAttr plain;
    mutable wxItemAttr excludedNoOverstep;
    mutable wxItemAttr restrictingOverstep;
    mutable wxItemAttr overstep;
    mutable wxItemAttr excludedOverstep;
    mutable wxItemAttr insulated;
};
