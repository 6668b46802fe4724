#pragma once

// A package row as the row rules of the ВЕКТОН steps see it, without a file or a database.

#include "keeper/vekton/vektonstep.h"

#include <initializer_list>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using VVektonRowMap = std::map<std::wstring, std::wstring>;

// A field of a test row set to a value, or taken away by a null one.
using VVektonFieldChange = std::pair<std::wstring, const wchar_t*>;

// The row with the fields changed: a test states only how its row differs from the good one.
inline VVektonRowMap VektonRowWith(VVektonRowMap row, std::initializer_list<VVektonFieldChange> changes)
{
    for (const auto& [name, value] : changes)
    {
        if (value)
            row[name] = value;
        else
            row.erase(name);
    }
    return row;
}

// The fields of the row, an absent one "NULL", and as numbers with the first decimal comma a point,
// as the reader gives them.
inline VVektonRowFields VektonFieldsOf(const VVektonRowMap& row)
{
    // Shared by the copies of the fields, so that a view holds as long as any of them.
    const auto held = std::make_shared<const VVektonRowMap>(row);
    const auto view = [held](std::wstring_view name) {
        const auto found = held->find(std::wstring(name));
        return found == held->end() ? std::wstring_view(L"NULL") : std::wstring_view(found->second);
    };
    const auto text = [view](std::wstring_view name) { return std::wstring(view(name)); };
    const auto number = [text](std::wstring_view name) {
        std::wstring value = text(name);
        if (const std::size_t comma = value.find(L','); comma != std::wstring::npos)
            value[comma] = L'.';
        return value;
    };
    return {text, number, view};
}

// The values of a rule as texts, NULL for a null.
inline std::vector<std::wstring> VektonValueTexts(const std::vector<VIBField>& values)
{
    std::vector<std::wstring> texts;
    for (const VIBField& value : values)
        texts.push_back(value.IsNull() ? L"NULL" : value.ToString(std::locale::classic()));
    return texts;
}
