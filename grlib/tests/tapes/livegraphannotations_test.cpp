/*
 * Checks the annotations that the tapes share: events, frame marks, status samples, switches,
 * joints, tags and rail strings, with the header, stage and summary texts of a whole kilometre
 * frame. A minimal tape opens the base's providers to the tests. DrawCommon fills them from a
 * kilometre of the test situation, while DrawKm goes through the full frame; the tests then read
 * the providers back as tuples. Providers gather items from draw to draw, so a test that draws
 * again on the same tape clears them first. Switches such as DeveloperMode are shared by the
 * process and are put back by hand.
 */
#include "grlib/tapes/livegraph.h"

#include "calclib/markers/waymarkercorrection.h"
#include "calclib/pipeline/servicedetectors.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/switchdata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The least tape: the providers the annotations fill, its kilometre drawing the common frame.
class VAnnotationTape : public VLiveGraph
{
public:
    // The tests also read bridge, tunnel, switch and status providers that are not assigned here,
    // so CreateAprinfoProviders() has to run before anything is drawn or listed.
    VAnnotationTape() : VLiveGraph(L"", L"", L"B")
    {
        headerProvider = std::make_shared<VLiveHeaderProvider>();
        summaryTextProvider = std::make_shared<VUserTextProvider>();
        stageTextProvider = std::make_shared<VUserTextProvider>();
        eventProvider = std::make_shared<VLiveEventInfoData>();
        secondEventProvider = std::make_shared<VLiveEventInfoData>();
        frameMarkProvider = std::make_shared<VDequeData>();
        CreateAprinfoProviders();
    }

    void DrawKm(const VLiveKmData& km, const VSituation& situation) override
    {
        // The callback stands for the part a concrete tape draws itself. Counting its calls shows
        // whether the frame got as far as that step.
        DrawKmFrame(km, situation, 1, showRailTypes, [this] { ++ownSteps; });
    }
    // Clears the shared annotations alone; the header, stage and summary providers are left as
    // they are.
    void ClearKm() override { ClearCommon(); }
    bool IsPrintNeeded(const VLiveKmData&) const override { return false; }
    bool IsSaveNeeded(const VLiveKmData&) const override { return false; }

    using VLiveGraph::bridgeProvider;
    using VLiveGraph::chamferedJointProvider;
    using VLiveGraph::crossingProvider;
    using VLiveGraph::ClearCommon;
    using VLiveGraph::DrawCommonKm;
    using VLiveGraph::eventProvider;
    using VLiveGraph::frameMarkProvider;
    using VLiveGraph::insulatedJointProvider;
    using VLiveGraph::leftRailStringProvider;
    using VLiveGraph::passportStatusProvider;
    using VLiveGraph::rfidProvider;
    using VLiveGraph::rightRailStringProvider;
    using VLiveGraph::secondBridgeProvider;
    using VLiveGraph::secondEventProvider;
    using VLiveGraph::secondSwitchMarkProvider;
    using VLiveGraph::secondSwitchProvider;
    using VLiveGraph::secondSwitchSectionProvider;
    using VLiveGraph::secondSwitchZoneProvider;
    using VLiveGraph::secondTunnelProvider;
    using VLiveGraph::sleeperStatusProvider;
    using VLiveGraph::stripMarkProvider;
    using VLiveGraph::stripSectionProvider;
    using VLiveGraph::subgradeProvider;
    using VLiveGraph::switchMarkProvider;
    using VLiveGraph::switchRangeProvider;
    using VLiveGraph::switchZoneProvider;
    using VLiveGraph::threadStatusProvider;
    using VLiveGraph::tunnelProvider;

