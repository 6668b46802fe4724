/*
 * Rewrites the rail length rows of a trip, both threads through one prepared insert. The old rows
 * go first, then the sources are loaded in a fixed order: reported lengths, temperatures and
 * finally the rails. A rail is written when it is valid and does not touch a side track. This
 * loader resets and refreshes no counter of the trip. A failure text returns at once and leaves
 * the transaction to the caller.
 */
#include "calclib/measurements/raillengthloader.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/raillengths.h"
#include "calclib/lists/sideway.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "dblib/statements/statement.h"

#include <cmath>
#include <optional>

namespace
{

const char* const TABLE = "msr_cutting";
constexpr int DECIMALS = 6;

// One thread: its rails, the reported lengths they come from, and its side.
struct VThread
{
    std::int32_t rails;
    std::int32_t lengths;
    std::int32_t temperature;
    const wchar_t* sideName;
};
// The side name is looked up in the database by FindSideId for each thread, before its rails are
// written.
constexpr VThread THREADS[] = {{RAILS_LEFT, RAIL_LEN_LEFT, TEMP_LEFT, L"Л"}, {RAILS_RIGHT, RAIL_LEN_RIGHT, TEMP_RIGHT, L"П"}};

// The columns of one end of a rail.
struct VEndColumns
{
    const char* temperature;
    const char* gap;
    const char* insulated;
    const char* dpp;
};
// Prepare declares the parameters from these two constants and Write sets them through the same
// ones, so a column is renamed in one place.
constexpr VEndColumns START_COLUMNS = {"s_temp", "s_zaz", "s_insulate", "bgap_id"};
constexpr VEndColumns END_COLUMNS = {"e_temp", "e_zaz", "e_insulate", "egap_id"};

class VRailRows
{
public:
    VRailRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction) : insert(database, &transaction, TABLE)
    {
    }

    // Must succeed once before Write. Only the side and the two end temperatures may be null;
    // every other column needs a value for each rail.
    std::wstring Prepare()
    {
        const int notNull = VIBStatement::InputNotNull;
        const int nullable = VIBStatement::InputNullable;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamLong("enu_side_id", nullable);
        insert.AddParamLong("start_km", notNull);
        insert.AddParamDouble("start_m", notNull);
        insert.AddParamLong("end_km", notNull);
        insert.AddParamDouble("end_m", notNull);
        insert.AddParamDouble("len", notNull);
        for (const VEndColumns& end : {START_COLUMNS, END_COLUMNS})
        {
            insert.AddParamDouble(end.temperature, nullable);
            insert.AddParamDouble(end.gap, notNull);
            insert.AddParamLong(end.insulated, notNull);
            insert.AddParamInt64(end.dpp, notNull);
        }
        return PrepareLoaderInsert(insert);
    }

    std::wstring Write(std::int64_t trailId, std::optional<std::int32_t> side, const VRailLength& rail)
    {
        insert.SetInt64("msr_trail_id", trailId);
        // An unknown side is stored as null: the 0 is a mere filler that goes along with the null
        // flag, not an id.
        insert.SetLong("enu_side_id", side.value_or(0), !side);
        insert.SetLong("start_km", rail.GetStartWayCoord().km);
        // The metres are cut, not rounded: 12.9 becomes 12. The length is stored separately with
        // its decimals, so it can differ from the distance between the stored ends.
        insert.SetDouble("start_m", std::trunc(rail.GetStartWayCoord().m));
        insert.SetLong("end_km", rail.GetEndWayCoord().km);
        insert.SetDouble("end_m", std::trunc(rail.GetEndWayCoord().m));
        insert.SetDouble("len", RowReal(TABLE, "len", rail.GetLength(), DECIMALS));
        SetEnd(START_COLUMNS, rail.GetStartJoint());
        SetEnd(END_COLUMNS, rail.GetEndJoint());
        return ExecLoaderInsert(insert);
    }

private:
    void SetEnd(const VEndColumns& columns, const VRailEndJoint& joint)
    {
        // Whole degrees and millimetres round half up, as everywhere: -12.5 °C is -12.
        insert.SetDouble(columns.temperature, RoundTo(joint.temperature, 0), !joint.hasTemperature);
        // Rounded to whole millimetres before the six-decimal conversion, so a gap of 7.6 is
        // stored as 8.
        insert.SetDouble(columns.gap, RowReal(TABLE, columns.gap, RoundTo(joint.gap.value, 0), DECIMALS));
        // Only the value 1 counts as insulated; any other state of the joint is stored as 0.
        insert.SetLong(columns.insulated, joint.insulated == 1 ? 1 : 0);
        insert.SetInt64(columns.dpp, joint.dpp);
    }

