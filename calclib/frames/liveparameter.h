#pragma once

#include "baselib/helpers/opmarkflags.h"
#include "calclib/derived/constparamchecker.h"
#include "t6flib/coords/waycoord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

// A float channel of a frame record.
using VLiveChannelValue = VConstParamChecker<float>;

// How a channel of a frame record is filled from a stored trip: from a float array, a double
// array, or a gap list.
enum class VLiveChannelKind
{
    VALUE,
    DOUBLE,
    GAP
};

// A channel of a frame record as a stored trip fills it: its parameter code, the bit it sets in
// the record's status word when it ends up corrupt (0 for none) and how it is filled.
struct VLiveChannel
{
    std::int32_t code;
    std::uint32_t mask;
    VLiveChannelKind kind;
};

// The rail-profile block of a frame: the rail cross-section recorder's thirty channels, numbered
// 1 to 30, and a flag that the frame carried none of them. Assignment copies the flag and every
// channel's value and flags, never the channels' codes.
class VPprFrameBlock
{
public:
    static constexpr std::size_t CHANNEL_COUNT = 30;

    VPprFrameBlock();

    // Channel 1 to 30; std::out_of_range otherwise.
    VLiveChannelValue& Channel(std::size_t number) { return channels.at(number - 1); }
    const VLiveChannelValue& Channel(std::size_t number) const { return channels.at(number - 1); }

    // Set while the record holds no rail-profile data.
    std::uint8_t noData = 1;

private:
    std::array<VLiveChannelValue, CHANNEL_COUNT> channels;
};

// The marks of a frame: the operator mark's flags, the side of the curve around the frame and
// the events the processing steps record at it, at most one value per event type.
class VFrameMarks
{
public:
    // No flags, curve side 0, no events.
    void Reset();
    // Records the value under the type unless the type has one already. Only types 1 to 3, 5
    // while RFID coordinate correction is on and 6 to 8 while satellite correction is on are
    // recorded; others are dropped. The options are the process's detection options.
    void AddEvent(std::int32_t type, std::int64_t value);

    VOpMarkFlags flags;
    // +1 or -1 inside a curve, 0 outside.
    std::int32_t curveSide = 0;
    // Type to value; values are 64 bits wide, as a satellite position's id needs.
    std::map<std::int32_t, std::int64_t> events;
};

// The part of a frame record that a measurement frame or a stored trip fills: header, measured
// channels, the rail-profile block. Assignment copies every value and flag, never a code.
struct VLiveMeasuredPart
{
    // With frame codes the standard and magnetic gaps and the rail lengths carry their parameter
    // codes; without, they have none. Copies the part of its kind built once per process, so that
    // a record per frame costs one block copy instead of setting up each channel.
    explicit VLiveMeasuredPart(bool frameCodes = false);

    // 1 once the record has been filled.
    std::uint8_t filled = 0;
    // Distance travelled, m.
    double path = 0;
    // Absolute coordinate, m.
    double absCoord = 0;
    // Sensor-status bits; a stored trip sets the bits of its corrupt channels.
    std::uint32_t status = 0;
    // Operator marks of the frame in the mark-code layout.
    std::uint16_t markCode = 0;
    // km/h, signed by the direction of travel.
    float speed = 0;
    // Seconds since 1970: the ride's start.
    std::uint32_t startTime = 0;
    std::uint8_t versionFlag = 0;
    std::uint32_t reserved = 0;
    std::int32_t frameVersion = 0;
    // Seconds since 1970: when the frame was taken in, and as the measuring computer stamped it.
    std::uint32_t receiveTime = 0;
    std::uint32_t frameTime = 0;

