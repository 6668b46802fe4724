/*
 * Places each frame on the track, turns what changed since the frame before into text messages,
 * and fills the answers and the exchange packet from the same state. For one frame the order is
 * SetFrame, UpdateDirections where the sides may need turning, UpdateLocation, DetectEvents,
 * KeepFrame. UpdateDirections rebuilds the current state and would wipe the values UpdateLocation
 * puts there, and KeepFrame makes the current state the one that the next detection compares with.
 * Place texts are compared with a separate previous location, which the detectors bring up to date
 * themselves. Texts are converted to cp1251 when they change, so that the answers can reuse them.
 */
#include "calclib/pipeline/positionanalyser.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/frames/liveparameter.h"
#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/coords/tracktexts.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// The order is that of the state's marks from OTHER_MARK_COUNT on: with six other marks, text 0
// belongs to marks[6] and text 7 to marks[13].
constexpr const wchar_t* SWITCH_MARK_TEXTS[] = {
    L"Стрелка левая (остряк)",          L"Стрелка правая (остряк)",         L"Стрелка левая (остряк, ппр)",
    L"Стрелка правая (остряк, ппр)",    L"Стрелка левая (крестовина, ппр)", L"Стрелка правая (крестовина, ппр)",
    L"Накладка левая (ппр)",            L"Накладка правая (ппр)"};
// The position in the list is the index in the state's marks, so inserting a text here also shifts
// the marks read for the switch texts.
constexpr const wchar_t* OTHER_MARK_TEXTS[] = {L"Мост", L"Радар", L"Станция", L"Стрелка", L"Пикет", L"Км. столб"};
constexpr std::size_t OTHER_MARK_COUNT = std::size(OTHER_MARK_TEXTS);

// The flag of the frame's operator mark that the state's mark i holds.
constexpr std::size_t FIRST_MARK_FLAG = 1;

// The passport zero-line elements.
constexpr std::int32_t STRAIGHT = 1;
constexpr std::int32_t OUTER_TRANSITION = 2;
constexpr std::int32_t CIRCULAR = 3;

// Two states of a structure.
constexpr std::int32_t STRUCTURE = 1;
constexpr std::int32_t PROTECTION_ZONE = 2;

// Steps between frames may differ from the coordinate change by this much, m.
constexpr double STEP_TOLERANCE = 1;
// Sign changes of the alignment below this product are noise.
constexpr double ALIGNMENT_JUMP = 200;
// The distance in the point name is written to 10 m.
constexpr double POINT_DISTANCE_STEP = 10;

// Numbers as a stream writes them by default, whatever the process's locale.
template <class... Parts>
std::wstring Text(const Parts&... parts)
{
    std::wostringstream text;
    // A global locale that groups digits could otherwise put a separator into a length such as
    // 1200.
    text.imbue(std::locale::classic());
    (text << ... << parts);
    return text.str();
}

// The record at the index, nullptr for none (-1).
template <class T>
const T* RecordAt(const VAprinfoParameter<T>& list, std::int64_t index)
{
    // The upper bound is not checked, so the index has to come from a search of this same list.
    // The pointer refers into the list and lasts as long as its items stay in place.
    return index < 0 ? nullptr : &list.GetItems()[static_cast<std::size_t>(index)];
}

// Whether the record under x, as VAprinfoParameter::FindIndex finds it, is another one than the
// one at `index`, which then follows it. A nested list is searched every time.
template <class T>
bool MovedToOtherNested(const VAprinfoParameter<T>& list, double x, std::int64_t& index)
{
    // Leaving the records altogether is a move too: an index going from 4 to -1 returns true once,
    // and the caller then reads the value that holds outside any record.
    const std::int64_t found = list.FindIndex(x);
    if (found == index)
        return false;
    index = found;
    return true;
}

// The same for a list laid end to end, where the record at `index` is still the one found when
// it holds x and the one before it ends at or before x: the search is left out frame by frame.
template <class T>
bool MovedToOther(const VAprinfoParameter<T>& list, double x, std::int64_t& index)
{
    const std::vector<T>& records = list.GetItems();
    if (index >= 0 && static_cast<std::size_t>(index) < records.size())
    {
        const std::size_t i = static_cast<std::size_t>(index);
        // A record covers its base but not its end. With records 0 to 100 and 100 to 250 and index
        // 1, x = 120 passes without a search, while x = 250 goes on to one. The end of the record
        // before is tested because, where two overlap, that one may also hold x and the search
        // decides between them.
        if (records[i].base <= x && x < records[i].end && (i == 0 || records[i - 1].end <= x))
            return false;
    }
    return MovedToOtherNested(list, x, index);
}

// A NaN on either side counts as a change.
bool Differ(float a, float b)
{
    return !(a == b);
}

std::int32_t WholeMetres(double length)
{
    // The fraction is cut off, not rounded: 24.9 gives 24. The value must fit 32 bits, as the cast
    // is undefined beyond that.
    return static_cast<std::int32_t>(length);
}

