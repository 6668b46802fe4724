#pragma once

#include <wx/propgrid/propgrid.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>

class VDataSet;

// What was measured at a joint of the data set's joint list: the set speeds and, per rail, the
// pit, its restriction, the joint-bar mark and the two steps (jointgridrows.h), all read-only;
// and the sleeper kind, which the operator chooses and which goes at once into the shown joint
// in memory. GUI thread only.
class VJointProperties : public wxPropertyGrid
{
public:
    VJointProperties(wxWindow* parent, wxWindowID id, const boost::shared_ptr<VDataSet>& dataSet);

    // Shows the joint at the index of the data set's joint list; an index at or beyond the count
    // (NO_JOINT_RECORD among them) shows the rows' defaults, and a sleeper kind chosen then
    // reaches no joint. Showing the same index again shows what the joint holds now. An edit still
    // open is first taken into the joint shown so far (FinishGridEdit).
    void ShowRecord(std::size_t index);
    std::size_t GetShownRecord() const { return shown; }

private:
    void OnPropertyChanged(wxPropertyGridEvent& event);

    boost::shared_ptr<VDataSet> dataSet;
    std::size_t shown;
};
