/*
 * Turns a loaded trip into per-frame records for the processing chain. MakeFrame keeps one
 * VFrameRecords per data set and hands each frame to GetLiveParameter, which writes position,
 * channels, marks and times into a new record. Where the values come from is looked up by
 * GetSources and kept until the data set's load generation changes, so a frame normally costs only
 * indexed reads. These caches are written without a lock, so calls on one object must not overlap.
 * The curve sample and the result file names are built separately and use none of the cached
 * sources.
 */
#include "calclib/dataset/framerecords.h"

#include "baselib/core/exception.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <ctime>

namespace {

// The side-track kind of a crossover.
constexpr std::int32_t CROSSOVER = 1;

// The value of an integer array at the frame, 0 past its end.
std::uint32_t ValueOrZero(const VTemplateParameter<unsigned int>& values, std::size_t frame)
{
    return frame < values.GetCount() ? values.GetItem(frame) : 0;
}

// Seconds since 1970, cut to 32 bits to fit the time fields of the record.
std::uint32_t Now()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

boost::shared_ptr<VLiveParameter> VFrameRecords::GetLiveParameter(const VAprinfo& aprinfo, std::size_t frame)
{
    auto record = boost::allocate_shared<VLiveParameter>(recordAllocator);
    const std::uint64_t frameCount = dataSet.GetFrameCount();
    // Has to come before the start lookup: with 0 frames, frameCount - 1 would wrap round to the
    // largest unsigned value.
    if (frameCount == 0)
        throw VSimpleException(NotLoadedMessage(ABS_COORD), dataSet.GetLastError(), V_SOURCE);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    // Taken after the coordinate calls, so that a load they make comes before the generation check
    // in GetSources.
    const VSources& found = GetSources();

    record->moveDirection = dataSet.GetHeader().GetMoveDirection();
    record->currentMoveDirection = record->moveDirection;
    // The trip starts at the last coordinate unless the direction is 1. With coordinates 100, 101,
    // 102 and direction -1 the start is 102, so frame 2 has path 0 and frame 0 has path 2.
    const double start = coordinates.GetItem(record->moveDirection == 1 ? 0 : frameCount - 1);
    record->absCoord = coordinates.GetItem(frame);
    record->coord = record->absCoord;
    record->measuredCoord = record->absCoord;
    record->wayCoord = aprinfo.GetRealCoord(record->absCoord);
    record->path = std::fabs(record->absCoord - start);

    if (found.speed)
        record->speed = frame < found.speed->GetCount() ? found.speed->GetItem(frame) : 0.0f;
    if (found.dpp)
        record->dpp = ValueOrZero(*found.dpp, frame);

    // Channels, places and found.channels run in parallel: the same k must mean the same channel
    // in all three.
    const auto& channels = VLiveParameter::GetChannels();
    const auto& places = VLiveParameter::GetChannelPlaces();
    for (const std::size_t k : found.filled)
        FillChannel(*record, channels[k], places[k], found.channels[k], frame);
    // The gradient is measured along the car: a trip in the decreasing direction turns its sign.
    if (record->moveDirection == -1 && found.gradient)
        record->gradient.Set(-record->gradient.GetValue(), record->gradient.IsCorrupt());

    // The flags are cleared for every frame, while markCode and rfidTag are assigned only when the
    // frame has an entry and otherwise stay as the new record had them.
    record->marks.Reset();
    const VOpMarkList& marks = dataSet.GetOpMarks();
    if (const std::int64_t mark = marks.FindByIndex(frame); mark >= 0)
    {
        const VOpMark& markFound = marks.GetItem(std::size_t(mark));
        for (std::size_t flag = 0; flag < VOpMark::FLAG_COUNT; ++flag)
            record->marks.flags.Set(flag, markFound.flags[flag]);
        record->markCode = record->marks.flags.ToMarkCode();
    }
    const VSpalaMarkerList& tags = dataSet.GetSpalaMarkers();
    if (const std::int64_t tag = tags.FindByIndex(frame); tag >= 0)
        record->rfidTag = tags.GetItem(std::size_t(tag)).value;
    const VSidewayList& sideways = dataSet.GetSideways();
    const std::int64_t section = sideways.FindIndex(frame);
    // The sign test comes first, so a negative "not found" result is never converted to an index.
    record->onCrossover = section >= 0 && sideways.GetItem(std::size_t(section)).kind == CROSSOVER;

    // The order must match the codes GetSources puts into ppr: odometer, file code, frame code.
    const std::array<VConstParamChecker<int>*, 3> pprChannels{&record->pprDpp, &record->pprFileCode, &record->pprFrameCode};
    for (std::size_t k = 0; k < pprChannels.size(); ++k)
        if (found.ppr[k])
            pprChannels[k]->Set(static_cast<int>(ValueOrZero(*found.ppr[k], frame)), false);

    record->startTime = GetTripStartTime();
    // The clock stands in only when the whole array is missing. A loaded array of 10 values gives
    // 0 for frame 10, not the current time.
    record->receiveTime = found.localTime ? ValueOrZero(*found.localTime, frame) : Now();
    record->frameTime = found.rideTime ? ValueOrZero(*found.rideTime, frame) : Now();
    record->filled = 1;
    return record;
}

const VFrameRecords::VSources& VFrameRecords::GetSources()
{
    // The generation is empty before the first call and so equals no number, which forces the
    // first build.
    if (sourcesGeneration == dataSet.GetLoadGeneration())
        return sources;
    const auto ulongs = [this](std::int32_t code) {
        return dataSet.IsLoaded(code) ? &dataSet.GetUlongParameter(code) : nullptr;
    };
    // Starting from an empty table drops pointers of the previous generation, sets the gap hints
    // back to 0 and empties filled, which the loop below only appends to.
    sources = VSources{};
    const auto& channels = VLiveParameter::GetChannels();
    for (std::size_t k = 0; k < channels.size(); ++k)
    {
        const VLiveChannel& channel = channels[k];
        if (!dataSet.IsLoaded(channel.code))
            continue;
        VChannelSource& source = sources.channels[k];
        // At most one of the three pointers is set, the one FillChannel reads for the same kind.
        switch (channel.kind)
        {
        case VLiveChannelKind::VALUE:
            source.floats = &dataSet.GetParameter(channel.code);
            break;
        case VLiveChannelKind::DOUBLE:
            source.doubles = &dataSet.GetDoubleParameter(channel.code);
            break;
        case VLiveChannelKind::GAP:
            source.gaps = &dataSet.GetZazorList(channel.code);
            break;
        }
    }
    for (std::size_t k = 0; k < channels.size(); ++k)
        if (channels[k].kind == VLiveChannelKind::GAP || sources.channels[k].floats || sources.channels[k].doubles)
            sources.filled.push_back(k);
    if (dataSet.IsLoaded(SPEED))
        sources.speed = &dataSet.GetParameter(SPEED);
    sources.dpp = ulongs(DPP);
    sources.gradient = dataSet.IsLoaded(GRADIENT);
    sources.ppr = {ulongs(PPR_DPP), ulongs(PPR_FILE_CODE), ulongs(PPR_KADR_CODE)};
    sources.localTime = ulongs(LOCAL_TIME);
    sources.rideTime = ulongs(RIDE_TIME);
    // Stored last: if a lookup above throws, the old generation remains and the next call builds
    // the table again instead of using half of it.
    sourcesGeneration = dataSet.GetLoadGeneration();
    return sources;
}

void VFrameRecords::FillChannel(VLiveParameter& record, const VLiveChannel& channel,
                                const VLiveParameter::VChannelPlace& place, const VChannelSource& source,
                                std::size_t frame)
{
    switch (channel.kind)
    {
    case VLiveChannelKind::VALUE:
        // Only the trip's own channels reach the status word: those it has not keep their
        // initial values and flags.
        if (source.floats)
            VDataSet::FillFloatSample(place.floats(record), record.status, source.floats, frame, channel.mask);
        break;
    case VLiveChannelKind::DOUBLE:
        // A double channel passes 0 where the other kinds pass channel.mask.
        if (source.doubles)
            VDataSet::FillDoubleSample(place.doubles(record), record.status, source.doubles, frame, 0);
        break;
    case VLiveChannelKind::GAP:
        // Called even with a null gap list, unlike the other kinds. The hint belongs to this
        // channel's source, so channels don't disturb each other's search position.
        VDataSet::FillGapSample(place.floats(record), record.status, source.gaps, frame, channel.mask, &source.gapHint);
        break;
    }
}

std::uint32_t VFrameRecords::GetTripStartTime()
{
    // The optional tells "not computed" from a start time of 0. Unlike the sources, the value
    // isn't tied to the load generation and stays for the object's life.
    if (!tripStartTime)
        tripStartTime = static_cast<std::uint32_t>(dataSet.GetHeader().GetTripDate().ToTimeT());
    return *tripStartTime;
}

boost::shared_ptr<VLiveParameter> VDataSet::MakeFrame(const VAprinfo& aprinfo, std::size_t frame)
{
    // Kept between calls, because the record pool, the source table and the gap hints pay off only
    // when the next frame finds them again.
    if (!frameRecords)
        frameRecords = std::make_shared<VFrameRecords>(*this);
    return frameRecords->GetLiveParameter(aprinfo, frame);
}

VCurveSample VFrameRecords::GetCurveSample(std::size_t frame)
{
    VCurveSample sample;
    for (std::size_t k = 0; k < VCurveSample::CODES.size(); ++k)
    {
        const std::int32_t code = VCurveSample::CODES[k];
        if (dataSet.IsLoaded(code))
            sample.SetPoint(k, dataSet.GetPoint(code, frame));
    }
    return sample;
}

std::wstring MakeResultFilePrefix(const VDetectOptions& options, const VAprinfo& aprinfo, std::int64_t time)
{
    std::wstring prefix;
    const std::wstring vps = options.GetOption(L"VPS").GetValue();
    // Option on, VPS "A", direction "D", way "W" and time 36 give "A_D_W_10"; with the option off
    // or VPS empty it is "D_W_10".
    if (options.GetOption(L"APPEND_VPS_TO_FILENAME").IsYes() && !vps.empty())
        prefix = vps + L"_";
    return prefix + aprinfo.GetDirCode() + L"_" + aprinfo.GetWayName() + L"_" + UnsignedToBase36(time);
}

VFileName MakeTripFilePath(const std::wstring& folder, const VDetectOptions& options, const VAprinfo& aprinfo,
                           std::int64_t time)
{
    return VFileName(folder, MakeResultFilePrefix(options, aprinfo, time) + L".t6f");
}
