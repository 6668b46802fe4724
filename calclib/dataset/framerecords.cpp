#include "calclib/dataset/framerecords.h"

#include "baselib/core/exception.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/files/filename.h"

#include <cmath>
#include <ctime>

namespace {

// The side-track kind of a crossover.
constexpr std::int32_t CROSSOVER = 1;
// The gap slot of a frame without a gap.
constexpr double NO_GAP = -1;

bool IsFlagged(const VParameterCorrupt& flags, std::size_t frame)
{
    return frame < flags.GetCount() && flags.Get(frame);
}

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

std::shared_ptr<VLiveParameter> VFrameRecords::GetLiveParameter(const VAprinfo& aprinfo, std::size_t frame)
{
    auto record = std::make_shared<VLiveParameter>();
    const std::uint64_t frameCount = dataSet.GetFrameCount();
    if (frameCount == 0)
        throw VSimpleException(NotLoadedMessage(ABS_COORD), dataSet.GetLastError(), V_SOURCE);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();

    record->direction = dataSet.GetHeader().GetMoveDirection();
    const double start = coordinates.GetItem(record->direction == 1 ? 0 : frameCount - 1);
    record->absCoord = coordinates.GetItem(frame);
    record->wayCoord = aprinfo.GetRealCoord(record->absCoord);
    record->distance = std::fabs(record->absCoord - start);

    if (dataSet.IsLoaded(SPEED))
    {
        const VParameter& speed = dataSet.GetParameter(SPEED);
        record->speed = frame < speed.GetCount() ? speed.GetItem(frame) : 0.0f;
    }
    if (dataSet.IsLoaded(DPP))
        record->dpp = ValueOrZero(dataSet.GetUlongParameter(DPP), frame);

    for (const VLiveChannel& channel : VLiveParameter::GetChannels())
    {
        FillChannel(*record, channel, frame);
        if (channel.mask != 0 && record->GetSlot(channel.code).IsCorrupt())
            record->AddCorruptBits(channel.mask);
    }
    if (record->direction == -1)
    {
        VLiveSlot& gradient = record->GetSlot(GRADIENT);
        if (gradient.IsFilled())
            gradient.Set(-gradient.GetValue(), gradient.IsCorrupt());
    }

    const VOpMarkList& marks = dataSet.GetOpMarks();
    if (const std::int64_t mark = marks.FindByIndex(frame); mark >= 0)
    {
        record->markKind = marks.GetItem(std::size_t(mark)).GetKindCode();
        record->markText = marks.GetItem(std::size_t(mark)).GetObjectText();
    }
    const VSidewayList& sideways = dataSet.GetSideways();
    const std::int64_t section = sideways.FindIndex(frame);
    record->onCrossover = section >= 0 && sideways.GetItem(std::size_t(section)).kind == CROSSOVER;

    if (dataSet.IsLoaded(PPR_DPP) && dataSet.IsLoaded(PPR_FILE_CODE) && dataSet.IsLoaded(PPR_KADR_CODE))
    {
        record->pprDpp = ValueOrZero(dataSet.GetUlongParameter(PPR_DPP), frame);
        record->pprFileCode = ValueOrZero(dataSet.GetUlongParameter(PPR_FILE_CODE), frame);
        record->pprFrameCode = ValueOrZero(dataSet.GetUlongParameter(PPR_KADR_CODE), frame);
    }

    record->tripStartTime = GetTripStartTime();
    record->localTime = dataSet.IsLoaded(LOCAL_TIME) ? ValueOrZero(dataSet.GetUlongParameter(LOCAL_TIME), frame) : Now();
    record->rideTime = dataSet.IsLoaded(RIDE_TIME) ? ValueOrZero(dataSet.GetUlongParameter(RIDE_TIME), frame) : Now();
    record->valid = true;
    return record;
}

void VFrameRecords::FillChannel(VLiveParameter& record, const VLiveChannel& channel, std::size_t frame)
{
    VLiveSlot& slot = record.GetSlot(channel.code);
    switch (channel.kind)
    {
    case VLiveSlotKind::VALUE:
        if (dataSet.IsLoaded(channel.code))
        {
            const VParameter& values = dataSet.GetParameter(channel.code);
            if (frame < values.GetCount())
                slot.Set(values.GetItem(frame), values.IsCorrupt(frame));
        }
        break;
    case VLiveSlotKind::DOUBLE:
        if (dataSet.IsLoaded(channel.code))
        {
            const VTemplateParameter<double>& values = dataSet.GetDoubleParameter(channel.code);
            if (frame < values.GetCount())
                slot.Set(values.GetItem(frame), IsFlagged(*values.GetCorrupt(), frame));
        }
        break;
    case VLiveSlotKind::GAP:
        slot.Set(NO_GAP, false);
        if (dataSet.IsLoaded(channel.code))
        {
            const VZazorList& gaps = dataSet.GetZazorList(channel.code);
            if (const std::int64_t gap = gaps.FindByIndex(frame); gap >= 0)
                slot.Set(gaps.GetItem(std::size_t(gap)).value, gaps.GetItem(std::size_t(gap)).corrupt);
        }
        break;
    }
}

std::uint32_t VFrameRecords::GetTripStartTime()
{
    if (!tripStartTime)
        tripStartTime = static_cast<std::uint32_t>(dataSet.GetHeader().GetTripDate().ToTimeT());
    return *tripStartTime;
}

VCurveCalcSample VFrameRecords::GetCurveCalcSample(std::size_t frame)
{
    VCurveCalcSample sample;
    for (std::size_t k = 0; k < VCurveCalcSample::CODES.size(); ++k)
    {
        const std::int32_t code = VCurveCalcSample::CODES[k];
        if (dataSet.IsLoaded(code))
            sample.points[k] = dataSet.GetPoint(code, frame);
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
