#pragma once

// The one-column grid of the selected report template's parameters: a row per parameter under
// its description, a drop-down list without free text where the template gives the allowed
// values, and every edit written into the template at once, so that it survives a change of
// selection and is saved with the template's values. GUI thread only.

#include <wx/grid.h>

#include <memory>

class VIBDatabase;
class VXMLReportBuilder;

class VReportParametersGrid : public wxGrid
{
public:
    VReportParametersGrid(wxWindow* parent, wxWindowID id);

    // Shows the template's parameters, after a value still being typed has gone into the template
    // shown before; the database answers the templates' lists of allowed
    // values (may be null for templates without such a query). A null template throws "Null
    // pointer"; the template's own errors (a parameter without a name, a list query that fails)
    // propagate.
    void SetTemplate(const std::shared_ptr<VXMLReportBuilder>& report, const std::shared_ptr<VIBDatabase>& database);
    const std::shared_ptr<VXMLReportBuilder>& GetTemplate() const { return report; }

private:
    void OnCellChanged(wxGridEvent& event);

    std::shared_ptr<VXMLReportBuilder> report;
    std::shared_ptr<VIBDatabase> database;
};