// "Мост" or "Тоннель" texts of a change of the structure value.
std::wstring StructureText(const wchar_t* name, bool tunnel, std::int32_t now, std::int32_t before,
                           std::int32_t length)
{
    // Riding over a bridge takes the values 0, 2, 1, 2, 0 and gives the zone text, the name with
    // its length, the end of the bridge and the end of the zone. The third step, 1 to 2, misses
    // this first test because the value before is not 0. A change that fits no case returns an
    // empty text, for which the caller sends nothing.
    if (now == PROTECTION_ZONE && before == 0)
        return Text(name, tunnel ? L" - охр.зона - начало" : L" - охр.зона");
    if (now == STRUCTURE)
        return Text(name, L" (", length, L" м)");
    if (before == STRUCTURE)
        return Text(name, L" - конец");
    if (now == 0 && before == PROTECTION_ZONE)
        return Text(name, L" - охр.зона - конец");
    return {};
}

} // namespace

const wchar_t* SleeperTypeText(std::int32_t type)
{
    switch (type)
    {
    case 0:
        return L"ж/б";
    case 1:
        return L"ж/б до 96 г.";
    case 2:
        return L"дерево";
    default:
        return L"не указано";
    }
}

// Takes over what the frame itself knows; the speeds, norms, structures and curve elements keep
// their defaults until UpdateLocation fills them in.
VPositionFrame VPositionFrame::FromFrame(const VLiveParameter& frame)
{
    VPositionFrame state;
    // Marks the state as built from a frame; CheckStep compares nothing while the previous state
    // lacks this.
    state.valid = 1;
    state.pathPassed = frame.path;
    state.absCoord = frame.absCoord;
    state.leftAlignment = frame.richLeft.GetValue();
    state.leftAlignmentFlag = frame.richLeft.IsCorrupt();
    state.rightAlignment = frame.richRight.GetValue();
    state.rightAlignmentFlag = frame.richRight.IsCorrupt();
    state.frameNumber = frame.frameNumber;
    state.dpp = frame.dpp;
    state.wayCoord = frame.wayCoord;
    state.moveDirection = frame.moveDirection;
    // Mark i comes from flag i + 1, so marks[0] is flag 1, and flag 0 is not read here.
    for (std::size_t i = 0; i < MARK_COUNT; ++i)
        state.marks[i] = frame.marks.flags.Get(FIRST_MARK_FLAG + i);
    state.rfidTag = frame.rfidTag;
    return state;
}

// All but the host description goes back to its defaults; the host is handed to the fresh record
// because it describes the machine and the ride, not the place.
void VTrackLocation::Clear()
{
    *this = VTrackLocation(host);
}

VPositionAnalyser::VPositionAnalyser() = default;

VPositionAnalyser::~VPositionAnalyser()
{
    ReportUnprocessedData(L"VPositionAnalyser");
}

void VPositionAnalyser::SetFrame(const VPositionFrame& frame)
{
    // The bound frames and their slots stay as they were, and the coordinate is taken as given,
    // unlike in the overload for a whole frame.
    current = frame;
}

void VPositionAnalyser::SetFrame(const VLiveParameter& frame)
{
    const std::size_t next = NextSlot();
    VLiveParameter& currentBound = bound[next];
    // A caller may fill the next slot in place and pass that very slot, in which case there is
    // nothing to copy.
    if (&frame != &currentBound)
        currentBound = frame;
    // The old current slot has to be saved before it is replaced; otherwise both indices would
    // name the same frame and UpdateDirections would compare it with itself.
    previousSlot = currentSlot;
    currentSlot = next;
    current = VPositionFrame::FromFrame(currentBound);
    // FromFrame takes the frame's absCoord, but the track lists are searched by its coord, so the
    // state's coordinate is replaced here and again after UpdateDirections.
    current.absCoord = currentBound.coord;
}

void VPositionAnalyser::VNarrowText::Update(const std::wstring& newText)
{
    // Identifiers are handed over again and again but seldom change, so the conversion is left out
    // for an equal text.
    if (newText == text)
        return;
    text = newText;
    converted = WStringToCp1251(text);
}

void VPositionAnalyser::SetRideIdentifiers(const VHostInfo& given)
{
    identifiers.host.Update(given.adapterId);
    identifiers.registration.Update(given.secondText);
    identifiers.fragment.Update(given.thirdText);
    // The location record names the ride it belongs to; the machine stays the one described.
    location.host.secondText = given.secondText;
    location.host.thirdText = given.thirdText;
}

void VPositionAnalyser::UpdateDirections()
{
    VLiveParameter& frame = bound[currentSlot];
    const VLiveParameter& previousBound = GetPreviousBoundFrame();
    // Equal coordinates count as forward, so a standing frame gets 1 in both directions. From
    // absCoord 1500 to 1499.5 with measuredCoord going from 10 to 10.5 the directions are -1 and
    // 1; they differ, and the sides are swapped.
    frame.pathDirection = previousBound.absCoord > frame.absCoord ? -1 : 1;
    frame.moveDirection = previousBound.measuredCoord > frame.measuredCoord ? -1 : 1;
    // The swap changes the bound frame in place, so this method is meant to run once per bound
    // frame: a second run would find the same difference and swap again.
    if (frame.pathDirection != frame.moveDirection)
        frame.SwapSides();
    frame.speedSign = frame.speed > 0 ? 1 : (frame.speed < 0 ? -1 : 0);
    // The located state follows the turned frame and its direction.
    current = VPositionFrame::FromFrame(frame);
    current.absCoord = frame.coord;
}

