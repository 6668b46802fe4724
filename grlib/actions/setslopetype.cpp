/*
 * Compares the graph's present slope type with the stored code and, when run, writes that code;
 * the choice itself lives in the graph.
 */
#include "grlib/actions/setslopetype.h"

#include "baselib/core/exception.h"
#include "grlib/providers/slopedata.h"

VSetSlopeType::VSetSlopeType(const std::shared_ptr<VSlopeParameterType>& graph, std::int32_t code,
                             const std::wstring& name)
    : graph(graph), code(code)
{
    if (!graph)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VSetSlopeType::IsEnabled() const
{
    return graph->GetSlopeType() != code;
}

void VSetSlopeType::Execute()
{
    graph->SetSlopeType(code);
}
