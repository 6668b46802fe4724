// The data sources of a parameter chart's graphs: finding the source a graph names and the steps
// the sources share.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/providers/dataprovider.h"

#include <boost/format.hpp>

#include <locale>

// Splits the data type into name and arguments, finds the table row by the name and calls that
// row's member function on this chart. An unknown name is an error, not an empty list.
VParameterDrawing::VProviderList VParameterDrawing::CreateDataProviders(const std::shared_ptr<VAxes>& axes,
                                                                        const VGraphLayout& graph)
{
    const VSourceCall call(graph.dataType);
    const VSourceRow* row = FindSource(call.GetName());
    if (!row)
        throw RUNTIME_ERROR((boost::format("Неопределенная команда: %1%") % WStringToUtf8(graph.dataType)).str());
    // The request is a temporary and the call a local, so a maker must copy whatever it wants to
    // keep.
    return (this->*row->make)(VSourceRequest{call, axes, graph});
}

const VParameterDrawing::VSourceRow* VParameterDrawing::FindSource(const std::wstring& name)
{
    // Case is ignored by the rules of the global locale. The length test comes first, which also
    // keeps other[i] in range. If two rows had the same name, the first would win.
    const std::locale locale;
    const auto equal = [&](const wchar_t* sourceName) {
        const std::wstring other(sourceName);
        if (other.size() != name.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::toupper(name[i], locale) != std::toupper(other[i], locale))
                return false;
        return true;
    };
    for (const VSourceRow& row : SourceRows())
        if (equal(row.name))
            return &row;
    return nullptr;
}

// The result follows the order of dataSets and is empty without any. The comment starts empty for
// each data set, so no text carries over from the one before.
VParameterDrawing::VProviderList VParameterDrawing::MakeEachDataSet(const VSourceRequest& request,
                                                                    const VDataSetMaker& make) const
{
    VProviderList result;
    for (std::size_t i = 0; i < dataSets.size(); ++i)
    {
        std::wstring comment;
        auto provider = make(dataSets[i], comment);
        result.push_back(provider);
        provider->SetName(FormatLegend(request.graph, i, comment));
    }
    return result;
}

// Asking also records the source: the first call for a data type text gives true, a repeat gives
// false.
bool VParameterDrawing::UseSourceOnce(const VSourceRequest& request)
{
    return madeSources.insert(request.graph.dataType).second;
}

std::uint16_t VParameterDrawing::ReadSpeedCategory(const VSourceRequest& request)
{
    if (request.call.GetArguments().size() != 1)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    return static_cast<std::uint16_t>(ReadSourceInteger(request.call.GetArguments().front()));
}