    // Every provider the annotations fill, with its name.
    std::vector<std::pair<const char*, const VDataProvider*>> Providers() const
    {
        // The pointers belong to the tape and are valid while it lives. The second event provider
        // is not in the list, so a test that cares about it has to look at it separately.
        return {{"bridge", bridgeProvider.get()},
                {"second bridge", secondBridgeProvider.get()},
                {"tunnel", tunnelProvider.get()},
                {"second tunnel", secondTunnelProvider.get()},
                {"crossing", crossingProvider.get()},
                {"chamfered joint", chamferedJointProvider.get()},
                {"passport status", passportStatusProvider.get()},
                {"sleeper status", sleeperStatusProvider.get()},
                {"thread status", threadStatusProvider.get()},
                {"left rail string", leftRailStringProvider.get()},
                {"right rail string", rightRailStringProvider.get()},
                {"subgrade", subgradeProvider.get()},
                {"second switch", secondSwitchProvider.get()},
                {"second switch section", secondSwitchSectionProvider.get()},
                {"switch zone", switchZoneProvider.get()},
                {"second switch zone", secondSwitchZoneProvider.get()},
                {"switch range", switchRangeProvider.get()},
                {"switch mark", switchMarkProvider.get()},
                {"second switch mark", secondSwitchMarkProvider.get()},
                {"insulated joint", insulatedJointProvider.get()},
                {"strip section", stripSectionProvider.get()},
                {"rfid", rfidProvider.get()},
                {"strip mark", stripMarkProvider.get()},
                {"events", eventProvider.get()},
                {"frame marks", frameMarkProvider.get()}};
    }

    // The tape's own consent to rail types. They appear only if the process-wide ShowRailsType
    // option is on as well.
    bool showRailTypes = true;
    int ownSteps = 0;
};

// An event as the strip shows it.
using VEvent = std::tuple<double, std::wstring, std::wstring, std::uint64_t>;

// Copies the events in their stored order, so order can be checked on the result and the copy
// outlives a later clear. In the expected values the last number, the flags, is 2 where something
// starts, 0 where it ends and 1 for a single point.
std::vector<VEvent> Events(const VLiveEventInfoData& events)
{
    std::vector<VEvent> all;
    for (std::size_t i = 0; i < events.GetCount(); ++i)
        all.emplace_back(events.GetX(i), events.GetMetreText(i), events.GetTypeText(i), events.GetFlags(i));
    return all;
}

bool HasEvent(const VLiveEventInfoData& events, const VEvent& wanted)
{
    const std::vector<VEvent> all = Events(events);
    // All four parts must match exactly, including the position as a double, so expected positions
    // have to be computed in the same way as the drawn ones.
    return std::find(all.begin(), all.end(), wanted) != all.end();
}

// The events whose description starts with the text.
std::vector<VEvent> EventsOf(const VLiveEventInfoData& events, const std::wstring& start)
{
    std::vector<VEvent> found;
    for (const VEvent& event : Events(events))
        if (std::get<2>(event).starts_with(start))
            found.push_back(event);
    return found;
}

// Counts exact matches of the position; a mark a fraction of a metre away does not count.
std::size_t CountAt(const VDataProvider& provider, double x)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
        count += provider.GetX(i) == x;
    return count;
}

// (x, size x, label) of the items.
std::vector<std::tuple<double, double, std::wstring>> Items(const VDataProvider& provider)
{
    std::vector<std::tuple<double, double, std::wstring>> items;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
        items.emplace_back(provider.GetX(i), provider.GetSizeX(i), provider.GetLabel(i));
    return items;
}

// The way's situation installed, the norm document of 515, operator marks off.
class LiveGraphAnnotations : public testing::Test
{
protected:
    LiveGraphAnnotations() : installed(VTapeTestWay::MakeSituation()) {}

    // The kilometre's common annotations only.
    void DrawCommon(std::int32_t number, const VKmRecordSpec& base = TypicalKmRecord())
    {
        // Works on a copy, so the caller's record description stays as it was. Nothing is cleared
        // here.
        VKmRecordSpec spec = base;
        spec.km = number;
        // Kilometre 12 alone keeps the frames of the description passed in. For others they are
        // replaced by the default stream, so frames set by a caller would have no effect there.
        if (number != 12)
            spec.frames = VKmRecordSpec::Stream();
        // Kept in a member so that the record is still there for the checks after the draw.
        km = MakeKmRecord(CurrentSituation(), spec);
        tape.DrawCommonKm(*km, CurrentSituation());
    }

    // Installed first and withdrawn last, because making and drawing the records uses the current
    // situation.
    VScopedCurrentSituation installed;
    VScopedDetectOption instruction{L"INSTRUCTION", L"ГН-617"};
    VScopedDetectOption operatorMarks{L"SHOW_OPERATOR_MARKS", L"Нет"};
    VAnnotationTape tape;
    boost::shared_ptr<VLiveKmData> km;
};

