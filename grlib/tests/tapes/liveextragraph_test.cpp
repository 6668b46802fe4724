/*
 * Checks the extra tape by building it under temporarily changed options, drawing synthetic
 * kilometre records on it and comparing what it then holds with tables of expected values. The
 * options and the current situation are installed before the tape is made, because strips, axes
 * and norm lines are fixed at construction; drawing afterwards fills the series, marks and
 * overstep providers. Early tests look at that fixed layout, later ones at the filled providers,
 * and the last ones at written files and the pixels of a printed page. The settings behind the
 * scoped objects are shared state, so an object has to outlive the building and drawing it is
 * meant to affect.
 */
#include "grlib/tapes/liveextragraph.h"

#include "baselib/text/strlib.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/liveoverstepdata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tapes/tapepage.h"
#include "grlib/tests/fixtures/kmrecordfixture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "grlib/tests/fixtures/picture.h"
#include "grlib/tests/tapes/pageinventory.h"
#include "grlib/tests/tapes/tapetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VTape = VLiveExtraGraph;

// A hidden setting of the tapes (VLiveGraph::ShowDiffWidth, DeveloperMode) for the object's life.
template <class Option>
class VScopedDebugOption
{
public:
    // Initialisation follows the declaration order of the members, so the old value is copied into
    // saved before the body overwrites it.
    VScopedDebugOption(Option& option, bool on) : option(option), saved(option.value) { option.value = on; }
    // Puts back the value found at construction, not a fixed default, so scopes can nest: a case
    // that sets false inside a fixture that set true leaves true behind it. Nested objects must
    // end in reverse order.
    ~VScopedDebugOption() { option.value = saved; }
    // A copy would restore the setting a second time, perhaps after somebody else had changed it.
    VScopedDebugOption(const VScopedDebugOption&) = delete;
    VScopedDebugOption& operator=(const VScopedDebugOption&) = delete;

private:
    // Held by reference, so the setting must outlive this object.
    Option& option;
    bool saved;
};

// SHOW_DIFF_WIDTH for the object's life.
class VScopedDiffWidth : public VScopedDebugOption<VDebugOption<debugtags::SHOW_DIFF_WIDTH>>
{
public:
    // The setting is reached through a static function and belongs to no single tape, so a change
    // made here also holds for tapes built later in the same scope.
    explicit VScopedDiffWidth(bool on) : VScopedDebugOption(VLiveGraph::ShowDiffWidth(), on) {}
};

// The tape test way without set speeds.
VSituation SituationWithoutSpeeds()
{
    // The speeds are removed from the trip data before the situation is built from it.
    VAprinfo aprinfo = VTapeTestWay::Make();
    aprinfo.speedList.Clear();
    VSituation situation(aprinfo);
    situation.SetLoaded(true);
    return situation;
}

// With SHOW_DIFF_WIDTH.
class VExtraTapeTest : public VTapeTest<VTape>
{
protected:
    // A record of a few frames of the additional tapes' kilometre from 500 m on, with the
    // oversteps given.
    boost::shared_ptr<VLiveKmData> ShortKm(const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps = {}) const
    {
        // Starts from the full record and narrows it to a piece 20 long beginning 500 after the
        // base of kilometre 12. An overstep passed in has to lie inside that piece; the routing
        // test, for example, puts its own at base + 510.
        VKmRecordSpec spec = ExtraKmRecord();
        spec.frames.start = situation.GetKmRecord(12).base + 500;
        spec.frames.length = 20;
        spec.oversteps = oversteps;
        return MakeKmRecord(situation, spec);
    }

    // Constructed before the test body runs, so a test that says nothing about the setting gets
    // the difference strip. Tests that read the difference axes without a null check depend on
    // this.
    VScopedDiffWidth diffWidth{true};
};

// Gathers titles in the order in which the elements stand in the frames layer, which need not be
// the order from top to bottom: under 436 the gap strips swap places while the expected list of
// titles stays the same.
std::vector<std::wstring> AreaNames(const VTape& tape)
{
    std::vector<std::wstring> names;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
        if (const auto* name = dynamic_cast<const VRMNKAreaNameElement*>(element.get()))
            names.push_back(name->GetName());
    return names;
}

// A strip's top and height in percent of the space inside the margins, as the km strip on top
// and the event strip at the bottom bound it.
struct VPlace
{
    double top, height;
};

// The full height runs from the top of the km strip to the bottom edge of the event strip. With a
// km top of 100 and an event bottom of 1100, an area at 150 that is 90 high gives top 5 and height
// 9.
VPlace PlaceOf(const VTape& tape, const VArea& area)
{
    const double top = tape.GetKmStripArea()->GetTop();
    const VArea& events = *tape.GetEventStripArea();
    const double height = events.GetTop() + events.GetHeight() - top;
    return {(area.GetTop() - top) / height * 100, area.GetHeight() / height * 100};
}

// One combination of difference setting and norm document with the places expected for it.
struct VLayoutCase
{
    // Decides whether the strip exists at all, and so also how high the other strips are.
    bool difference;
    const wchar_t* instruction;
    // Plan, gauge, difference (-1: none), wear, left gap, right gap, profile, ANP.
    double tops[VTape::STRIP_COUNT];
    // Shared by the strips except ANP, which is 3 high in both layouts.
    double height;
};

