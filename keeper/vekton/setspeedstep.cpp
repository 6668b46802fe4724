/*
 * Reads the speed rows one by one and writes each into two tables, the ordinary speeds into one
 * and the high-speed train kinds into the other. ImportSpeeds drives it: it finds the way's
 * period, has SetSpeedRow and ReadTrainKindSpeeds turn the attributes into values and findings,
 * and hands the values to the local write. The period caches and the set of emptied ways last for
 * one call and are shared by its lambdas. A full import empties a period before its first insert,
 * while an update works record by record under a savepoint.
 */
#include "keeper/vekton/setspeedstep.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stepframe.h"
#include "keeper/vekton/admwayprocessing.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"
#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace
{

// The kinds of speeds a row writes: the ordinary ones, then each train kind (1 + its place).
constexpr std::size_t ORDINARY = 0;
// Slot 0 of the period caches is the ordinary one and a train kind has slot 1 + its place: VTARV,
// at place 0, uses slot 1, and VNORIDA_NK, at place 4, uses slot 5, the last.
constexpr std::size_t SPEED_KINDS = 1 + VEKTON_TRAIN_KINDS;
// The values of SetSpeedRow: the four bounds first, the rowstamp last.
constexpr std::size_t BOUNDS = 4;
// Places 0 to 3 hold the bounds, 4 to 6 the three speeds, 7 the rowstamp. The train-kind rows pick
// their values by these places, so a value added to SetSpeedRow shifts this number.
constexpr std::size_t ROWSTAMP_VALUE = 7;

// A changed record of an update replaces the stored rows of its VUSID in one table under it.
const std::string RECORD_SAVEPOINT = "VEKTON_SPEED_RECORD";

// What a row of one of the two tables is written with.
struct VSpeedTable
{
    std::string table;
    // In the order in which the values are bound to the insert; ImportSpeeds builds its value
    // vectors to match.
    std::vector<std::string> columns;
    std::string insert;
    // A full import's emptying of a way's period, and the withdrawal of a VUSID.
    std::string emptyPeriod;
    // Matches bpd_id alone, not the period, so an update also removes rows of the VUSID that lie
    // under another period or way.
    std::string deleteById;
    // What the journal row of a refused withdrawal starts with.
    std::wstring deletePrefix;
};

// The insert takes ten values: the period, the eight columns of SetSpeedStep, and the VUSID as
// bpd_id. Taking the middle ones from the step keeps one list for both.
VSpeedTable OrdinaryTable()
{
    VSpeedTable table{"APR_SPEED", {"apr_speed_period_id"}, "", "DELETE FROM APR_SPEED where apr_speed_period_id = ?",
                      "delete from apr_speed where bpd_id = ?", L""};
    const std::vector<std::string>& own = SetSpeedStep().columns;
    table.columns.insert(table.columns.end(), own.begin(), own.end());
    table.columns.push_back("bpd_id");
    table.insert = RmnkInsertSql(table.table, table.columns);
    return table;
}

// One table serves all five train kinds and has no column for the kind: only the period id tells
// them apart. The withdrawal by bpd_id therefore takes the rows of every kind of the record at
// once.
VSpeedTable TrainKindTable()
{
    VSpeedTable table{"APR_SPEED_TR",
                      {"apr_speed_tr_period_id", "start_km", "start_m", "end_km", "end_m", "speed", "rowstamp", "bpd_id"},
                      "",
                      "DELETE FROM APR_SPEED_TR where apr_speed_tr_period_id = ?",
                      "delete from apr_speed_tr where bpd_id = ?",
                      L"TR: "};
    table.insert = RmnkInsertSql(table.table, table.columns);
    return table;
}

// The current periods of one kind of speeds by direction-way key, -1 for a way without one.
struct VSpeedPeriods
{
    // A failed lookup is kept as -1 too, so that it is neither repeated nor told again for the
    // way's next rows.
    std::map<std::wstring, std::int64_t> ids;
    // The ways whose period a full import has emptied.
    std::set<std::wstring> emptied;
};

} // namespace