bool VPositionAnalyser::IsRouteChangeAhead() const
{
    const VLiveParameter& currentBound = GetCurrentBoundFrame();
    const VLiveParameter& previousBound = GetPreviousBoundFrame();
    // The route change mark is written into the bound frame by UpdateLocation, so ask after that
    // call. A change between two different route sections does not count, nor does a slot that has
    // not been filled.
    return currentBound.filled && previousBound.filled && currentBound.routeSection == previousBound.routeSection &&
           currentBound.routeChangeMark != previousBound.routeChangeMark;
}

VCoordAnswerValues VPositionAnalyser::AnswerValues(std::int64_t rideTime, std::int32_t rideDirection,
                                                   float speed) const
{
    // Position comes from the bound frame and texts from the cp1251 copies that UpdateLocation
    // keeps, so nothing is converted per answer. The speed is the caller's, not the frame's.
    const VLiveParameter& f = GetCurrentBoundFrame();
    VCoordAnswerValues values;
    values.dpp = f.dpp;
    values.status = 1;
    values.absCoord = f.coord;
    values.km = f.wayCoord.km;
    values.metres = f.wayCoord.m;
    values.speed = speed;
    values.rideTime = rideTime;
    values.rideDirection = rideDirection;
    values.dirCode = narrow.dirCode;
    values.wayName = narrow.wayCode;
    values.dirName = narrow.dirName;
    values.pointName = narrow.pointName;
    values.pchShortName = narrow.divisionShortName;
    values.pchName = narrow.divisionName;
    return values;
}

CoordAnswer VPositionAnalyser::BuildAnswer(std::int64_t rideTime, std::int32_t rideDirection, float speed) const
{
    VCoordAnswerValues values = AnswerValues(rideTime, rideDirection, speed);
    // The two codes are added as numbers next to their texts; GetAnswerPlace does the same, while
    // BuildAnswerX works without them.
    values.dirCodeNumber = narrow.dirNumber;
    values.pchNumber = narrow.divisionNumber;
    return WriteCoordAnswer(values);
}

VCoordAnswerValues VPositionAnalyser::LongAnswerValues(std::int64_t rideTime, std::int32_t rideDirection,
                                                       float speed, std::int32_t pprFileCode,
                                                       std::int32_t pprFrameCode, const VAprinfo& aprinfo) const
{
    const VLiveParameter& f = GetCurrentBoundFrame();
    VCoordAnswerValues values = AnswerValues(rideTime, rideDirection, speed);
    values.gpsLatitude = f.gpsLatitude.GetValue();
    values.gpsLongitude = f.gpsLongitude.GetValue();
    values.gpsAltitude = f.gpsAltitude.GetValue();
    values.gpsTime = f.gpsTime.GetValue();
    values.roadCode = narrow.roadCode;
    values.roadName = narrow.roadName;
    values.vektonRoadCode = narrow.vektonCode;
    // The picket and the direction type are read from the given aprinfo at each call, whereas the
    // texts were kept by UpdateLocation. Pass the same object to both, or the answer mixes two
    // tracks.
    values.picket = aprinfo.GetPk(f.coord).pk;
    values.dirType = aprinfo.dirType;
    values.hostId = identifiers.host.converted;
    values.rideId = identifiers.registration.converted;
    values.pprFileCode = pprFileCode;
    values.pprFrameCode = pprFrameCode;
    return values;
}

CoordAnswerX VPositionAnalyser::BuildAnswerX(std::int64_t rideTime, std::int32_t rideDirection, float speed,
                                             const std::wstring& vps, const std::wstring& vpsVekton,
                                             std::int32_t pprFileCode, std::int32_t pprFrameCode,
                                             const VAprinfo& aprinfo)
{
    // Converted at the first call and kept for the life of the process, since the version cannot
    // change while it runs.
    static const std::string version = WStringToCp1251(GetVersionWithBuild());
    // The updates must come before the converted texts are read below. They change the kept
    // identifiers, which is why this method is not const while BuildAnswer is.
    identifiers.vps.Update(vps);
    identifiers.vpsVekton.Update(vpsVekton);
    VCoordAnswerValues values = LongAnswerValues(rideTime, rideDirection, speed, pprFileCode, pprFrameCode, aprinfo);
    values.vps = identifiers.vps.converted;
    values.vpsVekton = identifiers.vpsVekton.converted;
    values.version = version;
    return WriteCoordAnswerX(values);
}

