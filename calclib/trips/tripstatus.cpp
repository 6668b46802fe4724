/*
 * Works out which kinds of a trip are out of date by comparing the times of the file's blocks with
 * the dates stored in the database. GetTrailDataToUpdate looks the trip up by file name, opens the
 * file and reads the trip's row, then fills in missing dates and hands everything to
 * VStatusDecision. That class reads the block times when it is built, so its dates must all be set
 * before Decide is called. An empty VTime has one meaning throughout: an absent block on the file
 * side, no known date on the database side.
 */
#include "calclib/trips/tripstatus.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>

namespace
{

// Every code whose block time takes part in the decision.
constexpr std::int32_t CONSULTED_CODES[] = {
    ABS_COORD, CORRUPT_BLOCK, HAND_CORRUPT_BLOCK, OVRS3, CURVE_MARKS, CURV, LEVEL, KURS, WIDTH, PPR_WIDTH,
    WIDTH_FRONT, WIDTH_BACK, WEAR_LEFT, WEAR_RIGHT, PPR_IZN_LEFT, PPR_IZN_RIGHT, PIT_LEFT, PIT_RIGHT, RICH_LEFT,
    RICH_RIGHT, MODEL_CURVES, OP_MARKS, RFID, ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR, TEMP_LEFT, TEMP_RIGHT, PROF_MARKS,
    GRADIENT, DIST_SHORT, DIST_LONG, PPR_NAK_LEFT, PPR_NAK_RIGHT, PPR_POD_LEFT, PPR_POD_RIGHT, PPR_IZN_EXT_LEFT,
    PPR_IZN_EXT_RIGHT, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT, USK_VERT, USK_HOR,
    SPEED,
};

// A database timestamp to the second; NULL reads as the empty time.
VTime ReadTime(const VIBField& cell)
{
    if (cell.IsNull())
        return VTime();
    VTime time(cell.GetTimestamp());
    // Both sides are compared to the second, so a stored 10:00:05.300 has to read as 10:00:05.
    time.millisecond = 0;
    return time;
}

// The latest date_comp of the trip's rows in the table; empty when it has none.
VTime LatestDate(VIBDatabase& database, VIBTransaction& transaction, const std::string& table, std::int64_t tripId)
{
    // The aggregate over no rows still yields one row holding NULL, which ReadTime turns into the
    // empty time. The table name is joined into the text because a parameter can only stand for a
    // value, so it must come from the program's own names, as it does in the calls here.
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, "select max(date_comp) from " + table + " where msr_trail_id = ?;",
                                    {VIBField::FromInt64(tripId)}, rows);
    return rows.GetRowCount() == 0 ? VTime() : ReadTime(rows.GetValue(0, 0));
}

// The file times of the consulted codes and the trip's dates, with the rules of the kinds.
class VStatusDecision
{
public:
    // The wear source is settled once here, and the rules for kinds 1 and 16 then use wearLeft and
    // wearRight without knowing which pair of codes was chosen.
    VStatusDecision(VDataSet& dataSet, const VTime& dateComp, std::int32_t statCount, bool standardWear)
        : dateComp(dateComp), statCount(statCount), wearLeft(standardWear ? WEAR_LEFT : PPR_IZN_LEFT),
          wearRight(standardWear ? WEAR_RIGHT : PPR_IZN_RIGHT)
    {
        // A rule may only name codes listed in CONSULTED_CODES: FileTime looks them up with at(),
        // which throws for a code that was not read here.
        for (std::int32_t code : CONSULTED_CODES)
            fileTimes[code] = dataSet.GetParameterTime(code);
    }

    // The key must be the exact stem the rules use, since Date() throws for a stem that was never
    // set. An empty date still has to be set.
    void SetDate(const std::string& stem, const VTime& date) { dates[stem] = date; }

