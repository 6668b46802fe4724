// The annotations every tape shares: the a-priori strip, the switches, side tracks and frame
// marks of a kilometre, its common events, and the steps of every tape's kilometre drawing.

#include "grlib/tapes/livegraph.h"

#include "baselib/text/classicformat.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/situation/situation.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/switchdata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tapes/liveheaderprovider.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// Event kinds of the event strip.
constexpr std::uint64_t EVENT_END = 0;
// Used for events with no length, such as a switch, a correction note or the reason of a speed
// restriction.
constexpr std::uint64_t EVENT_POINT = 1;
constexpr std::uint64_t EVENT_START = 2;

// Steps of the status samples, m.
constexpr double PASSPORT_STATUS_STEP = 5;
constexpr double SLEEPER_STATUS_STEP = 20;
constexpr double THREAD_STATUS_STEP = 5;

// The operator-mark flags the strip shows, with their letters.
const std::pair<std::size_t, const wchar_t*> STRIP_MARKS[] = {{1, L"м"}, {3, L"в"}, {5, L"п"}, {6, L"к"}};
// Any flag from 1 to 14 lets a frame through to the strip letters, but only those in STRIP_MARKS
// have a letter. A frame with flag 2 alone passes the first test and still draws nothing.
constexpr std::size_t FIRST_OPERATOR_MARK = 1;
constexpr std::size_t LAST_OPERATOR_MARK = 14;

// The providers keep flags unsigned, so a negative value wraps: -1 is stored with all 64 bits set.
// Whoever reads such a point has to convert it back to a signed number to get the side or sign.
std::uint64_t SignedFlags(std::int64_t value)
{
    return static_cast<std::uint64_t>(value);
}

// Set, temporary and test-run speeds all go through here, so the three kinds of text change form
// together when the instruction option changes.
std::wstring SpeedsText(const VSpeeds& speeds)
{
    return DetectOptions().IsInstruction436() ? speeds.ToShortString() : speeds.ToString();
}

// The events and frame marks of one kilometre: where a coordinate lies and what is written there.
class VKmEvents
{
public:
    // Holds references only, so it must not outlive the situation or the two providers. Both
    // callers keep it on the stack and pass dereferenced pointers, which means the providers must
    // have been made by then.
    VKmEvents(const VSituation& situation, std::int32_t km, VLiveEventInfoData& events, VDequeData& frameMarks)
        : situation(situation), km(km), events(events), frameMarks(frameMarks)
    {
    }

    // Goes by the kilometre number that the situation gives for the coordinate, not by the base
    // and end of the kilometre record.
    bool IsInKm(double x) const { return situation.GetRealCoord(x).km == km; }
    std::wstring MetreText(double x) const
    {
        // Rounds to a whole metre, so 412.6 is written as 413.
        return (ClassicFormat(L"%0.0f") % situation.GetRealCoord(x).m).str();
    }
    void Event(double x, const std::wstring& text, std::uint64_t kind) { events.AddEvent(x, MetreText(x), text, kind); }
    void Mark(double x) { frameMarks.AddPoint(x, 0, 0); }
    // A start event with a frame mark when the record starts in the km, an end event (with a
    // frame mark when asked) when it ends there.
    void Extent(double start, double end, const std::wstring& text, bool markEnd)
    {
        // The two ends are tested separately. A record inside the kilometre gives both events, one
        // that only begins here gives the start, and one that runs right through it gives none.
        if (IsInKm(start))
        {
            Event(start, text, EVENT_START);
            Mark(start);
        }
        if (IsInKm(end))
        {
            Event(end, text, EVENT_END);
            if (markEnd)
                Mark(end);
        }
    }

private:
    const VSituation& situation;
    std::int32_t km;
    VLiveEventInfoData& events;
    VDequeData& frameMarks;
};

// The provider takes a start and a length, not two ends: 100 to 130 is stored as 100 and 30. The
// ends are not swapped here, so lower has to be the smaller one.
void AddInterval(VDequeData& provider, double lower, double upper)
{
    provider.AddPoint(lower, upper - lower, 0, 0, L"", 0);
}

void AddLabel(VDequeData& provider, double x, const std::wstring& label)
{
    provider.AddPoint(x, 0, 0, 0, label, 0);
}

// Which providers exist depends on what the tape has made, so a null pointer is skipped instead of
// being an error.
template <class Provider>
void ClearIfMade(const std::shared_ptr<Provider>& provider)
{
    if (provider)
        provider->Clear();
}

} // namespace