// The place of an entry is its identity: VTrainKindSpeed.kind and the slots of the period caches
// are both built on it.
const std::array<VTrainKind, VEKTON_TRAIN_KINDS>& VektonTrainKinds()
{
    static const std::array<VTrainKind, VEKTON_TRAIN_KINDS> kinds = {{
        {L"VTARV", "___SPEED_TARVEL___", 4, L"Тарвела", L"Тарвел"},
        {L"VMIRN", "___SPEED_MIRENA___", 6, L"Мирены", L"Мирена"},
        {L"VVELTON", "___SPEED_VELTON___", 5, L"Вельтона", L"Вельтон"},
        {L"VNORIDA", "___SPEED_NORIDA___", 7, L"Норида", L"Норида"},
        {L"VNORIDA_NK", "___SPEED_NORIDA_NK___", 8, L"Норида с наклоном кузова", L"Норида с наклоном кузова"},
    }};
    return kinds;
}

const VVektonStep& SetSpeedStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::SPEEDS;
        s.name = "ImportSpeeds";
        s.file = L"VUS";
        s.rowElement = L"vus";
        s.entityName = "vus";
        s.title = L"Скорости";
        s.noun = L"скоростей";
        s.table = "APR_SPEED";
        s.idField = L"VUSID";
        s.journalPosition = true;
        s.columns = {"start_km", "start_m", "end_km", "end_m", "speed1", "speed2", "speed3", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период скоростей пути %1% направления %2%";
        s.lookupFailureEnd = L". Скорости этого пути не загружены.";
        s.rule = SetSpeedRow;
        s.run = ImportSpeeds;
        return s;
    }();
    return step;
}

VVektonRowResult SetSpeedRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    // The stretch puts the four bounds first in row.values; a refused stretch returns before any
    // speed is read, so only an accepted row has all eight values.
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    const std::pair<const wchar_t*, const wchar_t*> speeds[] = {{L"VPASS", L"Ошибочная скорость (пасс): "},
                                                                {L"VGR", L"Ошибочная скорость (груз): "},
                                                                {L"VPOR", L"Ошибочная скорость (прж): "}};
    for (const auto& [field, prefix] : speeds)
    {
        const std::wstring text = fields.text(field);
        const std::optional<std::int32_t> speed = ReadVektonInt32(text);
        // A value is pushed in either case, since a missing one would move the rowstamp from its
        // place. The NULL carries the integer type of the column's other values.
        row.values.push_back(speed ? VIBField::FromLong(*speed) : VIBField::Null(SQL_LONG));
        // "abc" gives NULL and a finding, an empty text gives NULL in silence. Neither refuses the
        // row, so its other speeds are still written.
        if (!speed && !text.empty())
            row.findings.push_back(VektonFinding('E', -7, prefix + text + L" Направление-путь: " + wayKey, true));
    }
    row.values.push_back(VektonRowstamp(SetSpeedStep(), fields, row.findings));
    return row;
}

std::vector<VTrainKindSpeed> ReadTrainKindSpeeds(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    std::vector<VTrainKindSpeed> speeds;
    const std::array<VTrainKind, VEKTON_TRAIN_KINDS>& kinds = VektonTrainKinds();
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
    {
        const std::wstring text = fields.text(kinds[kind].field);
        // The texts that mean no value are compared before any number is read. They yield no entry
        // at all, so the caller does not count them as met.
        if (text.empty() || text == L"0" || text == L"NULL")
            continue;
        // An unreadable text still makes an entry, without a speed: the caller counts it, reports
        // its finding and, in an update, leaves the record's stored train-kind rows alone.
        VTrainKindSpeed speed{kind, ReadVektonInt32(text), {}};
        if (!speed.speed)
            speed.findings.push_back(VektonFinding(
                'E', -7,
                std::wstring(L"Ошибочная скорость (") + kinds[kind].name + L"): " + text + L" Направление-путь: " + wayKey,
                true));
        speeds.push_back(std::move(speed));
    }
    return speeds;
}