    VTripDataKinds Decide() const
    {
        if (!Present({ABS_COORD, CORRUPT_BLOCK}))
            return {};
        // HAND_CORRUPT_BLOCK is not required above: when absent, its time is empty and never
        // counts as newer. A row whose date_comp is NULL gives every kind, because any present
        // block is newer than an empty date.
        if (AnyNewer({ABS_COORD, HAND_CORRUPT_BLOCK, CORRUPT_BLOCK}, dateComp))
            return GetAllTrailDataKinds();

        VTripDataKinds kinds;
        auto addWhen = [&](int kind, bool condition)
        {
            if (condition)
                kinds.insert(kind);
        };
        addWhen(0, AnyNewer({OVRS3}, Date("otst")));
        // Present lists the blocks the kind cannot do without, AnyNewer those whose change makes
        // it stale. A file without WIDTH can still give kind 1, and the missing block does not
        // trigger it either.
        addWhen(1, Present({CURVE_MARKS, CURV, LEVEL, KURS}) &&
                       AnyNewer({CURVE_MARKS, CURV, LEVEL, KURS, WIDTH, PPR_WIDTH, WIDTH_FRONT, WIDTH_BACK, wearLeft,
                                 wearRight},
                                Date("crv")));
        addWhen(2, Present({MODEL_CURVES, LEVEL}) && AnyNewer({MODEL_CURVES, LEVEL, KURS}, Date("pasp")));
        // A zero count brings the kind back even when its date is current, but only if all six
        // blocks are there.
        addWhen(3, Present({PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, LEVEL, WIDTH}) &&
                       (AnyNewer({PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, CURVE_MARKS, LEVEL, WIDTH},
                                 Date("stat")) ||
                        statCount == 0));
        // Two tables with dates of their own: a new RFID block is measured against spala_marker
        // only, so a recent opmark date cannot hide it.
        addWhen(4, AnyNewer({OP_MARKS}, Date("opmark")) || AnyNewer({RFID}, Date("spala_marker")));
        // One of the three ZAZOR blocks is enough. The temperatures can make the kind stale but
        // cannot give it by themselves.
        addWhen(5, AnyPresent({ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR}) &&
                       AnyNewer({ZAZOR_LEFT, ZAZOR_RIGHT, MAG_ZAZOR, TEMP_LEFT, TEMP_RIGHT}, Date("zaz")));
        addWhen(7, AnyNewer({GRADIENT}, Date("uklon")));
        addWhen(8, AnyNewer({DIST_SHORT}, Date("per_tel")) || AnyNewer({DIST_LONG}, Date("per_kuz")));
        addWhen(9, Present({PROF_MARKS, GRADIENT}) && AnyNewer({PROF_MARKS, GRADIENT}, Date("prof")));
        const std::initializer_list<std::int32_t> jagCodes = {CURVE_MARKS, PROF_MARKS, KURS, GRADIENT};
        // Kinds 10 and 15 share one answer drawn from two dates, and falling behind either is
        // enough. While msr_jag_uskor has no rows for the trip its date is empty, so both kinds
        // are chosen whenever the four blocks are present.
        const bool jags = Present(jagCodes) && (AnyNewer(jagCodes, Date("jag")) || AnyNewer(jagCodes, jagUskorDate));
        addWhen(10, jags);
        addWhen(15, jags);
        addWhen(11, Present({WIDTH}) && AnyPresent({WIDTH_FRONT, WIDTH_BACK}) &&
                        AnyNewer({WIDTH_FRONT, WIDTH_BACK, WIDTH}, Date("pulled")));
        const std::initializer_list<std::int32_t> profileCodes = {PPR_POD_LEFT, PPR_POD_RIGHT, PPR_NAK_LEFT,
                                                                   PPR_NAK_RIGHT};
        addWhen(12, Present(profileCodes) && AnyNewer(profileCodes, Date("pr_ngr")));
        addWhen(13, AnyNewer({OP_MARKS, RFID, CURVE_MARKS}, Date("marker")));
        addWhen(14, Present({USK_HOR, USK_VERT, SPEED}) && AnyNewer({USK_HOR, USK_VERT, SPEED}, uskorDate));
        const std::initializer_list<std::int32_t> wearCodes = {wearLeft,         wearRight,         PPR_IZN_EXT_LEFT,
                                                                PPR_IZN_EXT_RIGHT, PPR_IZN_INT_LEFT,  PPR_IZN_INT_RIGHT,
                                                                PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT};
        // CURVE_MARKS is tested apart from wearCodes so that newer marks renew the kind without
        // being one of the blocks it requires.
        addWhen(16, Present(wearCodes) &&
                        (AnyNewer(wearCodes, wearPicketDate) || AnyNewer({CURVE_MARKS}, wearPicketDate)));
        // No date is consulted for these, so once the two early returns are passed the answer is
        // never empty.
        for (int kind : {18, 19, 20, 21})
            kinds.insert(kind);
        return kinds;
    }

    // Filled in directly by the caller before Decide. Left empty, they make every present block
    // count as newer.
    VTime uskorDate;
    VTime jagUskorDate;
    VTime wearPicketDate;

private:
    VTime FileTime(std::int32_t code) const { return fileTimes.at(code); }
    VTime Date(const std::string& stem) const { return dates.at(stem); }

    bool Present(std::initializer_list<std::int32_t> codes) const
    {
        return std::all_of(codes.begin(), codes.end(), [&](std::int32_t code) { return !FileTime(code).IsEmpty(); });
    }
    bool AnyPresent(std::initializer_list<std::int32_t> codes) const
    {
        return std::any_of(codes.begin(), codes.end(), [&](std::int32_t code) { return !FileTime(code).IsEmpty(); });
    }
    bool AnyNewer(std::initializer_list<std::int32_t> codes, const VTime& date) const
    {
        return std::any_of(codes.begin(), codes.end(),
                           [&](std::int32_t code) { return IsNewer(FileTime(code), date); });
    }

    std::map<std::int32_t, VTime> fileTimes;
    std::map<std::string, VTime> dates;
    VTime dateComp;
    std::int32_t statCount;
    std::int32_t wearLeft;
    std::int32_t wearRight;
};

} // namespace

