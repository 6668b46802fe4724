#pragma once

#include <wx/propgrid/propgrid.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

class VDataSet;

// The defects and kinds of one rail of a joint of the data set's joint list: eleven defect rows
// under the defects title, the gap, overlay and brace types under the characteristics title
// (jointgridrows.h). Every edit goes at once into the shown joint in memory; nothing is saved
// here. Read-only until a joint whose rail has a gap is shown. GUI thread only.
class VJointDefectsProperties : public wxPropertyGrid
{
public:
    // side: -1 the left rail, 1 the right one.
    VJointDefectsProperties(wxWindow* parent, wxWindowID id, const boost::shared_ptr<VDataSet>& dataSet,
                            const std::wstring& defectsTitle, const std::wstring& characteristicsTitle,
                            std::int32_t side);

    // Shows the rail of the joint at the index of the data set's joint list, editable when it has
    // a gap; otherwise (an index at or beyond the count, NO_JOINT_RECORD among them) the empty
    // rows, read-only. Showing the same index again shows what the joint holds now. An edit still
    // open is first taken into the joint shown so far (FinishGridEdit).
    void ShowRecord(std::size_t index);
    std::size_t GetShownRecord() const { return shown; }
    std::int32_t GetSide() const { return side; }

protected:
    // The grid's own refusal of a text it cannot take as a count is named in the user's words
    // through the box function, as the refusals of the rows are.
    void DoShowPropertyError(wxPGProperty* property, const wxString& message) override;
    void DoHidePropertyError(wxPGProperty*) override {}

private:
    // The value column as wide as the longest value shown, the names taking the rest up to their
    // own longest; a name cut short shows whole in its tooltip.
    void FitValueColumn();
    void OnSize(wxSizeEvent& event);
    void OnPropertyChanging(wxPropertyGridEvent& event);
    void OnPropertyChanged(wxPropertyGridEvent& event);

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t side;
    std::size_t shown;
};
