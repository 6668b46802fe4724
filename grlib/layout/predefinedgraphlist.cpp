/*
 * Keeps expression and title pairs in insertion order, searches them from the front in either
 * direction, and builds the one list the process shares. Both lookups return references, either
 * into a stored entry or to the list's own empty string, so a result must not outlive its list.
 */
#include "grlib/layout/predefinedgraphlist.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <algorithm>

void VPredefinedGraphList::Add(const std::wstring& expression, const std::wstring& title)
{
    entries.push_back(VEntry{expression, title});
}

const std::wstring& VPredefinedGraphList::FindByTitle(const std::wstring& title) const
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const VEntry& entry) { return entry.title == title; });
    // A miss returns the member because a reference to a temporary would dangle. A hit refers into
    // the vector, so a later Add may invalidate it.
    return found == entries.end() ? notFound : found->expression;
}

const std::wstring& VPredefinedGraphList::FindByExpression(const std::wstring& expression) const
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const VEntry& entry) { return entry.expression == expression; });
    return found == entries.end() ? notFound : found->title;
}

VPredefinedGraphList BuildPredefinedGraphList()
{
    VPredefinedGraphList list;
    AddFixedPredefinedGraphs(list);
    // With name N, title T and unit U, a code gives the expression PARAMETER(N) and the title "T
    // [U]".
    for (const std::int32_t code : {USK_BUKS_X_LEFT, USK_BUKS_Y_LEFT, USK_BUKS_Z_LEFT, USK_BUKS_X_RIGHT,
                                    USK_BUKS_Y_RIGHT, USK_BUKS_Z_RIGHT})
        list.Add(L"PARAMETER(" + GetParameterName(code) + L")",
                 GetParameterTitle(code) + L" [" + GetParameterUnit(code) + L"]");
    list.Add(L"CAMERA_UNDERCARRIAGE_LEFT", L"Подвагонная камера (левая)");
    list.Add(L"CAMERA_UNDERCARRIAGE_RIGHT", L"Подвагонная камера (правая)");
    return list;
}

const VPredefinedGraphList& GetPredefinedGraphList()
{
    static const VPredefinedGraphList list = BuildPredefinedGraphList();
    return list;
}
