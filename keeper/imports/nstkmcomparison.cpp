/*
 * Compares the kilometres of a package's KM.xml with those stored in the database and hands the
 * differences to the comparator. CompareNonStandardKm drives the run: it opens the file, connects,
 * finds the road, reads the package side, then the database side, and merges the two maps in
 * memory. The package side has to be read first, because the ways it names decide which database
 * rows are kept. The merge walks both sides in step, so it depends on the key order of the maps
 * and on each way's kilometres being sorted. Progress goes out through the atomics and through the
 * stage and status, which are written under the mutex.
 */
#include "keeper/imports/nstkmcomparison.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stephelpers.h"

#include <algorithm>
#include <locale>
#include <optional>
#include <set>
#include <utility>

namespace
{

// Stands in for a field the row does not give; a direction or way that reads as this text is
// treated as absent.
const wchar_t NOT_GIVEN[] = L"NULL";

// The periods in force today, by the rule the a-priori loading reads them with.
const char CURRENT_PERIOD[] = "p.start_date <= current_date and current_date <= p.end_date";

// Whether the way lies on the road: one of its current distance sections belongs to a distance
// of the road.
const char ON_ROAD[] =
    "exists (select 1 from tpl_dist_section_period sp "
    "join tpl_dist_section s on s.tpl_dist_section_period_id = sp.id "
    "join adm_distantion a on a.id = s.adm_distantion_id "
    "where sp.adm_way_id = p.adm_way_id and a.adm_road_id = ? "
    "and sp.start_date <= current_date and current_date <= sp.end_date)";

// Raises the finished flag however the comparison ends.
class VFinishedOnExit
{
public:
    explicit VFinishedOnExit(std::atomic<bool>& finished) : finished(finished) {}
    ~VFinishedOnExit() { finished = true; }
    // Not copyable, since a copy going out of scope would raise the flag while the comparison is
    // still running.
    VFinishedOnExit(const VFinishedOnExit&) = delete;
    VFinishedOnExit& operator=(const VFinishedOnExit&) = delete;

private:
    // Held by reference, so the flag must outlive this object.
    std::atomic<bool>& finished;
};

const wchar_t TITLE[] = L"Нестандартные километры";

// Logs why the comparison ends without its result and records it with the comparator.
void Fail(VVEKTON_Comparator& comparator, const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
    comparator.AddFailure(std::wstring(TITLE) + L": " + text);
}

// The stage is a plain integer, not an atomic, so another thread may read it only while holding
// the same mutex.
void SetStage(std::mutex& lock, std::int32_t& stage, std::int32_t value)
{
    std::lock_guard<std::mutex> guard(lock);
    stage = value;
}

// Puts each way's kilometres in the ascending order MergeWay needs. The sort is stable, so records
// with the same number keep the order they were read in, and that order decides how duplicates are
// paired.
void SortByKm(VKmSideMap& side)
{
    for (auto& [direction, ways] : side)
        for (auto& [way, kms] : ways)
            std::stable_sort(kms.begin(), kms.end(),
                             [](const VKmSide& a, const VKmSide& b) { return a.km < b.km; });
}

// Leaves out the kilometre number, which the caller has already matched. Two absent lengths are
// equal, but an absent length differs from a length of 0.
bool SameKm(const VKmSide& a, const VKmSide& b)
{
    return a.startM == b.startM && a.endM == b.endM && a.length == b.length;
}

// A result holds the database's record first and the package's second; the side that lacks the
// kilometre is left empty.
void AddOneSided(VVEKTON_Comparator& comparator, const std::wstring& direction, const std::wstring& way,
                 const VKmSide& km, bool inDatabase)
{
    comparator.AddResult({direction, way, inDatabase ? std::optional<VKmSide>(km) : std::nullopt,
                          inDatabase ? std::nullopt : std::optional<VKmSide>(km)});
}

void AddWay(VVEKTON_Comparator& comparator, const std::wstring& direction, const std::wstring& way,
            const std::vector<VKmSide>& kms, bool inDatabase)
{
    for (const VKmSide& km : kms)
        AddOneSided(comparator, direction, way, km, inDatabase);
}

// Both lists must be in ascending kilometre order. With 3, 5 in the database and 5, 7 in the
// package, 3 is recorded as database only, the two 5s are compared, and 7 is recorded as package
// only. Duplicates pair off one by one: 5, 5 against a single 5 leaves the second 5 one-sided.
void MergeWay(VVEKTON_Comparator& comparator, const std::wstring& direction, const std::wstring& way,
              const std::vector<VKmSide>& database, const std::vector<VKmSide>& package)
{
    auto d = database.begin();
    auto p = package.begin();
    while (d != database.end() || p != package.end())
    {
        // The end tests come first so that neither iterator is dereferenced past its list; when
        // one list is used up, the loop condition guarantees that the other still has a record.
        if (p == package.end() || (d != database.end() && d->km < p->km))
            AddOneSided(comparator, direction, way, *d++, true);
        else if (d == database.end() || p->km < d->km)
            AddOneSided(comparator, direction, way, *p++, false);
        else
        {
            if (!SameKm(*d, *p))
                comparator.AddResult({direction, way, *d, *p});
            ++d;
            ++p;
        }
    }
}

// Walks two maps in key order: a key of one side only goes to `alone` with the side it is on, a
// key of both to `both`.
template <typename Map, typename Alone, typename Both>
void MergeKeys(const Map& database, const Map& package, Alone alone, Both both)
{
    auto d = database.begin();
    auto p = package.begin();
    while (d != database.end() || p != package.end())
    {
        // The same stepping as in MergeWay, on map keys: the smaller key has no partner on the
        // other side, because that side has already moved beyond it.
        if (p == package.end() || (d != database.end() && d->first < p->first))
        {
            alone(d->first, d->second, true);
            ++d;
        }
        else if (d == database.end() || p->first < d->first)
        {
            alone(p->first, p->second, false);
            ++p;
        }
        else
        {
            both(d->first, d->second, p->second);
            ++d;
            ++p;
        }
    }
}

// A whole number of the row, or none with the row's error logged.
std::optional<std::int32_t> RowNumber(const VVektonXmlReader& reader, const wchar_t* field, const wchar_t* error,
                                      const std::wstring& direction, const std::wstring& way)
{
    const std::wstring text = reader.GetField(field, NOT_GIVEN);
    const std::optional<std::int32_t> value = ParseRmnkNumber(text);
    if (!value)
    {
        VLogStream(LOG_LEVEL_ERROR) << error << text << L". (" << direction << L"-" << way << L")";
        VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << reader.GetField(L"ROWSTAMP", NOT_GIVEN);
    }
    return value;
}

// The ADM_ROAD id of the code; none when the database has no such road.
std::optional<std::int64_t> FindRoad(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                     const std::wstring& code)
{
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(transaction, "select first 1 id from adm_road where code = ?",
                                     {VIBField::FromText(code)}, rows);
    // A road row with a null id counts as no road.
    if (rows.GetRowCount() == 0 || rows.GetValue(0, 0).IsNull())
        return std::nullopt;
    return rows.GetValue(0, 0).GetInt64();
}

std::int32_t CountRows(VVektonXmlReader& reader)
{
    // Starts at 1 because a valid reader already stands on its first row. The count uses up the
    // rows, so the caller has to call ReadHeader before reading them again.
    std::int32_t rows = 1;
    while (reader.Next())
        ++rows;
    return rows;
}

} // namespace