TEST_F(VExtraTapeTest, OwnStripsFollowTheDifferenceSettingAndTheGapsTheNormDocument)
{
    // With the difference strip the tops advance by 9 from 5, and ANP follows at 5 + 7 * 9 = 68.
    // Without it six strips of 10 remain, and ANP stands at 5 + 6 * 10 = 65. The 436 rows differ
    // from the 617 rows in the fifth and sixth numbers, where the left and right gap change
    // places.
    const VLayoutCase cases[] = {
        {true, UNDER_617, {5, 14, 23, 32, 41, 50, 59, 68}, 9},
        {true, UNDER_436, {5, 14, 23, 32, 50, 41, 59, 68}, 9},
        {false, UNDER_617, {5, 15, -1, 25, 35, 45, 55, 65}, 10},
        {false, UNDER_436, {5, 15, -1, 25, 45, 35, 55, 65}, 10},
    };
    for (const VLayoutCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "difference " << c.difference << " 436 " << (c.instruction == UNDER_436));
        // Covers the fixture's own setting for this pass of the loop. It must stand before
        // MakeTape, since the tape picks its strips when it is built.
        const VScopedDiffWidth difference(c.difference);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const auto tape = MakeTape();
        EXPECT_EQ(tape->HasDifference(), c.difference);
        for (int s = 0; s < VTape::STRIP_COUNT; ++s)
        {
            SCOPED_TRACE(s);
            const auto& area = tape->GetArea(static_cast<VTape::VStrip>(s));
            // A strip left out has neither an area nor axes, so both getters give null and there
            // is no place to measure.
            if (c.tops[s] < 0)
            {
                EXPECT_EQ(area, nullptr);
                EXPECT_EQ(tape->GetAxes(static_cast<VTape::VStrip>(s)), nullptr);
                continue;
            }
            // An ASSERT, since the lines below dereference the area.
            ASSERT_NE(area, nullptr);
            const VPlace place = PlaceOf(*tape, *area);
            EXPECT_NEAR(place.top, c.tops[s], 0.05);
            EXPECT_NEAR(place.height, s == VTape::ANP ? 3 : c.height, 0.05);
            EXPECT_EQ(area->GetLeft(), tape->GetKmStripArea()->GetLeft());
            EXPECT_EQ(area->GetWidth(), tape->GetKmStripArea()->GetWidth());
        }
        // The km strip and seven own strips carry a title. ANP has none, so it is missing from
        // this list.
        std::vector<std::wstring> names{L"Км", L"План", L"Шаблон", L"Отжатия", L"Износ", L"Зазор лв.", L"Зазор пр.",
                                        L"Нер.проф."};
        // Index 3 is the difference title, after the km, plan and gauge ones.
        if (!c.difference)
            names.erase(names.begin() + 3);
        EXPECT_EQ(AreaNames(*tape), names);
        // Dropping the difference strip takes exactly one set of axes with it.
        EXPECT_EQ(tape->GetAxesList().size(), c.difference ? 13u : 12u);
    }
}

// The gauge scale and the scale along the way vary separately: the third row pairs the finer gauge
// scale 10 with the ordinary 40 along the way.
struct VAxesCase
{
    const wchar_t* scale;
    const wchar_t* instruction;
    double gauge;
    double metresPerCm;
};

TEST_F(VExtraTapeTest, AxesHaveTheTapesScalesAndOriginsAndThePlanPointsDownUnder436)
{
    const VAxesCase cases[] = {
        {L"основной", UNDER_617, 20, 40},
        {L"дополнительный 1", UNDER_617, 10, 20},
        {L"дополнительный 2", UNDER_617, 10, 40},
        {L"основной", UNDER_436, 20, 40},
    };
    for (const VAxesCase& c : cases)
    {
        // Compares addresses and not text, so a case has to hold UNDER_436 itself; an equal string
        // stored elsewhere would count as the other document.
        const bool under436 = c.instruction == UNDER_436;
        SCOPED_TRACE(testing::Message() << c.gauge << " " << c.metresPerCm << " 436 " << under436);
        const VScopedDetectOption scale(L"SCALE", c.scale);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const auto tape = MakeTape();
        // scaleY is in units per centimetre. origin is the place of originValue in percent of the
        // strip height from the top: 100 puts the zero of the gaps on the bottom edge, 50 puts the
        // zero of the plan in the middle, and 75 leaves a quarter of the strip below gauge 1520.
        struct VExpected
        {
            VTape::VStrip strip;
            double scaleY, originValue, origin;
        };
        for (const VExpected& e : {VExpected{VTape::PLAN, 150, 0, 50}, VExpected{VTape::GAUGE, c.gauge, 1520, 75},
                                   VExpected{VTape::DIFFERENCE, 10, 0, 90}, VExpected{VTape::WEAR, 15, 0, 100},
                                   VExpected{VTape::ANP, 1, 0, 0}, VExpected{VTape::LEFT_GAP, 25, 0, 100},
                                   VExpected{VTape::RIGHT_GAP, 25, 0, 100}, VExpected{VTape::PROFILE, 100, 0, 50}})
        {
            SCOPED_TRACE(e.strip);
            const VAxes& axes = *tape->GetAxes(e.strip);
            EXPECT_EQ(axes.GetArea(), tape->GetArea(e.strip));
            EXPECT_EQ(axes.GetScaleY(), e.scaleY);
            EXPECT_EQ(axes.GetOriginValueY(), e.originValue);
            EXPECT_EQ(axes.GetOriginY(), e.origin);
            // The document turns over the plan alone; the remaining strips keep their direction
            // under both documents.
            EXPECT_EQ(axes.IsReversedY(), under436 && e.strip == VTape::PLAN);
        }
        // Runs over the whole list and not just the own strips, because the tape's axes must share
        // one scale and direction along the way for a coordinate to line up across the strips.
        for (const auto& axes : tape->GetAxesList())
        {
            EXPECT_EQ(axes->GetScaleX(), c.metresPerCm);
            EXPECT_TRUE(axes->IsReversedX());
        }
    }
}