TEST_F(LiveGraphAnnotations, PassportCurveElementsGiveAnEventWhereTheyStartOrElseWhereTheyEnd)
{
    const std::wstring text = L"R:600 H:120 Ш:1520 И:0";
    const struct
    {
        // Kilometre 12 contains the element's start and gets a starting event. Kilometre 13
        // contains just its end, so the event moves there, with flags 0.
        std::int32_t km;
        std::vector<VEvent> events;
    } cases[] = {
        {12, {{VTapeTestWay::ElementStart, L"980", text, 2}}},
        {13, {{VTapeTestWay::ElementEnd, L"70", text, 0}}},
        // Covered whole by the element of the long curve.
        {15, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.km);
        // Clears the events outright, since ClearCommon would keep those not yet painted and the
        // next kilometre would show them too.
        tape.eventProvider->Clear();
        DrawCommon(c.km);
        // Looks for any curve text and not just the one above, so that an event from the long
        // curve, whose values may differ, would be noticed as well.
        if (c.km == 15)
            EXPECT_TRUE(EventsOf(*tape.eventProvider, L"R:").empty());
        else
            EXPECT_EQ(EventsOf(*tape.eventProvider, text), c.events);
    }
}

TEST_F(LiveGraphAnnotations, SpeedsRestrictionsPlacesDivisionsRepairsAndTestRunsMarkTheirEnds)
{
    const std::wstring set141 = L"Уст. " + VSpeeds(141, 90).ToString();
    const std::wstring restriction = L"Врем. " + VSpeeds(40, 40).ToString() + L" до 05.01.2024";
    const std::wstring repair = L"Капитальный ремонт 10.2023";
    const std::wstring testRun = L"ВПО или ВПР " + VSpeeds(60, 60).ToString();
    const struct
    {
        std::int32_t km;
        std::vector<VEvent> events;
        std::vector<double> frameMarks;
    } cases[] = {
        {17, {{4300, L"100", set141, 2}, {4500, L"300", set141, 0}}, {4300}},
        {12, {{300, L"300", restriction, 2}, {300, L"Неисправность пути", L"", 1}, {400, L"400", restriction, 0}}, {300, 400}},
        {12, {{0, L"0", L"Перегон", 2}}, {0}},
        {13, {{1500, L"500", L"Перегон", 0}, {1500, L"500", L"Станция", 2}}, {1500}},
        {14, {{2500, L"500", L"ПЧ-6/ПЧУ-3/ПД-4/ПДБ-7", 0}, {2500, L"500", L"Выход за пределы направления", 2}}, {2500}},
        // The repair over kms 13 and 14 starts anew at the start of 14.
        {13, {{1800, L"800", repair, 2}}, {1800}},
        {14, {{2000, L"0", repair, 2}, {2300, L"300", repair, 0}}, {2000, 2300}},
        {17, {{4600, L"400", testRun, 2}, {4700, L"500", testRun, 0}}, {4600, 4700}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.km << " " << std::get<2>(c.events.front()));
        tape.ClearCommon();
        // ClearCommon leaves unpainted events in place, and nothing is painted here, so the events
        // need a clear of their own.
        tape.eventProvider->Clear();
        DrawCommon(c.km);
        for (const VEvent& event : c.events)
            EXPECT_TRUE(HasEvent(*tape.eventProvider, event)) << std::get<0>(event);
        for (double x : c.frameMarks)
            EXPECT_GE(CountAt(*tape.frameMarkProvider, x), 1u) << x;
    }
    // A set speed that ends in the km marks only its start.
    tape.ClearCommon();
    tape.eventProvider->Clear();
    DrawCommon(17);
    EXPECT_EQ(CountAt(*tape.frameMarkProvider, VTapeTestWay::SetSpeedStart), 1u);
}

