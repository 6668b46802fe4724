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

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

boost::shared_ptr<VLiveParameter> VFrameRecords::GetLiveParameter(const VAprinfo& aprinfo, std::size_t frame)
{
    auto record = boost::make_shared<VLiveParameter>();
    const std::uint64_t frameCount = dataSet.GetFrameCount();
    if (frameCount == 0)
        throw VSimpleException(NotLoadedMessage(ABS_COORD), dataSet.GetLastError(), V_SOURCE);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();

    record->moveDirection = dataSet.GetHeader().GetMoveDirection();
    record->currentMoveDirection = record->moveDirection;
    const double start = coordinates.GetItem(record->moveDirection == 1 ? 0 : frameCount - 1);
    record->absCoord = coordinates.GetItem(frame);
    record->coord = record->absCoord;
    record->measuredCoord = record->absCoord;
    record->wayCoord = aprinfo.GetRealCoord(record->absCoord);
    record->path = std::fabs(record->absCoord - start);

    if (dataSet.IsLoaded(SPEED))
    {
        const VParameter& speed = dataSet.GetParameter(SPEED);
        record->speed = frame < speed.GetCount() ? speed.GetItem(frame) : 0.0f;
    }
    if (dataSet.IsLoaded(DPP))
        record->dpp = ValueOrZero(dataSet.GetUlongParameter(DPP), frame);

    for (const VLiveChannel& channel : VLiveParameter::GetChannels())
        FillChannel(*record, channel, frame);
    // The gradient is measured along the car: a trip in the decreasing direction turns its sign.
    if (record->moveDirection == -1 && dataSet.IsLoaded(GRADIENT))
        record->gradient.Set(-record->gradient.GetValue(), record->gradient.IsCorrupt());

    record->marks.Reset();
    const VOpMarkList& marks = dataSet.GetOpMarks();
    if (const std::int64_t mark = marks.FindByIndex(frame); mark >= 0)
    {
        const VOpMark& found = marks.GetItem(std::size_t(mark));
        for (std::size_t flag = 0; flag < VOpMark::FLAG_COUNT; ++flag)
            record->marks.flags.Set(flag, found.flags[flag]);
        record->markCode = record->marks.flags.ToMarkCode();
    }
    const VSidewayList& sideways = dataSet.GetSideways();
    const std::int64_t section = sideways.FindIndex(frame);
    record->onCrossover = section >= 0 && sideways.GetItem(std::size_t(section)).kind == CROSSOVER;

    for (auto [code, channel] : {std::pair{PPR_DPP, &record->pprDpp}, std::pair{PPR_FILE_CODE, &record->pprFileCode},
                                 std::pair{PPR_KADR_CODE, &record->pprFrameCode}})
        if (dataSet.IsLoaded(code))
            channel->Set(static_cast<int>(ValueOrZero(dataSet.GetUlongParameter(code), frame)), false);

    record->startTime = GetTripStartTime();
    record->receiveTime = dataSet.IsLoaded(LOCAL_TIME) ? ValueOrZero(dataSet.GetUlongParameter(LOCAL_TIME), frame) : Now();
    record->frameTime = dataSet.IsLoaded(RIDE_TIME) ? ValueOrZero(dataSet.GetUlongParameter(RIDE_TIME), frame) : Now();
    record->filled = 1;
    return record;
}

void VFrameRecords::FillChannel(VLiveParameter& record, const VLiveChannel& channel, std::size_t frame)
{
    switch (channel.kind)
    {
    case VLiveChannelKind::VALUE:
        // Only the trip's own channels reach the status word: those it has not keep their
        // initial values and flags.
        if (dataSet.IsLoaded(channel.code))
            VDataSet::FillFloatSample(record.GetFloatChannel(channel.code), record.status, dataSet, frame,
                                      channel.code, channel.mask);
        break;
    case VLiveChannelKind::DOUBLE:
        if (dataSet.IsLoaded(channel.code))
            VDataSet::FillDoubleSample(record.GetDoubleChannel(channel.code), record.status, dataSet, frame,
                                       channel.code, 0);
        break;
    case VLiveChannelKind::GAP:
        VDataSet::FillGapSample(record.GetFloatChannel(channel.code), record.status, dataSet, frame, channel.code,
                                channel.mask);
        break;
    }
}

std::uint32_t VFrameRecords::GetTripStartTime()
{
    if (!tripStartTime)
        tripStartTime = static_cast<std::uint32_t>(dataSet.GetHeader().GetTripDate().ToTimeT());
    return *tripStartTime;
}

boost::shared_ptr<VLiveParameter> VDataSet::MakeFrame(const VAprinfo& aprinfo, std::size_t frame)
{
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
    if (options.GetOption(L"APPEND_VPS_TO_FILENAME").IsYes() && !vps.empty())
        prefix = vps + L"_";
    return prefix + aprinfo.GetDirCode() + L"_" + aprinfo.GetWayName() + L"_" + UnsignedToBase36(time);
}