// apply and show are the values of the two options, speeds tells whether the trip has set speeds,
// and acceleration is the mode expected from the three.
struct VModeCase
{
    const wchar_t* apply;
    const wchar_t* show;
    bool speeds;
    bool acceleration;
};

TEST_F(VExtraTapeTest, AccelerationTakesThePlansPlaceWithBothOptionsAndSetSpeeds)
{
    // The first row meets all three conditions; each later row takes away just one, so a condition
    // that was ignored would show up in its own row.
    const VModeCase cases[] = {
        {L"Да", L"Да", true, true},
        {L"Да", L"Да", false, false},
        {L"Нет", L"Да", true, false},
        {L"Да", L"Нет", true, false},
    };
    for (const VModeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << WStringToUtf8(c.apply) << " " << WStringToUtf8(c.show) << " speeds "
                                        << c.speeds);
        const VScopedDetectOption apply(L"APPLY_PLAN_PROFILE_OVERSTEPS", c.apply);
        const VScopedDetectOption show(L"SHOW_ACCELERATION_HORIZONTAL_GRAPH", c.show);
        const VScopedCurrentSituation trip(c.speeds ? situation : SituationWithoutSpeeds());
        const auto tape = MakeTape();
        EXPECT_EQ(tape->IsAccelerationMode(), c.acceleration);
        // Index 0 is the km strip, so index 1 is the plan's place. at() throws if the title is
        // missing instead of reading past the end.
        EXPECT_EQ(AreaNames(*tape).at(1), c.acceleration ? L"Гор.уск." : L"План");
        // The acceleration graph reuses the PLAN axes with another scale, so the strip's index is
        // the same in both modes.
        EXPECT_EQ(tape->GetAxes(VTape::PLAN)->GetScaleY(), c.acceleration ? 0.7 : 150);
    }
}

// Each norm line as "value label dash clip" under the title of its strip.
std::map<std::wstring, std::vector<std::string>> NormLines(const VTape& tape)
{
    // The titles are fixed keys chosen by strip, so in acceleration mode the lines of the first
    // strip are still filed under the plan's title. A strip that does not exist has null axes and
    // matches no line.
    const std::vector<std::pair<VTape::VStrip, std::wstring>> strips = {
        {VTape::PLAN, L"План"},       {VTape::GAUGE, L"Шаблон"},       {VTape::DIFFERENCE, L"Отжатия"},
        {VTape::WEAR, L"Износ"},      {VTape::LEFT_GAP, L"Зазор лв."}, {VTape::RIGHT_GAP, L"Зазор пр."},
        {VTape::PROFILE, L"Нер.проф."}};
    std::map<std::wstring, std::vector<std::string>> lines;
    for (const auto& element : tape.GetLayer(TAPE_LAYER_FRAMES)->GetElements())
    {
        const auto* line = dynamic_cast<const VConstantLineYElement*>(element.get());
        if (line == nullptr)
            continue;
        // A norm line is constant, so its value and label are read from point 0.
        const auto* constant = NormLineValues(*line);
        EXPECT_EQ(line->GetDashOff(), 1);
        std::wstring strip;
        // Finds the strip by the identity of the axes object. A line on axes outside the table
        // keeps the empty title and makes the comparison with the expected map fail instead of
        // being dropped.
        for (const auto& [s, name] : strips)
            if (tape.GetAxes(s) == line->GetAxes())
                strip = name;
        std::ostringstream text;
        // A dash of 1 is written as dashed and 0.25 as dotted, both with a gap of 1. The gauge
        // line at 1540 thus becomes "1540 1540 dotted 3", with the clip mode as the last number.
        text << constant->GetY(0) << " " << WStringToUtf8(constant->GetLabel(0)) << " "
             << (line->GetDashOn() == 1 ? "dashed" : line->GetDashOn() == 0.25 ? "dotted" : "other") << " "
             << line->GetClipMode();
        lines[strip].push_back(text.str());
    }
    return lines;
}

// plan holds the expected lines of the first strip, whichever of the two graphs stands there.
struct VNormCase
{
    bool acceleration;
    bool difference;
    const wchar_t* instruction;
    std::vector<std::string> plan;
};