bool IsNewer(const VTime& fileTime, const VTime& storedDate)
{
    // The comparison is strict: a block of 12:00:05 against a stored 12:00:05 is not newer,
    // against 12:00:04 it is.
    return !fileTime.IsEmpty() && (storedDate.IsEmpty() || storedDate < fileTime);
}

bool IsTrailInDatabase(std::shared_ptr<VIBDatabase> database, const VFileName& file)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Проверка занесенности в базу проезда " << file.GetName();
    try
    {
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction.Get(), "select filename from msr_trail where filename = ?;",
                                         {TripFileNameCell(file.GetName())}, rows);
        transaction.Commit();
        return rows.GetRowCount() > 0;
    }
    catch (...)
    {
        // A failed lookup gives the same answer as a trip that is not there, so
        // GetTrailDataToUpdate then returns every kind.
        return false;
    }
}

VTripDataKinds GetTrailDataToUpdate(std::shared_ptr<VIBDatabase> database, const VFileName& file)
{
    if (!IsTrailInDatabase(database, file))
        return GetAllTrailDataKinds();

    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen())
        return {};

    VTransactionGuard transaction(*database);
    // One second earlier, because IsNewer is strict: for a file created at 10:00:00 the row gets
    // 09:59:59, and a block stamped 10:00:00 still counts as newer on the next run.
    const VTime fallbackDate(dataSet->GetCreationTime().ToTimeT() - 1);

    const std::vector<VTripCounterPair>& pairs = GetTripCounterPairs();
    std::string columns = "id, date_comp";
    // The order of the columns fixes the indexes used below: id is 0, date_comp is 1, the pairs'
    // dates start at 2 and stat_count comes last. With three pairs the dates are 2 to 4 and
    // stat_count is 5.
    for (const VTripCounterPair& pair : pairs)
        columns += ", " + pair.DateColumn();
    VIBDataHandlerParameter row;
    database->ExecuteQueryWithParams(transaction.Get(),
                                     "select " + columns + ", stat_count from msr_trail where filename = ?;",
                                     {TripFileNameCell(file.GetName())}, row);
    if (row.GetRowCount() == 0)
        return {};
    const std::int64_t tripId = row.GetValue(0, 0).GetInt64();
    const VIBField& statCountCell = row.GetValue(0, 2 + pairs.size());
    const std::int32_t statCount = statCountCell.IsNull() ? 0 : static_cast<std::int32_t>(statCountCell.GetInt64());

    VStatusDecision decision(*dataSet, ReadTime(row.GetValue(0, 1)), statCount,
                             DetectOptions().GetOption(L"WEAR_SOURCE").IsValue(L"стандарт"));
    VSqlRowBuilder update;
    update.Reset("msr_trail");
    bool marked = false;
    for (std::size_t n = 0; n < pairs.size(); ++n)
    {
        const VTripCounterPair& pair = pairs[n];
        VTime date = ReadTime(row.GetValue(0, 2 + n));
        if (date.IsEmpty())
        {
            date = LatestDate(*database, transaction.Get(), pair.dateTable, tripId);
            if (date.IsEmpty())
            {
                // Only the row gets the fallback. The local date stays empty, so this run takes
                // any present block as newer, while a later run compares with the stored fallback.
                update.AddTime(pair.DateColumn(), fallbackDate, false);
                update.AddInt(pair.CountColumn(), 0);
            }
            else
            {
                update.AddTime(pair.DateColumn(), date, false);
                // The count is handed over as an SQL expression with the trip id as its parameter,
                // so it is worked out within the update of the row.
                update.AddExpression(pair.CountColumn(), pair.countSql, {VIBField::FromInt64(tripId)});
            }
            marked = true;
        }
        // Set for each pair, also when empty, because Decide looks the stems up with at().
        decision.SetDate(pair.stem, date);
    }
    // These three dates come straight from the tables, whatever the trip's row records.
    decision.uskorDate = LatestDate(*database, transaction.Get(), "msr_uskor", tripId);
    decision.jagUskorDate = LatestDate(*database, transaction.Get(), "msr_jag_uskor", tripId);
    decision.wearPicketDate = LatestDate(*database, transaction.Get(), "msr_wear_picket", tripId);

    // With no date missing there is nothing to set, so no update is built or sent.
    if (marked)
    {
        VLogStream(LOG_LEVEL_INFO) << file.GetName() << L": Обновление счетчиков";
        std::vector<VIBField> cells;
        const std::string sql = update.GetUpdateSql("id = ?", {VIBField::FromInt64(tripId)}, cells);
        try
        {
            database->ExecuteWithParams(transaction.Get(), sql, cells);
        }
        catch (const VException& failure)
        {
            // The decision already holds its dates in memory, so a failed update does not change
            // the answer. Exceptions of other types leave the function, and the guard rolls back.
            VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
        }
        transaction.Commit();
    }
    // Without a completion nothing was written: the guard rolls the transaction back.
    return decision.Decide();
}
