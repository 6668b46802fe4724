/*
 * Builds a property grid with rows for the joint and for each rail, then fills it from the texts
 * jointgridrows.h computes for a record. The constructor creates the rows under the names that
 * ShowRecord later looks up, so both must form them alike. Edits travel the other way: the grid's
 * change event reaches OnPropertyChanged, which stores into the joint at the index kept in shown.
 */
#include "uilib/joints/jointproperties.h"

#include "calclib/dataset/dataset.h"
#include "uilib/joints/choiceproperty.h"
#include "uilib/joints/jointgridrows.h"
#include "uilib/joints/propertyedits.h"

#include <wx/propgrid/props.h>

namespace {

const wchar_t* const CROSSTIE_ROW = L"crosstie_type";

// Returns the property it was given, so that a row can be made read-only inside the Append call.
wxPGProperty* ReadOnly(wxPGProperty* property)
{
    property->ChangeFlag(wxPG_PROP_READONLY, true);
    return property;
}

void AppendRail(wxPropertyGrid& grid, const wchar_t* title, std::int32_t side)
{
    const VJointRailTexts empty;
    grid.Append(new wxPropertyCategory(title, GetJointRailRowName(side, L"rail")));
    grid.Append(ReadOnly(new wxStringProperty(L"Просадка", GetJointRailRowName(side, L"pit_value"), empty.pit)));
    grid.Append(ReadOnly(
        new wxStringProperty(L"Огр. просадки", GetJointRailRowName(side, L"restriction"), empty.restriction)));
    wxPGProperty* strap =
        grid.Append(ReadOnly(new wxBoolProperty(L"Накладка", GetJointRailRowName(side, L"butt_strap"), false)));
    strap->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    grid.Append(ReadOnly(
        new wxStringProperty(L"Ступенька верт.", GetJointRailRowName(side, L"vert_step_value"), empty.vertStep)));
    grid.Append(ReadOnly(
        new wxStringProperty(L"Ступенька гор.", GetJointRailRowName(side, L"hor_step_value"), empty.horStep)));
}

// A row renamed here must be renamed in AppendRail too: GetPropertyByName goes by the exact name,
// such as left_pit_value for side -1.
void ShowRail(wxPropertyGrid& grid, std::int32_t side, const VJointRailTexts& texts)
{
    grid.GetPropertyByName(GetJointRailRowName(side, L"pit_value"))->SetValue(wxString(texts.pit));
    grid.GetPropertyByName(GetJointRailRowName(side, L"restriction"))->SetValue(wxString(texts.restriction));
    grid.GetPropertyByName(GetJointRailRowName(side, L"butt_strap"))->SetValue(texts.buttStrap);
    grid.GetPropertyByName(GetJointRailRowName(side, L"vert_step_value"))->SetValue(wxString(texts.vertStep));
    grid.GetPropertyByName(GetJointRailRowName(side, L"hor_step_value"))->SetValue(wxString(texts.horStep));
}

} // namespace

VJointProperties::VJointProperties(wxWindow* parent, wxWindowID id, const boost::shared_ptr<VDataSet>& dataSet)
    : wxPropertyGrid(parent, id), dataSet(dataSet), shown(NO_JOINT_RECORD)
{
    const VJointTexts empty;
    Append(new wxPropertyCategory(L"Информация о стыке", L"joint"));
    Append(ReadOnly(new wxStringProperty(L"Скорости", L"speeds", empty.speeds)));
    const VChoiceProperty& crosstie = GetJointChoiceProperty(CROSSTIE_ROW);
    Append(CreateChoiceProperty(crosstie.label, crosstie.name, *crosstie.choices, empty.crosstieType));
    AppendRail(*this, L"Левая нить", -1);
    AppendRail(*this, L"Правая нить", 1);
    ExpandAll();
    Bind(wxEVT_PG_CHANGED, &VJointProperties::OnPropertyChanged, this);
}

void VJointProperties::ShowRecord(std::size_t index)
{
    // Must come before shown changes: committing the edit raises the change event, and
    // OnPropertyChanged stores into the joint at shown. In the other order a sleeper kind picked
    // for joint 3 would land in joint 4 on moving there.
    FinishGridEdit(*this);
    shown = index;
    const VJointTexts texts = GetJointTexts(dataSet->GetComplexJoints(), index);
    GetPropertyByName(L"speeds")->SetValue(wxString(texts.speeds));
    // Setting a value from code sends no wxEVT_PG_CHANGED, so filling the row stores nothing back.
    GetPropertyByName(CROSSTIE_ROW)->SetValue(static_cast<long>(texts.crosstieType));
    ShowRail(*this, -1, texts.left);
    ShowRail(*this, 1, texts.right);
    RefreshGrid();
}

void VJointProperties::OnPropertyChanged(wxPropertyGridEvent& event)
{
    if (event.GetPropertyName() != CROSSTIE_ROW)
        return;
    if (const auto value = GetPropertyNumber(event.GetProperty()->GetValue()))
        StoreCrosstieType(dataSet->GetComplexJoints(), shown, *value);
}