TEST_F(VExtraTapeTest, NormLinesAreFixedAndLabelledWithTheirMagnitude)
{
    // Value and label differ below zero: the line at -50 is labelled 50, and the one at -0.2 is
    // labelled 0.2. The zero of the acceleration is labelled 0.0, with one decimal like its
    // neighbours.
    const std::vector<std::string> planLines = {"50 50 dotted 3", "0 0 dashed 0", "-50 50 dotted 3"};
    const std::vector<std::string> accelerationLines = {"0.2 0.2 dotted 3", "0 0.0 dashed 0", "-0.2 0.2 dotted 3"};
    const VNormCase cases[] = {
        {false, true, UNDER_617, planLines},
        {false, true, UNDER_436, planLines},
        {true, true, UNDER_617, accelerationLines},
        {true, true, UNDER_436, accelerationLines},
        {false, false, UNDER_617, planLines},
    };
    const std::vector<std::string> gapLines = {"0 0 dashed 0", "25 25 dotted 0", "30 30 dotted 0", "35 35 dotted 0"};
    for (const VNormCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "acceleration " << c.acceleration << " difference " << c.difference
                                        << " 436 " << (c.instruction == UNDER_436));
        // Switches the mode through this option alone. The acceleration rows therefore also rely
        // on the fixture's situation having set speeds and on the other option being on by
        // default.
        const VScopedDetectOption apply(L"APPLY_PLAN_PROFILE_OVERSTEPS", c.acceleration ? L"Да" : L"Нет");
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const VScopedDiffWidth difference(c.difference);
        const auto tape = MakeTape();
        // The order of the strips does not matter in the map, but the order of lines within a
        // strip does, since the vectors are compared element by element.
        std::map<std::wstring, std::vector<std::string>> expected = {
            {L"Износ", {"0 0 dashed 0", "15 15 dotted 0", "20 20 dotted 0"}},
            {L"План", c.plan},
            {L"Шаблон", {"1540 1540 dotted 3", "1530 1530 dotted 3", "1520 1520 dotted 3"}},
            {L"Зазор лв.", gapLines},
            {L"Зазор пр.", gapLines},
            {L"Нер.проф.", {"-50 50 dotted 3", "0 0 dotted 3", "50 50 dotted 3"}},
        };
        // The key must be absent, not present with an empty list, when the strip does not exist:
        // the two maps would otherwise differ.
        if (c.difference)
            expected[L"Отжатия"] = {"0 0 dotted 3", "5 5 dotted 3", "10 10 dotted 3"};
        EXPECT_EQ(NormLines(*tape), expected);
    }
}

// One golden file and the settings its page is built with; corrupt is the value for
// SHOW_CORRUPT_GRAPH.
struct VInventoryCase
{
    const char* golden;
    const wchar_t* instruction;
    bool difference;
    bool acceleration;
    const wchar_t* corrupt;
};

TEST_F(VExtraTapeTest, PageInventoryMatchesTheReviewedGoldens)
{
    // The first row is the base. The second changes the document, the third also drops the
    // difference strip, and the last two change the mode and the corrupt option under 436.
    const VInventoryCase cases[] = {
        {"tapes/extra436_436.txt", UNDER_436, true, false, L"Да"},
        {"tapes/extra436_617.txt", UNDER_617, true, false, L"Да"},
        {"tapes/extra436_617_no_difference.txt", UNDER_617, false, false, L"Да"},
        {"tapes/extra436_436_acceleration.txt", UNDER_436, true, true, L"Да"},
        {"tapes/extra436_436_no_corrupt.txt", UNDER_436, true, false, L"Нет"},
    };
    for (const VInventoryCase& c : cases)
    {
        SCOPED_TRACE(c.golden);
        const VScopedDetectOption document(L"INSTRUCTION", c.instruction);
        const VScopedDetectOption apply(L"APPLY_PLAN_PROFILE_OVERSTEPS", c.acceleration ? L"Да" : L"Нет");
        const VScopedDetectOption corrupt(L"SHOW_CORRUPT_GRAPH", c.corrupt);
        const VScopedDiffWidth difference(c.difference);
        const auto tape = MakeTape();
        EXPECT_TRUE(InventoryMatchesGolden(PageInventory(*tape), c.golden));
    }
}

TEST_F(VExtraTapeTest, FilesCarryThe436SuffixAndPoliciesReadTheExtraOptions)
{
    // The tape and the record are temporaries that live until the call returns, so the helper may
    // use them freely but must not keep references to them.
    ExpectFilesAndPolicies(*MakeTape(), *ShortKm(),
                           {L"B_ДОП_436р.pdf", L"B_ДОП_436р_Км-5_(0).pdf", L"B_ДОП_436р_Км-5_(2).png", L"X_5_0.tmp",
                            L"PRINT_POLICY_EXTRA", L"SAVE_POLICY_EXTRA", {}});
}

// options lists just the departures from the defaults. The flags tell which series must have
// points; acceleration has no flag because these cases stay in plan mode.
struct VFillCase
{
    const char* what;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> options;
    bool difference;
    bool plan, gauge, differenceFilled, wear, secondary, profile;
    // The first wear and secondary wear values.
    float wearValue, secondaryValue;
};

