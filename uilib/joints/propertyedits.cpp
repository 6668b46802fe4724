#include "uilib/joints/propertyedits.h"

#include <wx/longlong.h>
#include <wx/propgrid/propgrid.h>
#include <wx/variant.h>

std::optional<long long> GetPropertyNumber(const wxVariant& value)
{
    if (value.GetType() == wxS("long"))
        return value.GetLong();
    if (value.GetType() == wxS("longlong"))
        return value.GetLongLong().GetValue();
    return std::nullopt;
}

void FinishGridEdit(wxPropertyGrid& grid)
{
    if (!grid.GetSelection())
        return;
    // A refused value is dropped without being checked (and named) a second time on leaving.
    if (!grid.CommitChangesFromEditor())
        grid.EditorsValueWasNotModified();
    grid.ClearSelection(false);
}