TEST_F(LiveGraphAnnotations, StatusSamplesCoverTheKilometreByTheirSteps)
{
    DrawCommon(12);
    // The steps follow from the counts and the last positions: 200 samples every 5 m end at 199 *
    // 5 = 995, and 50 samples every 20 m end at 49 * 20 = 980. The end of the kilometre itself
    // gets no sample.
    EXPECT_EQ(tape.passportStatusProvider->GetCount(), 200u);
    EXPECT_EQ(tape.sleeperStatusProvider->GetCount(), 50u);
    EXPECT_EQ(tape.threadStatusProvider->GetCount(), 200u);
    EXPECT_EQ(tape.passportStatusProvider->GetX(199), 995);
    EXPECT_EQ(tape.sleeperStatusProvider->GetX(49), 980);

    // Without this the samples of kilometre 12 would still be there and the zero counts could not
    // hold.
    tape.ClearCommon();
    DrawCommon(16);
    EXPECT_EQ(tape.passportStatusProvider->GetCount(), 0u);
    EXPECT_EQ(tape.sleeperStatusProvider->GetCount(), 0u);
    EXPECT_EQ(tape.threadStatusProvider->GetCount(), 0u);
}

TEST_F(LiveGraphAnnotations, SleeperCodeThreeAndTheThreadSideFollowTheNormDocument)
{
    const struct
    {
        const wchar_t* instruction;
        std::uint64_t sleeperAt0;
        int threadSign;
    } cases[] = {{L"ГН-617", 3, 1}, {L"УТН-436/р", 0, -1}};
    // The same kilometre is drawn under both documents. Sleeper code 3 is kept under the first and
    // becomes 0 under the second, and the thread side changes its sign.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sleeperAt0);
        VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        tape.ClearCommon();
        DrawCommon(12);
        EXPECT_EQ(tape.sleeperStatusProvider->GetFlags(0), c.sleeperAt0);
        // Sleepers of code 1 from 500.
        EXPECT_EQ(tape.sleeperStatusProvider->GetFlags(25), 1u);
        for (std::size_t i = 0; i < tape.threadStatusProvider->GetCount(); ++i)
        {
            const double x = tape.threadStatusProvider->GetX(i);
            // The side is a signed number stored in unsigned 64-bit flags. Narrowing to the low 32
            // bits first and then reading them as signed brings -1 back from 0xffffffff.
            const auto side = static_cast<std::int32_t>(static_cast<std::uint32_t>(tape.threadStatusProvider->GetFlags(i)));
            ASSERT_EQ(side, c.threadSign * CurrentSituation().GetRichSide(x)) << x;
        }
    }
    // Outside the direction.
    tape.ClearCommon();
    DrawCommon(14);
    // Sample 49 of kilometre 14 lies at 2000 + 980 = 2980, past the point 2500 where the direction
    // ends. Such a sample has all bits set, which keeps it apart from real codes.
    EXPECT_EQ(tape.sleeperStatusProvider->GetFlags(49), ~std::uint64_t(0));
}

