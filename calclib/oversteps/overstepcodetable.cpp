#include "calclib/oversteps/overstepcodetable.h"

#include "baselib/core/exception.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/tables/overstepcodes.h"
#include "baselib/text/strlib.h"

#include <algorithm>

namespace {

const std::wstring NO_CLASSIFIER_CODE = L"нк";

// Every key of the tables lies below 2^31, so a key with a higher bit finds nothing.
template <class Table>
typename Table::const_iterator Find(const Table& table, std::uint32_t key)
{
    return key > std::uint32_t(INT32_MAX) ? table.end() : table.find(static_cast<std::int32_t>(key));
}

} // namespace

const std::wstring& GetOverstepShortName(std::uint32_t key)
{
    const auto found = Find(OVERSTEP_SHORT_NAMES, key);
    return found != OVERSTEP_SHORT_NAMES.end() ? found->second : OVERSTEP_SHORT_NAMES.begin()->second;
}

std::int32_t GetOverstepCodeByName(const std::wstring& name)
{
    const auto found = std::find_if(OVERSTEP_SHORT_NAMES.begin(), OVERSTEP_SHORT_NAMES.end(),
                                    [&name](const auto& row) { return row.second == name; });
    return found != OVERSTEP_SHORT_NAMES.end() ? found->first : 0;
}

const std::wstring& GetOverstepClassifierCode(std::uint32_t key)
{
    const auto found = Find(OVERSTEP_CLASSIFIER_CODES, key);
    return found != OVERSTEP_CLASSIFIER_CODES.end() ? found->second : NO_CLASSIFIER_CODE;
}

std::wstring GetOverstepFlagsText(std::uint32_t type)
{
    std::wstring flags;
    if (type & OVERSTEP_VARIANT_M)
        flags += L"м ";
    if (type & OVERSTEP_VARIANT_IS)
        flags += L"ис ";
    if (type & OVERSTEP_VARIANT_GR)
        flags += L"гр ";
    return flags;
}

void WriteOverstepCodeList(const std::wstring& path)
{
    std::wstring text;
    for (const auto& [key, name] : OVERSTEP_SHORT_NAMES)
    {
        const auto type = static_cast<std::uint32_t>(key);
        text += std::to_wstring(type) + L", " + name + L" " + GetOverstepFlagsText(type) + L", " +
                GetOverstepClassifierCode(type) + L"\r\n";
    }
    if (!WriteFileAtomically(ToNativePath(path), WStringToCp1251(text)))
        throw VSimpleException(L"Не удалось записать список кодов отступлений", path, V_SOURCE);
}
