/*
 * Drives the control section detector with synthetic frame streams and checks which record types
 * come out, in what order and after which frame. Detect feeds a stream and notes each record with
 * the coordinate of the frame just put, while Released and Join build the expected list in the
 * same form, so one vector comparison covers types, order and place. The fixture keeps a situation
 * with control sections current during each test. Further tests look at the sample minimum, the
 * logged text, a debug option and records left unread.
 */
#include "calclib/pipeline/controlsectiondetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// The records of leaving the gauge section with the working (back), standard, front and back
// channels in use (the rail-profile channel is not in the stream), and of leaving the level one.
const std::vector<std::uint32_t> GAUGE_TYPES{29, 44, 10036, 10037, 10017, 10020, 10018, 10021};
const std::vector<std::uint32_t> LEVEL_TYPES{30};

// A record and the coordinate of the frame after which it left; End for those End released.
constexpr double AT_END = -1;
using VReleased = std::pair<std::uint32_t, double>;

// Feeds the frames as a chain does; Flush must release nothing, End releases the open sections.
std::vector<VReleased> Detect(VControlSectionDetector& detector, const std::vector<VFramePtr>& frames)
{
    // No stream in these tests starts below 0, so AT_END cannot be mistaken for a frame's
    // coordinate.
    std::vector<VReleased> out;
    for (const VFramePtr& frame : frames)
    {
        // Draining after each Put ties a record to the frame that released it; draining once after
        // the loop would lose that coordinate.
        detector.Put(frame);
        for (const VOverstepPtr& overstep : TakeReady<VOverstepPtr>(detector))
            out.emplace_back(overstep->GetType(), frame->absCoord);
    }
    detector.Flush();
    EXPECT_TRUE(detector.Empty());
    detector.End();
    for (const VOverstepPtr& overstep : TakeAll<VOverstepPtr>(detector))
        out.emplace_back(overstep->GetType(), AT_END);
    return out;
}

// Gives one entry per type, in the order of the list, all at the same coordinate. An empty type
// list gives an empty result, which is how a section without records is expected.
std::vector<VReleased> Released(const std::vector<std::uint32_t>& types, double at)
{
    std::vector<VReleased> out;
    for (const std::uint32_t type : types)
        out.emplace_back(type, at);
    return out;
}

// The section left first must be passed first, because the comparison is sensitive to order.
std::vector<VReleased> Join(std::vector<VReleased> first, const std::vector<VReleased>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

VFrameStreamSpec MakeSpec(double start, double length, bool descending = false)
{
    VFrameStreamSpec spec;
    spec.start = start;
    spec.length = length;
    spec.descending = descending;
    return spec;
}

class ControlSectionDetectorTest : public testing::Test
{
protected:
    const VNormOptions options{L"ГН-617"};
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeWithControlSections())};
};

} // namespace