TEST_F(LiveGraphAnnotations, SwitchesGiveProvidersFrameMarksEventsAndZonesBySideAndDirection)
{
    DrawCommon(14);
    const std::vector<VSituationSwitch> switches = CurrentSituation().GetSwitches(VInterval(2000, 3000, true, true));
    // An assertion, because the checks below index both switches.
    ASSERT_EQ(switches.size(), 2u);
    ASSERT_EQ(tape.secondSwitchProvider->GetCount(), 2u);
    EXPECT_EQ(tape.secondSwitchProvider->GetLabel(0), L"12");
    EXPECT_EQ(tape.secondSwitchProvider->GetLabel(1), L"14");
    EXPECT_EQ(tape.secondSwitchSectionProvider->GetCount(), 2u);
    for (const VSituationSwitch& item : switches)
    {
        // Exactly one mark at each end of a zone, so a zone drawn twice would show up here.
        EXPECT_EQ(CountAt(*tape.frameMarkProvider, item.GetZone().lower), 1u);
        EXPECT_EQ(CountAt(*tape.frameMarkProvider, item.GetZone().upper), 1u);
    }
    const double shifted = switches[0].GetCoord(1);
    // The first switch is reported at its corrected place, the passport point plus the shift, and
    // both of its events stand there and not at the passport point.
    EXPECT_DOUBLE_EQ(shifted, VSituationTestWay::SwitchPoint + VTapeTestWay::SwitchShift);
    EXPECT_TRUE(HasEvent(*tape.eventProvider, {shifted, L"303", L"Стр. 12 1/11", 1}));
    EXPECT_TRUE(HasEvent(*tape.eventProvider, {shifted, L"303", L"Положение стрелки 12 (3 м)", 1}));
    EXPECT_TRUE(HasEvent(*tape.eventProvider, {switches[1].GetCoord(1), L"700", L"Стр. 14 1/9", 1}));
    // The second switch has no correction, so it gives no position event of its own.
    EXPECT_EQ(EventsOf(*tape.eventProvider, L"Положение стрелки").size(), 1u);
    // Side +1 and direction +1 to the first zone provider, side -1 and direction +1 to the second.
    const VInterval first = switches[0].GetZoneExtended();
    const VInterval second = switches[1].GetZoneExtended();
    // An item's position is the zone's lower end and its size the zone's length, upper minus
    // lower.
    EXPECT_EQ(Items(*tape.switchZoneProvider),
              (std::vector<std::tuple<double, double, std::wstring>>{{first.lower, first.upper - first.lower, L""}}));
    EXPECT_EQ(Items(*tape.secondSwitchZoneProvider),
              (std::vector<std::tuple<double, double, std::wstring>>{{second.lower, second.upper - second.lower, L""}}));
    // The marks and ranges stay empty because DeveloperMode is off by default; the test relies on
    // others having put it back.
    EXPECT_EQ(tape.switchMarkProvider->GetCount(), 0u);
    EXPECT_EQ(tape.secondSwitchMarkProvider->GetCount(), 0u);
    EXPECT_EQ(tape.switchRangeProvider->GetCount(), 0u);
}

TEST_F(LiveGraphAnnotations, DeveloperModeAddsTheSwitchMarksAndRanges)
{
    // The switch is needed during the draw alone. It is put back before the first assertion, since
    // a failed assertion leaves the test at once and would keep the mode on for later tests.
    const bool saved = VLiveGraph::DeveloperMode().value;
    VLiveGraph::DeveloperMode().value = true;
    DrawCommon(14);
    VLiveGraph::DeveloperMode().value = saved;
    const std::vector<VSituationSwitch> switches = CurrentSituation().GetSwitches(VInterval(2000, 3000, true, true));
    ASSERT_EQ(switches.size(), 2u);
    const VSituationSwitch& right = switches[0];
    const VSituationSwitch& left = switches[1];
    using VItems = std::vector<std::tuple<double, double, std::wstring>>;
    // Both switches put their two coordinates into the first provider. Front and tail go by side:
    // those of the left switch join them here, those of the right one go to the second provider.
    EXPECT_EQ(Items(*tape.switchMarkProvider), (VItems{{right.GetCoord(1), 0, L"о"},
                                                        {right.GetCoord(2), 0, L"x"},
                                                        {left.GetCoord(1), 0, L"о"},
                                                        {left.GetCoord(2), 0, L"x"},
                                                        {left.GetFrontCoord(), 0, L"j"},
                                                        {left.GetTailCoord(), 0, L"t"}}));
    EXPECT_EQ(Items(*tape.secondSwitchMarkProvider),
              (VItems{{right.GetFrontCoord(), 0, L"j"}, {right.GetTailCoord(), 0, L"t"}}));
    ASSERT_EQ(tape.switchRangeProvider->GetCount(), 2u);
    EXPECT_DOUBLE_EQ(tape.switchRangeProvider->GetX(0), right.GetFrontZone().lower);
}