// Has to run before DrawCommonKm, which uses these pointers without testing them. The event and
// frame mark providers are needed there too but are not made here. A second call puts new objects
// in place, and anyone still holding an old pointer keeps the old data.
void VLiveGraph::CreateAprinfoProviders()
{
    bridgeProvider = std::make_shared<VAprinfoBridgeData>();
    secondBridgeProvider = std::make_shared<VAprinfoBridgeData>();
    tunnelProvider = std::make_shared<VAprinfoTunnelData>();
    secondTunnelProvider = std::make_shared<VAprinfoTunnelData>();
    crossingProvider = std::make_shared<VAprinfoCrossingData>();
    chamferedJointProvider = std::make_shared<VAprinfoChamferedJointData>();
    passportStatusProvider = std::make_shared<VDequeData>();
    sleeperStatusProvider = std::make_shared<VDequeData>();
    threadStatusProvider = std::make_shared<VDequeData>();
    leftRailStringProvider = std::make_shared<VDequeData>();
    rightRailStringProvider = std::make_shared<VDequeData>();
    switchProvider = std::make_shared<VSwitchData>();
    secondSwitchProvider = std::make_shared<VSwitchData>();
    switchSectionProvider = std::make_shared<VSwitchSectionsData>();
    secondSwitchSectionProvider = std::make_shared<VSwitchSectionsData>();
    insulatedJointProvider = std::make_shared<VDequeData>();
    stripSectionProvider = std::make_shared<VDequeData>();
    subgradeProvider = std::make_shared<VDequeData>();
    switchZoneProvider = std::make_shared<VDequeData>();
    secondSwitchZoneProvider = std::make_shared<VDequeData>();
    switchRangeProvider = std::make_shared<VDequeData>();
    switchMarkProvider = std::make_shared<VDequeData>();
    secondSwitchMarkProvider = std::make_shared<VDequeData>();
    rfidProvider = std::make_shared<VDequeData>();
    stripMarkProvider = std::make_shared<VDequeData>();
}