VKmSideMap ReadPackageKms(VVektonXmlReader& reader, std::atomic<std::int32_t>& done)
{
    VKmSideMap side;
    if (!reader.IsValid())
        return side;
    do
    {
        // Counted before any check, so rows left out below still move the progress towards the
        // total.
        ++done;
        const std::wstring direction = reader.GetField(L"UP_NOM", NOT_GIVEN);
        const std::wstring way = reader.GetField(L"PUT_NOM", NOT_GIVEN);
        if (direction == NOT_GIVEN || way == NOT_GIVEN)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибка в направлении-пути: " << direction << L"-" << way << L".";
            VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << reader.GetField(L"ROWSTAMP", NOT_GIVEN);
            // In a do-while loop continue goes to the condition, so reader.Next() still runs and
            // the bad row is not read twice.
            continue;
        }
        // The entry is made before the numbers are checked. A way whose rows are all rejected is
        // therefore still named in the map, and ReadDatabaseKms keeps its stored kilometres, which
        // then come out as database only.
        std::vector<VKmSide>& kms = side[direction][way];
        const auto km = RowNumber(reader, L"KM", L"Ошибочный номер километра: ", direction, way);
        if (!km)
            continue;
        const auto start = RowNumber(reader, L"BEGIN_M", L"Ошибочный начальный метр: ", direction, way);
        if (!start)
            continue;
        const auto end = RowNumber(reader, L"END_M", L"Ошибочный конечный метр: ", direction, way);
        if (!end)
            continue;
        VKmSide record{*km, *start, *end, std::nullopt};
        // Only an empty text means a kilometre without length; any other text has to be a number,
        // or the whole row is dropped.
        if (!reader.GetField(L"LENGTH", NOT_GIVEN).empty())
        {
            record.length = RowNumber(reader, L"LENGTH", L"Ошибочная длина: ", direction, way);
            if (!record.length)
                continue;
        }
        kms.push_back(record);
    } while (reader.Next());
    SortByKm(side);
    return side;
}