TEST_F(LiveGraphAnnotations, JointsSideTracksTagsAndTheKilometreEnd)
{
    DrawCommon(12);
    using VItems = std::vector<std::tuple<double, double, std::wstring>>;
    EXPECT_EQ(Items(*tape.insulatedJointProvider), (VItems{{VTapeTestWay::JointMark, 0, L"ис"}}));
    // One side track gives three kinds of output: a start and an end event, a strip section of 650
    // - 600 = 50 m and a frame mark at each end.
    EXPECT_EQ(EventsOf(*tape.eventProvider, L"Боковой путь"),
              (std::vector<VEvent>{{600, L"600", L"Боковой путь", 2}, {650, L"650", L"Боковой путь", 0}}));
    EXPECT_EQ(Items(*tape.stripSectionProvider), (VItems{{600, 50, L""}}));
    EXPECT_EQ(CountAt(*tape.frameMarkProvider, 600), 1u);
    EXPECT_EQ(CountAt(*tape.frameMarkProvider, 650), 1u);
    EXPECT_EQ(Items(*tape.rfidProvider), (VItems{{410, 0, L"77"}}));
    // The fixture turns operator marks off, so the strip stays empty although the kilometre has
    // such flags.
    EXPECT_EQ(tape.stripMarkProvider->GetCount(), 0u);
    // The mark at the end of the kilometre is added last, after those of the annotations.
    EXPECT_EQ(tape.frameMarkProvider->GetX(tape.frameMarkProvider->GetCount() - 1), 1000);
    using VStrings = std::vector<std::tuple<double, double, std::wstring>>;
    // The size is a length and not an end position: the left string covers 0 to 700 and the right
    // one 100 to 1000.
    EXPECT_EQ(Items(*tape.leftRailStringProvider), (VStrings{{0, 700, L"12"}}));
    EXPECT_EQ(tape.leftRailStringProvider->GetFlags(0), ~std::uint64_t(0));
    EXPECT_EQ(Items(*tape.rightRailStringProvider), (VStrings{{100, 900, L"7"}}));
    EXPECT_EQ(tape.rightRailStringProvider->GetFlags(0), 1u);
    EXPECT_EQ(Items(*tape.subgradeProvider), (VStrings{{900, 50, L""}}));
    EXPECT_EQ(tape.tunnelProvider->GetCount(), 1u);
    EXPECT_EQ(tape.secondTunnelProvider->GetCount(), 2u);
    EXPECT_EQ(tape.crossingProvider->GetCount(), 1u);
    EXPECT_EQ(tape.chamferedJointProvider->GetCount(), 1u);
    EXPECT_EQ(tape.bridgeProvider->GetCount(), 2u);
}

TEST_F(LiveGraphAnnotations, OperatorMarksOnlyWithTheOptionAndOnlyFlagsOneThreeFiveAndSix)
{
    // Overrides the fixture's setting until the test ends. It has to be in force before the draw.
    VScopedDetectOption shown(L"SHOW_OPERATOR_MARKS", L"Да");
    DrawCommon(12);
    using VItems = std::vector<std::tuple<double, double, std::wstring>>;
    // The switch-point flags at 320 show nothing.
    EXPECT_EQ(Items(*tape.stripMarkProvider), (VItems{{250, 0, L"м"}, {250, 0, L"в"}, {250, 0, L"п"}, {250, 0, L"к"}}));
}

// Wheel-diameter entries of the process for the test's life.
class VScopedWheelDiameterEntries
{
public:
    // Takes pairs of a measured position and the passport position it belongs to. The list of
    // references is complete before the state is touched, as Init needs all of them.
    explicit VScopedWheelDiameterEntries(const std::vector<std::pair<double, double>>& measuredAndReference)
    {
        VAprinfo references;
        VWayMarkerList list;
        for (const auto& [measured, reference] : measuredAndReference)
            list.Add(Km(reference), DetectOptions());
        references.markers_passport = list;
        // One lock covers both Init and the bindings, so no other thread can see the state with
        // its references but without its entries.
        std::lock_guard lock(GetWheelDiameterMutex());
        GetWheelDiameterState().Init(1000, 1000, references);
        for (const auto& [measured, reference] : measuredAndReference)
        {
            // The measured marker is made from the reference position, so it has the same
            // kilometre number as its passport marker; its coordinate alone is then moved to the
            // measured one.
            VWayMarker marker = Km(reference);
            marker.absCoord = measured;
            BindWayMarkers(GetWheelDiameterState(), marker);
        }
    }
    ~VScopedWheelDiameterEntries()
    {
        // Leaves the state empty and does not bring back what was there before, so two of these
        // objects must not overlap.
        std::lock_guard lock(GetWheelDiameterMutex());
        GetWheelDiameterState().Clear();
    }

private:
    static VWayMarker Km(double at)
    {
        VWayMarker marker;
        marker.type = WAY_MARKER_KM;
        // Kilometre 12 starts at 0, hence the offset: position 2000 gives 2 + 12 = 14.
        marker.id = static_cast<std::int64_t>(at / 1000) + 12;
        marker.absCoord = at;
        marker.source = L"паспорт";
        return marker;
    }
};

