#pragma once

// The validity periods that imported a-priori rows belong to, and the versions of the ВЕКТОН data
// imported per road and kind. A period is current when START_DATE <= today <= END_DATE, today
// being the server's CURRENT_DATE unless the caller names the date, the rule by which the a-priori
// loading reads them. A period is opened only when it overlaps no period of the way; values are
// bound, only a table name of the program's own list enters the statement text.

#include "dblib/connection/transaction.h"
#include "keeper/imports/srvreporter.h"
#include "baselib/time/timelib.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VIBDatabase;

// The date taken for today as "YYYY-MM-DD"; none for the server's CURRENT_DATE.
using VToday = std::optional<std::wstring>;

// A period table and, for the speed pseudo-tables, the kind of train (0 for none).
struct VPeriodTable
{
    std::string table;
    int trainType = 0;
};

// The table of a name of the program's list: a period table of the imports or conversions, or a
// speed pseudo-table ("___SPEED_MIRENA___" and the like, APR_SPEED_TR_PERIOD of one kind); none
// for any other name.
std::optional<VPeriodTable> FindPeriodTable(const std::string& name);

// Finds or creates a way of the ВЕКТОН import: its id as text into wayId, false when it cannot.
using VAdmWayProcessing = std::function<bool(std::wstring& wayId, const std::wstring& direction,
                                             const std::wstring& way, VIBTransaction& transaction)>;
// Finds or creates the way of a conversion by its key "<direction> - <way>".
using VConversionWayLookup = std::function<bool(std::wstring& wayId, const std::wstring& wayKey)>;

// What the ВЕКТОН import run gives the period functions.
struct VImportPeriodContext
{
    std::shared_ptr<VIBDatabase> database;
    VAdmWayProcessing admWayProcessing;
    // Whether a failure to open the period passes to the caller instead of giving false: an
    // import applied whole or not at all ends on it.
    bool creationFailuresPass = false;
};

// The current periods of a period table by way key "<direction> - <way>" without trailing blanks
// (which the database's comparison of the key ignores), each key's ids in ascending order.
using VCurrentPeriods = std::map<std::wstring, std::vector<std::wstring>>;

// What a РМН-К table conversion gives them: the database, its transaction and its way lookup.
struct VConversionPeriodContext
{
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction* transaction = nullptr;
    VConversionWayLookup wayLookup;
    // The table's current periods read beforehand (ReadCurrentPeriods) by a caller that asks for
    // many ways and for each way once; none: each call looks its way's up.
    const VCurrentPeriods* current = nullptr;
};

// What the РМН-К package import gives the period function: the database, the run's way ids by
// "<direction> - <way>", the step's journal and the date taken for today.
struct VRmnkPeriodContext
{
    std::shared_ptr<VIBDatabase> database;
    const VWayIdCache* wayIds = nullptr;
    VSrvReporter* journal = nullptr;
    VToday today;
};

// The id of the way's current period, opened from the day after its last ended period (or from
// 1970-01-01) to 9999-12-31 when there is none. False with an empty id when the way cannot be had,
// when it has more than one current period or a period after today (logged; nothing opened), or
// when a statement fails. A database failure of the first lookup passes to the caller.
bool VektonPeriodProcessing(const VImportPeriodContext& context, const std::wstring& direction,
                            const std::wstring& way, const std::string& tableName, VIBTransaction& transaction,
                            std::wstring& periodId);

// The id of the way's period of exactly these dates, created when missing; a start after the end
// is refused. Database failures pass to the caller.
bool TempSpeedPeriodProcessing(const VImportPeriodContext& context, const std::wstring& direction,
                               const std::wstring& way, const std::string& tableName, const VTime& startDate,
                               const VTime& endDate, VIBTransaction& transaction, std::wstring& periodId);

// The current periods of every way in the table (one of the program's list, else none), read at
// once in the transaction; database failures pass.
VCurrentPeriods ReadCurrentPeriods(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::string& tableName);

// VektonPeriodProcessing for a conversion, the way named by its key; database failures pass.
bool ConversionPeriodProcessing(const VConversionPeriodContext& context, const std::wstring& wayKey,
                                const std::string& tableName, std::wstring& periodId);

// The РМН-К form: the period table as the package steps name it, "<table>_PERIOD" or a speed
// pseudo-table with "_PERIOD" appended ("___SPEED_NORIDA_NK____PERIOD"); the way taken from the
// way ids alone. A way with several current periods gets a journal row 'E' -6 naming them and no
// new period. False with an empty id for a way not among the ids, a table not in the list, or a
// refusal; database failures pass to the caller.
bool PeriodProcessing(const VRmnkPeriodContext& context, const std::wstring& direction, const std::wstring& way,
                      const std::string& periodTable, VIBTransaction& transaction, std::wstring& periodId);

// Keeps TRG_AFTERINS_NON_STD_KM from firing for the kilometres the transaction writes from now on,
// by a context variable of that transaction alone: other connections keep the trigger, and a
// rollback or a lost connection leaves nothing switched off. The caller fills abs_start of its
// rows before it commits (UpdateNstKmAbsStart). Database failures pass to the caller.
void SuspendNstKmTrigger(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);

// Stores the version of one kind of data of a road (one row per road and kind); a database
// failure or an unknown road is logged and the import goes on.
void SaveVektonVersion(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                       const std::wstring& roadCode, const std::wstring& entity, const std::wstring& version);
// The stored version; empty when there is none or the road and kind have several rows.
std::wstring GetVektonVersion(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                              const std::wstring& roadCode, const std::wstring& entity);

// Whether an update row of that date is to be imported over the stored version: every row when
// the stored version is shorter than 10 characters, else a row not older than it, both compared
// as "YYYY-MM-DD HH:MM:SS".
bool IsNewerThanVersion(const std::wstring& rowDate, const std::wstring& storedVersion);
// Whether a package file's VersionDate can be stored as a version and compared with later ones:
// empty (no version), or a date "YYYY-MM-DD" of the calendar, alone or with a time "HH:MM" or
// "HH:MM:SS" (a fraction of the second allowed) after a blank or a 'T'.
bool IsVektonVersionDate(const std::wstring& text);