VCoordAnswerPlace VPositionAnalyser::GetAnswerPlace(std::int64_t rideTime, std::int32_t rideDirection, float speed,
                                                    std::int32_t pprFileCode, std::int32_t pprFrameCode,
                                                    const VAprinfo& aprinfo)
{
    // Starts from the same values as BuildAnswerX but leaves vps, vpsVekton and version at their
    // defaults.
    VCoordAnswerValues values = LongAnswerValues(rideTime, rideDirection, speed, pprFileCode, pprFrameCode, aprinfo);
    values.dirCodeNumber = narrow.dirNumber;
    values.pchNumber = narrow.divisionNumber;
    return VCoordAnswerPlace::Take(values, answerTexts);
}

ExchangePacket VPositionAnalyser::BuildExchangePacket(std::int64_t rideTime) const
{
    const VLiveParameter& f = GetCurrentBoundFrame();
    ExchangePacket::VFields fields;
    fields.km = f.wayCoord.km;
    fields.metres = f.wayCoord.m;
    // The packet takes the direction code as a number, not as text, and further down the frame's
    // own speed, where the answers take the caller's.
    fields.dirCode = narrow.dirNumber;
    fields.wayName = narrow.wayCode;
    fields.pointName = narrow.pointName;
    fields.coord = f.coord;
    fields.kurs = f.kurs.GetValue();
    fields.speed = f.speed;
    fields.width = f.width.GetValue();
    fields.level = f.level.GetValue();
    fields.kren = f.kren.GetValue();
    fields.tangage = f.tangage.GetValue();
    fields.dpp = f.dpp;
    fields.bindingCorrected = f.coordCorrected;
    fields.rideTime = rideTime;
    return ExchangePacket::Make(fields);
}

void VPositionAnalyser::ClearLocation()
{
    // The indices are reset along with the texts: if they survived, UpdateLocation would see no
    // move and leave the texts blank until the next record. The previous location is kept, so the
    // next detection still compares with what was last reported.
    location.Clear();
    indices = VRecordIndices();
    narrow = VNarrowLocation();
}

void VPositionAnalyser::SetRideTexts(const std::array<std::wstring, 3>& texts, std::uint8_t value)
{
    // Kept outside the location so that they outlast ClearLocation; UpdateLocation copies them in
    // at each call.
    rideTexts = texts;
    rideByte = value;
}