TEST_F(LiveGraphAnnotations, FrameWritesHeaderStageEventsAndSummaryInOrder)
{
    // The first entry, measured at 5, falls inside kilometre 12 and the second, at 2004, beyond
    // it. So one binding has to appear among the events and the other has to stay out.
    VScopedWheelDiameterEntries entries({{5, 0}, {2004, 2000}});
    const bool savedRails = VLiveGraph::ShowRailsType().value;
    // Rail types need this option; it goes back right after the draw, before an assertion can end
    // the test.
    VLiveGraph::ShowRailsType().value = true;
    km = MakeKmRecord(CurrentSituation(), TypicalKmRecord());
    tape.DrawKm(*km, CurrentSituation());
    VLiveGraph::ShowRailsType().value = savedRails;

    EXPECT_EQ(tape.ownSteps, 1);
    EXPECT_EQ(tape.GetHeaderProvider()->instructionText, L"ГН-617");
    EXPECT_EQ(tape.GetHeaderProvider()->motionSign, 1);
    EXPECT_EQ(tape.GetHeaderProvider()->coordSign, 1);
    EXPECT_EQ(tape.GetHeaderProvider()->roadName, km->GetRoadName());
    ASSERT_EQ(tape.GetStageTextProvider()->GetCount(), 1u);
    EXPECT_EQ(tape.GetStageTextProvider()->GetLine(0), L"Перегон Км: 12");
    // The summary takes the kilometre's header text first and then its statement line.
    ASSERT_EQ(tape.GetSummaryTextProvider()->GetCount(), 2u);
    EXPECT_EQ(tape.GetSummaryTextProvider()->GetLine(0), km->GetHeaderText(CurrentSituation()));
    EXPECT_EQ(tape.GetSummaryTextProvider()->GetLine(1), km->GetStatementLine(1, CurrentSituation()));

    const VLiveEventInfoData& events = *tape.eventProvider;
    ASSERT_EQ(GetWheelDiameterState().GetBindingTextCount(), 2u);
    EXPECT_TRUE(HasEvent(events, {5, L"5", GetWheelDiameterState().GetBindingText(0).second, 1}));
    EXPECT_TRUE(EventsOf(events, GetWheelDiameterState().GetBindingText(1).second).empty());
    EXPECT_EQ(EventsOf(events, L"Тип рельсов"),
              (std::vector<VEvent>{{0, L"0", L"Тип рельсов: Р65", 2},
                                   {600, L"600", L"Тип рельсов: Р65", 0},
                                   {600, L"600", L"Тип рельсов: Р50", 2}}));
    EXPECT_TRUE(HasEvent(events, {VTapeTestWay::JointMark, L"503", L"Положение изостыка (3 м)", 1}));
    for (std::size_t i = 1; i < events.GetCount(); ++i)
    {
        // Events are ordered by position and, at the same position, by flags. That puts an end (0)
        // before a point (1) and a point before a start (2), so at 600 the old rail type closes
        // before the new one opens.
        const bool ordered = events.GetX(i - 1) < events.GetX(i) ||
                             (events.GetX(i - 1) == events.GetX(i) && events.GetFlags(i - 1) <= events.GetFlags(i));
        ASSERT_TRUE(ordered) << i;
    }
}

TEST_F(LiveGraphAnnotations, RailTypesOnlyWhereTheTapeShowsThemAndTheOptionIsOn)
{
    const bool savedRails = VLiveGraph::ShowRailsType().value;
    // Covers the two cases with just one of the conditions met. That the events do appear when
    // both hold is seen in the frame test above.
    for (const auto& [tapeShows, optionOn] : {std::pair(true, false), std::pair(false, true)})
    {
        // A new tape each time, so that events of one case cannot turn up in the next.
        VAnnotationTape quiet;
        quiet.showRailTypes = tapeShows;
        VLiveGraph::ShowRailsType().value = optionOn;
        quiet.DrawKm(*MakeKmRecord(CurrentSituation(), TypicalKmRecord()), CurrentSituation());
        EXPECT_TRUE(EventsOf(*quiet.GetEventProvider(), L"Тип рельсов").empty());
    }
    VLiveGraph::ShowRailsType().value = savedRails;
}

