#pragma once

// What the row rule cases of the steps share: the directions they may name, a section row of way
// "90001 - 1", the fields of a row and the settings of a run whose periods are all 77 (none for
// way "9") and whose way map knows ways "90001 - 1" and "90001 - 2", and the target row as texts.

#include "keeper/rmnk/stepframe.h"

#include <locale>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rmnkrows
{

using VRow = std::map<std::string, std::wstring>;

// A main direction, another main one, a station, one of no type.
inline const VRmnkDirections DIRECTIONS = {
    {L"90001", {5, 0}}, {L"1", {6, 0}}, {L"10", {7, 1}}, {L"11", {8, -1}},
};

// A section row of way 90001 - 1 with the changes of a case.
inline VRow Section(VRow changes)
{
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"begin_km", L"12"}, {"begin_m", L"5"},
                {"end_km", L"13"},    {"end_m", L"0"},   {"type", L"0"},      {"cat", L"3"}};
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// The row without that field.
inline VRow Without(VRow row, const std::string& name)
{
    row.erase(name);
    return row;
}

inline VRmnkFields FieldsOf(const VRow& row)
{
    return [&row](const std::string& name) {
        const auto found = row.find(name);
        return found == row.end() ? std::wstring(L"NULL") : found->second;
    };
}

// The run's way map of the cases.
inline const VWayIdCache WAY_IDS = {{L"90001 - 1", 1001}, {L"90001 - 2", 1002}};

// The settings of a run in the mode, which chose way "90001 - 2"; each period asked is noted as
// "<direction> - <way> <target>".
inline VRmnkRowSettings Settings(VRmnkWayMode mode, std::vector<std::wstring>* asked = nullptr)
{
    VRmnkRowSettings settings;
    settings.wayIds = &WAY_IDS;
    settings.wayMode = mode;
    settings.wayDirectionCode = L"90001";
    settings.wayCode = L"2";
    settings.directions = &DIRECTIONS;
    settings.period = [asked](const std::wstring& direction, const std::wstring& way,
                              const std::string& target) -> std::optional<std::int64_t> {
        if (asked)
            asked->push_back(direction + L" - " + way + L" " + std::wstring(target.begin(), target.end()));
        if (way == L"9")
            return std::nullopt;
        return 77;
    };
    return settings;
}

// NULL as "NULL".
inline std::vector<std::wstring> Texts(const std::vector<VIBField>& values)
{
    std::vector<std::wstring> texts;
    for (const VIBField& value : values)
        texts.push_back(value.IsNull() ? L"NULL" : value.ToString(std::locale::classic()));
    return texts;
}

} // namespace rmnkrows
