#include "calclib/measurements/uskorloader.h"

#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/uskor.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "dblib/statements/statement.h"

namespace
{

const char* const TABLE = "msr_uskor";
const std::wstring LOADING_TEXT = L"Загрузка максимальных ускорений кузова";
constexpr int DECIMALS = 6;
// The counter message is refreshed every this many records.
constexpr std::size_t MESSAGE_EVERY = 100;

// Whether the trip file holds every input of the runs.
bool HasAccelerations(const VDataSet& dataSet)
{
    for (std::int32_t code : {ABS_COORD, USK_VERT, USK_HOR, SPEED})
        if (!dataSet.FileHasParameter(code))
            return false;
    return true;
}

// The insert of a row, prepared once per load: a trip can have thousands of runs.
class VUskorRows
{
public:
    VUskorRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, std::int64_t trailId)
        : insert(database, &transaction, TABLE), trailId(trailId)
    {
    }

    std::wstring Prepare()
    {
        const int notNull = VIBStatement::InputNotNull;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamDouble("abscoord", notNull);
        insert.AddParamDouble("val", notNull);
        insert.AddParamDouble("len", notNull);
        insert.AddParamLong("speed_fact", notNull);
        insert.AddParamLong("enu_uskor_type_id", notNull);
        insert.AddParamDouble("porog", notNull);
        return PrepareLoaderInsert(insert);
    }

    // The reals as the row builder's six-decimal text would store them; the type code is the id.
    std::wstring Write(const VUskor& uskor)
    {
        insert.SetInt64("msr_trail_id", trailId);
        insert.SetDouble("abscoord", RowReal(TABLE, "abscoord", uskor.coordinate, DECIMALS));
        insert.SetDouble("val", RowReal(TABLE, "val", uskor.value, DECIMALS));
        insert.SetDouble("len", RowReal(TABLE, "len", uskor.length, DECIMALS));
        insert.SetLong("speed_fact", uskor.speed);
        insert.SetLong("enu_uskor_type_id", uskor.kind);
        insert.SetDouble("porog", RowReal(TABLE, "porog", uskor.threshold, DECIMALS));
        return ExecLoaderInsert(insert);
    }

private:
    VIBStatement insert;
    std::int64_t trailId;
};

} // namespace

std::wstring AddUskor(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                      boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы макс. ускорений");
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    WarnOnDefaultSpeed(*dataSet, L"ускорений");
    progress.Show(LOADING_TEXT);
    dataSet->Load(ABS_COORD);
    dataSet->Load(SIDEWAYS);

    VUskorList& list = dataSet->GetUskorList();
    if (!list.Load(*dataSet))
        return HasAccelerations(*dataSet) ? LogLoaderFailure(list.GetStatus()) : std::wstring();

    const std::size_t count = list.GetCount();
    progress.BeginItems(LOADING_TEXT, static_cast<int>(count));
    VUskorRows rows(database, transaction, trailId);
    if (std::wstring failure = rows.Prepare(); !failure.empty())
        return failure;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i % MESSAGE_EVERY == 0)
            progress.CountedItem(static_cast<int>(i));
        if (progress.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        const VUskor& uskor = list.GetItem(i);
        if (IsOnLoadedCrossover(*dataSet, uskor.coordinate))
            continue;
        if (std::wstring failure = rows.Write(uskor); !failure.empty())
            return failure;
    }
    progress.Position(static_cast<int>(count));
    return std::wstring();
}