// Adds one kilometre to the providers, taking most records from the situation and the side tracks
// and frames from the kilometre itself. Events go in grouped by kind of record, not by coordinate;
// DrawKmFrame sorts them afterwards.
void VLiveGraph::DrawCommonKm(const VLiveKmData& km, const VSituation& situation)
{
    const VAprinfoKmRecord kmRecord = situation.GetKmRecord(km.km);
    const double a = kmRecord.base;
    const double b = kmRecord.end;
    const VAprinfo& aprinfo = situation.GetAprinfo();
    const VDetectOptions& options = DetectOptions();
    VKmEvents events(situation, km.km, *eventProvider, *frameMarkProvider);
    // The end is left out, so a curve element that starts exactly at b is not announced as a start
    // in this kilometre.
    const auto inRange = [a, b](double x) { return x >= a && x < b; };

    // First and second providers read the same records; only the last argument tells them apart.
    bridgeProvider->Refill(aprinfo, a, b, false);
    secondBridgeProvider->Refill(aprinfo, a, b, true);
    tunnelProvider->Refill(aprinfo, a, b, false);
    secondTunnelProvider->Refill(aprinfo, a, b, true);
    crossingProvider->Refill(aprinfo, a, b);
    chamferedJointProvider->Refill(aprinfo, a, b);

    for (const VAprinfoPlanCurve& curve : situation.GetPassportPlanCurves(a, b))
        for (std::size_t j = 0; j < curve.radius.size(); ++j)
        {
            const VAprinfoPlanRadius& element = curve.radius[j];
            // Element j lies between labels 2j+1 and 2j+2: the first between labels 1 and 2, the
            // second between 3 and 4. A curve of two elements therefore needs five labels, and
            // at() throws if there are fewer.
            const double s = curve.label.at(2 * j + 1).coord;
            const double e = curve.label.at(2 * j + 2).coord;
            // The level is taken in the middle of the element, and its sign is dropped because the
            // text gives only the size.
            const double elevation = std::fabs(situation.GetPassportLevelMaxValue((s + e) / 2));
            const std::wstring text = (ClassicFormat(L"R:%0.0f H:%0.0f Ш:%0.0f И:%0.0f") % element.radius % elevation %
                                       element.width % element.wear)
                                          .str();
            // An element gets one event at most. Its end is written only when its start lies
            // outside the kilometre, so a curve from 100 to 300 within it shows just the start.
            if (inRange(s))
                events.Event(s, text, EVENT_START);
            else if (inRange(e))
                events.Event(e, text, EVENT_END);
        }

    for (const VAprinfoSpeedRecord& speed : situation.GetSpeedList(a, b))
        events.Extent(speed.base, speed.end, L"Уст. " + SpeedsText(speed.spd), false);

    for (const VAprinfoTempSpeedRecord& restriction : situation.GetTempSpeedList(a, b))
    {
        const std::wstring text =
            (ClassicFormat(L"Врем. %1% до %2%") % SpeedsText(restriction.spd) % restriction.time_end.FormatDate()).str();
        // Both borders count here, unlike inRange above, so a restriction that starts exactly at b
        // is still shown.
        if (restriction.base >= a && restriction.base <= b)
        {
            events.Event(restriction.base, text, EVENT_START);
            events.Mark(restriction.base);
            // The reason is a second event at the same coordinate, with the metre text left empty
            // because the event before it already shows the metre.
            eventProvider->AddEvent(restriction.base, restriction.reason_full, L"", EVENT_POINT);
        }
        if (restriction.end >= a && restriction.end <= b)
        {
            events.Event(restriction.end, text, EVENT_END);
            events.Mark(restriction.end);
        }
    }

    for (const VAprinfoPntRecord& place : situation.GetPntList(a, b))
        events.Extent(place.base, place.end, place.name, false);

    // A division record that is not present still gives events; its text then says that the track
    // leaves the direction.
    for (const VAprinfoDivisionRecord& division : aprinfo.divisionList.GetRange(a, b, false))
        events.Extent(division.base, division.end,
                      division.IsPresent() ? division.GetFullName(L"/") : L"Выход за пределы направления", false);

    // Unlike speeds and divisions, repairs and test runs get a frame mark at their end as well as
    // at their start.
    for (const VAprinfoRepairRecord& repair : situation.GetRepairs(a, b))
        events.Extent(repair.base, repair.end,
                      (ClassicFormat(L"%s %d.%d") % repair.type_descr % repair.end_date.month % repair.end_date.year).str(),
                      true);

    for (const VAprinfoTestrunRecord& testRun : situation.GetTestruns(a, b))
        events.Extent(testRun.base, testRun.end,
                      (ClassicFormat(L"%s %s") % GetTestrunMachineName(testRun.machine) % SpeedsText(testRun.spd)).str(),
                      true);

    // Each rail has its own provider, and the side also travels in the flags, where -1 wraps as
    // SignedFlags describes.
    for (const auto& [side, provider] : {std::pair(-1, leftRailStringProvider), std::pair(1, rightRailStringProvider)})
        for (const VAprinfoWobRecord& string : situation.GetWobs(a, b, side))
            provider->AddPoint(string.base, std::fabs(string.end - string.base), 0, 0, string.num, SignedFlags(side));

    for (const VAprinfoObjectDescrRecord& subgrade : situation.GetSubgrades(a, b))
        subgradeProvider->AddPoint(subgrade.base, std::fabs(subgrade.end - subgrade.base), 0, 0, L"", 0);

    if (a < b)
    {
        // Counted steps: a sum of steps would drift over a long kilometre.
        const auto sample = [a, b](double step, const std::function<void(double)>& add) {
            // With a at 1000, b at 1012 and a step of 5 the samples fall at 1000, 1005 and 1010; b
            // itself is never sampled.
            for (std::size_t k = 0; a + double(k) * step < b; ++k)
                add(a + double(k) * step);
        };
        sample(PASSPORT_STATUS_STEP,
               [&](double x) { passportStatusProvider->AddPoint(x, 0, situation.IsOutsideZones(x) ? 1 : 0); });
        sample(SLEEPER_STATUS_STEP,
               [&](double x) { sleeperStatusProvider->AddPoint(x, 0, SignedFlags(situation.GetSpalaType(x))); });
        // Instruction 436 turns the sign round: a rich side of 1 is stored as -1, and 0 stays 0.
        const std::int32_t threadSign = options.IsInstruction436() ? -1 : 1;
        sample(THREAD_STATUS_STEP, [&](double x) {
            threadStatusProvider->AddPoint(x, 0, SignedFlags(threadSign * situation.GetRichSide(x)));
        });
    }

    // Kept in a variable because the developer marks further down go through the same switches
    // again.
    const std::vector<VSituationSwitch> switches = situation.GetSwitches(VInterval(a, b, true, true));
    for (const VSituationSwitch& item : switches)
    {
        secondSwitchProvider->AddSwitch(item);
        secondSwitchSectionProvider->AddSwitch(item);
        const VInterval zone = item.GetZone();
        events.Mark(zone.lower);
        events.Mark(zone.upper);
        const double first = item.GetCoord(1);
        events.Event(first, (ClassicFormat(L"Стр. %1% %2%") % item.num % item.cross_mark).str(), EVENT_POINT);
        // The position note shares its coordinate with the switch event and is left out when the
        // shift is zero.
        if (item.GetShift() != 0)
            events.Event(first, (ClassicFormat(L"Положение стрелки %1% (%2% м)") % item.num % item.GetShift()).str(),
                         EVENT_POINT);
        const std::int32_t side = item.GetSide();
        // Side times direction picks the strip: side 1 with direction -1 gives -1 and goes to the
        // second provider, side -1 with direction -1 gives 1 and goes to the first. A switch with
        // side 0 goes to both.
        const std::int32_t course = side * item.GetDir();
        const VInterval extended = item.GetZoneExtended();
        if (side == 0 || course == 1)
            AddInterval(*switchZoneProvider, extended.lower, extended.upper);
        if (side == 0 || course == -1)
            AddInterval(*secondSwitchZoneProvider, extended.lower, extended.upper);
    }

    if (DeveloperMode().value)
        for (const VSituationSwitch& item : switches)
        {
            AddLabel(*switchMarkProvider, item.GetCoord(1), L"о");
            AddLabel(*switchMarkProvider, item.GetCoord(2), L"x");
            // Only the front and tail letters move to the second provider, and only for side 1.
            // The two coordinate letters above stay in the first for every switch.
            VDequeData& ends = item.GetSide() == 1 ? *secondSwitchMarkProvider : *switchMarkProvider;
            AddLabel(ends, item.GetFrontCoord(), L"j");
            AddLabel(ends, item.GetTailCoord(), L"t");
            const VInterval range = item.GetFrontZone();
            AddInterval(*switchRangeProvider, range.lower, range.upper);
        }

    for (const VAprinfoBasicLabel& joint : situation.GetInsulatedJoints(VInterval(a, b, true, true)))
        AddLabel(*insulatedJointProvider, joint.coord, L"ис");

    // The runs come from the kilometre itself, so their ends are not tested with IsInKm. Both
    // events carry the same text, and only the kind tells start from end.
    for (const VInterval& run : km.GetSideTrackRuns())
    {
        events.Event(run.lower, L"Боковой путь", EVENT_START);
        events.Mark(run.lower);
        events.Event(run.upper, L"Боковой путь", EVENT_END);
        events.Mark(run.upper);
        AddInterval(*stripSectionProvider, run.lower, run.upper);
    }

    const bool operatorMarks = options.GetOption(L"SHOW_OPERATOR_MARKS").IsYes();
    for (std::size_t i = 0; i < km.GetFrameCount(); ++i)
    {
        const VLiveParameter& frame = *km.GetFrame(i);
        // Zero means that no tag was read at this frame.
        if (frame.rfidTag != 0)
            AddLabel(*rfidProvider, frame.coord, (ClassicFormat(L"%d") % frame.rfidTag).str());
        // Comes after the tag label on purpose: tags are shown even when operator marks are
        // switched off.
        if (!operatorMarks)
            continue;
        bool marked = false;
        for (std::size_t flag = FIRST_OPERATOR_MARK; flag <= LAST_OPERATOR_MARK && !marked; ++flag)
            marked = frame.marks.flags.Get(flag);
        if (!marked)
            continue;
        // Every set flag adds its own label, so a frame with flags 1 and 5 gets two letters at one
        // coordinate.
        for (const auto& [flag, letter] : STRIP_MARKS)
            if (frame.marks.flags.Get(flag))
                AddLabel(*stripMarkProvider, frame.coord, letter);
    }

    // Marks the end of the kilometre; its start gets no mark of its own here.
    events.Mark(b);
}

