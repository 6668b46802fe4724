/*
 * Two opposite moves between the chart's selection and a provider's list of sections. One inserts
 * the selected stretch as an item and clears the selection; the other reads the current item back
 * into the selection and deletes it. The list stores a start and a length, the selection two ends,
 * so each direction converts.
 */
#include "grlib/actions/sidewayactions.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>

VSelectionToSideway::VSelectionToSideway(const std::shared_ptr<VDataProvider>& sideways,
                                         const std::shared_ptr<VSelectionInfo>& selection, std::int32_t kind,
                                         const std::wstring& name)
    : sideways(sideways), selection(selection), kind(kind)
{
    if (!sideways || !selection)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

void VSelectionToSideway::Execute()
{
    const double a = selection->GetStart();
    const double b = selection->GetEnd();
    // Ends at 120 and 100 become start 100 and length 20. The insertion comes before the clearing
    // because it may throw, and the selection must survive that.
    sideways->InsertItem(std::min(a, b), 0, std::fabs(b - a), 0, std::wstring(), kind);
    selection->ClearSelection();
}

bool VSelectionToSideway::IsEnabled() const
{
    return selection->HasSelection();
}

VSidewayToSelection::VSidewayToSelection(const std::shared_ptr<VDataProvider>& sideways,
                                         const std::shared_ptr<VSelectionInfo>& selection, const std::wstring& name)
    : sideways(sideways), selection(selection)
{
    if (!sideways || !selection)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

void VSidewayToSelection::Execute()
{
    const std::size_t i = sideways->GetCurrentIndex();
    // An index outside the list means no section is current; the selection is then left as it was.
    if (i >= sideways->GetCount())
        return;
    // The bounds are read before the deletion, after which the index no longer stands for this
    // section. Start 100 and length 20 give the ends 100 and 120.
    const double start = sideways->GetX(i);
    const double end = start + sideways->GetSizeX(i);
    selection->ClearSelection();
    selection->SetStart(start);
    selection->SetEnd(end);
    sideways->DeleteItem(i);
    // The index would otherwise go on pointing into a list that has lost this item.
    sideways->ClearCurrentIndex();
}

bool VSidewayToSelection::IsEnabled() const
{
    return sideways->IsActive() && sideways->GetCurrentIndex() < sideways->GetCount();
}

bool VSidewayToSelection::ProcessEvent(VEvent& event)
{
    // The enabled test comes first, so with Shift held or no current section a press is refused
    // here and Execute is not reached.
    if (!IsEnabled() || event.GetType() != EVENT_LEFT_DOWN)
        return false;
    Execute();
    return true;
}