    VLiveChannelValue pitLeft, pitRight;
    VLiveChannelValue richLeft, richRight;
    VLiveChannelValue width;
    VLiveChannelValue uniWear;
    VLiveChannelValue widthFront, widthBack;
    VLiveChannelValue wearLeft, wearRight;
    VLiveChannelValue tempLeft, tempRight;
    VLiveChannelValue raTempLeft, raTempRight;
    VLiveChannelValue level;
    VLiveChannelValue gradient;
    VLiveChannelValue uskVert, uskHor, uskLinear;
    VLiveChannelValue latitude, longitude;
    VLiveChannelValue curv;
    VLiveChannelValue kurs;
    VLiveChannelValue kren, tangage;
    std::uint16_t gpsStatus = 0xFFFF;
    VConstParamChecker<double> gpsTime, gpsLatitude, gpsLongitude, gpsAltitude;
    VLiveChannelValue zazorLeft, zazorRight;
    VLiveChannelValue raZazorLeft, raZazorRight;
    VLiveChannelValue magZazorLeft, magZazorRight;
    // Left 0.2 m, right 0.2 m, left 0.7 m, right 0.7 m, left 1.5 m, right 1.5 m.
    std::array<VLiveChannelValue, 6> shortIrregularities;
    VLiveChannelValue railLenLeft, railLenRight;
    std::uint32_t dpp = 0;
    std::uint32_t frameNumber = 0;
    std::uint32_t raCoord = 0;
    VLiveChannelValue pprIznVertRight, pprIznVertLeft;
    VConstParamChecker<int> pprDpp, pprFileCode, pprFrameCode;
    VPprFrameBlock ppr;
    VLiveChannelValue buksXLeft, buksYLeft, buksZLeft, buksXRight, buksYRight, buksZRight;
    VLiveChannelValue rkvLeft, rkvRight;
    VLiveChannelValue bkLeft, bkRight;
    std::uint32_t auxWord = 0;
    std::uint8_t reservedByte = 0;
    // 1 inside a crossover's side-track section.
    std::uint8_t onCrossover = 0;
    // The number of the RFID tag read at the frame, 0 for none.
    std::uint32_t rfidTag = 0;

private:
    struct VInitial
    {
    };
    // Sets up every channel of the part.
    VLiveMeasuredPart(bool frameCodes, VInitial);
    // The part as a record of the kind starts.
    static const VLiveMeasuredPart& Initial(bool frameCodes);
};

// One measurement frame as the decoder fills it and the receivers queue it: the measured part
// with frame codes.
struct VLiveImportedParameter : VLiveMeasuredPart
{
    VLiveImportedParameter() : VLiveMeasuredPart(true) {}

    // Makes the sample ready for the next frame of its stream: the header 0 (GNSS status 0xFFFF),
    // every channel 0 and corrupt (the rail-profile frame code -1, the rail-profile block as a new
    // one has it, with its flag set), the codes kept. What the constant check has seen stays, so
    // that one sample decoded frame after frame notices a frozen sensor.
    void Reset();
};

// What the parameter sources of one frame share: the time of its samples (seconds since 1970)
// and the track situation's values at the coordinate they were taken for, on the car's sides
// (the passport's turned by the situation's car side factor).
struct VSourceContext
{
    std::uint32_t sampleTime = 0;
    double coord = 0;
    double workLevelNorm = 0;
    double passportLevelNorm = 0;
    double planZeroLine = 0;
    std::int32_t passportCurveSign = 0;
    // The wear correction of USE_P50_CORRECTION, mm.
    double wearCorrection = 0;
};

// State of processing steps that lie outside the frame's own values.
struct VLiveReservedBlock
{
    std::array<std::uint32_t, 5> words{};
    float gauge = 1520;
    std::uint8_t flag = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int64_t wide = -1;
    std::int32_t fifth = 0;
    std::int32_t sixth = -1;
    std::int32_t seventh = 0;
};

// One frame of a ride, the sample of every processing chain: the measured part and what the
// processing steps derive from it. Every channel starts corrupt. Copying copies every value,
// flag, mark and event, never a channel's code: a copy keeps the codes it was made with.
class VLiveParameter : public VLiveMeasuredPart
{
public:
    static constexpr std::size_t DERIVED_COUNT = 30;
    static constexpr std::size_t TRIP_CHANNEL_COUNT = 53;

    // A record filled from a stored trip: the gap and rail-length channels have no code.
    VLiveParameter();
    // A record filled from a measurement frame: the standard and magnetic gaps and the rail
    // lengths carry their codes (42-45, 172, 173), so the constant-value check watches them.
    struct FromFrame
    {
    };
    explicit VLiveParameter(FromFrame);
    // A bound frame from a decoded sample: the sample's header, rail-profile block and every
    // channel's value, value before, repeat count and flags, over the codes and the binding state
    // of a new record; the four channels a frame does not carry stay as a new record has them.
    explicit VLiveParameter(const VLiveImportedParameter& sample);
    VLiveParameter(const VLiveParameter& other);
    // This record made anew from the sample, as the constructor from a sample makes one, in the
    // place it already has; its codes stay.
    VLiveParameter& Refill(const VLiveImportedParameter& sample);
    VLiveParameter& operator=(const VLiveParameter& other) = default;