// Safe to call on a tape that has made only some of the providers, since each pointer is tested
// first.
void VLiveGraph::ClearCommon()
{
    ClearIfMade(bridgeProvider);
    ClearIfMade(secondBridgeProvider);
    ClearIfMade(tunnelProvider);
    ClearIfMade(secondTunnelProvider);
    ClearIfMade(crossingProvider);
    ClearIfMade(chamferedJointProvider);
    ClearIfMade(leftRailStringProvider);
    ClearIfMade(rightRailStringProvider);
    ClearIfMade(subgradeProvider);
    ClearIfMade(passportStatusProvider);
    ClearIfMade(sleeperStatusProvider);
    ClearIfMade(threadStatusProvider);
    ClearIfMade(switchProvider);
    ClearIfMade(secondSwitchProvider);
    ClearIfMade(switchSectionProvider);
    ClearIfMade(secondSwitchSectionProvider);
    ClearIfMade(stripSectionProvider);
    ClearIfMade(switchZoneProvider);
    ClearIfMade(secondSwitchZoneProvider);
    ClearIfMade(switchRangeProvider);
    ClearIfMade(insulatedJointProvider);
    ClearIfMade(rfidProvider);
    ClearIfMade(stripMarkProvider);
    // Only drawn events go. Those that found no room must stay, because OutputKmPages puts them on
    // pages of their own.
    if (eventProvider)
        eventProvider->RemovePainted();
    ClearIfMade(secondEventProvider);
    ClearIfMade(frameMarkProvider);
}