// Counts the current periods of every road, without the road filter, because ReadDatabaseKms also
// walks them all and filters row by row. A count limited to the road would let done run past
// total.
std::int32_t CountDatabaseKms(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction,
                           std::string("select count(k.id) from tpl_nst_km k "
                                       "join tpl_nst_km_period p on k.tpl_nst_km_period_id = p.id where ") +
                               CURRENT_PERIOD,
                           rows);
    return static_cast<std::int32_t>(rows.GetValue(0, 0).GetInt64());
}

VKmSideMap ReadDatabaseKms(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                           std::int64_t roadId, const VKmSideMap& package, std::atomic<std::int32_t>& done)
{
    VIBDataHandlerParameter rows;
    // The road test is a column and not a condition, since rows off the road may still be wanted
    // for a way the package names. Being an exists test, it gives one row per kilometre however
    // many distance sections match. Its ? is the only parameter, and it relies on the period table
    // having the alias p.
    database->ExecuteQueryWithParams(
        transaction,
        std::string("select d.code, w.code, k.km, k.start_m, k.end_m, k.len, case when ") + ON_ROAD +
            " then 1 else 0 end from tpl_nst_km k join tpl_nst_km_period p on k.tpl_nst_km_period_id = p.id "
            "left join adm_way w on p.adm_way_id = w.id left join adm_direction d on w.adm_direction_id = d.id "
            "where " + CURRENT_PERIOD + " order by d.code, w.code, k.km",
        {VIBField::FromInt64(roadId)}, rows);
    // The codes become map keys compared character by character with the package's, so their text
    // must not depend on the user's locale.
    const std::locale& classic = std::locale::classic();
    VKmSideMap side;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        ++done;
        const std::wstring direction = rows.GetValue(row, 0).ToString(classic);
        const std::wstring way = rows.GetValue(row, 1).ToString(classic);
        const auto named = package.find(direction);
        const bool onRoad = rows.GetValue(row, 6).GetInt64() != 0;
        // A row is dropped only when its way is off the road and also unnamed in the package. The
        // end test guards the use of named->second.
        if (!onRoad && (named == package.end() || named->second.count(way) == 0))
            continue;
        const auto number = [&](std::size_t column) {
            return static_cast<std::int32_t>(rows.GetValue(row, column).GetInt64());
        };
        VKmSide record{number(2), number(3), number(4), std::nullopt};
        if (!rows.GetValue(row, 5).IsNull())
            record.length = number(5);
        side[direction][way].push_back(record);
    }
    SortByKm(side);
    return side;
}

