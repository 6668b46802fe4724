/*
 * Replaces the rail joint gap rows of one trip and brings the trip's gap counter up to date.
 * AddZaz clears the old rows, loads the gap lists that the trip file holds with the coordinates,
 * temperatures and side tracks, and hands the lists to WriteGaps. That function sends each gap to
 * the bulk insert of its table, with the coordinate and temperature looked up by the gap's frame
 * index. An empty text means success throughout; the first other text ends the work and is passed
 * up unchanged.
 */
#include "calclib/measurements/gaploader.h"

#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/parameters/zazorlist.h"
#include "dblib/statements/statement.h"

#include <array>
#include <optional>

namespace
{

// These two pointers also serve as the identity of a table: WriteGaps compares the pointers, not
// the characters, so a source must be filled from these constants and not from an equal literal.
const char* const OPTICAL_TABLE = "msr_zaz";
const char* const MAGNETIC_TABLE = "msr_zaz_magn";
constexpr int DECIMALS = 6;
// The progress message is refreshed every that many gaps.
constexpr std::size_t MESSAGE_STEP = 100;

// One of the four gap lists: its code, table, side and progress text.
struct VGapSource
{
    // 0 stands for no source; such an entry is neither looked up in the file nor loaded.
    std::int32_t code;
    const char* table;
    bool left;
    // "Загрузка оптических зазоров (левая нить)": the progress message before " :: запись k из n".
    const wchar_t* message;
};

using VGapLists = std::array<const VZazorList*, 4>;

// The rail temperature at a frame of one side, when the trip has it.
class VTemperature
{
public:
    // Whether the parameter is loaded is decided once, here, so the object must be made after the
    // temperature has been loaded.
    VTemperature(VDataSet& dataSet, std::int32_t code)
        : parameter(code != 0 && dataSet.IsLoaded(code) ? &dataSet.GetParameter(code) : nullptr)
    {
    }

    std::optional<double> At(std::uint64_t frame) const
    {
        // The temperature may be shorter than the trip: with 1000 values, frame 999 has one and
        // frame 1000 has none, which ends as NULL in the row.
        if (!parameter || frame >= parameter->GetCount())
            return std::nullopt;
        return parameter->GetItem(frame);
    }

private:
    // Not owned: it points into the data set, which must keep the parameter loaded while this
    // object is in use. Null when the trip has no such temperature.
    const VParameter* parameter;
};

// The rows of one table.
class VGapRows
{
public:
    VGapRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, const char* table)
        : table(table), insert(database, &transaction, table)
    {
    }

    // Must succeed once before the first Write. The names and types declared here have to match
    // the setters used there.
    std::wstring Prepare()
    {
        const int notNull = VIBStatement::InputNotNull;
        const int nullable = VIBStatement::InputNullable;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamDouble("abscoord", notNull);
        insert.AddParamDouble("val", notNull);
        insert.AddParamLong("enu_side_id", nullable);
        insert.AddParamShort("exclude", notNull);
        insert.AddParamDouble("temperature", nullable);
        return PrepareLoaderInsert(insert);
    }

    // Sets every parameter anew for each row, so nothing of the previous gap, such as its
    // temperature, can carry over.
    std::wstring Write(std::int64_t trailId, double coordinate, float value, std::optional<std::int32_t> side,
                       bool corrupt, std::optional<double> temperature)
    {
        insert.SetInt64("msr_trail_id", trailId);
        insert.SetDouble("abscoord", RowReal(table, "abscoord", coordinate, DECIMALS));
        insert.SetDouble("val", RowReal(table, "val", value, DECIMALS));
        // The last argument is the null flag: without a side id the 0 is only a filler and the
        // column becomes NULL. The temperature is handled the same way.
        insert.SetLong("enu_side_id", side.value_or(0), !side);
        insert.SetShort("exclude", corrupt ? 1 : 0);
        insert.SetDouble("temperature",
                         temperature ? RowReal(table, "temperature", *temperature, DECIMALS) : 0, !temperature);
        return ExecLoaderInsert(insert);
    }

private:
    const char* table;
    VIBStatement insert;
};

// Loads a code the trip file holds; the data set's text when that fails.
std::wstring LoadHeld(VDataSet& dataSet, std::int32_t code)
{
    // Three cases count as success: no code, a code the file does not hold, and a load that
    // worked. Only a list that is held and cannot be read gives a text, and the order of the tests
    // keeps Load from being called in the first two cases.
    if (code == 0 || !dataSet.FileHasParameter(code) || dataSet.Load(code))
        return std::wstring();
    return LogLoaderFailure(dataSet.GetLastError());
}

