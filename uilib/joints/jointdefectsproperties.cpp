/*
 * Shows one rail's defects and kinds as property rows and writes every accepted edit into the
 * joint list at once. The row table of jointgridrows.h drives it: a row's position finds its
 * value, its name finds its property. An edit first passes OnPropertyChanging, which can refuse
 * it, and then OnPropertyChanged, which stores it under the index last given to ShowRecord.
 */
#include "uilib/joints/jointdefectsproperties.h"

#include "calclib/dataset/dataset.h"
#include "uilib/joints/choiceproperty.h"
#include "uilib/joints/jointgridrows.h"
#include "uilib/joints/propertyedits.h"
#include "uilib/messages/messagebox.h"

#include <wx/propgrid/props.h>

#include <algorithm>

VJointDefectsProperties::VJointDefectsProperties(wxWindow* parent, wxWindowID id,
                                                 const boost::shared_ptr<VDataSet>& dataSet,
                                                 const std::wstring& defectsTitle,
                                                 const std::wstring& characteristicsTitle, std::int32_t side)
    : wxPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxPG_DEFAULT_STYLE | wxPG_TOOLTIPS),
      dataSet(dataSet), side(side), shown(NO_JOINT_RECORD)
{
    Append(new wxPropertyCategory(defectsTitle));
    const auto& rows = GetJointDefectRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const VJointDefectRow& row = rows[i];
        // The second title is placed by position, so the table must list all defect rows first,
        // and exactly this many. With eleven defects, rows 0 to 10 stand above the title and 11 to
        // 13 below it.
        if (i == JOINT_DEFECT_COUNT)
            Append(new wxPropertyCategory(characteristicsTitle));
        wxPGProperty* property = row.choices
                                     ? static_cast<wxPGProperty*>(CreateChoiceProperty(
                                           row.label, row.name, *row.choices, row.emptyValue))
                                     : new wxIntProperty(row.label, row.name, row.emptyValue);
        Append(property)->ChangeFlag(wxPG_PROP_READONLY, true);
    }
    // The grid's own refusals (a cleared count) are told through DoShowPropertyError, never by a
    // box of its own.
    SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL | wxPG_VFB_SHOW_MESSAGE);
    Bind(wxEVT_PG_CHANGING, &VJointDefectsProperties::OnPropertyChanging, this);
    Bind(wxEVT_PG_CHANGED, &VJointDefectsProperties::OnPropertyChanged, this);
    Bind(wxEVT_SIZE, &VJointDefectsProperties::OnSize, this);
}

void VJointDefectsProperties::ShowRecord(std::size_t index)
{
    // Must come before the index changes, because an open edit is stored under the shown index. In
    // the other order a text typed for joint 3 would land in joint 4.
    FinishGridEdit(*this);
    shown = index;
    const VComplexJointList& joints = dataSet->GetComplexJoints();
    const bool editable = FindJointWithSide(joints, index, side) != nullptr;
    const std::vector<std::int32_t> values = GetJointDefectValues(joints, index, side);
    const auto& rows = GetJointDefectRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        wxPGProperty* property = GetPropertyByName(rows[i].name);
        property->ChangeFlag(wxPG_PROP_READONLY, !editable);
        // Values come in the order of the rows, so one index serves both. Setting a value from
        // code raises no change events, so showing a joint does not write back into it.
        property->SetValue(static_cast<long>(values[i]));
    }
    FitValueColumn();
    RefreshGrid();
}

void VJointDefectsProperties::FitValueColumn()
{
    int valueWidth = 0;
    for (wxPropertyGridIterator it = GetIterator(); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory())
            valueWidth = std::max(valueWidth, GetTextExtent((*it)->GetValueAsString()).GetWidth());
    // The text's margins inside the cell, with a little to spare.
    valueWidth += 2 * wxPG_XBEFORETEXT + FromDIP(4);
    SetSplitterLeft();
    const int namesWidth = GetSplitterPosition();
    // SetSplitterLeft has just given the width the longest name needs; it is cut only where the
    // values would not fit. In a client width of 300 with values of 90 the limit is 210: names of
    // 240 get 210, names of 150 keep 150. The lower bound of 0 covers a window narrower than the
    // values.
    SetSplitterPosition(std::max(0, std::min(namesWidth, GetClientSize().GetWidth() - valueWidth)));
}

void VJointDefectsProperties::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Delayed until the event is done, so that the grid has taken its new size before the columns
    // are measured.
    CallAfter([this] { FitValueColumn(); });
}

void VJointDefectsProperties::OnPropertyChanging(wxPropertyGridEvent& event)
{
    const VJointDefectRow* row = FindJointDefectRow(event.GetPropertyName().ToStdWstring());
    if (!row)
        return;
    const auto value = GetPropertyNumber(event.GetValue());
    // A value that is no number at all has a text of its own; a number is judged by its row, so -1
    // in a count row is refused here.
    const std::wstring problem = value ? CheckJointDefectValue(*row, *value) : GetNotANumberText(*row);
    if (problem.empty())
        return;
    // The cell keeps the typed text for correcting; the box says why it was refused.
    event.Veto();
    // Leaves out the message flag set in the constructor for this one refusal; with it the grid
    // would call DoShowPropertyError and a second box would follow.
    event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
    ShowMessageBox(problem, L"Ошибка", wxOK | wxICON_ERROR, this);
}

void VJointDefectsProperties::OnPropertyChanged(wxPropertyGridEvent& event)
{
    const auto value = GetPropertyNumber(event.GetProperty()->GetValue());
    if (value)
        StoreJointDefectValue(dataSet->GetComplexJoints(), shown, side, event.GetPropertyName().ToStdWstring(),
                              *value);
    // A longer choice widens the value column once the grid is done with the edit.
    CallAfter([this] { FitValueColumn(); });
}

void VJointDefectsProperties::DoShowPropertyError(wxPGProperty* property, const wxString& message)
{
    // The grid's own message is used only when the property is missing or is not one of the
    // table's rows.
    const VJointDefectRow* row = property ? FindJointDefectRow(property->GetName().ToStdWstring()) : nullptr;
    ShowMessageBox(row ? GetNotANumberText(*row) : message.ToStdWstring(), L"Ошибка", wxOK | wxICON_ERROR, this);
}