void VPositionAnalyser::UpdateLocation(const VAprinfo& aprinfo)
{
    const double x = current.absCoord;
    location.rideTexts = rideTexts;
    location.rideByte = rideByte;
    // The object is recognised by its address. After its contents are changed in place, call
    // ClearLocation, or the direction and way texts stay the old ones.
    if (indices.aprinfo != &aprinfo)
    {
        indices = VRecordIndices();
        // Set after the reset, which wipes the stored address as well; in the other order each
        // frame would start from scratch.
        indices.aprinfo = &aprinfo;
        location.dirCode = aprinfo.GetDirCode();
        location.dirName = aprinfo.dirName;
        location.wayCode = aprinfo.GetWayName();
        narrow.dirCode = WStringToCp1251(location.dirCode);
        narrow.dirNumber = ReadCodeNumber(location.dirCode);
        narrow.dirName = WStringToCp1251(location.dirName);
        narrow.wayCode = WStringToCp1251(location.wayCode);
    }
    // Each value is asked for only when the frame reaches another record of its list.
    VPositionFrame& a = located;
    if (MovedToOther(aprinfo.speedList, x, indices.speeds))
        a.speeds = aprinfo.GetSpeeds(x);
    // Temporary limits may lie inside one another. With one from 0 to 1000 and another from 400 to
    // 500, the outer record still holds x = 450, so the quick test of MovedToOther would miss the
    // inner one.
    if (MovedToOtherNested(aprinfo.speedTmpList, x, indices.tempSpeeds))
        a.tempSpeeds = aprinfo.GetTempSpeeds(x);
    // The result is kept for the test run texts further down: the call moves the index on, so
    // asking a second time for the same x would answer false.
    const bool testRunMoved = MovedToOther(aprinfo.testrunList, x, indices.testRun);
    if (testRunMoved)
        a.testRunSpeeds = aprinfo.GetTestrunSpeeds(x);
    if (MovedToOther(aprinfo.crvPassport.zlPlanList, x, indices.planElement))
        a.planElement = aprinfo.GetPassportPlanZeroLineType(x);
    if (MovedToOther(aprinfo.crvPassport.zlLevelList, x, indices.levelElement))
    {
        a.levelElement = aprinfo.GetPassportLevelZeroLineType(x);
        // Read together with the level element because both depend on the same list of the
        // passport.
        a.inLevelCurve = aprinfo.IsOnPassportLevelCurve(x);
    }
    if (MovedToOther(aprinfo.nlevelStraightList, x, indices.levelNorm))
        a.levelNorm = static_cast<float>(aprinfo.GetNormLevel(x));
    if (MovedToOther(aprinfo.nwidthStraightList, x, indices.gaugeNorm))
        a.gaugeNorm = static_cast<float>(aprinfo.GetNormWidth(x));
    if (MovedToOther(aprinfo.spalaList, x, indices.sleeper))
        a.sleeperType = aprinfo.GetSpala(x);
    if (MovedToOther(aprinfo.threadStraightList, x, indices.thread))
        a.straightThread = aprinfo.GetStraightThread(x);
    if (MovedToOther(aprinfo.bridgeList, x, indices.bridge))
    {
        a.bridge = aprinfo.GetBridge(x);
        // The length is kept for the structure itself; in its protection zone and outside it is 0.
        a.bridgeLength = a.bridge == STRUCTURE ? WholeMetres(aprinfo.GetBridgeLength(x)) : 0;
    }
    if (MovedToOther(aprinfo.tonnelList, x, indices.tunnel))
    {
        a.tunnel = aprinfo.GetTunnel(x);
        a.tunnelLength = a.tunnel == STRUCTURE ? WholeMetres(aprinfo.GetTunnelLength(x)) : 0;
    }
    // The state is rebuilt for each frame without these values, so they are copied from the kept
    // set even when no list moved. Without this the detectors would see them drop to their
    // defaults on the next frame.
    current.speeds = a.speeds;
    current.tempSpeeds = a.tempSpeeds;
    current.testRunSpeeds = a.testRunSpeeds;
    current.planElement = a.planElement;
    current.levelElement = a.levelElement;
    current.inLevelCurve = a.inLevelCurve;
    current.levelNorm = a.levelNorm;
    current.gaugeNorm = a.gaugeNorm;
    current.sleeperType = a.sleeperType;
    current.straightThread = a.straightThread;
    current.bridge = a.bridge;
    current.bridgeLength = a.bridgeLength;
    current.tunnel = a.tunnel;
    current.tunnelLength = a.tunnelLength;
    // Written for every frame, moved or not, because it belongs to the bound frame's slot, and the
    // slot changes with each frame bound.
    bound[currentSlot].routeChangeMark = aprinfo.GetChroute(x);

    // The road values have no list test of their own here: they are read again when the distance
    // record changes.
    if (MovedToOther(aprinfo.pchList, x, indices.distance))
    {
        location.divisionShortName = aprinfo.GetPchShortName(x);
        location.divisionName = aprinfo.GetPchName(x);
        location.roadCode = aprinfo.GetRoadCode(x);
        location.roadName = aprinfo.GetRoadName(x);
        // Looked up by the road code, so it has to follow the reading of that code above.
        location.vektonCode = aprinfo.GetVektonWayCode(location.roadCode);
        narrow.divisionShortName = WStringToCp1251(location.divisionShortName);
        narrow.divisionNumber = ReadCodeNumber(location.divisionShortName);
        narrow.divisionName = WStringToCp1251(location.divisionName);
        narrow.roadCode = WStringToCp1251(location.roadCode);
        narrow.roadName = WStringToCp1251(location.roadName);
        narrow.vektonCode = WStringToCp1251(location.vektonCode);
    }
    const std::int32_t direction = current.moveDirection;
    const bool pointMoved = MovedToOther(aprinfo.pntList, x, indices.point);
    // The name is asked for by direction as well as by place, so a turn within the same point
    // record reads it again.
    if (pointMoved || direction != indices.pointDirection)
    {
        indices.pointDirection = direction;
        location.pointCode = aprinfo.GetPntCode(x);
        location.pointName = aprinfo.GetPntName(x, direction, false);
        narrow.pointName = WStringToCp1251(location.pointName);
    }
    if (pointMoved || location.pointNameWithDistance.empty() ||
        std::abs(x - indices.pointDistanceCoord) >= POINT_DISTANCE_STEP)
    {
        // The coordinate of the last reading is the reference, not that of the last frame: a text
        // read at 1200 stays until x reaches 1210 or 1190, however small the steps between.
        indices.pointDistanceCoord = x;
        location.pointNameWithDistance = aprinfo.GetPntName(x, direction, true);
    }
    if (MovedToOther(aprinfo.wobLeftList, x, indices.leftRail))
    {
        // Outside the records this is nullptr, and state 0 with an empty name is what
        // DetectRailEvents takes as no rail string.
        const VAprinfoWobRecord* rail = RecordAt(aprinfo.wobLeftList, indices.leftRail);
        location.leftRailState = rail ? rail->isThere : 0;
        location.leftRailName = rail ? rail->num : std::wstring();
    }
    if (MovedToOther(aprinfo.wobRightList, x, indices.rightRail))
    {
        const VAprinfoWobRecord* rail = RecordAt(aprinfo.wobRightList, indices.rightRail);
        location.rightRailState = rail ? rail->isThere : 0;
        location.rightRailName = rail ? rail->num : std::wstring();
    }
    if (testRunMoved)
    {
        // Uses the index that the speed lookup above has already moved, so this block has to stay
        // after it.
        const VAprinfoTestrunRecord* run = RecordAt(aprinfo.testrunList, indices.testRun);
        location.testRunText = run ? GetTestrunMachineName(run->machine) : std::wstring();
        location.testRunSpeed = run ? run->spd.GetSpeed(SPEED_PASSENGER) : NoSpeed;
    }
    if (MovedToOther(aprinfo.lineClassList, x, indices.lineClass))
    {
        location.lineClass = aprinfo.GetLineClassDescr(x);
        location.specialisation = aprinfo.GetLineSpecDescr(x);
    }
}

