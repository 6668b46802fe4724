#include "calclib/measurements/uklonloader.h"

#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/profile/uklon.h"
#include "dblib/statements/statement.h"

namespace
{

const char* const TABLE = "msr_uklon";
const char* const COUNTERS = "uklon";
constexpr int DECIMALS = 6;
// The counter message is refreshed every this many records.
constexpr std::size_t MESSAGE_EVERY = 100;

// The insert of a row, prepared once per load.
class VUklonRows
{
public:
    VUklonRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, std::int64_t trailId)
        : insert(database, &transaction, TABLE), trailId(trailId)
    {
    }

    std::wstring Prepare()
    {
        const int notNull = VIBStatement::InputNotNull;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamDouble("abscoord", notNull);
        insert.AddParamLong("name_len", notNull);
        insert.AddParamDouble("len", notNull);
        insert.AddParamDouble("val", notNull);
        insert.AddParamLong("porog", notNull);
        return PrepareLoaderInsert(insert);
    }

    // The reals as the row builder's six-decimal text would store them.
    std::wstring Write(const VUklon& uklon)
    {
        insert.SetInt64("msr_trail_id", trailId);
        insert.SetDouble("abscoord", RowReal(TABLE, "abscoord", uklon.coordinate, DECIMALS));
        insert.SetLong("name_len", uklon.base);
        insert.SetDouble("len", RowReal(TABLE, "len", uklon.length, DECIMALS));
        insert.SetDouble("val", RowReal(TABLE, "val", uklon.value, DECIMALS));
        insert.SetLong("porog", uklon.threshold);
        return ExecLoaderInsert(insert);
    }

private:
    VIBStatement insert;
    std::int64_t trailId;
};

} // namespace

std::wstring AddUklon(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                      boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы макс. изменений уклона");
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    if (std::wstring failure = ResetCounters(*database, transaction, COUNTERS, trailId); !failure.empty())
        return failure;
    dataSet->Load(ABS_COORD);
    dataSet->Load(SIDEWAYS);
    WarnOnDefaultSpeed(*dataSet, L"изменений уклона");
    progress.Start(L"Поиск максимальных изменений уклона");

    VUklonList& list = dataSet->GetUklonList();
    if (list.Load(*dataSet))
    {
        const std::size_t count = list.GetCount();
        progress.BeginItems(L"Загрузка макимальных изменений уклона", static_cast<int>(count));
        VUklonRows rows(database, transaction, trailId);
        if (std::wstring failure = rows.Prepare(); !failure.empty())
            return failure;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (i % MESSAGE_EVERY == 0)
                progress.CountedItem(static_cast<int>(i));
            if (progress.IsStopRequested())
                return OPERATION_CANCELED_TEXT;
            const VUklon& uklon = list.GetItem(i);
            if (IsOnLoadedCrossover(*dataSet, uklon.coordinate))
                continue;
            if (std::wstring failure = rows.Write(uklon); !failure.empty())
                return failure;
        }
        progress.Range(static_cast<int>(count));
        progress.Update();
    }
    else if (dataSet->FileHasParameter(GRADIENT))
    {
        // The trip has a gradient that did not load: its previous rows must stay.
        return LogLoaderFailure(dataSet->GetLastError());
    }
    return RefreshCounters(*database, transaction, COUNTERS, CountTripRowsSql(TABLE, trailId), trailId);
}