TEST_F(VExtraTapeTest, EachSeriesIsFilledAndReservedOnlyWhileItsOptionsHold)
{
    using E = VExtraChannels;
    // Some series depend on others: without gauge the difference is empty too, and without wear so
    // is the secondary wear. Without curvature the wear series are still filled, but with zeros,
    // so a full count alone would not reveal the change. Without the difference strip its series
    // stays empty although the gauge is there.
    const VFillCase cases[] = {
        {"defaults", {}, true, true, true, true, true, true, true, E::Wear, E::ExtWear},
        {"summary wear",
         {{L"SHOW_SECONDARY_WEAR", L"суммарный"}},
         true, true, true, true, true, true, true, E::Wear, E::SumWear},
        {"no secondary wear", {{L"SHOW_SECONDARY_WEAR", L"Нет"}}, true, true, true, true, true, false, true, E::Wear, 0},
        // The curve side then comes from the passport: a straight, no outer rail.
        {"no curvature", {{L"USE_CURV", L"Нет"}}, true, false, true, true, true, true, true, 0, 0},
        {"no gauge",
         {{L"WIDTH_SOURCE", L"стандарт"}, {L"USE_WIDTH", L"Нет"}},
         true, true, false, false, true, true, true, E::Wear, E::ExtWear},
        {"no difference strip", {}, false, true, true, false, true, true, true, E::Wear, E::ExtWear},
        {"no wear",
         {{L"USE_WEAR_INT_LEFT_PPR", L"Нет"}, {L"USE_WEAR_INT_RIGHT_PPR", L"Нет"}},
         true, true, true, true, false, false, true, 0, 0},
        {"no gradient", {{L"USE_GRADIENT", L"Нет"}}, true, true, true, true, true, true, false, E::Wear, E::ExtWear},
    };
    for (const VFillCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Keeps the options in force until the end of the pass, beyond the life of the tape
        // declared after it. A case must not name a key twice, because the restores would then
        // depend on the order in which the vector destroys its elements.
        std::vector<std::unique_ptr<VScopedDetectOption>> options;
        for (const auto& [key, value] : c.options)
            options.push_back(std::make_unique<VScopedDetectOption>(key, value));
        const VScopedDiffWidth difference(c.difference);
        const auto tape = MakeTape();
        const auto km = ShortKm();
        tape->DrawKm(*km, situation);
        const std::size_t frames = km->GetFrameCount();
        // The capacity is compared as well as the count: a filled series reserves exactly one
        // place per frame, and a skipped one must not reserve memory for points that never come.
        const auto expectFilled = [&](VTape::VSeries s, bool filled) {
            SCOPED_TRACE(s);
            EXPECT_EQ(tape->GetSeries(s)->GetCount(), filled ? frames : 0);
            EXPECT_EQ(tape->GetSeries(s)->GetCapacity(), filled ? frames : 0);
        };
        expectFilled(VTape::PLAN_SAMPLES, c.plan);
        expectFilled(VTape::ACCELERATION_SAMPLES, false);
        expectFilled(VTape::GAUGE_SAMPLES, c.gauge);
        expectFilled(VTape::DIFFERENCE_SAMPLES, c.differenceFilled);
        expectFilled(VTape::WEAR_SAMPLES, c.wear);
        expectFilled(VTape::PROFILE_SAMPLES, c.profile);
        expectFilled(VTape::SECONDARY_WEAR_SAMPLES, c.secondary);
        // Guards the read of point 0, which an empty series does not have.
        if (c.wear)
        {
            EXPECT_EQ(tape->GetSeries(VTape::WEAR_SAMPLES)->GetY(0), c.wearValue);
        }
        if (c.secondary)
        {
            EXPECT_EQ(tape->GetSeries(VTape::SECONDARY_WEAR_SAMPLES)->GetY(0), c.secondaryValue);
        }
        if (c.differenceFilled)
        {
            EXPECT_EQ(tape->GetSeries(VTape::DIFFERENCE_SAMPLES)->GetY(0), E::GaugeSpread);
        }
        // Points must stand in frame order at the frame's own coordinate. The c.gauge test in the
        // condition skips the loop when the series is empty.
        for (std::size_t i = 0; i < frames && c.gauge; ++i)
            ASSERT_EQ(tape->GetSeries(VTape::GAUGE_SAMPLES)->GetX(i), km->GetFrame(i)->absCoord);
    }
}

TEST_F(VExtraTapeTest, CorruptSamplesGoInFlagged)
{
    const VScopedDetectOption width(L"WIDTH_SOURCE", L"стандарт");
    const auto tape = MakeTape();
    const auto km = MakeKmRecord(situation, ExtraKmRecord());
    tape->DrawKm(*km, situation);
    // The count equals the frame count, so corrupt samples are kept in the series and told apart
    // by their flags, not left out.
    const VVectorData& gauge = *tape->GetSeries(VTape::GAUGE_SAMPLES);
    ASSERT_EQ(gauge.GetCount(), km->GetFrameCount());
    // Compares two truth values, so it fails both for an unflagged sample from 100 to 120 and for
    // a flagged one outside. Both ends belong to the corrupt stretch.
    for (std::size_t i = 0; i < gauge.GetCount(); ++i)
        ASSERT_EQ(gauge.GetFlags(i) != 0, gauge.GetX(i) >= 100 && gauge.GetX(i) <= 120) << gauge.GetX(i);
}

// The two flags are opposite in both cases used, so the situation at drawing would choose the
// other graph than the one at building.
struct VDecisionCase
{
    bool builtWithSpeeds;
    bool drawnWithSpeeds;
};

// The layout is chosen on the situation installed when the tape is built; a kilometre drawn
// with a situation that would choose the other fills the graph that exists.
TEST_F(VExtraTapeTest, AccelerationOrPlanIsDecidedOnceWhenTheTapeIsBuilt)
{
    const VScopedDetectOption apply(L"APPLY_PLAN_PROFILE_OVERSTEPS", L"Да");
    const VSituation withoutSpeeds = SituationWithoutSpeeds();
    for (const VDecisionCase& c : {VDecisionCase{false, true}, VDecisionCase{true, false}})
    {
        SCOPED_TRACE(testing::Message() << "built with speeds " << c.builtWithSpeeds);
        // Declared outside the block so that the tape outlives the installed situation, which ends
        // before anything is drawn.
        std::unique_ptr<VTape> tape;
        {
            const VScopedCurrentSituation trip(c.builtWithSpeeds ? situation : withoutSpeeds);
            tape = MakeTape();
        }
        EXPECT_EQ(tape->IsAccelerationMode(), c.builtWithSpeeds);
        const VSituation& drawn = c.drawnWithSpeeds ? situation : withoutSpeeds;
        VKmRecordSpec spec = ExtraKmRecord();
        spec.frames.start = 500;
        spec.frames.length = 20;
        const auto km = MakeKmRecord(drawn, spec);
        tape->DrawKm(*km, drawn);
        const std::size_t frames = km->GetFrameCount();
        // One of the two series takes all frames and the other stays empty, as the mode fixed at
        // construction says.
        EXPECT_EQ(tape->GetSeries(VTape::ACCELERATION_SAMPLES)->GetCount(), c.builtWithSpeeds ? frames : 0);
        EXPECT_EQ(tape->GetSeries(VTape::PLAN_SAMPLES)->GetCount(), c.builtWithSpeeds ? 0 : frames);
        if (c.builtWithSpeeds)
        {
            EXPECT_EQ(tape->GetSeries(VTape::ACCELERATION_SAMPLES)->GetY(0), km->GetFrame(0)->Derived(3).GetValue());
        }
    }
}