// Writes the gaps of the loaded lists (a list not loaded is null), the position running on
// across the lists while each message counts within its own.
std::wstring WriteGaps(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, VDataSet& dataSet,
                       std::int64_t trailId, VLoaderProgress& progress, const std::array<VGapSource, 4>& sources,
                       const VGapLists& lists, std::int32_t leftTemperature, std::int32_t rightTemperature)
{
    // Counts all gaps, including those on crossovers that are later skipped, because the position
    // is also reckoned from the index in the list.
    std::size_t total = 0;
    for (const VZazorList* list : lists)
        total += list ? list->GetCount() : 0;
    progress.Range(static_cast<int>(total));
    std::optional<std::int32_t> leftSide;
    std::optional<std::int32_t> rightSide;
    if (std::wstring failure = FindSideId(*database, transaction, L"Л", leftSide); !failure.empty())
        return failure;
    if (std::wstring failure = FindSideId(*database, transaction, L"П", rightSide); !failure.empty())
        return failure;
    // Both inserts are prepared up front, even if only one system has gaps, so a failure to
    // prepare shows before any row is written.
    VGapRows opticalRows(database, transaction, OPTICAL_TABLE);
    VGapRows magneticRows(database, transaction, MAGNETIC_TABLE);
    for (VGapRows* rows : {&opticalRows, &magneticRows})
        if (std::wstring failure = rows->Prepare(); !failure.empty())
            return failure;
    // Index 0 is the left rail and 1 the right; the lookup in the loop uses the same order.
    // Optical and magnetic gaps of one rail share its temperature.
    const VTemperature temperatures[2] = {VTemperature(dataSet, leftTemperature),
                                          VTemperature(dataSet, rightTemperature)};
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    const VSidewayList& sideways = dataSet.GetSideways();

    std::size_t before = 0;
    for (std::size_t n = 0; n < sources.size(); ++n)
    {
        // A list that was not loaded adds nothing to the total, so passing over it leaves the
        // running position correct.
        if (!lists[n])
            continue;
        const VGapSource& source = sources[n];
        const VZazorList& list = *lists[n];
        VGapRows& rows = source.table == OPTICAL_TABLE ? opticalRows : magneticRows;
        const VTemperature& temperature = temperatures[source.left ? 0 : 1];
        const std::wstring counted = std::wstring(source.message) + L" :: запись ";
        const std::wstring size = L" из " + std::to_wstring(list.GetCount());
        for (std::size_t k = 0; k < list.GetCount(); ++k)
        {
            // Refreshed at k = 0, 100, 200 and so on. If the first list has 250 gaps, k = 100 of
            // the second shows record 100 in the message but position 350 on the bar.
            if (k % MESSAGE_STEP == 0)
            {
                progress.Message(counted + std::to_wstring(k) + size);
                progress.Item(static_cast<int>(before + k));
            }
            if (progress.IsStopRequested())
                return OPERATION_CANCELED_TEXT;
            const VZazor& gap = list.GetItem(k);
            // The test comes after the progress step, so the message and the bar still move
            // through a long run of skipped gaps.
            if (sideways.IsOnCrossover(gap.frameIndex))
                continue;
            if (std::wstring failure = rows.Write(trailId, coordinates.GetItem(gap.frameIndex), gap.value,
                                                  source.left ? leftSide : rightSide, list.IsCorrupt(k),
                                                  temperature.At(gap.frameIndex));
                !failure.empty())
                return failure;
        }
        // Adds the whole list, skipped gaps included, to match the way the total was counted.
        before += list.GetCount();
    }
    progress.Position(static_cast<int>(total));
    return std::wstring();
}

} // namespace

std::wstring AddZaz(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                    boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблиц зазоров");
    for (const char* table : {OPTICAL_TABLE, MAGNETIC_TABLE})
        if (std::wstring failure = ClearTripRows(*database, transaction, table, trailId); !failure.empty())
            return failure;
    // Comes before any loading, so a loader that ends early does not leave the counter of the old
    // rows standing.
    if (std::wstring failure = ResetCounters(*database, transaction, "zaz", trailId); !failure.empty())
        return failure;
    progress.Show(L"Загрузка зазоров");

    const std::array<VGapSource, 4> sources = {{
        {dataSet->GetZazorSourceCode(-1), OPTICAL_TABLE, true, L"Загрузка оптических зазоров (левая нить)"},
        {dataSet->GetZazorSourceCode(1), OPTICAL_TABLE, false, L"Загрузка оптических зазоров (правая нить)"},
        {MAG_ZAZOR_LEFT, MAGNETIC_TABLE, true, L"Загрузка магнитных зазоров (левая нить)"},
        {MAG_ZAZOR_RIGHT, MAGNETIC_TABLE, false, L"Загрузка магнитных зазоров (правая нить)"},
    }};
    bool held = false;
    // True as soon as one source is in the file. Otherwise the coordinates are not loaded and the
    // work goes straight to the final counter.
    for (const VGapSource& source : sources)
        held = held || (source.code != 0 && dataSet->FileHasParameter(source.code));
    if (held)
    {
        // The gaps stand at their frames' coordinates: without them no gap can be written.
        if (!dataSet->Load(ABS_COORD))
            return LogLoaderFailure(dataSet->GetLastError());
        for (const VGapSource& source : sources)
            if (std::wstring failure = LoadHeld(*dataSet, source.code); !failure.empty())
                return failure;
        const std::int32_t leftTemperature = dataSet->GetTemperatureSourceCode(-1);
        const std::int32_t rightTemperature = dataSet->GetTemperatureSourceCode(1);
        // Optional data: the results of these loads are not checked, so a missing temperature does
        // not stop the gaps from being written.
        for (std::int32_t code : {leftTemperature, rightTemperature, static_cast<std::int32_t>(SIDEWAYS)})
            if (code != 0)
                dataSet->Load(code);

        // All four pointers start as null, which is how WriteGaps recognises a list that is not
        // there. Each index must stay that of the same entry in sources.
        VGapLists lists{};
        for (std::size_t n = 0; n < sources.size(); ++n)
            if (sources[n].code != 0 && dataSet->IsLoaded(sources[n].code))
                lists[n] = &dataSet->GetZazorList(sources[n].code);
        if (lists != VGapLists{})
            if (std::wstring failure = WriteGaps(database, transaction, *dataSet, trailId, progress, sources, lists,
                                                 leftTemperature, rightTemperature);
                !failure.empty())
                return failure;
    }
    // Reached also when no gap was written. The count is made on the optical table alone, so
    // magnetic rows do not change it.
    return RefreshCounters(*database, transaction, "zaz", CountTripRowsSql(OPTICAL_TABLE, trailId), trailId);
}