VVektonStepResult ImportSpeeds(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    const VVektonStep& step = SetSpeedStep();
    VIBTransaction& transaction = *context.transaction;
    const std::shared_ptr<VIBDatabase>& database = context.database;
    VSrvReporter journal = VektonStepJournal(context, journalTransaction, step.entityName);
    VVektonStepResult result;
    std::wstring roadCode;
    std::vector<std::wstring> roads;
    // Without a reader the step ends here, and the result goes back as OpenVektonStepFile left it.
    const std::unique_ptr<VVektonXmlReader> opened = OpenVektonStepFile(context, journal, step, result, roadCode, roads);
    if (!opened)
        return result;
    VVektonXmlReader& reader = *opened;
    // Read once before the rows, so that each row of an update is compared with the same version.
    const std::wstring storedVersion = GetVektonVersion(database, transaction, roadCode, Utf8ToWString(step.entityName));

    static const VSpeedTable ordinary = OrdinaryTable();
    static const VSpeedTable trainKinds = TrainKindTable();
    const std::array<VTrainKind, VEKTON_TRAIN_KINDS>& kinds = VektonTrainKinds();
    const VImportPeriodContext periodContext{
        database, [&context](std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                             VIBTransaction& lookup) { return AdmWayProcessing(context, wayId, direction, way, lookup); },
        true};
    // Local to the call: ids found or periods emptied in one import must not be taken over by the
    // next.
    std::array<VSpeedPeriods, SPEED_KINDS> periods;

    // The period of a kind of speeds of the way, looked up once; -1, told once, when it cannot be had.
    const auto periodOf = [&](std::size_t kind, const std::wstring& direction, const std::wstring& way,
                              const std::wstring& key) {
        // The cache is asked for failures as well: a stored -1 comes back at once, without a
        // second message or a second count.
        auto cached = periods[kind].ids.find(key);
        if (cached != periods[kind].ids.end())
            return cached->second;
        std::wstring idText;
        const bool found = VektonPeriodProcessing(periodContext, direction, way,
                                                  kind == ORDINARY ? "APR_SPEED_PERIOD" : kinds[kind - 1].periodTable,
                                                  transaction, idText);
        // A period that was found but whose id is no whole number is treated like one that was not
        // found; only the debug line further down tells the two apart.
        const std::optional<std::int64_t> parsed = found ? ReadVektonInt64(idText) : std::nullopt;
        if (!parsed)
        {
            // Empty for the ordinary speeds. For a train kind it is the genitive and a space, as
            // in "Тарвела ", which the texts below put in front of the place.
            const std::wstring ofKind = kind == ORDINARY ? L"" : std::wstring(kinds[kind - 1].genitive) + L" ";
            const std::wstring place = L"пути " + way + L" направления " + direction;
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось определить период скоростей " << ofKind
                                        << (kind == ORDINARY ? L"" : L"на ") << place << L". Скорости " << ofKind
                                        << L"этого пути не загружены.";
            if (found)
                VLogStream(LOG_LEVEL_DEBUG) << L"WROND PERIOD ID: " << idText;
            journal.Report('E', -6, L"Не удалось определить период скоростей " + ofKind + place, direction, way, "", L"");
            ++result.refused;
        }
        return periods[kind].ids.emplace(key, parsed.value_or(-1)).first->second;
    };
    // Empties the way's period of the kind once, just before the first row that takes its rows'
    // place: a way whose rows all fail keeps what it had.
    const auto emptyOnce = [&](std::size_t kind, const std::wstring& key, std::int64_t periodId) {
        // insert().second is true only the first time the key enters the set, so the DELETE runs
        // once for a way and kind. Running it again would remove the rows this import has already
        // written. A failure of the DELETE is not caught here and leaves ImportSpeeds.
        if (periods[kind].emptied.insert(key).second)
            database->ExecuteCachedWithParams(transaction,
                                              kind == ORDINARY ? ordinary.emptyPeriod : trainKinds.emptyPeriod,
                                              {VIBField::FromInt64(periodId)});
    };
    // Withdraws the stored rows of the VUSID from the table; false, told, when the database refused.
    const auto withdraw = [&](const VSpeedTable& table, std::int32_t id, const std::wstring& direction,
                              const std::wstring& way, const std::wstring& rowstamp) {
        try
        {
            database->ExecuteCachedWithParams(transaction, table.deleteById, {VIBField::FromLong(id)});
            return true;
        }
        catch (const VException& e)
        {
            // Passes on a failure that is not a refusal of this one row, so that only row refusals
            // are counted and survived.
            ThrowUnlessRowRefusal(e);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            journal.Report('W', -5, table.deletePrefix + L"Ошибка удаления записи с ROWSTAMP = " + rowstamp, direction,
                           way, "", rowstamp);
            ++result.refused;
            return false;
        }
    };
    // Writes rows into the table. A full import inserts each on its own; an update replaces the
    // stored rows of the VUSID with them whole or not at all, so that a refusal brings the stored
    // rows back and a changed record never lies beside its old rows.
    const auto write = [&](const VSpeedTable& table, const std::vector<std::vector<VIBField>>& rows, std::int32_t id,
                           const std::wstring& direction, const std::wstring& way, const std::wstring& rowstamp) {
        // In a full import the period was emptied beforehand, so there is nothing of the record to
        // replace, and one refused insert does not stop the remaining rows.
        if (!result.updateMode)
        {
            for (const std::vector<VIBField>& values : rows)
            {
                try
                {
                    database->ExecuteCachedWithParams(transaction, table.insert, values);
                    ++result.imported;
                }
                catch (const VException& e)
                {
                    ReportVektonInsertFailure(journal, e, table.table, table.columns, values, direction, way);
                    ++result.refused;
                }
            }
            return;
        }
        // Set before the withdrawal, since the rollback must also bring back the rows that the
        // withdrawal deletes.
        context.wayIds.Savepoint(*database, transaction, RECORD_SAVEPOINT);
        bool whole = withdraw(table, id, direction, way, rowstamp);
        // Does not start when the withdrawal was refused and stops at the first refused insert,
        // because the whole record is rolled back then anyway.
        for (std::size_t i = 0; whole && i < rows.size(); ++i)
        {
            try
            {
                database->ExecuteCachedWithParams(transaction, table.insert, rows[i]);
            }
            catch (const VException& e)
            {
                ReportVektonInsertFailure(journal, e, table.table, table.columns, rows[i], direction, way);
                ++result.refused;
                whole = false;
            }
        }
        // Rows count as imported only when all are in: with three rows and the third refused,
        // imported grows by 0 and refused by 1. An empty list is whole too: the stored rows go and
        // nothing replaces them.
        if (whole)
            result.imported += static_cast<std::uint32_t>(rows.size());
        else
            context.wayIds.RollbackToSavepoint(*database, transaction, RECORD_SAVEPOINT);
        // Runs on both paths, because rolling back to a savepoint leaves the savepoint itself in
        // existence.
        context.wayIds.ReleaseSavepoint(*database, transaction, RECORD_SAVEPOINT);
    };

    // NULL until a row has read its position.
    std::int32_t km = 0;
    // Both stand outside the loop because the journal is given their addresses.
    std::int32_t m = 0;
    // Train-kind values met, readable or not. They are added to the file's rows for the closing
    // count line, since one row can write into both tables.
    std::uint32_t met = 0;
    std::uint32_t done = 0;
    // Made once before the loop and used for each row, so it reads whichever row the reader stands
    // on.
    const VVektonRowFields fields = VektonReaderFields(reader);
    // The opening has already put the reader on the first row, hence the test at the end. A
    // continue inside jumps to that test and so still moves to the next row.
    do
    {
        if (context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        context.SetRowsDone(++done);
        const std::wstring direction = fields.text(L"UP_NOM");
        const std::wstring way = fields.text(L"PUT_NOM");
        // Serves as the key of the period caches and as the place named in the messages.
        const std::wstring key = direction + L" - " + way;
        if (!VektonInScope(context, journal, direction, way))
            continue;
        const std::wstring rowstamp = fields.text(L"ROWSTAMP");
        const std::wstring idText = fields.text(step.idField);
        const std::optional<std::int32_t> id = ReadVektonInt32(idText);
        // The id is needed in either mode, as bpd_id of the inserted rows and as the key of the
        // withdrawal, so it is checked before anything is looked up or deleted.
        if (!id)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибочный ID: " << idText << L" Направление-путь: " << key << L"RS: "
                                        << rowstamp;
            journal.Report('E', -4, L"Ошибочный ID у записи с ROWSTAMP = " + rowstamp, direction, way, "", rowstamp);
            ++result.refused;
            continue;
        }
        if (result.updateMode)
        {
            // Stands before the deletion check, so a withdrawal no newer than the stored version
            // is passed over like any other old row.
            if (!context.ignoreDates && !IsNewerThanVersion(fields.text(L"HRONODATE"), storedVersion))
                continue;
            if (fields.text(L"ISDELETE") == L"1")
            {
                // The train kinds' rows go even when the ordinary row cannot.
                withdraw(ordinary, *id, direction, way, rowstamp);
                withdraw(trainKinds, *id, direction, way, rowstamp);
                continue;
            }
        }

        // Without an ordinary period the whole row is passed over, its train kinds included. Only
        // the first such row of a way is told and counted, inside periodOf.
        const std::int64_t periodId = periodOf(ORDINARY, direction, way, key);
        if (periodId == -1)
            continue;
        VVektonRowResult row = SetSpeedRow(fields, key);
        // The position goes to the journal before the findings are reported, so that they carry
        // the place of this row even when it is refused.
        if (row.km)
        {
            km = *row.km;
            m = row.m.value_or(m);
            journal.SetPosition(&km, &m);
        }
        ReportVektonFindings(journal, row.findings, direction, way, rowstamp);
        if (row.refused)
        {
            ++result.refused;
            continue;
        }

        std::vector<VIBField> values{VIBField::FromInt64(periodId)};
        values.insert(values.end(), row.values.begin(), row.values.end());
        values.push_back(VIBField::FromLong(*id));
        // Reached only once the row has passed its checks, and before its insert, which the
        // emptying would otherwise remove.
        if (!result.updateMode)
            emptyOnce(ORDINARY, key, periodId);
        // A refused ordinary row does not keep the train kinds' rows from being written.
        write(ordinary, {values}, *id, direction, way, rowstamp);

        std::vector<std::vector<VIBField>> kindRows;
        // Turns false when a value is unreadable or its kind has no period. In an update the write
        // is then left out, since its withdrawal would also take the stored rows of the kind that
        // cannot be written.
        bool allKinds = true;
        for (const VTrainKindSpeed& speed : ReadTrainKindSpeeds(fields, key))
        {
            ++met;
            ReportVektonFindings(journal, speed.findings, direction, way, rowstamp);
            // An unreadable speed asks for no period, so it cannot cause a lookup or a period
            // message of its own.
            const std::int64_t kindPeriod = speed.speed ? periodOf(1 + speed.kind, direction, way, key) : -1;
            if (kindPeriod == -1)
            {
                // Only the unreadable value is counted here; a missing period was counted by
                // periodOf when its lookup failed.
                if (!speed.speed)
                    ++result.refused;
                allKinds = false;
                continue;
            }
            if (!result.updateMode)
                emptyOnce(1 + speed.kind, key, kindPeriod);
            std::vector<VIBField> kindValues{VIBField::FromInt64(kindPeriod)};
            // Copies places 0 to 3, the bounds. With the period before them and the speed,
            // rowstamp and VUSID after them that makes the eight values of the train-kind insert.
            kindValues.insert(kindValues.end(), row.values.begin(), row.values.begin() + BOUNDS);
            kindValues.push_back(VIBField::FromLong(*speed.speed));
            kindValues.push_back(row.values[ROWSTAMP_VALUE]);
            kindValues.push_back(VIBField::FromLong(*id));
            kindRows.push_back(std::move(kindValues));
        }
        // An update replaces the train kinds' rows of the record only when all of them can be had.
        if (!result.updateMode || allKinds)
            write(trainKinds, kindRows, *id, direction, way, rowstamp);
    } while (reader.Next());
    // Next() ends the loop at the end of the file and on a reader failure alike; IsValid tells
    // them apart. The throw keeps a half-read file from reaching the step's closing.
    if (!reader.IsValid())
    {
        const std::wstring brokenFile = VektonBrokenFileText(step);
        VLogStream(LOG_LEVEL_ERROR) << brokenFile;
        journal.Report('E', -3, brokenFile, L"", L"", "", L"");
        throw VSimpleException(brokenFile, L"", V_SOURCE);
    }

    // The count is out of rows plus train-kind values: 100 rows with 30 such values give 130.
    FinishVektonStep(context, journal, step, result, result.total + met, roadCode, reader.GetVersionDate());
    return result;
}