TEST_F(VExtraTapeTest, GapsMagneticGapsAndButtStrapsOnlyWhereMeasured)
{
    const auto tape = MakeTape();
    const auto km = ShortKm();
    // The fixture's joint at 512.5 m has a left gap of 0 and butt straps; the others none.
    for (std::size_t i = 0; i < km->GetFrameCount(); ++i)
    {
        VLiveParameter& frame = *km->GetFrame(i);
        // Adds a second place beside the joint: a right gap of 15 marked corrupt, a left magnetic
        // gap below zero, and a right magnetic gap of 0 marked corrupt. The frames have to be
        // changed before DrawKm reads them.
        if (frame.absCoord == 505)
        {
            frame.zazorRight.Set(15, true);
            frame.magZazorLeft.Set(-0.5, false);
            frame.magZazorRight.Set(0, true);
        }
    }
    tape->DrawKm(*km, situation);
    const VDequeData& left = *tape->GetMarks(VTape::LEFT_GAPS);
    // A gap of 0 is a measured value and gets its mark; a test for a nonzero value would lose it.
    ASSERT_EQ(left.GetCount(), 1u);
    EXPECT_EQ(left.GetX(0), 512.5);
    EXPECT_EQ(left.GetY(0), 0);
    EXPECT_EQ(left.GetLabel(0), L"");
    const VDequeData& right = *tape->GetMarks(VTape::RIGHT_GAPS);
    // The corrupt value at 505 comes first and carries a flag; the joint's own 10 follows without
    // one.
    ASSERT_EQ(right.GetCount(), 2u);
    EXPECT_EQ(right.GetX(0), 505);
    EXPECT_NE(right.GetFlags(0), 0u);
    EXPECT_EQ(right.GetY(1), 10);
    EXPECT_EQ(right.GetFlags(1), 0u);

    const VDequeData& leftMagnetic = *tape->GetMarks(VTape::LEFT_MAGNETIC_GAPS);
    // The -0.5 at 505 leaves no mark even though it was not set as corrupt, so just the joint's 9
    // remains.
    ASSERT_EQ(leftMagnetic.GetCount(), 1u);
    EXPECT_EQ(leftMagnetic.GetY(0), 9);
    const VDequeData& rightMagnetic = *tape->GetMarks(VTape::RIGHT_MAGNETIC_GAPS);
    // Here the 0 at 505 counts as measured, unlike the negative value on the left.
    ASSERT_EQ(rightMagnetic.GetCount(), 2u);
    EXPECT_EQ(rightMagnetic.GetX(0), 505);
    EXPECT_NE(rightMagnetic.GetFlags(0), 0u);

    for (const VTape::VMarks m : {VTape::LEFT_BUTT_STRAPS, VTape::RIGHT_BUTT_STRAPS})
    {
        const VDequeData& straps = *tape->GetMarks(m);
        ASSERT_EQ(straps.GetCount(), 1u);
        EXPECT_EQ(straps.GetX(0), 512.5);
        // A fixed height below the zero of the gaps, not a measurement. At 25 units per
        // centimetre, -3 lies 3 / 25 = 0.12 cm under the zero line.
        EXPECT_EQ(straps.GetY(0), -3);
        EXPECT_EQ(straps.GetFlags(0), 0u);
    }
}

TEST_F(VExtraTapeTest, MagneticGapsAndButtStrapsFollowTheirOptions)
{
    // One option is turned off on the left and the other on the right, so the untouched side of
    // each pair shows that an option does not reach across to the other rail.
    const VScopedDetectOption magnetic(L"USE_MAG_ZAZOR_LEFT", L"Нет");
    const VScopedDetectOption straps(L"USE_BUTT_STRAP_RIGHT", L"Нет");
    const auto tape = MakeTape();
    tape->DrawKm(*ShortKm(), situation);
    EXPECT_EQ(tape->GetMarks(VTape::LEFT_MAGNETIC_GAPS)->GetCount(), 0u);
    EXPECT_EQ(tape->GetMarks(VTape::RIGHT_MAGNETIC_GAPS)->GetCount(), 1u);
    EXPECT_EQ(tape->GetMarks(VTape::LEFT_BUTT_STRAPS)->GetCount(), 1u);
    EXPECT_EQ(tape->GetMarks(VTape::RIGHT_BUTT_STRAPS)->GetCount(), 0u);
}

// event, wear and anp tell where one overstep must appear; a wear or ANP overstep appears in two
// places, its own strip and the event strip.
struct VRoutingCase
{
    std::uint32_t code;
    std::uint64_t degree;
    bool event;
    bool wear;
    bool anp;
};