void VPositionAnalyser::DetectEvents(const VAprinfo& aprinfo, bool switchMarks)
{
    // The order of the calls is the order in which one frame's messages are queued. The first and
    // the last check write to the log and queue nothing.
    CheckFrameStream();
    DetectMarks(switchMarks);
    DetectPlaceEvents();
    DetectTrackEvents(aprinfo);
    DetectStructureEvents();
    DetectCurveEvents(aprinfo);
    if (current.straightThread != previous.straightThread)
        Emit(VLiveMessageData::KIND_APRINFO_EVENT, Text(L"Рихт. нить в прямых: ", SideName(current.straightThread)));
    CheckStep();
}

void VPositionAnalyser::KeepFrame()
{
    // Without this step the next frame would be compared with an older state and the same changes
    // would be reported again.
    previous = current;
}

void VPositionAnalyser::Emit(std::int32_t kind, const std::wstring& text)
{
    // The place is that of the current frame, also for an end message, which therefore lies at the
    // first frame past the record and not at its last one.
    outputQueue.push_back(VLiveMessageData(kind, text, current.wayCoord));
}

void VPositionAnalyser::CheckFrameStream() const
{
    // Frame number 0 is left out of the check. Otherwise anything but the next number is logged: 8
    // after 5, and also 5 after 5.
    if (current.frameNumber != 0 && current.frameNumber != previous.frameNumber + 1)
        VLogStream(LOG_LEVEL_WARN) << L"Кадр #" << current.frameNumber << L" после #" << previous.frameNumber;
    const auto checkSign = [this](const wchar_t* name, float before, bool beforeFlag, float now, bool nowFlag) {
        const double product = static_cast<double>(before) * now;
        // Alignments of -12 and 20 give -240 and are logged; -10 and 15 give -150 and are not, nor
        // is a product of exactly -200. A NaN fails the comparison and returns here. Corrupt
        // values are compared like the others and marked [*] in the log.
        if (!(product < 0 && std::abs(product) > ALIGNMENT_JUMP))
            return;
        VLogStream(LOG_LEVEL_WARN) << std::fixed << std::setprecision(2) << name << current.absCoord << L" ["
                                   << current.dpp << L"]: " << before << (beforeFlag ? L" [*]" : L"") << L" --> "
                                   << now << (nowFlag ? L" [*]" : L"");
    };
    checkSign(L"Смена знака левой рихтовки в точке ", previous.leftAlignment, previous.leftAlignmentFlag,
              current.leftAlignment, current.leftAlignmentFlag);
    checkSign(L"Смена знака правой рихтовки в точке ", previous.rightAlignment, previous.rightAlignmentFlag,
              current.rightAlignment, current.rightAlignmentFlag);
}

void VPositionAnalyser::DetectMarks(bool switchMarks)
{
    if (switchMarks)
    {
        // Marks are not compared with the previous frame: a flag set in three frames running gives
        // three messages.
        for (std::size_t i = 0; i < std::size(SWITCH_MARK_TEXTS); ++i)
            if (current.marks[OTHER_MARK_COUNT + i])
                Emit(VLiveMessageData::KIND_OPERATOR_MARK, SWITCH_MARK_TEXTS[i]);
    }
    for (std::size_t i = 0; i < OTHER_MARK_COUNT; ++i)
        if (current.marks[i])
            Emit(VLiveMessageData::KIND_OPERATOR_MARK, OTHER_MARK_TEXTS[i]);
    // Tag 0 stands for none. A tag held over several frames is reported once, but again if frames
    // with another tag or none came between.
    if (current.rfidTag != 0 && current.rfidTag != previous.rfidTag)
    {
        // Exactly enough: 7 characters of prefix, 8 hexadecimal digits and the terminating zero. A
        // longer prefix needs a larger buffer.
        wchar_t tag[16];
        std::swprintf(tag, std::size(tag), L"RFID 0x%08X", static_cast<unsigned>(current.rfidTag));
        Emit(VLiveMessageData::KIND_OPERATOR_MARK, tag);
    }
}