// A section's end coordinate already lies outside it, so riding forwards the gauge records leave
// at the end itself, 450 m. Riding backwards the start still lies inside, and the first frame
// outside is one 0.25 m step lower, 399.75 m for the gauge section. The level section is then left
// first, which swaps the arguments of Join. Data starting at 440 m still give 40 gauge samples,
// enough for the records.
TEST_F(ControlSectionDetectorTest, SectionsOfBothKindsLeaveWithTheFirstFrameOutsideOrAtEnd)
{
    using W = VSituationTestWay;
    struct VCase
    {
        const char* what;
        VFrameStreamSpec spec;
        std::vector<VReleased> expected;
    };
    const std::vector<VCase> cases{
        {"through both sections", MakeSpec(0, 1000),
         Join(Released(GAUGE_TYPES, W::GaugeSectionEnd), Released(LEVEL_TYPES, W::LevelSectionEnd))},
        {"through both backwards", MakeSpec(0, 1000, true),
         Join(Released(LEVEL_TYPES, W::LevelSectionStart - 0.25), Released(GAUGE_TYPES, W::GaugeSectionStart - 0.25))},
        {"data start inside both", MakeSpec(440, 560),
         Join(Released(GAUGE_TYPES, W::GaugeSectionEnd), Released(LEVEL_TYPES, W::LevelSectionEnd))},
        {"data end inside both", MakeSpec(0, 440),
         Join(Released(GAUGE_TYPES, AT_END), Released(LEVEL_TYPES, AT_END))},
        {"data end inside the level section only", MakeSpec(0, 470),
         Join(Released(GAUGE_TYPES, W::GaugeSectionEnd), Released(LEVEL_TYPES, AT_END))},
        {"no section", MakeSpec(600, 400), {}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VControlSectionDetector detector;
        EXPECT_EQ(Detect(detector, MakeFrameStream(c.spec).frames), c.expected);
    }
}

// Checks the sample minimum from both sides. The corrupt range includes its upper bound: with 447
// m the sound frames run from 447.25 to 449.75 m, which is 11, and with 447.25 m they start at
// 447.5 m, which is 10 and too few.
TEST_F(ControlSectionDetectorTest, MoreThanTenSoundSamplesMakeTheRecords)
{
    // Frames every 0.25 m in [400, 450): corrupt gauges up to 447 m leave 11 sound samples, up to
    // 447.25 m 10. A gauge switched off never reaches the minimum; the level is unaffected.
    struct VCase
    {
        const char* what;
        // Zero means that no channel is corrupted.
        double corruptTo;
        bool frontOff;
        std::vector<std::uint32_t> gaugeTypes;
    };
    // Switching the front gauge off removes just the pair 10017 and 10020; the other gauges keep
    // their records.
    const std::vector<VCase> cases{
        {"11 sound", 447.0, false, GAUGE_TYPES},
        {"10 sound, 190 corrupt", 447.25, false, {}},
        {"front switched off", 0, true, {29, 44, 10036, 10037, 10018, 10021}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set in each case, before the detector is made, so the result does not depend on the
        // option's default.
        const VScopedDetectOption option(L"USE_WIDTH_FRONT", c.frontOff ? L"Нет" : L"Да");
        VFrameStreamSpec spec = MakeSpec(0, 1000);
        for (const VStreamChannel channel : {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
            if (c.corruptTo > 0)
                spec.corrupt.push_back({channel, VSituationTestWay::GaugeSectionStart, c.corruptTo});
        // Declared before the detector, so it outlives it and covers the whole run.
        const VDebugLogCapture log;
        VControlSectionDetector detector;
        const std::vector<VReleased> out = Detect(detector, MakeFrameStream(spec).frames);
        // Only the three width channels are corrupted, so the level record is expected even when
        // the gauge section gives none.
        EXPECT_EQ(out, Join(Released(c.gaugeTypes, VSituationTestWay::GaugeSectionEnd),
                            Released(LEVEL_TYPES, VSituationTestWay::LevelSectionEnd)));
        // Each record is logged as "<way coordinate> <full type text> <value>/<norm>": the gauge
        // means 1520 against 1520, the deviations 0 against 2, the level mean 0 against 0.
        const std::vector<std::wstring> lines = log.Lines();
        // The leading space in each tail matters: without it "0.00/2.00" would also match a line
        // ending in "10.00/2.00".
        const auto count = [&lines](const wchar_t* tail) {
            return std::count_if(lines.begin(), lines.end(), [tail](const std::wstring& line) {
                return line.starts_with(L"12 км 4") && line.find(L" м ") != std::wstring::npos && line.ends_with(tail);
            });
        };
        // Half of the gauge types are means and half are deviations: 8 types give 4 lines of each,
        // 6 give 3, and none give 0. The cast matches the signed result of count_if.
        const auto half = static_cast<std::ptrdiff_t>(c.gaugeTypes.size() / 2);
        EXPECT_EQ(count(L" 1520.00/1520.00"), half);
        EXPECT_EQ(count(L" 0.00/2.00"), half);
        EXPECT_EQ(count(L" 0.00/0.00"), 1);
    }
}

TEST_F(ControlSectionDetectorTest, ForcedDeviationRecordInItsOwnProcess)
{
    // The level section's deviation norm is 0: its record comes only with FORCE_CONTROL_SECTION_SKO.
    ExpectWithDebugOptions("CONTROL_SECTION_SKO_HOME", "FORCE_CONTROL_SECTION_SKO = 1\n", [] {
        // The stream starts at 460 m, past the end of the gauge section, so only the level section
        // can release records: the mean 30, then the deviation 45.
        VControlSectionDetector detector;
        EXPECT_EQ(Detect(detector, MakeFrameStream(MakeSpec(460, 100)).frames),
                  Released({30, 45}, VSituationTestWay::LevelSectionEnd));
    });
}

// The stream runs past the gauge section's end at 450 m without anything being taken, so records
// are still waiting when the detector is destroyed.
TEST_F(ControlSectionDetectorTest, RecordsNobodyTookAreReportedLost)
{
    const VDebugLogCapture log;
    {
        // The inner block ends the detector's life before the log is read; the message would not
        // be there yet if the detector were still alive.
        VControlSectionDetector detector;
        for (const VFramePtr& frame : MakeFrameStream(MakeSpec(420, 100)).frames)
            detector.Put(frame);
        ASSERT_FALSE(detector.Empty());
    }
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // One message is expected for the detector as a whole, not one for each waiting record.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), L"VControlSectionDetector: Необработанные данные..."), 1);
}
