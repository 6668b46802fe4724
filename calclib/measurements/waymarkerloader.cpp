#include "calclib/measurements/waymarkerloader.h"

#include "baselib/core/singleton.h"
#include "calclib/dataset/dataset.h"
#include "calclib/markers/waymarker.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/options/detectoptions.h"

namespace
{

const char* const TABLE = "msr_way_marker";
constexpr int DECIMALS = 6;

} // namespace

std::wstring AddWayMarkers(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Message(L"Очистка таблицы маркеров");
    progress.Position(0);
    progress.Update();
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    if (std::wstring failure = ResetCounters(*database, transaction, "marker", trailId); !failure.empty())
        return failure;
    progress.Message(L"Загрузка маркеров");
    if (!dataSet->Load(WAY_MARKERS))
        return LogLoaderFailure(dataSet->GetLastError());

    // Options that were never read would decide the kinds by their defaults: that is an error.
    const VDetectOptions& options =
        VSingleton<VDetectOptions>::CheckInitialized(VSingleton<VDetectOptions>::Instance());
    const VWayMarkerList& markers = dataSet->GetWayMarkers();
    const auto count = static_cast<int>(markers.GetCount());
    progress.Message(L"Импорт маркеров");
    progress.Range(count);
    VSqlRowBuilder row;
    for (int i = 0; i < count; ++i)
    {
        progress.Item(i);
        const VWayMarker& marker = markers.GetItem(static_cast<std::size_t>(i));
        if (!IsWayMarkerTypeEnabled(marker.type, options))
            continue;
        row.Reset(TABLE);
        row.AddInt("msr_trail_id", trailId);
        // The kind names are the program's own texts.
        row.AddExpression("enu_marker_type_id",
                          "select id from enu_marker_type where s_name='" + marker.GetTypeCode() + "'");
        row.AddDouble("abscoord", marker.absCoord, DECIMALS);
        row.AddDouble("latitude", marker.latitude, DECIMALS);
        row.AddDouble("longitude", marker.longitude, DECIMALS);
        row.AddInt("ident_object", marker.id);
        if (std::wstring failure = InsertRow(*database, transaction, row); !failure.empty())
            return failure;
    }
    return RefreshCounters(*database, transaction, "marker", CountTripRowsSql(TABLE, trailId), trailId);
}