// Fills the header and stage texts first, then runs the tape's own steps, then adds the common
// events, the summary and the final sort. The header, text, event and common providers must exist
// before the call.
void VLiveGraph::DrawKmFrame(const VLiveKmData& km, const VSituation& situation, int statementGroup,
                             bool showRailTypes, const std::function<void()>& ownSteps)
{
    // The stage text below reads frame 0, so an empty kilometre has to leave here, before anything
    // is changed.
    if (km.GetFrameCount() == 0)
        return;

    headerProvider->instructionText = DetectOptions().GetOption(L"INSTRUCTION").GetValue();
    headerProvider->motionSign = km.GetDirectionSign();
    headerProvider->coordSign = km.GetDirection();
    headerProvider->roadName = km.GetRoadName();

    const std::wstring place = km.GetPlaceName();
    stageTextProvider->AddLine(km.GetFrame(0)->onCrossover != 0
                                   ? (ClassicFormat(L"%s [боковой путь]") % place).str()
                                   : (ClassicFormat(L"%s Км: %d") % place % km.km).str());

    // Runs before the sort at the end, so events added by the tape are put in order with the rest.
    // An empty function is allowed; calling it would throw.
    if (ownSteps)
        ownSteps();

    VKmEvents events(situation, km.km, *eventProvider, *frameMarkProvider);
    // The reference itself is taken without the lock, but each read through it below holds the
    // mutex.
    VWayMarkerCorrection& wheelDiameter = GetWheelDiameterState();
    const auto entryCount = [&wheelDiameter] {
        std::lock_guard lock(GetWheelDiameterMutex());
        return wheelDiameter.GetBindingTextCount();
    };
    // The count is asked again on every pass because the list can change while the lock is free.
    for (std::size_t i = 0; i < entryCount(); ++i)
    {
        std::optional<std::pair<double, std::wstring>> entry;
        {
            std::lock_guard lock(GetWheelDiameterMutex());
            // The list may have become shorter since the loop condition let the lock go, so the
            // index is tested again. The count is read directly, since entryCount would take the
            // same mutex a second time.
            if (i < wheelDiameter.GetBindingTextCount())
                entry = wheelDiameter.GetBindingText(i);
        }
        // The entry is a copy, so the event is added with the mutex already released.
        if (entry && events.IsInKm(entry->first))
            events.Event(entry->first, entry->second, EVENT_POINT);
    }

    DrawCommonKm(km, situation);

    const VAprinfoKmRecord kmRecord = situation.GetKmRecord(km.km);
    // Both the tape and the user's setting have to ask for rail types.
    if (showRailTypes && ShowRailsType().value)
        for (const VAprinfoRailRecord& rails : situation.GetRailsTypeList(kmRecord.base, kmRecord.end))
        {
            const std::wstring text = L"Тип рельсов: " + rails.descr;
            // Written out instead of using Extent, which would also put a frame mark at the start.
            if (events.IsInKm(rails.base))
                events.Event(rails.base, text, EVENT_START);
            if (events.IsInKm(rails.end))
                events.Event(rails.end, text, EVENT_END);
        }

    for (const auto& [x, text] : situation.GetCorrectionNotes())
        if (events.IsInKm(x))
            events.Event(x, text, EVENT_POINT);

    summaryTextProvider->AddLine(km.GetHeaderText(situation));
    summaryTextProvider->AddLine(km.GetStatementLine(statementGroup, situation));

    // Has to stay last: anything added later would be out of order, and the spill pages start at
    // whichever event comes first.
    eventProvider->Sort();
}