TEST_F(VExtraTapeTest, OverstepsOfTheEventCodesGoToTheEventStripAndWearAndAnpAlsoToTheirStrips)
{
    std::vector<VRoutingCase> cases;
    // Every code here reaches the event strip at degree 2. Code 4 goes to the wear strip as well,
    // and 20100 and 20101 go to the ANP strip.
    for (const std::uint32_t code : {4u, 21u, 22u, 68u, 69u, 70u, 71u, 72u, 73u, 83u, 90u, 95u, 97u, 99u, 100u,
                                     20100u, 20101u})
        cases.push_back({code, 2, true, code == 4, code == 20100 || code == 20101});
    // A geometry code and an invisible overstep go nowhere.
    cases.push_back({1, 2, false, false, false});
    // The same codes as above at degree 1: hidden by the option below, they must be missing from
    // the event strip and from their own strips alike.
    cases.push_back({4, 1, false, false, false});
    cases.push_back({20100, 1, false, false, false});
    const VScopedDetectOption degree1(L"SHOW_DEGREE1_GEOMETRY", L"Нет");
    // The short record yields events of its own even without oversteps. Counting them once on a
    // separate tape lets the cases expect that number plus one, or exactly that number.
    const std::size_t commonEvents = [this] {
        const auto tape = MakeTape();
        tape->DrawKm(*ShortKm(), situation);
        return tape->GetEventProvider()->GetCount();
    }();
    for (const VRoutingCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " degree " << c.degree);
        // A new tape for each case, so that counts do not add up from one code to the next.
        const auto tape = MakeTape();
        const auto overstep = VKmTestOverstep(c.code, c.degree, situation.GetKmRecord(12).base + 510).Share();
        tape->DrawKm(*ShortKm({overstep}), situation);
        EXPECT_EQ(tape->GetEventProvider()->GetCount(), commonEvents + (c.event ? 1 : 0));
        EXPECT_EQ(tape->GetWearOversteps()->GetCount(), c.wear ? 1u : 0u);
        EXPECT_EQ(tape->GetAnpOversteps()->GetCount(), c.anp ? 1u : 0u);
    }
}

TEST_F(VExtraTapeTest, ClearKmEmptiesEveryOwnProviderAndAKilometreWithoutFramesFillsNone)
{
    const auto tape = MakeTape();
    // Adds up the points of the tape's own providers. The loops run to the enum counts, so a
    // series or a kind of mark added later is included without a change here.
    const auto count = [&tape] {
        std::size_t points = tape->GetWearOversteps()->GetCount() + tape->GetAnpOversteps()->GetCount();
        for (int s = 0; s < VTape::SERIES_COUNT; ++s)
            points += tape->GetSeries(static_cast<VTape::VSeries>(s))->GetCount();
        for (int m = 0; m < VTape::MARKS_COUNT; ++m)
            points += tape->GetMarks(static_cast<VTape::VMarks>(m))->GetCount();
        return points;
    };
    tape->DrawKm(*MakeKmRecord(situation, ExtraKmRecord()), situation);
    EXPECT_EQ(tape->GetWearOversteps()->GetCount(), 1u);
    EXPECT_EQ(tape->GetAnpOversteps()->GetCount(), 2u);
    // Without this the zero after ClearKm would prove nothing, as it would also hold for a tape
    // that never drew.
    EXPECT_GT(count(), 0u);
    tape->ClearKm();
    EXPECT_EQ(count(), 0u);

    // A marker text that drawing a kilometre without frames must leave alone: the header is not
    // rewritten when there is nothing to draw.
    tape->GetHeaderProvider()->instructionText = L"прежний";
    tape->DrawKm(*MakeEmptyKmRecord(situation, 12), situation);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(tape->GetHeaderProvider()->instructionText, L"прежний");
}

TEST_F(VExtraTapeTest, KilometreGivesItsPdfImageAndTripPageWithTheStripNames)
{
    const VScopedDetectOption save(L"SAVE_POLICY_EXTRA", L"все");
    const VScopedDetectOption images(L"SAVE_POLICY_T6F", L"Да");
    const VScratchFolder folder;
    const std::filesystem::path out = folder.GetPath() / "out";
    const std::filesystem::path temp = folder.GetPath() / "temp";
    // Filled inside the block and used after it, since the tape that knows the name is gone by
    // then.
    std::wstring kmPdf;
    {
        VTape tape(out.wstring(), temp.wstring(), L"B");
        const auto km = MakeKmRecord(situation, ExtraKmRecord());
        tape.OutputKm(*km, situation);
        // Must come after the last kilometre and before the trip file is read; the block then ends
        // the tape before any file is examined.
        tape.FinishTrip();
        kmPdf = tape.GetKmPdfFileName(0, km->GetAdminSectionPostfix());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "Графики" / WStringToUtf8(kmPdf)));
    EXPECT_TRUE(std::filesystem::is_regular_file(temp / "graph" / "X_12_0.tmp"));
    const std::filesystem::path trip = out / "B_ДОП_436р.pdf";
    // One kilometre was output, so the trip file has one page. at() throws if the entry is absent.
    EXPECT_EQ(ReadPdfInfo(trip).at("Pages"), "1");
    const std::wstring text = ReadPdfText(trip, 1);
    for (const wchar_t* name : {L"План", L"Шаблон", L"Отжатия", L"Износ", L"Зазор лв.", L"Зазор пр.", L"Нер.проф."})
        EXPECT_NE(text.find(name), std::wstring::npos) << WStringToUtf8(name);
}

