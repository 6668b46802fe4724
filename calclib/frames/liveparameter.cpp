/*
 * Builds frame records, empties them for the next frame, turns them over and finds their channels
 * by parameter code. A decoded VLiveImportedParameter goes through TakeSample into a
 * VLiveParameter, either a new one or, by Refill, one used before. A channel's code belongs to its
 * place in the record: construction sets it, and later assignments move values and flags but leave
 * it, so the constructor chosen decides for good whether the gaps and rail lengths carry codes.
 * Codes lead to channels through two switches, one for float and one for double channels; the
 * places of the stored-trip channels are worked out from the same switches. Start states are built
 * once per process and then copied.
 */
#include "calclib/frames/liveparameter.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <type_traits>
#include <utility>

namespace {

// The kind of a table row must agree with the switch that knows its code. ChannelPlace picks
// DoubleChannelOf for D and FloatChannelOf for the other two, so GPS_TIME marked V would compile,
// get nullptr from FloatChannelOf and throw when its place is first used.
constexpr VLiveChannelKind V = VLiveChannelKind::VALUE;
constexpr VLiveChannelKind D = VLiveChannelKind::DOUBLE;
constexpr VLiveChannelKind G = VLiveChannelKind::GAP;

// The rail-profile channels (65 to 75) share the bits of the main ones: 66 sets 0x2 like WIDTH.
// The rail lengths share their bits with the magnetic gaps, and the outside gap system's two
// sides share one bit: the bits are the measuring computer's.
constexpr std::array<VLiveChannel, VLiveParameter::TRIP_CHANNEL_COUNT> CHANNELS = {{
    {PIT_LEFT, 0x40, V},
    {PIT_RIGHT, 0x80, V},
    {RICH_LEFT, 0x400, V},
    {RICH_RIGHT, 0x800, V},
    {WIDTH, 0x2, V},
    {WIDTH_FRONT, 0x4000, V},
    {WIDTH_BACK, 0x100, V},
    {WEAR_LEFT, 0x20000, V},
    {WEAR_RIGHT, 0x40000, V},
    {TEMP_LEFT, 0, V},
    {TEMP_RIGHT, 0, V},
    {LEVEL, 0x4, V},
    {GRADIENT, 0x20, V},
    {USK_VERT, 0, V},
    {USK_HOR, 0, V},
    {USK_LINEAR, 0, V},
    {LATITUDE, 0, V},
    {LONGITUDE, 0, V},
    {CURV, 0x1000, V},
    {KURS, 0x2000, V},
    {GPS_TIME, 0, D},
    {GPS_LATITUDE, 0, D},
    {GPS_LONGITUDE, 0, D},
    {GPS_ALTITUDE, 0, D},
    {PPR_WIDTH, 0x1, V},
    {PPR_NAK_LEFT, 0x2, V},
    {PPR_NAK_RIGHT, 0x4, V},
    {PPR_POD_LEFT, 0x8, V},
    {PPR_POD_RIGHT, 0x10, V},
    {PPR_IZN_LEFT, 0x20, V},
    {PPR_IZN_RIGHT, 0x40, V},
    {PPR_IZN_EXT_LEFT, 0x200, V},
    {PPR_IZN_EXT_RIGHT, 0x400, V},
    {PPR_IZN_INT_LEFT, 0x80, V},
    {PPR_IZN_INT_RIGHT, 0x100, V},
    {PPR_ZAZOR_LEFT, 0x80000, G},
    {PPR_ZAZOR_RIGHT, 0x800000, G},
    {PPR_TEMP_LEFT, 0, V},
    {PPR_TEMP_RIGHT, 0, V},
    {RA_TEMP_LEFT, 0, V},
    {RA_TEMP_RIGHT, 0, V},
    {ZAZOR_LEFT, 0x100000, G},
    {ZAZOR_RIGHT, 0x200000, G},
    {MAG_ZAZOR_LEFT, 0x40000000, G},
    {MAG_ZAZOR_RIGHT, 0x80000000, G},
    {RAIL_LEN_LEFT, 0x40000000, G},
    {RAIL_LEN_RIGHT, 0x80000000, G},
    {RA_ZAZOR_LEFT, 0x1000000, G},
    {RA_ZAZOR_RIGHT, 0x1000000, G},
    {JAGGY_PLAN, 0, V},
    {JAGGY_PROFILE, 0, V},
    {JAGGY_ACCELERATION_HORIZONTAL, 0, V},
    {JAGGY_ACCELERATION_VERTICAL, 0, V},
}};

[[noreturn]] void ThrowNoChannel(std::int32_t code)
{
    throw VSimpleException(L"Некорректный код параметра",
                           L"Параметр " + GetParameterName(code) + L" не входит в запись кадра", V_SOURCE);
}

// The float channel of a code, nullptr for none.
template <class Record>
auto FloatChannelOf(Record& r, std::int32_t code) -> decltype(&r.width)
{
    // Covers more than the CHANNELS table: UNI_WEAR, KREN, TANGAGE, the vertical wears and the
    // rail-end steps are found here too. Some channels of the record have no case, such as the
    // short irregularities, the axle boxes and rkvLeft; their codes end in nullptr. Record may be
    // const, and the returned pointer is then to const.
    switch (code)
    {
    case PIT_LEFT: return &r.pitLeft;
    case PIT_RIGHT: return &r.pitRight;
    case RICH_LEFT: return &r.richLeft;
    case RICH_RIGHT: return &r.richRight;
    case WIDTH: return &r.width;
    case UNI_WEAR: return &r.uniWear;
    case WIDTH_FRONT: return &r.widthFront;
    case WIDTH_BACK: return &r.widthBack;
    case WEAR_LEFT: return &r.wearLeft;
    case WEAR_RIGHT: return &r.wearRight;
    case TEMP_LEFT: return &r.tempLeft;
    case TEMP_RIGHT: return &r.tempRight;
    case RA_TEMP_LEFT: return &r.raTempLeft;
    case RA_TEMP_RIGHT: return &r.raTempRight;
    case LEVEL: return &r.level;
    case GRADIENT: return &r.gradient;
    case USK_VERT: return &r.uskVert;
    case USK_HOR: return &r.uskHor;
    case USK_LINEAR: return &r.uskLinear;
    case LATITUDE: return &r.latitude;
    case LONGITUDE: return &r.longitude;
    case CURV: return &r.curv;
    case KURS: return &r.kurs;
    case KREN: return &r.kren;
    case TANGAGE: return &r.tangage;
    case ZAZOR_LEFT: return &r.zazorLeft;
    case ZAZOR_RIGHT: return &r.zazorRight;
    case RA_ZAZOR_LEFT: return &r.raZazorLeft;
    case RA_ZAZOR_RIGHT: return &r.raZazorRight;
    case MAG_ZAZOR_LEFT: return &r.magZazorLeft;
    case MAG_ZAZOR_RIGHT: return &r.magZazorRight;
    case RAIL_LEN_LEFT: return &r.railLenLeft;
    case RAIL_LEN_RIGHT: return &r.railLenRight;
    case PPR_IZN_VERT_LEFT: return &r.pprIznVertLeft;
    case PPR_IZN_VERT_RIGHT: return &r.pprIznVertRight;
    // The numbers follow the order in which the VPprFrameBlock constructor lists its channels, not
    // the order of CHANNELS: PPR_NAK_LEFT is the second rail-profile row of the table but channel
    // 6 of the block. Moving a channel in the constructor means changing its number here and in
    // SwapSides.
    case PPR_WIDTH: return &r.ppr.Channel(1);
    case PPR_IZN_LEFT: return &r.ppr.Channel(2);
    case PPR_IZN_RIGHT: return &r.ppr.Channel(3);
    case PPR_POD_LEFT: return &r.ppr.Channel(4);
    case PPR_POD_RIGHT: return &r.ppr.Channel(5);
    case PPR_NAK_LEFT: return &r.ppr.Channel(6);
    case PPR_NAK_RIGHT: return &r.ppr.Channel(7);
    case PPR_IZN_INT_LEFT: return &r.ppr.Channel(8);
    case PPR_IZN_INT_RIGHT: return &r.ppr.Channel(9);
    case PPR_IZN_EXT_LEFT: return &r.ppr.Channel(10);
    case PPR_IZN_EXT_RIGHT: return &r.ppr.Channel(11);
    case STEP_VERTICAL_LEFT: return &r.ppr.Channel(14);
    case STEP_VERTICAL_RIGHT: return &r.ppr.Channel(15);
    case STEP_HORIZONTAL_LEFT: return &r.ppr.Channel(16);
    case STEP_HORIZONTAL_RIGHT: return &r.ppr.Channel(17);
    case PPR_ZAZOR_LEFT: return &r.ppr.Channel(26);
    case PPR_ZAZOR_RIGHT: return &r.ppr.Channel(27);
    case PPR_TEMP_LEFT: return &r.ppr.Channel(28);
    case PPR_TEMP_RIGHT: return &r.ppr.Channel(29);
    // Derived channels exist in VLiveParameter but not in VLiveMeasuredPart, so these four cases
    // tie the template to whole records; it would not compile for a bare measured part or an
    // imported sample.
    case JAGGY_PLAN: return &r.Derived(1);
    case JAGGY_PROFILE: return &r.Derived(2);
    case JAGGY_ACCELERATION_HORIZONTAL: return &r.Derived(3);
    case JAGGY_ACCELERATION_VERTICAL: return &r.Derived(4);
    default: return nullptr;
    }
}

// Kept apart from FloatChannelOf because one function cannot return pointers to both channel
// types. A code known to one switch is nullptr in the other.
template <class Record>
auto DoubleChannelOf(Record& r, std::int32_t code) -> decltype(&r.gpsTime)
{
    switch (code)
    {
    case GPS_TIME: return &r.gpsTime;
    case GPS_LATITUDE: return &r.gpsLatitude;
    case GPS_LONGITUDE: return &r.gpsLongitude;
    case GPS_ALTITUDE: return &r.gpsAltitude;
    default: return nullptr;
    }
}

// Turns the nullptr of either switch into an exception, so callers get a reference they need not
// test. Channel is deduced with its const, which lets the const and non-const getters share it.
template <class Channel>
Channel& Checked(Channel* channel, std::int32_t code)
{
    if (channel == nullptr)
        ThrowNoChannel(code);
    return *channel;
}

// The place of the table's channel K, its code looked up once, where the place is made.
template <std::size_t K>
VLiveParameter::VChannelPlace ChannelPlace()
{
    // Being constexpr, the code can be used in the lambdas below without a capture. That matters
    // because only a lambda without captures converts to the plain function pointers of
    // VChannelPlace.
    constexpr std::int32_t code = CHANNELS[K].code;
    if constexpr (CHANNELS[K].kind == D)
        return {nullptr, [](VLiveParameter& record) -> VConstParamChecker<double>& {
                    return Checked(DoubleChannelOf(record, code), code);
                }};
    else
        return {[](VLiveParameter& record) -> VLiveChannelValue& { return Checked(FloatChannelOf(record, code), code); },
                nullptr};
}

// Expands to ChannelPlace<0>(), ChannelPlace<1>() and so on, so place K always belongs to row K of
// CHANNELS. Row 20 is GPS_TIME, for instance, so place 20 has doubles set and floats null.
template <std::size_t... K>
std::array<VLiveParameter::VChannelPlace, sizeof...(K)> ChannelPlaces(std::index_sequence<K...>)
{
    return {ChannelPlace<K>()...};
}

constexpr std::int32_t RFID_EVENT = 5;

// A record per frame copies its measured part and its derived channels as one block.
static_assert(std::is_trivially_copy_constructible_v<VLiveMeasuredPart>);
static_assert(std::is_trivially_copy_constructible_v<std::array<VLiveChannelValue, VLiveParameter::DERIVED_COUNT>>);
// The channel packs its code and flags into one word, which keeps that block small.
static_assert(sizeof(VLiveChannelValue) == 20);

} // namespace

