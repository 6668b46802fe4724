#pragma once

// The services the steps of an РМН-К package import share: the number rule of the package
// fields, the direction type of a direction row, the period of a way (looked up once per step and
// way), the point mirrored about a centre on a way, and the date of a package text.

#include "dblib/connection/transaction.h"
#include "keeper/imports/mirrorcoord.h"
#include "t6flib/coords/waycoord.h"

#include <ibase.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

class VRmnkImportContext;
class VSrvReporter;

// A number field of a package: optional leading white space, an optional sign and decimal digits
// to the end of the text, within the 32-bit range; none for any other text ("", "NULL", "12.5",
// "12 ").
std::optional<std::int32_t> ParseRmnkNumber(const std::wstring& text);

// The ENU_DIR_TYPE_ID of a direction row's type word, compared without regard to case:
// "Направление" 0, "Станция" 1, "Парк" 2, anything else -1.
std::int32_t RmnkDirectionType(const std::wstring& word);

// Way key to period id, one per step and table; -1 marks a way whose period could not be had.
using VRmnkPeriodCache = std::map<std::wstring, std::int64_t>;

// The id of the way's period of the data table (its periods in "<table>_PERIOD"), asked of the
// context's period processing once per way and step. The first time a way is found, with
// clearData and clearAtLookup its old rows of that period are deleted in the transaction (those
// of a speed pseudo-table from APR_SPEED_TR); a step that may refuse all of a way's rows after
// the lookup passes false and clears through VRmnkWayClearing instead. A way whose period cannot
// be had is journalled once ('E' -6) and false is returned for it from then on, silently.
// Database failures pass to the step.
bool RmnkGetPeriodId(VRmnkImportContext& context, std::int64_t& periodId, const std::wstring& direction,
                     const std::wstring& way, const std::string& table, VIBTransaction& transaction,
                     VRmnkPeriodCache& cache, VSrvReporter& reporter, bool clearAtLookup = true);

// The delete of a data table's rows of one period, its id the one parameter; the rows of a speed
// pseudo-table lie in the table of its periods' rows, APR_SPEED_TR.
std::string RmnkPeriodRowsDelete(const std::string& table);

// With the context's clearData, deletes a way's old rows right before its first row is inserted,
// once per way: a way whose rows are all refused keeps what it had. The delete takes the way's
// key (its ADM_WAY id or its period id) as its one parameter; its failures pass to the step.
class VRmnkWayClearing
{
public:
    VRmnkWayClearing(VRmnkImportContext& context, std::string deleteSql);

    void BeforeInsert(VIBTransaction& transaction, std::int64_t key);

private:
    VRmnkImportContext& context;
    const std::string deleteSql;
    std::set<std::int64_t> cleared;
};

// The point mirrored about the centre on the way of the context's way map (MirrorWayCoord); the
// invalid coordinate when the point is the centre or a conversion fails (logged). A way the map
// lacks raises VSimpleException "AdmWayId error".
VWayCoord GetMirrorCoord(VRmnkImportContext& context, VWayCoord& result, VIBTransaction& transaction,
                         const std::wstring& direction, const std::wstring& way, const VWayCoord& point,
                         const VWayCoord& centre);

// The date of a text "YYYY-MM-DD" (later characters ignored) in the client library's encoding;
// false when the year, month or day is no number or the calendar has no such day.
bool TextToSqlDate(const std::wstring& text, ISC_DATE& date);
