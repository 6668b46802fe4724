/*
 * Builds a map of parameter descriptions from the rows of the parameter table and answers lookups
 * in it by code, block type, title or name. The map is built once, on the first call of Registry;
 * a static object makes sure of that call during static initialisation and then hands the trip
 * file library a function that gives titles. Lookups by code use the map's own search, the others
 * walk the entries in code order. A lookup without a match takes the entry with the smallest code,
 * so the map must not be empty.
 */
#include "calclib/parameters/parameterregistry.h"

#include "baselib/core/exception.h"
#include "calclib/parameters/parameterrow.h"
#include "t6flib/datafile/parametertitles.h"

#include <boost/format.hpp>

namespace {

// The highest code every program relies on having a description.
constexpr std::int32_t LAST_PARAMETER_CODE = 266;

const VParameterRegistry& Registry()
{
    // A function-local static is built on first use, so a lookup made by another static
    // initialiser that runs earlier still finds a filled map.
    static const VParameterRegistry registry = [] {
        VParameterRegistry filled;
        BuildParameterRegistry(filled);
        return filled;
    }();
    return registry;
}

// The first description in code order that satisfies the test; the smallest code (the unknown
// parameter) when none does.
template <class Test>
const VParameterDescription& Find(Test test)
{
    const VParameterRegistry& registry = Registry();
    for (const auto& [code, description] : registry)
        if (test(description))
            return description;
    return registry.begin()->second;
}

const VParameterDescription& FindByCode(std::int32_t code)
{
    const VParameterRegistry& registry = Registry();
    const auto found = registry.find(code);
    return found != registry.end() ? found->second : registry.begin()->second;
}

std::wstring TitleOfCode(int code)
{
    return GetParameterTitle(code);
}

// Fills the registry before the program's entry point runs and gives the trip file library
// the titles of the codes.
struct VRegistryStart
{
    VRegistryStart()
    {
        // The registry is filled first, so the titles exist before the library is given the way to
        // ask for them.
        Registry();
        SetParameterTitleLookup(TitleOfCode);
    }
} registryStart;

} // namespace

void AddParameterDescription(VParameterRegistry& registry, std::int32_t code, std::int32_t blockType,
                             const std::wstring& name, const std::wstring& title, const std::wstring& unit)
{
    registry.try_emplace(code, VParameterDescription{code, blockType, name, title, unit});
}

void BuildParameterRegistry(VParameterRegistry& registry)
{
    for (const VParameterRow& row : ParameterRows())
        AddParameterDescription(registry, row.code, row.blockType, row.name, row.title, row.unit);
}

std::int32_t GetParameterBlockType(std::int32_t code)
{
    return FindByCode(code).blockType;
}

std::int32_t GetParameterCodeByBlockType(std::int32_t blockType)
{
    // Many descriptions may share block type 0, the mark of a parameter without its own block;
    // asking for 0 gives the lowest such code, not a particular parameter.
    return Find([blockType](const VParameterDescription& d) { return d.blockType == blockType; }).code;
}

std::int32_t GetParameterCodeByTitle(const std::wstring& title)
{
    return Find([&title](const VParameterDescription& d) { return d.title == title; }).code;
}

std::int32_t GetParameterCodeByName(const std::wstring& name)
{
    return Find([&name](const VParameterDescription& d) { return d.name == name; }).code;
}

const std::wstring& GetParameterUnit(std::int32_t code)
{
    return FindByCode(code).unit;
}

const std::wstring& GetParameterName(std::int32_t code)
{
    return FindByCode(code).name;
}

const std::wstring& GetParameterTitle(std::int32_t code)
{
    return FindByCode(code).title;
}

void CheckParameterRegistry(const VParameterRegistry& registry)
{
    for (std::int32_t code = 1; code <= LAST_PARAMETER_CODE; ++code)
        if (!registry.contains(code))
            throw RUNTIME_ERROR((boost::format("Параметр %1% не имеет описания") % code).str());
}

void CheckParameterRegistry()
{
    CheckParameterRegistry(Registry());
}