// The position in this list is the channel number less one, so entries cannot be dropped or
// reordered: PPR_WIDTH comes first and is Channel(1). The second argument is the start value,
// which VLiveImportedParameter::Reset reads back from a new block. Channels 14 to 17 and 26 to 29
// carry no code of their own here, yet FloatChannelOf still finds them by parameter code.
VPprFrameBlock::VPprFrameBlock()
    : channels{VLiveChannelValue(PPR_WIDTH, 1520),
               VLiveChannelValue(PPR_IZN_LEFT),
               VLiveChannelValue(PPR_IZN_RIGHT),
               VLiveChannelValue(PPR_POD_LEFT, 5),
               VLiveChannelValue(PPR_POD_RIGHT, 5),
               VLiveChannelValue(PPR_NAK_LEFT, 5),
               VLiveChannelValue(PPR_NAK_RIGHT, 5),
               VLiveChannelValue(PPR_IZN_INT_LEFT),
               VLiveChannelValue(PPR_IZN_INT_RIGHT),
               VLiveChannelValue(PPR_IZN_EXT_LEFT),
               VLiveChannelValue(PPR_IZN_EXT_RIGHT),
               // 12-13
               VLiveChannelValue(),
               VLiveChannelValue(),
               // 14-17: the steps of the rail ends, vertical left and right, horizontal left and right
               VLiveChannelValue(0, -1),
               VLiveChannelValue(0, -1),
               VLiveChannelValue(0, -1),
               VLiveChannelValue(0, -1),
               // 18-21
               VLiveChannelValue(),
               VLiveChannelValue(),
               VLiveChannelValue(),
               VLiveChannelValue(),
               // 22-25
               VLiveChannelValue(0, 600),
               VLiveChannelValue(0, 600),
               VLiveChannelValue(0, 250),
               VLiveChannelValue(0, 250),
               // 26-27: the gaps
               VLiveChannelValue(0, -1),
               VLiveChannelValue(0, -1),
               // 28-30: the temperatures and one more
               VLiveChannelValue(),
               VLiveChannelValue(),
               VLiveChannelValue()}
{
}

