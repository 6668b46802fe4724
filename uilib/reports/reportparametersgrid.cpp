/*
 * Shows a report template's parameters as editable rows. SetTemplate rebuilds the rows from the
 * template, and OnCellChanged writes each user edit back to the template held in report, so that
 * member must match the rows shown.
 */
#include "uilib/reports/reportparametersgrid.h"

#include "baselib/core/exception.h"
#include "grlib/reports/xmlreportbuilder.h"

#include <wx/arrstr.h>

namespace {

const int VALUE_WIDTH = 150;
const int MARGIN = 20;

} // namespace

VReportParametersGrid::VReportParametersGrid(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS)
{
    CreateGrid(0, 1, wxGridSelectCells);
    SetColMinimalWidth(0, VALUE_WIDTH);
    SetColSize(0, VALUE_WIDTH);
    SetColLabelSize(0);
    SetMargins(MARGIN, MARGIN);
    Bind(wxEVT_GRID_CELL_CHANGED, &VReportParametersGrid::OnCellChanged, this);
}

void VReportParametersGrid::SetTemplate(const std::shared_ptr<VXMLReportBuilder>& report,
                                        const std::shared_ptr<VIBDatabase>& database)
{
    // A value still being typed belongs to the template shown so far.
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    if (!report)
        throw NULL_POINTER_ERROR;
    // Replaced only after the open editor is closed: closing it can fire OnCellChanged, which
    // writes to the template still held here.
    this->report = report;
    this->database = database;
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    const auto count = static_cast<int>(report->GetParameterCount());
    AppendRows(count);
    for (int i = 0; i < count; ++i)
    {
        SetRowLabelValue(i, report->GetParameterDescription(i));
        const std::vector<std::wstring> values = report->GetAvailableValues(i, database);
        if (!values.empty())
        {
            wxArrayString choices;
            for (const std::wstring& value : values)
                choices.Add(value);
            // The grid takes ownership of the editor; rows without a list of values keep the
            // default text editor.
            SetCellEditor(i, 0, new wxGridCellChoiceEditor(choices, false));
        }
        SetCellValue(i, 0, report->GetParameterValue(i));
    }
    // Measures the row labels, so it has to follow the loop that sets them.
    SetRowLabelSize(wxGRID_AUTOSIZE);
}

void VReportParametersGrid::OnCellChanged(wxGridEvent& event)
{
    // Holds nothing until the first SetTemplate.
    if (report)
        report->SetParameterValue(event.GetRow(), GetCellValue(event.GetRow(), 0).ToStdWstring());
}
