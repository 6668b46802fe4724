#pragma once

// The share of one ПЧ in one way as the CSV passport import sees it: the ПЧ's sections on the way
// and the length of every kilometre they touch, valid on the day of the import.

#include "baselib/time/timelib.h"
#include "dblib/connection/transaction.h"
#include "t6flib/coords/waysectiontext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VIBDatabase;

// Km -> length in metres; -1 is an unknown length, 0 a kilometre that does not exist.
using VKmLengthTable = std::map<int, int>;

bool KmTableContains(const VKmLengthTable& table, int km);

struct VDistWayRecord
{
    std::wstring direction;
    std::wstring way;
    std::wstring distance;
    std::vector<VWaySection> sections;
    VKmLengthTable kmLengths;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction* transaction = nullptr;
    // The period of the ПЧ sections (tpl_dist_section_period) the record was read from.
    VTime periodStart;
    VTime periodEnd;
    std::int64_t wayId = 0;
    // What Describe and SectionsCondition made of the sections; AddSection drops it.
    mutable std::wstring description;
    mutable std::map<std::pair<std::string, std::string>, std::string> conditions;

    // "90001-1 ПЧ-7 (10:1-13:950;13:900-15:500)", made once: every line of the way and ПЧ names it.
    const std::wstring& Describe() const;
    // SqlSectionsCondition of the sections over the columns, made once per pair of columns.
    const std::string& SectionsCondition(const std::string& kmColumn, const std::string& mColumn) const;
    bool SameCodes(const VDistWayRecord& other) const;
    // Every kilometre of the section enters the table as unknown unless it is there already.
    void AddSection(const VWaySection& section);

    // No length is negative (true for an empty table).
    bool AllKmLengthsKnown() const;
    // Unknown lengths become 1000 m; without force only when some length is known already, else
    // nothing changes and the result is false.
    bool FillUnknownKmLengths(bool force);
    // The stored lengths of the table's kilometres from the non-standard km table valid on the
    // date ("YYYY-MM-DD"); true when at least one was found. A failing query is logged and the
    // next km is asked.
    bool LoadKmLengths(const std::string& date);
    // The point offset metres from the coordinate along the table's kilometres; a coordinate whose
    // km is no key counts from the start of the first km. {0, 0} when the target lies outside
    // the kilometres of known length.
    VWayCoord ShiftCoord(const VWayCoord& coord, double offset) const;
};

using VDistWayRecords = std::vector<VDistWayRecord>;

// What a data line names: the codes of its direction, way and ПЧ.
struct VDistWayKey
{
    std::wstring direction;
    std::wstring way;
    std::wstring distance;
};

// The first record of those three codes, or the end.
VDistWayRecords::iterator FindDistWay(VDistWayRecords& records, const VDistWayKey& key);