void VFrameMarks::Reset()
{
    flags.Clear();
    curveSide = 0;
    events.clear();
}

void VFrameMarks::AddEvent(std::int32_t type, std::int64_t value)
{
    // The options are asked at each call, so switching a correction off does not remove events
    // recorded earlier. Type 4 falls between the accepted ranges and is dropped whatever the
    // options say.
    const VDetectOptions& options = VSingleton<VDetectOptions>::Instance();
    const bool enabled = (type >= 1 && type <= 3) || (type == RFID_EVENT && options.UseRfidCorrection()) ||
                         (type >= 6 && type <= 8 && options.UseGpsCorrection());
    if (enabled)
        events.emplace(type, value);
}

// Delegates to the copy constructor, which takes over the codes as well; assigning the initial
// part instead would leave the channels without theirs.
VLiveMeasuredPart::VLiveMeasuredPart(bool frameCodes) : VLiveMeasuredPart(Initial(frameCodes)) {}

const VLiveMeasuredPart& VLiveMeasuredPart::Initial(bool frameCodes)
{
    // The VInitial tag selects the constructor that sets up the channels one by one. Without the
    // tag this would call the public constructor, which calls Initial again while the static is
    // still being initialised.
    static const VLiveMeasuredPart withCodes(true, VInitial{});
    static const VLiveMeasuredPart withoutCodes(false, VInitial{});
    return frameCodes ? withCodes : withoutCodes;
}