// The tape with the switch marks the common code fills in developer mode, which its page never
// draws.
class VSwitchMarksTape : public VTape
{
public:
    using VTape::VTape;
    // Sums two providers that the common code fills and that this derived class can reach. The
    // normal tape shows no trace of them on its page, so points left behind would otherwise go
    // unnoticed.
    std::size_t SwitchMarkCount() const
    {
        return switchMarkProvider->GetCount() + secondSwitchMarkProvider->GetCount();
    }
};

TEST_F(VExtraTapeTest, SwitchMarksOfTheDeveloperModeDoNotPileUpOverARide)
{
    // Has to be on before the kilometre is drawn, as the marks are filled in this mode.
    const VScopedDebugOption developer(VLiveGraph::DeveloperMode(), true);
    VSwitchMarksTape tape(L"out", L"", L"B");
    VKmRecordSpec spec = ExtraKmRecord();
    spec.km = 14;
    tape.DrawKm(*MakeKmRecord(situation, spec), situation);
    // Confirms that kilometre 14 really yields switch marks, so that the zero after ClearKm means
    // they were removed.
    EXPECT_GT(tape.SwitchMarkCount(), 0u);
    tape.ClearKm();
    EXPECT_EQ(tape.SwitchMarkCount(), 0u);
}

// Whether any pixel of the row within the columns is dark.
bool HasDarkPixel(const VTestPicture& picture, int y, int fromX, int toX)
{
    // Both end columns are included. All three channels must be below 100, so 0x505050 (80 each)
    // is dark while pure red, 0xff0000, is not; coloured lines with one bright channel do not
    // count.
    for (int x = fromX; x <= toX; ++x)
    {
        const std::uint32_t rgb = picture.At(x, y);
        if (((rgb >> 16) & 0xff) < 100 && ((rgb >> 8) & 0xff) < 100 && (rgb & 0xff) < 100)
            return true;
    }
    return false;
}

// The printed page, without and with the difference strip: the butt straps stand 1.2 mm below
// the bottom edge of their gap strip, and the unbalanced-acceleration marks inside their strip.
TEST_F(VExtraTapeTest, PrintedPageShowsButtStrapsBelowTheGapStripsAndTheAnpMarksInTheirStrip)
{
    const VScopedDetectOption print(L"PRINT_POLICY_EXTRA", L"все");
    // Saving is off, so the page examined comes from printing alone.
    const VScopedDetectOption save(L"SAVE_POLICY_EXTRA", L"нет");
    for (const bool withDifference : {true, false})
    {
        SCOPED_TRACE(withDifference);
        const VScopedDiffWidth difference(withDifference);
        const VScratchFolder output;
        VTape tape(output.GetPath().wstring(), L"", L"B");
        // Set before OutputKm so that the kilometre leaves a page to take.
        tape.SetPrint(true);
        tape.OutputKm(*MakeKmRecord(situation, ExtraKmRecord()), situation);
        // An ASSERT, because TakePrintPage below needs a page to be there.
        ASSERT_EQ(tape.GetPageCount(), 1u);
        VImageBuffer page = tape.TakePrintPage();
        // Copies the pixel bytes into a vector of its own, with the end given by the byte count of
        // the buffer.
        const VTestPicture picture = PictureFromRgb(
            static_cast<int>(page.GetWidth()), static_cast<int>(page.GetHeight()),
            std::vector<unsigned char>(page.GetPixels(), page.GetPixels() + page.GetByteCount()));

        for (const VTape::VStrip gap : {VTape::LEFT_GAP, VTape::RIGHT_GAP})
        {
            SCOPED_TRACE(gap);
            // Pixels inside the strip: the zero line on its bottom edge, the glyph 1.2 mm below.
            const VAxes& axes = *tape.GetAxes(gap);
            const VArea& area = *tape.GetArea(gap);
            EXPECT_EQ(axes.YToPixel(0), area.GetHeight());
            // 3 units at 25 per centimetre are 1.2 mm, which is 14 whole pixels at about 118
            // pixels per centimetre. Y pixels grow downwards, so the difference is positive.
            EXPECT_EQ(axes.YToPixel(-3) - axes.YToPixel(0), 14);
            // Axes give pixels relative to their strip, so the strip's top and left are added to
            // get page coordinates. This row lies past the strip's height, so the glyph must not
            // be clipped to the strip.
            const int y = static_cast<int>(area.GetTop() + axes.YToPixel(-3));
            const int x = static_cast<int>(area.GetLeft() + axes.XToPixel(512.5));
            // Looks at seven columns around the joint, since a glyph need not darken the exact
            // centre pixel.
            EXPECT_TRUE(HasDarkPixel(picture, y, x - 3, x + 3));
            // Off the joint there is no glyph at that height.
            const int away = static_cast<int>(area.GetLeft() + axes.XToPixel(900));
            // The counter-check: a dark horizontal line at this height would satisfy the check at
            // the joint but fails here.
            EXPECT_FALSE(HasDarkPixel(picture, y, away - 3, away + 3));
        }

        const VAxes& anp = *tape.GetAxes(VTape::ANP);
        const VArea& strip = *tape.GetArea(VTape::ANP);
        // Looks around 700, where the record is expected to have an unbalanced-acceleration mark.
        const int x = static_cast<int>(strip.GetLeft() + anp.XToPixel(700));
        bool marked = false;
        // Searches the rows from the strip's top to just before its bottom edge and stops at the
        // first hit, so the mark may stand at any height but not outside the strip.
        for (int y = static_cast<int>(strip.GetTop()); y < strip.GetTop() + strip.GetHeight() && !marked; ++y)
            marked = HasDarkPixel(picture, y, x - 10, x + 10);
        EXPECT_TRUE(marked);
    }
}

} // namespace