void VPositionAnalyser::DetectPlaceEvents()
{
    const VTrackLocation& a = location;
    // Each group is copied over when its change is reported, so a change is told once, and
    // KeepFrame need not touch this record.
    VTrackLocation& b = previousLocation;
    constexpr std::int32_t EVENT = VLiveMessageData::KIND_APRINFO_EVENT;
    if (a.dirCode != b.dirCode || a.wayCode != b.wayCode)
    {
        Emit(EVENT, Text(L"Направление: ", a.dirName, L" (", a.dirCode, L"-", a.wayCode, L")"));
        b.dirCode = a.dirCode;
        b.dirName = a.dirName;
        b.wayCode = a.wayCode;
    }
    if (a.divisionShortName != b.divisionShortName)
    {
        Emit(EVENT, Text(L"Дистанция: ", a.divisionShortName, L" (", a.divisionName, L")"));
        b.divisionShortName = a.divisionShortName;
        b.divisionName = a.divisionName;
    }
    if (a.pointCode != b.pointCode || a.pointName != b.pointName)
    {
        if (b.pointCode != 0)
            Emit(EVENT, Text(b.pointName, L" (", b.pointCode, L") - конец"));
        // Code 0 is worded as a stretch between points. Going from a point to a stretch writes the
        // end of the point alone, and from a stretch to a point the start of the point alone; the
        // stretch texts appear when neither side has a code.
        if (a.pointCode != 0)
            Emit(EVENT, Text(a.pointName, L" (", a.pointCode, L")"));
        else if (b.pointCode == 0)
        {
            if (!b.pointName.empty())
                Emit(EVENT, Text(L"Перегон: ", b.pointName, L" - конец"));
            if (!a.pointName.empty())
                Emit(EVENT, Text(L"Перегон: ", a.pointName));
        }
        b.pointCode = a.pointCode;
        b.pointName = a.pointName;
    }
    DetectRailEvents(L"Плеть левая ", a.leftRailState, a.leftRailName, b.leftRailState, b.leftRailName);
    DetectRailEvents(L"Плеть правая ", a.rightRailState, a.rightRailName, b.rightRailState, b.rightRailName);
    DetectTestRunEvents();
    if (a.lineClass != b.lineClass)
    {
        Emit(EVENT, Text(L"Класс пути: ", a.lineClass));
        b.lineClass = a.lineClass;
    }
    if (a.specialisation != b.specialisation)
    {
        Emit(EVENT, Text(L"Специализация пути: ", a.specialisation));
        b.specialisation = a.specialisation;
    }
}

void VPositionAnalyser::DetectRailEvents(const wchar_t* side, std::uint8_t state, const std::wstring& name,
                                         std::uint8_t& previousState, std::wstring& previousName)
{
    // With state 0 on both sides the name does not matter, so a differing name alone gives no
    // message.
    if (state == previousState && (state == 0 || name == previousName))
        return;
    // From 0 to 1 only the start is written, from 1 to 0 only the end with the old name, and from
    // 1 to 2 both. State 1 with a new name writes just the new start.
    if (state != 1)
        Emit(VLiveMessageData::KIND_APRINFO_EVENT, Text(side, previousName, L" - конец"));
    if (state != 0)
        Emit(VLiveMessageData::KIND_APRINFO_EVENT, Text(side, name, L" - начало"));
    previousState = state;
    previousName = name;
}

void VPositionAnalyser::DetectTestRunEvents()
{
    const VTrackLocation& a = location;
    VTrackLocation& b = previousLocation;
    // The machine text alone decides. If the speed changes under the same text nothing is sent,
    // and the end message later shows the speed that the start message had.
    if (a.testRunText == b.testRunText)
        return;
    if (!b.testRunText.empty())
        Emit(VLiveMessageData::KIND_APRINFO_EVENT,
             Text(L"Обкатка (", b.testRunText, L", ", SpeedToString(b.testRunSpeed), L") - конец"));
    if (!a.testRunText.empty())
        Emit(VLiveMessageData::KIND_APRINFO_EVENT,
             Text(L"Обкатка (", a.testRunText, L", ", SpeedToString(a.testRunSpeed), L") - начало"));
    b.testRunText = a.testRunText;
    b.testRunSpeed = a.testRunSpeed;
}

void VPositionAnalyser::DetectTrackEvents(const VAprinfo& aprinfo)
{
    constexpr std::int32_t EVENT = VLiveMessageData::KIND_APRINFO_EVENT;
    const std::int32_t km = current.wayCoord.km;
    if (km != previous.wayCoord.km)
    {
        // A kilometre counted against the coordinate has a negative length.
        try
        {
            // The fraction is dropped before the comparison: 1000.7 m counts as 1000 and stays
            // silent, while 999.6 m is reported as 999.
            const std::int32_t length = WholeMetres(std::abs(aprinfo.GetKmLength(km)));
            if (length != 1000)
                Emit(EVENT, Text(L"Километр ", km, L": ", length, L" м"));
        }
        catch (const VException& e)
        {
            // An unavailable length costs this one message; the speeds, norms and sleepers below
            // are still checked.
            VLogStream(LOG_LEVEL_WARN) << L"Километр " << km << L": " << e.GetDescription();
        }
    }
    if (current.speeds != previous.speeds)
        Emit(EVENT, Text(L"Скорость по приказу ", current.speeds.ToString()));
    if (current.tempSpeeds != previous.tempSpeeds)
    {
        if (current.tempSpeeds.IsDefined())
            Emit(EVENT, Text(L"Врем. огр. скорости ", current.tempSpeeds.ToString()));
        else
            Emit(EVENT, L"Врем. огр. скорости - конец");
    }
    if (Differ(current.gaugeNorm, previous.gaugeNorm))
        Emit(EVENT, Text(L"Норма ШК ", current.gaugeNorm));
    // In a curve the level is reported by DetectCurveEvents instead. KeepFrame still takes the new
    // norm over, so a change met inside the curve is not made up for after it.
    if (Differ(current.levelNorm, previous.levelNorm) && !current.inLevelCurve)
        Emit(EVENT, Text(L"Норма возвышения ", current.levelNorm));
    if (current.sleeperType != previous.sleeperType)
        Emit(EVENT, Text(L"Тип шпал: ", SleeperTypeText(current.sleeperType)));
}