// A gap or rail length built without frame codes gets code 0 but the same start value, -1.
// raTempLeft, raTempRight, raZazorLeft and raZazorRight are absent from the list and stay
// default-constructed; they are the channels TakeSample leaves out.
VLiveMeasuredPart::VLiveMeasuredPart(bool frameCodes, VInitial)
    : pitLeft(PIT_LEFT), pitRight(PIT_RIGHT), richLeft(RICH_LEFT), richRight(RICH_RIGHT), width(WIDTH, 1520),
      uniWear(UNI_WEAR), widthFront(WIDTH_FRONT, 1520), widthBack(WIDTH_BACK, 1520), wearLeft(WEAR_LEFT),
      wearRight(WEAR_RIGHT), tempLeft(TEMP_LEFT), tempRight(TEMP_RIGHT), level(LEVEL), gradient(GRADIENT),
      uskVert(USK_VERT), uskHor(USK_HOR), uskLinear(USK_LINEAR), latitude(LATITUDE), longitude(LONGITUDE),
      curv(CURV), kurs(KURS), kren(KREN), tangage(TANGAGE), gpsTime(GPS_TIME), gpsLatitude(GPS_LATITUDE),
      gpsLongitude(GPS_LONGITUDE), gpsAltitude(GPS_ALTITUDE), zazorLeft(frameCodes ? ZAZOR_LEFT : 0, -1),
      zazorRight(frameCodes ? ZAZOR_RIGHT : 0, -1), magZazorLeft(frameCodes ? MAG_ZAZOR_LEFT : 0, -1),
      magZazorRight(frameCodes ? MAG_ZAZOR_RIGHT : 0, -1),
      shortIrregularities{VLiveChannelValue(SHNL02), VLiveChannelValue(SHNR02), VLiveChannelValue(SHNL07),
                          VLiveChannelValue(SHNR07), VLiveChannelValue(SHNL15), VLiveChannelValue(SHNR15)},
      railLenLeft(frameCodes ? RAIL_LEN_LEFT : 0, -1),
      railLenRight(frameCodes ? RAIL_LEN_RIGHT : 0, -1), pprIznVertRight(PPR_IZN_VERT_RIGHT),
      pprIznVertLeft(PPR_IZN_VERT_LEFT), pprDpp(PPR_DPP), pprFileCode(PPR_FILE_CODE),
      pprFrameCode(PPR_KADR_CODE, -1), buksXLeft(USK_BUKS_X_LEFT), buksYLeft(USK_BUKS_Y_LEFT),
      buksZLeft(USK_BUKS_Z_LEFT), buksXRight(USK_BUKS_X_RIGHT), buksYRight(USK_BUKS_Y_RIGHT),
      buksZRight(USK_BUKS_Z_RIGHT), rkvLeft(RKV_LEFT), rkvRight(RKV_RIGHT), bkLeft(BK_LEFT), bkRight(BK_RIGHT)
{
}