    VIBStatement insert;
};

// Loads a source of the rails (one the data set holds already stays as it is) as an optional
// input, or the loader's failure when the trip file holds the thread's reported lengths, which
// then have not been written.
std::wstring LoadSource(VDataSet& dataSet, std::int32_t code, std::int32_t lengths)
{
    if (dataSet.IsLoaded(code))
        return std::wstring();
    // The argument lengths is 0 for a source that may be missing. Otherwise the presence of that
    // parameter in the file decides: if it is there, a failed load ends the loader, and if not,
    // the source is merely optional.
    if (lengths != 0 && dataSet.FileHasParameter(lengths))
        return dataSet.Load(code) ? std::wstring() : LogLoaderFailure(dataSet.GetLastError());
    LoadOptionalInput(dataSet, code);
    return std::wstring();
}

} // namespace

std::wstring AddRailLengths(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Message(L"Очистка таблицы длин рельсов");
    progress.Position(0);
    progress.Update();
    // The rails lie between the gaps of the chosen source; the distance counter and the rail
    // temperatures fill their ends.
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    progress.Show(L"Загрузка длин рельсов");
    // The lengths are passed as their own condition: a thread whose reported lengths are in the
    // file must load them, a thread without them goes on.
    for (const VThread& thread : THREADS)
        if (std::wstring failure = LoadSource(*dataSet, thread.lengths, thread.lengths); !failure.empty())
            return failure;
    // With 0 as the condition a temperature that does not load never ends the loader; the end is
    // then written with a null temperature if the joint has none.
    for (const VThread& thread : THREADS)
        if (std::wstring failure = LoadSource(*dataSet, thread.temperature, 0); !failure.empty())
            return failure;
    // Comes after the lengths and temperatures of both threads because the rails are built from
    // them; loading the rails earlier would leave those inputs out.
    for (const VThread& thread : THREADS)
        if (std::wstring failure = LoadSource(*dataSet, thread.rails, thread.lengths); !failure.empty())
            return failure;
    dataSet->Load(ABS_COORD);
    dataSet->Load(SIDEWAYS);

    const VRailLengthList& left = dataSet->GetRailLengths(RAILS_LEFT);
    const VRailLengthList& right = dataSet->GetRailLengths(RAILS_RIGHT);
    progress.Range(static_cast<int>(left.GetCount() + right.GetCount()));
    VLogStream(LOG_LEVEL_DEBUG) << L"Записей длин рельс: " << std::to_wstring(left.GetCount()) << L" левых, "
                                << std::to_wstring(right.GetCount()) << L" правых";
    // No rails at all is a success with an emptied table, and no statement is prepared.
    if (left.GetCount() + right.GetCount() == 0)
        return std::wstring();

    VRailRows rows(database, transaction);
    if (std::wstring failure = rows.Prepare(); !failure.empty())
        return failure;
    const VSidewayList& sideways = dataSet->GetSideways();
    // Runs on across both threads and advances for skipped rails too: with 400 left rails the
    // first right one stands at position 400.
    std::size_t position = 0;
    for (const VThread& thread : THREADS)
    {
        std::optional<std::int32_t> side;
        // A failed lookup ends the loader, whereas a lookup that leaves side empty does not: the
        // rails are then written with a null side.
        if (std::wstring failure = FindSideId(*database, transaction, thread.sideName, side); !failure.empty())
            return failure;
        const VRailLengthList& rails = dataSet->GetRailLengths(thread.rails);
        for (std::size_t j = 0; j < rails.GetCount(); ++j, ++position)
        {
            progress.Position(static_cast<int>(position));
            const VRailLength& rail = rails.GetItem(j);
            // The whole stretch between the two end joints is tested, in frame indices, so a rail
            // that only partly overlaps a side track is left out too.
            if (!rail.IsValid() ||
                sideways.Intersects(rail.GetStartJoint().gap.frameIndex, rail.GetEndJoint().gap.frameIndex))
                continue;
            if (std::wstring failure = rows.Write(trailId, side, rail); !failure.empty())
                return failure;
        }
    }
    return std::wstring();
}