void VPositionAnalyser::DetectStructureEvents()
{
    if (current.bridge != previous.bridge)
    {
        const std::wstring text = StructureText(L"Мост", false, current.bridge, previous.bridge, current.bridgeLength);
        if (!text.empty())
            Emit(VLiveMessageData::KIND_APRINFO_EVENT, text);
    }
    if (current.tunnel != previous.tunnel)
    {
        const std::wstring text =
            StructureText(L"Тоннель", true, current.tunnel, previous.tunnel, current.tunnelLength);
        if (!text.empty())
            Emit(VLiveMessageData::KIND_APRINFO_EVENT, text);
    }
}

void VPositionAnalyser::EmitCurveStart(const VAprinfo& aprinfo, double coord)
{
    const std::int32_t orientation = aprinfo.GetPassportCurveOrientation(coord);
    const std::int64_t parts = aprinfo.GetPassportRadiusCount(coord);
    // Without an orientation or any radius in the passport nothing is sent, so a curve end may
    // come without a start message.
    if (orientation != 0 && parts > 0)
        Emit(VLiveMessageData::KIND_APRINFO_EVENT,
             Text(L"Кривая (", orientation < 0 ? L"Лв, " : L"Пр, ", parts, L"R)"));
}

void VPositionAnalyser::DetectCurveEvents(const VAprinfo& aprinfo)
{
    constexpr std::int32_t EVENT = VLiveMessageData::KIND_APRINFO_EVENT;
    const std::int32_t now = current.planElement;
    const std::int32_t before = previous.planElement;
    // At most one branch runs per frame. The elements 1, 2, 3, 2, 1 give the curve start, the
    // radius, the end of the radius and the end of the curve. A step straight from 1 to 3 writes
    // the radius without a curve start.
    if (now == OUTER_TRANSITION && before == STRAIGHT)
        EmitCurveStart(aprinfo, current.absCoord);
    else if (now == STRAIGHT && before == OUTER_TRANSITION)
        Emit(EVENT, L"Кривая - конец");
    else if (now == CIRCULAR && before != CIRCULAR)
    {
        std::wstring text;
        try
        {
            const VAprinfoPlanRadius part = aprinfo.GetPassportRadiusElement(current.absCoord);
            text = Text(L"Радиус (R", WholeMetres(part.radius));
            // Width and wear are added only when they say something: radius 350.5, width 1530 and
            // wear 4 give "Радиус (R350/ШК1530/Изн4)", while width 1520 and wear 0 leave just the
            // radius.
            if (part.width > 1520)
                text += Text(L"/ШК", WholeMetres(part.width));
            if (part.wear > 0)
                text += Text(L"/Изн", WholeMetres(part.wear));
            text += L")";
        }
        catch (const VException&)
        {
            // Replaces whatever was built so far, so the entry into the radius is still reported
            // when its details cannot be read.
            text = L"Радиус (информация не доступна)";
        }
        Emit(EVENT, text);
    }
    else if (before == CIRCULAR && now != CIRCULAR)
        Emit(EVENT, L"Радиус - конец");
    else if (now == OUTER_TRANSITION && before == OUTER_TRANSITION)
    {
        // Two curves may meet transition to transition with no straight between. The element then
        // stays the same, and only the passport's curve id shows the change; the end and the new
        // start are sent for the same frame.
        const std::int64_t id = aprinfo.GetPassportCurveId(current.absCoord);
        const std::int64_t previousId = aprinfo.GetPassportCurveId(previous.absCoord);
        if (id != previousId && id > 0 && previousId != 0)
        {
            Emit(EVENT, L"Кривая - конец");
            EmitCurveStart(aprinfo, current.absCoord);
        }
    }

    // Checked apart from the plan elements above, since the level has its own zero line: one frame
    // can report a change in both.
    if (current.levelElement == CIRCULAR && previous.levelElement != CIRCULAR)
        Emit(EVENT, Text(L"Возвышение в кривой ", aprinfo.GetPassportLevelZeroLine(current.absCoord), L" мм"));
    else if (current.levelElement != CIRCULAR && previous.levelElement == CIRCULAR)
        Emit(EVENT, L"Возвышение в кривой - конец");
}

void VPositionAnalyser::CheckStep() const
{
    if (!previous.valid)
        return;
    // The absolute value lets the coordinate fall as well as rise. A path growing from 100 to
    // 100.5 while the coordinate goes from 2000 to 1998 gives 0.5 - 2 = -1.5, which exceeds the
    // tolerance and is logged with its sign.
    const double d =
        (current.pathPassed - previous.pathPassed) - std::abs(current.absCoord - previous.absCoord);
    if (std::abs(d) > STEP_TOLERANCE)
        VLogStream(LOG_LEVEL_ERROR) << std::fixed << std::setprecision(2) << L"Разница в шаге по wayPassed и absCoord "
                                    << d << L" в точке " << current.absCoord;
}