void VLiveImportedParameter::Reset()
{
    // Serves as the source of start values for the rail-profile channels, built on the first call
    // only.
    static const VPprFrameBlock newBlock;
    filled = 0;
    path = 0;
    absCoord = 0;
    status = 0;
    markCode = 0;
    speed = 0;
    startTime = 0;
    versionFlag = 0;
    reserved = 0;
    frameVersion = 0;
    receiveTime = 0;
    frameTime = 0;
    gpsStatus = 0xFFFF;
    dpp = 0;
    frameNumber = 0;
    raCoord = 0;
    auxWord = 0;
    reservedByte = 0;
    onCrossover = 0;
    rfidTag = 0;
    // The channels are listed by hand, so one added to VLiveMeasuredPart must be added here too,
    // or it keeps the previous frame's value. The result differs from a new sample: width is
    // constructed with 1520 and the gaps with -1, but here they restart at 0.
    for (VLiveChannelValue* channel :
         {&pitLeft,     &pitRight,   &richLeft,    &richRight,    &width,           &uniWear,       &widthFront,
          &widthBack,   &wearLeft,   &wearRight,   &tempLeft,     &tempRight,       &raTempLeft,    &raTempRight,
          &level,       &gradient,   &uskVert,     &uskHor,       &uskLinear,       &latitude,      &longitude,
          &curv,        &kurs,       &kren,        &tangage,      &zazorLeft,       &zazorRight,    &raZazorLeft,
          &raZazorRight, &magZazorLeft, &magZazorRight, &railLenLeft, &railLenRight, &pprIznVertRight,
          &pprIznVertLeft, &buksXLeft, &buksYLeft, &buksZLeft, &buksXRight, &buksYRight, &buksZRight, &rkvLeft,
          &rkvRight,    &bkLeft,     &bkRight})
        channel->Restart(0);
    for (VLiveChannelValue& channel : shortIrregularities)
        channel.Restart(0);
    for (VConstParamChecker<double>* channel : {&gpsTime, &gpsLatitude, &gpsLongitude, &gpsAltitude})
        channel->Restart(0);
    pprDpp.Restart(0);
    pprFileCode.Restart(0);
    pprFrameCode.Restart(-1);
    // Restarts each channel at its own start value, so channel 1 returns to 1520 and channel 26 to
    // -1. Assigning newBlock whole would also copy its repeat counts over what the constant check
    // has gathered.
    for (std::size_t number = 1; number <= VPprFrameBlock::CHANNEL_COUNT; ++number)
        ppr.Channel(number).Restart(newBlock.Channel(number).GetValue());
    // The flag lies outside the channels, so restarting them does not set it.
    ppr.noData = newBlock.noData;
}

