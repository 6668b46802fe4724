/*
 * Describes a ПЧ's share of a way and measures along it: sections enter their kilometres into a
 * length table, which is filled from the database or with a default length and then serves to move
 * coordinates. Sections must be added before LoadKmLengths, which asks just for the kilometres
 * already in the table. Texts made from the sections are cached in the record until AddSection
 * drops them.
 */
#include "keeper/rmnk/csv/distwayrecord.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "keeper/rmnk/csv/csvfields.h"

#include <algorithm>

bool KmTableContains(const VKmLengthTable& table, int km)
{
    return table.contains(km);
}

const std::wstring& VDistWayRecord::Describe() const
{
    // An empty text means it is not made yet. The three codes are part of it, so changing one
    // after the first call would leave the old text in use.
    if (!description.empty())
        return description;
    description = direction + L"-" + way + L" ПЧ-" + distance + L" (";
    for (std::size_t i = 0; i < sections.size(); ++i)
        description += (i ? L";" : L"") + WaySectionToShortString(sections[i]);
    description += L")";
    return description;
}

const std::string& VDistWayRecord::SectionsCondition(const std::string& kmColumn, const std::string& mColumn) const
{
    // try_emplace tells by added whether the pair of columns is new, and the condition is built
    // just then. Map nodes do not move, so references returned earlier stay valid until AddSection
    // clears the map.
    auto [condition, added] = conditions.try_emplace({kmColumn, mColumn});
    if (added)
        condition->second = SqlSectionsCondition(kmColumn, mColumn, sections);
    return condition->second;
}

bool VDistWayRecord::SameCodes(const VDistWayRecord& other) const
{
    return direction == other.direction && way == other.way && distance == other.distance;
}

void VDistWayRecord::AddSection(const VWaySection& section)
{
    sections.push_back(section);
    description.clear();
    conditions.clear();
    // Both end kilometres are included: 10:1-13:950 enters 10, 11, 12 and 13. emplace keeps the
    // length of a kilometre that an earlier section has brought in.
    for (int km = section.start.km; km <= section.end.km; ++km)
        kmLengths.emplace(km, -1);
}

bool VDistWayRecord::AllKmLengthsKnown() const
{
    // A length of 0 counts as known.
    return std::ranges::none_of(kmLengths, [](const auto& entry) { return entry.second < 0; });
}

bool VDistWayRecord::FillUnknownKmLengths(bool force)
{
    // With 980 for km 10 and -1 for km 11, km 11 becomes 1000; with -1 for both, nothing changes
    // unless force is set.
    if (!force && std::ranges::none_of(kmLengths, [](const auto& entry) { return entry.second >= 0; }))
        return false;
    for (auto& entry : kmLengths)
        if (entry.second < 0)
            entry.second = 1000;
    return true;
}

bool VDistWayRecord::LoadKmLengths(const std::string& date)
{
    bool found = false;
    for (auto& [km, length] : kmLengths)
    {
        const std::string sql = "select tpl_nst_km.len from tpl_nst_km inner join tpl_nst_km_period "
                                "on tpl_nst_km.tpl_nst_km_period_id = tpl_nst_km_period.id "
                                "where tpl_nst_km_period.adm_way_id = " + std::to_string(wayId) + " and "
                                "tpl_nst_km.km = " + std::to_string(km) + " and "
                                "tpl_nst_km_period.start_date <= '" + date + "' and "
                                "tpl_nst_km_period.end_date >= '" + date + "';";
        try
        {
            VIBDataHandlerParameter handler;
            database->ExecuteQuery(*transaction, sql, handler);
            if (handler.GetRowCount() > 0)
            {
                // A kilometre without a stored row keeps its former value, -1 after AddSection, so
                // that FillUnknownKmLengths can complete it.
                length = static_cast<int>(handler.GetValue(0, 0).GetInt64());
                found = true;
            }
        }
        catch (const VException&)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка БД: " << Utf8ToWString(sql) << L"\n\n" << database->GetErrorTextW();
        }
    }
    return found;
}

VWayCoord VDistWayRecord::ShiftCoord(const VWayCoord& coord, double offset) const
{
    // With lengths 1000, 900 and 1000 for km 10 to 12, moving 11:800 by 200 gives base 1800 and
    // target 2000; km 12 covers 1900 to 2900, so the result is 12:100. Unknown lengths have to be
    // filled beforehand, as -1 would be summed like a length.
    double base = 0;
    if (kmLengths.contains(coord.km))
    {
        for (const auto& [km, length] : kmLengths)
        {
            if (km == coord.km)
                break;
            base += length;
        }
        base += coord.m;
    }
    const double target = base + offset;
    double sum = 0;
    for (const auto& [km, length] : kmLengths)
    {
        // The end of a kilometre belongs to the next one, so in the example target 1900 is 12:0
        // and not 11:900. Kilometres of length 0 can hold no point and are passed over.
        if (length > 0 && sum <= target && target < sum + length)
            return VWayCoord(km, static_cast<float>(target - sum));
        sum += length;
    }
    return VWayCoord(0, 0);
}

VDistWayRecords::iterator FindDistWay(VDistWayRecords& records, const VDistWayKey& key)
{
    return std::ranges::find_if(records, [&key](const VDistWayRecord& record) {
        return record.direction == key.direction && record.way == key.way && record.distance == key.distance;
    });
}