    // The channels a stored trip fills, in filling order.
    static const std::array<VLiveChannel, TRIP_CHANNEL_COUNT>& GetChannels();
    // The channel of a float or a gap code of the table, or of a double code; both throw
    // VSimpleException for a code that has no such channel.
    VLiveChannelValue& GetFloatChannel(std::int32_t code);
    const VLiveChannelValue& GetFloatChannel(std::int32_t code) const;
    VConstParamChecker<double>& GetDoubleChannel(std::int32_t code);
    const VConstParamChecker<double>& GetDoubleChannel(std::int32_t code) const;
    // Where a channel of GetChannels lies in any record: of a float or a gap channel the float
    // one, of a double channel the double one, the other null. A maker of a record per frame
    // reaches the channels through their places without a search by code.
    struct VChannelPlace
    {
        VLiveChannelValue& (*floats)(VLiveParameter& record) = nullptr;
        VConstParamChecker<double>& (*doubles)(VLiveParameter& record) = nullptr;
    };
    // The places of the channels of GetChannels, in its order.
    static const std::array<VChannelPlace, TRIP_CHANNEL_COUNT>& GetChannelPlaces();

    // Derived channel 1 to 30; std::out_of_range otherwise.
    VLiveChannelValue& Derived(std::size_t number) { return derived.at(number - 1); }
    const VLiveChannelValue& Derived(std::size_t number) const { return derived.at(number - 1); }
    // Turns the frame over for a car running against the coordinate direction: level, gradient
    // and curvature change sign and the heading gains pi; the left and right channels (pits,
    // alignments with their signs changed, temperatures, gaps, magnetic gaps, side wears, the РК
    // and БК sensors, the rail-profile wears, cants and inclinations) change places with their
    // values before, counts and flags. Gauges, short irregularities, rail lengths, axle boxes and
    // vertical wears stay.
    void SwapSides();
    // The operator marked the object of the kind at this frame: 0 a km post, 1 a station, 2 a
    // switch, 3 a picket, 4 a bridge; false for any other kind.
    bool IsAtObject(std::int32_t kind) const;

    // The level weight for a curve side: 0 none, -1 left, +1 right.
    VLiveChannelValue& LevelWeight(std::int32_t side) { return levelWeights.at(std::size_t(side + 1)); }
    const VLiveChannelValue& LevelWeight(std::int32_t side) const { return levelWeights.at(std::size_t(side + 1)); }

    double reservedValue = 0;
    // The coordinate every sample uses; processing steps may move it.
    double coord = 0;
    // The measured coordinate, left as it is.
    double measuredCoord = 0;
    // What every parameter source of this frame shares, once StampSourceContext has worked it
    // out; empty before, and again after the frame decoder fills the record anew.
    std::optional<VSourceContext> sourceContext;
    VWayCoord wayCoord;
    std::uint8_t reservedFlag = 0;
    // 1 when the way-marker correction moved the coordinate at the binding.
    std::uint8_t coordCorrected = 0;
    // The route fragment the frame was bound in.
    std::int32_t routeSection = 0;
    // -1 decreasing coordinates, 1 increasing, 0 unknown.
    std::int32_t moveDirection = 0;
    std::int32_t currentMoveDirection = 0;
    std::int32_t reservedDirection = 0;
    VFrameMarks marks;
    std::array<std::set<std::int32_t>, 3> sets;
    VLiveReservedBlock reservedBlock;
    // 1 once the mean calculator has written this frame's means.
    std::uint8_t meansWritten = 0;
    std::uint16_t reservedWord = 0;
    std::uint8_t reservedTail = 0;
    // -1 when the measuring computer's coordinate (absCoord) fell since the previous frame, else +1;
    // moveDirection is the same by the bound coordinate before its correction (measuredCoord).
    std::int32_t pathDirection = 0;
    // +1, -1, or 0 for a speed of 0 or no number.
    std::int32_t speedSign = 0;
    // The a-priori route-change value at the coordinate.
    std::int32_t routeChangeMark = 0;

private:
    // The sample's header, rail-profile block and channels over this record's, but the four
    // channels a frame does not carry.
    void TakeSample(const VLiveImportedParameter& sample);

    std::array<VLiveChannelValue, DERIVED_COUNT> derived;
    // No curve, left curve, right curve.
    static constexpr std::size_t CURVE_SIDES = 3;
    std::array<VLiveChannelValue, CURVE_SIDES> levelWeights;
};