void MergeKmSides(const VKmSideMap& database, const VKmSideMap& package, VVEKTON_Comparator& comparator)
{
    using VWays = VKmSideMap::mapped_type;
    // Directions are merged first, and ways only within a direction both sides have. A direction
    // of one side only puts all its kilometres down as one-sided.
    MergeKeys(
        database, package,
        [&](const std::wstring& direction, const VWays& ways, bool inDatabase) {
            for (const auto& [way, kms] : ways)
                AddWay(comparator, direction, way, kms, inDatabase);
        },
        [&](const std::wstring& direction, const VWays& databaseWays, const VWays& packageWays) {
            MergeKeys(
                databaseWays, packageWays,
                [&](const std::wstring& way, const std::vector<VKmSide>& kms, bool inDatabase) {
                    AddWay(comparator, direction, way, kms, inDatabase);
                },
                [&](const std::wstring& way, const std::vector<VKmSide>& databaseKms,
                    const std::vector<VKmSide>& packageKms) {
                    MergeWay(comparator, direction, way, databaseKms, packageKms);
                });
        });
}

void RegisterVektonComparisons(VVEKTON_Comparator& comparator)
{
    comparator.Register(0, TITLE, CompareNonStandardKm);
}

void CompareNonStandardKm(VVEKTON_Comparator& comparator, std::atomic<std::int32_t>& done,
                          std::atomic<std::int32_t>& total, std::atomic<bool>& finished, std::int32_t& stage,
                          std::mutex& lock, std::wstring& status)
{
    // Declared first and so destroyed last: the flag goes up on every return and on an exception,
    // after the reader and the database pointer are gone.
    const VFinishedOnExit finishing(finished);
    {
        // Stage and status change under one lock, so a reader holding it never sees the new stage
        // with the old text.
        std::lock_guard<std::mutex> guard(lock);
        stage = 1;
        status = L"Подготовка к сравнению нестандартных километров";
    }
    const VPackageFile file = FindPackageFile(FromFsPath(ToFsPath(comparator.GetPackageFolder()) / "KM.xml"));
    if (file.state == VPackageFileState::MISSING)
    {
        Fail(comparator, L"Файл KM.xml не существует.");
        return;
    }
    // Only logs which problem was found; the state test below then ends the comparison, as for a
    // file that cannot be loaded.
    if (file.state == VPackageFileState::AMBIGUOUS)
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
    VVektonXmlReader reader(file.path, L"KM_result", L"km");
    if (file.state != VPackageFileState::FOUND || !reader.IsValid())
    {
        Fail(comparator, L"Файл KM.xml не загружен.");
        return;
    }

    std::shared_ptr<VIBDatabase> database;
    try
    {
        database = comparator.ConnectWorker();
    }
    catch (const VException& e)
    {
        Fail(comparator, e.GetFullDescription());
        return;
    }
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    // Taken from the first row, so it has to be read before CountRows moves the reader on.
    const std::wstring roadCode = reader.GetField(L"SITEID", NOT_GIVEN);
    const std::optional<std::int64_t> roadId = FindRoad(database, transaction, roadCode);
    if (!roadId)
    {
        Fail(comparator, L"В БД ТОРВ-6 отсутствует дорога с номером " + roadCode);
        return;
    }

    const std::int32_t fileRows = CountRows(reader);
    if (!reader.ReadHeader())
    {
        Fail(comparator, L"Файл KM.xml не загружен.");
        return;
    }
    done = 0;
    // Both sides count into the same done: 40 file rows and 1200 stored kilometres give a total of
    // 1240.
    total = fileRows + CountDatabaseKms(database, transaction);
    const VKmSideMap package = ReadPackageKms(reader, done);
    const VKmSideMap stored = ReadDatabaseKms(database, transaction, *roadId, package, done);
    // The transaction has only run selects, so there is nothing to commit.
    database->Rollback(transaction);
    // The merge needs only the two maps, so the connection is given up first; a failed disconnect
    // still ends the comparison with no result.
    try
    {
        database->Disconnect();
    }
    catch (const VException& e)
    {
        Fail(comparator, e.GetFullDescription());
        return;
    }

    SetStage(lock, stage, 2);
    MergeKmSides(stored, package, comparator);
    SetStage(lock, stage, 3);
}
