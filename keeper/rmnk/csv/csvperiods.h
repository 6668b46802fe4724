#pragma once

// The period rows the CSV passport import writes into: one key per period table, kind of train
// and way that a table's lines name, and the update that makes sure the way has a period of that
// table valid on the import date before the deletions and insertions look it up.

#include "keeper/rmnk/csv/distwayrecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A period table ("tpl_nst_km_period"), the train type id as text (empty for tables without
// kinds of train) and the way. Ordered by way, table, train type.
struct VCsvPeriodKey
{
    std::string table;
    std::string trainType;
    std::int64_t wayId = 0;

    bool operator<(const VCsvPeriodKey& other) const;
    bool operator==(const VCsvPeriodKey& other) const = default;
};

// The way's (and train type's) periods of the latest end date.
std::string SqlLatestPeriodQuery(const VCsvPeriodKey& key);

// The day after the date, by the calendar.
VTime NextCalendarDay(const VTime& date);

// Makes sure the key's table has a period of the way valid on the import date. A way without
// one gets a period of the record's ПЧ section period (1970-01-01 to 9999-12-31 without a record);
// a latest period that ended before the import date is followed by one from the day after it to
// the end of the section period. False with the reason in message when the query or the insert
// fails or the way has several latest periods. A period opened adds one to opened, when given.
bool UpdateImportPeriod(VIBDatabase& database, VIBTransaction& transaction, const VCsvPeriodKey& key,
                        const VDistWayRecords& records, const VTime& importDate, std::wstring& message,
                        std::size_t* opened = nullptr);