namespace {

// Exchanges what two channels hold; each keeps its code.
template <class T>
void SwapContents(VConstParamChecker<T>& one, VConstParamChecker<T>& other)
{
    // The copy holds the first channel's content while it is overwritten. With pitLeft at 3 and
    // pitRight at 7, the call leaves 7 and 3, and pitLeft still has the code PIT_LEFT.
    const VConstParamChecker<T> kept = one;
    one = other;
    other = kept;
}

// Double holds every float exactly, so going through it loses no precision. Zero turns into
// negative zero, which still compares equal to 0.
void Negate(VLiveChannelValue& channel)
{
    channel.ReplaceValue(float(-double(channel.GetValue())));
}

// N channels never set, copied as one block into each new record.
template <std::size_t N>
const std::array<VLiveChannelValue, N>& UnsetChannels()
{
    static const std::array<VLiveChannelValue, N> channels;
    return channels;
}

} // namespace

VLiveParameter::VLiveParameter()
    : derived(UnsetChannels<DERIVED_COUNT>()), levelWeights(UnsetChannels<CURVE_SIDES>())
{
}

VLiveParameter::VLiveParameter(FromFrame)
    : VLiveMeasuredPart(true), derived(UnsetChannels<DERIVED_COUNT>()),
      levelWeights(UnsetChannels<CURVE_SIDES>())
{
}

// Starts from the default constructor and then assigns, so the copy has the codes of a stored-trip
// record. Even a copy of a FromFrame record has code 0 in its standard and magnetic gaps and its
// rail lengths.
VLiveParameter::VLiveParameter(const VLiveParameter& other) : VLiveParameter()
{
    *this = other;
}

// The delegated constructor supplies the new state that TakeSample relies on for the four channels
// it keeps.
VLiveParameter::VLiveParameter(const VLiveImportedParameter& sample) : VLiveParameter()
{
    TakeSample(sample);
}

VLiveParameter& VLiveParameter::Refill(const VLiveImportedParameter& sample)
{
    // Assigning the blank record first clears what processing left behind: derived channels,
    // marks, events, coordinates and the source context. It has to precede TakeSample, which
    // touches only the measured part and would otherwise have its work wiped.
    static const VLiveParameter blank;
    *this = blank;
    TakeSample(sample);
    return *this;
}

