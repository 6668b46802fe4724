/*
 * Writes a row per crossover by frame index: a section gives its first and last frame, and these
 * two indices pick the coordinates and the satellite values out of the data set's arrays. The
 * clearing and the inserts run in the caller's transaction, and the first failure text ends the
 * run. One row builder is emptied and refilled for each crossover.
 */
#include "calclib/measurements/sidewayexitloader.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"

namespace
{

const char* const TABLE = "msr_exit_side_railway";
constexpr int DECIMALS = 6;

// A satellite channel and the columns of its values at both ends of a section.
struct VGpsChannel
{
    std::int32_t code;
    const char* startColumn;
    const char* endColumn;
};
constexpr VGpsChannel GPS_CHANNELS[] = {{GPS_LATITUDE, "latitude_start", "latitude_end"},
                                        {GPS_LONGITUDE, "longitude_start", "longitude_end"},
                                        {GPS_ALTITUDE, "altitude_start", "altitude_end"}};

} // namespace

std::wstring AddSideRailwayExits(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                 boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Message(L"Очистка таблицы съездов на боковые пути");
    progress.Position(0);
    progress.Update();
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    progress.Show(L"Загрузка съездов на боковые пути");
    const bool hasCoordinates = dataSet->Load(ABS_COORD);
    // A failed coordinate load is only remembered here, as it matters only if there are sections.
    // Its text is taken before the next load, after which GetLastError may speak of that one.
    const std::wstring coordinateFailure = hasCoordinates ? std::wstring() : dataSet->GetLastError();
    const bool hasSideways = dataSet->Load(SIDEWAYS);
    if (!hasSideways && dataSet->FileHasParameter(SIDEWAYS))
        return LogLoaderFailure(dataSet->GetLastError());
    // The results are not checked: a missing channel is no failure, and IsLoaded decides below
    // which columns a row gets.
    for (const VGpsChannel& channel : GPS_CHANNELS)
        dataSet->Load(channel.code);

    const VSidewayList& sections = dataSet->GetSideways();
    // Without a loaded list the count is zero, so the loop is skipped and the loader ends with
    // success after the clearing.
    const std::size_t count = hasSideways ? sections.GetCount() : 0;
    if (count != 0 && !hasCoordinates)
        return LogLoaderFailure(coordinateFailure);
    progress.Message(L"Занесение съездов на боковые пути");
    progress.Range(static_cast<int>(count));
    progress.Update();
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    VSqlRowBuilder row;
    for (std::size_t i = 0; i < count; ++i)
    {
        const VSideway& section = sections.GetItem(i);
        if (section.kind == VSideway::CROSSOVER)
        {
            const auto first = static_cast<std::size_t>(section.start);
            const auto last = static_cast<std::size_t>(section.end);
            row.Reset(TABLE);
            row.AddInt("msr_trail_id", trailId);
            // A NaN or a magnitude above 1E30 makes AddDouble throw, so such a value leaves this
            // function as an exception and not as a failure text.
            row.AddDouble("start_abs", coordinates.GetItem(first), DECIMALS);
            row.AddDouble("end_abs", coordinates.GetItem(last), DECIMALS);
            row.AddVersion("prog_version");
            for (const VGpsChannel& channel : GPS_CHANNELS)
            {
                // The insert names only the columns added, so a trip without altitude gets rows
                // that leave out both altitude columns.
                if (!dataSet->IsLoaded(channel.code))
                    continue;
                const VTemplateParameter<double>& values = dataSet->GetDoubleParameter(channel.code);
                row.AddDouble(channel.startColumn, values.GetItem(first), DECIMALS);
                row.AddDouble(channel.endColumn, values.GetItem(last), DECIMALS);
            }
            if (std::wstring failure = InsertRow(*database, transaction, row); !failure.empty())
                return failure;
        }
        progress.Step();
    }
    return std::wstring();
}
