/*
 * Finds built-in SQL by name and fills in the current option values. The shared catalogue keeps
 * its macros unexpanded, and each lookup expands them in a copy.
 */
#include "grlib/queries/querycatalogue.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"

#include <boost/algorithm/string/replace.hpp>

namespace
{

std::wstring QuotedForSql(const std::wstring& value)
{
    // A value a'b becomes a''b, which SQL reads back as a'b inside a literal.
    return boost::algorithm::replace_all_copy(value, L"'", L"''");
}

} // namespace

const VQueryCatalogue& GetQueryCatalogue()
{
    static const VQueryCatalogue catalogue = [] {
        VQueryCatalogue built;
        BuildQueryCatalogue(built);
        return built;
    }();
    return catalogue;
}

void ExpandQueryMacros(std::wstring& text, const VOptions& calcOptions, const VOptions& detectOptions)
{
    calcOptions.ExpandMacros(text, QuotedForSql);
    detectOptions.ExpandMacros(text, QuotedForSql);
}

std::wstring LookupCatalogueQuery(const std::wstring& name)
{
    const VQueryCatalogue& catalogue = GetQueryCatalogue();
    const auto found = catalogue.find(name);
    if (found == catalogue.end())
        return std::wstring();
    // This has to be a copy: expanding the shared entry would freeze the option values of the
    // first lookup.
    std::wstring text = found->second;
    ExpandQueryMacros(text, VSingleton<VCalcOptions>::Instance(), DetectOptions());
    return text;
}
