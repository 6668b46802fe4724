#include "live/ride/currentvalues.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/positionanalyser.h"

namespace
{

// The channels of the rail-profile block as the frame decoder fills them.
constexpr std::size_t PPR_WIDTH_CHANNEL = 1;
constexpr std::size_t PPR_IZN_LEFT_CHANNEL = 2;
constexpr std::size_t PPR_IZN_RIGHT_CHANNEL = 3;
constexpr std::size_t PPR_POD_LEFT_CHANNEL = 4;
constexpr std::size_t PPR_POD_RIGHT_CHANNEL = 5;
constexpr std::size_t PPR_NAK_LEFT_CHANNEL = 6;
constexpr std::size_t PPR_NAK_RIGHT_CHANNEL = 7;
constexpr std::size_t PPR_IZN_INT_LEFT_CHANNEL = 8;
constexpr std::size_t PPR_IZN_INT_RIGHT_CHANNEL = 9;
constexpr std::size_t PPR_IZN_EXT_LEFT_CHANNEL = 10;
constexpr std::size_t PPR_IZN_EXT_RIGHT_CHANNEL = 11;

// The gap when one was measured, else the one before.
void CopyGap(float& target, const VLiveChannelValue& slot)
{
    if (slot.GetValue() >= 0)
        target = slot.GetValue();
}

float Degrees(float radians)
{
    return float(double(radians) * DEGREES_PER_RADIAN);
}

double Degrees(double radians)
{
    return radians * DEGREES_PER_RADIAN;
}

} // namespace

VLiveCurrentValues::VLiveCurrentValues() = default;

void VLiveCurrentValues::Fill(const VLiveParameter& frame)
{
    wayCoord = frame.wayCoord;
    speed = frame.speed;
    sets = frame.sets;
    const VLiveReservedBlock& block = frame.reservedBlock;
    blockGauge = block.gauge;
    blockWord = float(block.words.back());
    blockValue = block.sixth;
    dpp = frame.dpp;
    path = frame.path;
    coordCorrected = frame.coordCorrected;
    rideTime = frame.startTime;
    pitLeft = frame.pitLeft.GetValue();
    pitRight = frame.pitRight.GetValue();
    richLeft = frame.richLeft.GetValue();
    richRight = frame.richRight.GetValue();
    tempLeft = frame.tempLeft.GetValue();
    tempRight = frame.tempRight.GetValue();
    wearLeft = frame.wearLeft.GetValue();
    wearRight = frame.wearRight.GetValue();
    CopyGap(zazorLeft, frame.zazorLeft);
    CopyGap(zazorRight, frame.zazorRight);
    CopyGap(magZazorLeft, frame.magZazorLeft);
    CopyGap(magZazorRight, frame.magZazorRight);
    gpsLatitude = Degrees(frame.gpsLatitude.GetValue());
    gpsLongitude = Degrees(frame.gpsLongitude.GetValue());
    gpsAltitude = frame.gpsAltitude.GetValue();
    gnssStatus = frame.gpsStatus;
    uskVert = frame.uskVert.GetValue();
    uskHor = frame.uskHor.GetValue();
    uskLinear = frame.uskLinear.GetValue();
    widthFront = frame.widthFront.GetValue();
    width = frame.width.GetValue();
    widthBack = frame.widthBack.GetValue();
    latitude = Degrees(double(frame.latitude.GetValue()));
    longitude = Degrees(double(frame.longitude.GetValue()));
    level = frame.level.GetValue();
    gradient = frame.gradient.GetValue();
    curv = frame.curv.GetValue();
    kurs = Degrees(frame.kurs.GetValue());
    kren = frame.kren.GetValue();
    tangage = frame.tangage.GetValue();
    const VPprFrameBlock& ppr = frame.ppr;
    pprWidth = ppr.Channel(PPR_WIDTH_CHANNEL).GetValue();
    pprIznLeft = ppr.Channel(PPR_IZN_LEFT_CHANNEL).GetValue();
    pprIznRight = ppr.Channel(PPR_IZN_RIGHT_CHANNEL).GetValue();
    pprIznIntLeft = ppr.Channel(PPR_IZN_INT_LEFT_CHANNEL).GetValue();
    pprIznIntRight = ppr.Channel(PPR_IZN_INT_RIGHT_CHANNEL).GetValue();
    pprIznExtLeft = ppr.Channel(PPR_IZN_EXT_LEFT_CHANNEL).GetValue();
    pprIznExtRight = ppr.Channel(PPR_IZN_EXT_RIGHT_CHANNEL).GetValue();
    pprIznVertLeft = frame.pprIznVertLeft.GetValue();
    pprIznVertRight = frame.pprIznVertRight.GetValue();
    pprPodLeft = ppr.Channel(PPR_POD_LEFT_CHANNEL).GetValue();
    pprPodRight = ppr.Channel(PPR_POD_RIGHT_CHANNEL).GetValue();
    pprNakLeft = ppr.Channel(PPR_NAK_LEFT_CHANNEL).GetValue();
    pprNakRight = ppr.Channel(PPR_NAK_RIGHT_CHANNEL).GetValue();
    for (std::size_t i = 0; i < shortIrregularities.size(); ++i)
        shortIrregularities[i] = frame.shortIrregularities[i].GetValue();
    railLenLeft = frame.railLenLeft.GetValue();
    railLenRight = frame.railLenRight.GetValue();
    buksXLeft = frame.buksXLeft.GetValue();
    buksYLeft = frame.buksYLeft.GetValue();
    buksZLeft = frame.buksZLeft.GetValue();
    buksXRight = frame.buksXRight.GetValue();
    buksYRight = frame.buksYRight.GetValue();
    buksZRight = frame.buksZRight.GetValue();
    raCoord = frame.raCoord;
}

void VLiveCurrentValues::FillPlace(const VPositionFrame& place)
{
    speeds = place.speeds;
    tempSpeeds = place.tempSpeeds;
    testRunSpeeds = place.testRunSpeeds;
    gaugeNorm = place.gaugeNorm;
    levelNorm = place.levelNorm;
    sleeperType = place.sleeperType;
}