// Expects a record that is new or has just been blanked. The four channels left out keep whatever
// this record holds, so on a used record they would still show the earlier frame.
void VLiveParameter::TakeSample(const VLiveImportedParameter& sample)
{
    // Only the channels a frame does not carry are kept, not the whole new record.
    const std::array<VLiveChannelValue, 4> unset{raTempLeft, raTempRight, raZazorLeft, raZazorRight};
    // The cast limits the assignment to the measured part, leaving derived channels and marks
    // alone. It also overwrites the four channels saved above, which is why they are saved before
    // it and put back after.
    static_cast<VLiveMeasuredPart&>(*this) = sample;
    raTempLeft = unset[0];
    raTempRight = unset[1];
    raZazorLeft = unset[2];
    raZazorRight = unset[3];
}

bool VLiveParameter::IsAtObject(std::int32_t kind) const
{
    // The mark flags of the km post, station, switch, picket and bridge, by kind.
    static constexpr std::array<std::size_t, 5> flags{6, 3, 4, 5, 1};
    // Kind 2 reads flag 4, and kind 5 gives false without reading a flag. Negative kinds are ruled
    // out before the cast to an unsigned index.
    return kind >= 0 && std::size_t(kind) < flags.size() && marks.flags.Get(flags[std::size_t(kind)]);
}

// Meant to run once per frame: a second call swaps the sides back and restores the signs, but
// leaves the heading 2 pi higher.
void VLiveParameter::SwapSides()
{
    Negate(level);
    Negate(gradient);
    Negate(curv);
    // The sum is not brought back into one turn, so a heading of 4 is passed on as about 7.14.
    kurs.ReplaceValue(kurs.GetValue() + 3.1415927f);
    SwapContents(pitLeft, pitRight);
    SwapContents(richLeft, richRight);
    // Each alignment changes both side and sign: left 2 and right -5 become left 5 and right -2.
    Negate(richLeft);
    Negate(richRight);
    SwapContents(tempLeft, tempRight);
    SwapContents(zazorLeft, zazorRight);
    SwapContents(magZazorLeft, magZazorRight);
    SwapContents(wearLeft, wearRight);
    SwapContents(rkvLeft, rkvRight);
    SwapContents(bkLeft, bkRight);
    // Wear, cant, inclination, working and non-working face: left and right are neighbours.
    for (std::size_t left : {2, 4, 6, 8, 10})
        SwapContents(ppr.Channel(left), ppr.Channel(left + 1));
}

const std::array<VLiveChannel, VLiveParameter::TRIP_CHANNEL_COUNT>& VLiveParameter::GetChannels()
{
    return CHANNELS;
}

const std::array<VLiveParameter::VChannelPlace, VLiveParameter::TRIP_CHANNEL_COUNT>& VLiveParameter::GetChannelPlaces()
{
    // Built on the first call and shared afterwards. The places hold functions that take a record,
    // not addresses inside one, so they serve every VLiveParameter.
    static const auto places = ChannelPlaces(std::make_index_sequence<TRIP_CHANNEL_COUNT>());
    return places;
}

// Throws for a double code such as GPS_TIME, although the record has that channel. The const
// overload runs the same switch.
VLiveChannelValue& VLiveParameter::GetFloatChannel(std::int32_t code)
{
    return Checked(FloatChannelOf(*this, code), code);
}

const VLiveChannelValue& VLiveParameter::GetFloatChannel(std::int32_t code) const
{
    return Checked(FloatChannelOf(*this, code), code);
}

// Knows the four satellite codes only. The integer channels pprDpp, pprFileCode and pprFrameCode
// can be reached neither here nor through GetFloatChannel, only as members.
VConstParamChecker<double>& VLiveParameter::GetDoubleChannel(std::int32_t code)
{
    return Checked(DoubleChannelOf(*this, code), code);
}

const VConstParamChecker<double>& VLiveParameter::GetDoubleChannel(std::int32_t code) const
{
    return Checked(DoubleChannelOf(*this, code), code);
}