TEST_F(LiveGraphAnnotations, StageTextOfAKilometreStartingOnASideTrack)
{
    VKmRecordSpec spec = TypicalKmRecord();
    // The track starts at 0, the very beginning of the kilometre. That is what changes the stage
    // text: the side track takes the place of "Км: 12".
    spec.sideTrack = {{0, 10}};
    tape.DrawKm(*MakeKmRecord(CurrentSituation(), spec), CurrentSituation());
    ASSERT_EQ(tape.GetStageTextProvider()->GetCount(), 1u);
    EXPECT_EQ(tape.GetStageTextProvider()->GetLine(0), L"Перегон [боковой путь]");
}

TEST_F(LiveGraphAnnotations, KilometreWithoutFramesChangesNothing)
{
    // The header is filled with values the draw would not write, so that a header reset to
    // defaults is noticed as well as one filled in.
    VLiveHeaderProvider& header = *tape.GetHeaderProvider();
    header.instructionText = L"прежняя";
    header.motionSign = -1;
    header.coordSign = -1;
    header.roadName = L"прежняя";
    tape.DrawKm(*MakeEmptyKmRecord(CurrentSituation(), 12), CurrentSituation());
    // The frame stops before the tape's own step, so a concrete tape draws nothing either.
    EXPECT_EQ(tape.ownSteps, 0);
    EXPECT_EQ(header.instructionText, L"прежняя");
    EXPECT_EQ(header.motionSign, -1);
    EXPECT_EQ(header.coordSign, -1);
    EXPECT_EQ(header.roadName, L"прежняя");
    EXPECT_EQ(tape.GetStageTextProvider()->GetCount(), 0u);
    EXPECT_EQ(tape.GetSummaryTextProvider()->GetCount(), 0u);
    for (const auto& [name, provider] : tape.Providers())
        EXPECT_EQ(provider->GetCount(), 0u) << name;
}

TEST_F(LiveGraphAnnotations, ClearCommonKeepsUndrawnEventsAndTheSwitchMarks)
{
    const bool saved = VLiveGraph::DeveloperMode().value;
    // Developer mode is what makes the draw produce switch marks; without them the check that they
    // survive the clear would compare 0 with 0.
    VLiveGraph::DeveloperMode().value = true;
    DrawCommon(14);
    VLiveGraph::DeveloperMode().value = saved;
    // Left unpainted on purpose: unlike the first provider, the second loses its events whether
    // painted or not.
    tape.secondEventProvider->AddEvent(1, L"1", L"другое", 1);
    const std::vector<VEvent> before = Events(*tape.eventProvider);
    ASSERT_GE(before.size(), 3u);
    // Painted events are the ones a clear removes. The first and third are marked, so that one
    // left between them shows that others are kept in their order.
    tape.eventProvider->SetPainted(0);
    tape.eventProvider->SetPainted(2);
    const std::size_t switchMarks = tape.switchMarkProvider->GetCount();
    const std::size_t secondSwitchMarks = tape.secondSwitchMarkProvider->GetCount();
    ASSERT_NE(switchMarks, 0u);

    tape.ClearCommon();
    std::vector<VEvent> kept = before;
    // The later index goes first; erasing the first element beforehand would move the third one to
    // index 1.
    kept.erase(kept.begin() + 2);
    kept.erase(kept.begin());
    EXPECT_EQ(Events(*tape.eventProvider), kept);
    EXPECT_EQ(tape.switchMarkProvider->GetCount(), switchMarks);
    EXPECT_EQ(tape.secondSwitchMarkProvider->GetCount(), secondSwitchMarks);
    for (const auto& [name, provider] : tape.Providers())
    {
        // Turned into a string because comparing the plain pointer with a literal would compare
        // addresses and not the text.
        const std::string which = name;
        if (which != "events" && which != "switch mark" && which != "second switch mark") {
            EXPECT_EQ(provider->GetCount(), 0u) << name;
        }
    }
    EXPECT_EQ(tape.secondEventProvider->GetCount(), 0u);
}

} // namespace
