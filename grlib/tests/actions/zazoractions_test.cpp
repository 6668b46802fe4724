/*
 * Tests three actions on the gap lists of a trip: shifting a list by a typed distance, phasing a
 * list with the joint-bar marks, and filling one group of channels from another. The fixture gives
 * the trip, a scene with the pointer on the top graph and a fake input dialog. A test prepares the
 * lists in the data set, runs an action, and reads back the gaps, the changed flags and the
 * history, and for phasing the debug log. Since the data set is shared by the cases of a test,
 * lists are reloaded between them.
 */
#include "grlib/actions/zazoractions.h"

#include "calclib/lists/opmark.h"
#include "calclib/lists/picturelist.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/zazorrecords.h"
#include "grlib/tests/actions/parametertrip.h"
#include "grlib/tests/actions/viewscene.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The parameter trip (1200 frames 0.25 m apart, gaps at frames 100, 200, 300 and 400 of the left
// gap lists) with the graph of the top axes under the pointer.
class ZazorActionsTest : public VParameterActionTest
{
protected:
    void SetUp() override
    {
        VParameterActionTest::SetUp();
        // The actions are enabled on the graph under the pointer, so without this step those bound
        // to the top axes would be disabled.
        scene.PointAtTop();
    }

    // The list from the file, or for a right list, which the file lacks, the left list's gaps.
    void LoadGaps(std::int32_t code)
    {
        // A previous case may have moved the gaps and marked the list changed. Unloading and
        // clearing the mark makes the case start from the gaps of the file and lets IsChanged
        // speak for this case alone.
        dataSet->Unload(code);
        dataSet->ClearChanged(code);
        if (dataSet->Load(code))
            return;
        std::vector<VZazor> gaps;
        for (const std::size_t frame : GAP_FRAMES)
            gaps.emplace_back(frame, 8.0f, false);
        dataSet->GetZazorList(code).Assign(gaps, dataSet->GetFrameCount());
        // Load has failed at this point, so the list counts as loaded only through this call; the
        // actions ask for that before they are enabled.
        dataSet->SetLoaded(code);
    }

    std::vector<std::uint64_t> GapFrames(std::int32_t code)
    {
        std::vector<std::uint64_t> frames;
        for (const VGapRecord& gap : GapRecords(dataSet->GetZazorList(code)))
            frames.push_back(gap.frame);
        return frames;
    }

    // Operator marks at the frames with the joint-bar flag of the left (13) or right (14) rail.
    void SetBarMarks(const std::vector<std::uint64_t>& left, const std::vector<std::uint64_t>& right)
    {
        std::vector<VOpMark> marks;
        // The flag number is the index set in the mark's flags: 13 for frames of the first
        // argument, 14 for those of the second. A frame given in both would produce two marks.
        for (const auto& [frames, flag] : {std::pair{left, 13}, std::pair{right, 14}})
            for (const std::uint64_t frame : frames)
            {
                VOpMark mark;
                mark.frameIndex = frame;
                mark.flags[static_cast<std::size_t>(flag)] = true;
                marks.push_back(mark);
            }
        // The marks were collected rail by rail, and the case tables do not keep the frames in
        // order either: 404 is followed by 110 in one of them. They are sorted by frame before
        // they go into the list.
        std::sort(marks.begin(), marks.end(),
                  [](const VOpMark& a, const VOpMark& b) { return a.frameIndex < b.frameIndex; });
        dataSet->GetOpMarks().Assign(marks, dataSet->GetFrameCount());
        // Two empty arguments still leave a loaded list, one without marks. That differs from
        // marks that were not loaded, which disable phasing.
        dataSet->SetLoaded(OP_MARKS);
    }

    // Meant for the two PPR lists: any code but PPR_ZAZOR_LEFT gets the title of the right one.
    static std::wstring Title(std::int32_t code)
    {
        return code == PPR_ZAZOR_LEFT ? L"Зазор левый (ППР)" : L"Зазор правый (ППР)";
    }

    VViewScene scene;
    std::shared_ptr<VFakeInputDialog> dialog = std::make_shared<VFakeInputDialog>();
};

} // namespace

TEST_F(ZazorActionsTest, ShiftMovesEveryGapByWholeFramesAndDropsThoseLeavingTheTrip)
{
    struct Case
    {
        std::int32_t code;
        const wchar_t* typed;
        std::int64_t frames;
        std::vector<std::uint64_t> gaps;
        const wchar_t* history;
    };
    // Frames are 0.25 m apart, so 0.5 m gives 2 frames and -25 m gives -100. Point and comma are
    // both accepted as the decimal sign. The history shows the distance as typed, with two
    // decimals, and not the rounded one: 0.125 m appears as 0.12 although the gaps move by a whole
    // frame, 0.25 m.
    const Case cases[] = {
        {ZAZOR_LEFT, L"0.5", 2, {102, 202, 302, 402}, L"Сдвиг параметра \"Зазор левый\" на 0.50 м"},
        {MAG_ZAZOR_LEFT, L"0,5", 2, {102, 202, 302, 402},
         L"Сдвиг параметра \"Зазор левый (Магнитный датчик)\" на 0.50 м"},
        {RAIL_LEN_LEFT, L"-0.5", -2, {98, 198, 298, 398}, L"Сдвиг параметра \"Длина рельса (левая нить)\" на -0.50 м"},
        // Frame 100 lands on frame 0 and stays, one more frame takes it off the trip.
        {ZAZOR_LEFT, L"-25", -100, {0, 100, 200, 300}, L"Сдвиг параметра \"Зазор левый\" на -25.00 м"},
        {ZAZOR_LEFT, L"-25.25", -101, {99, 199, 299}, L"Сдвиг параметра \"Зазор левый\" на -25.25 м"},
        // Frame 400 lands on 1199, the last frame; 1200 is past the trip.
        {ZAZOR_LEFT, L"199.75", 799, {899, 999, 1099, 1199}, L"Сдвиг параметра \"Зазор левый\" на 199.75 м"},
        {ZAZOR_LEFT, L"200", 800, {900, 1000, 1100}, L"Сдвиг параметра \"Зазор левый\" на 200.00 м"},
        // Halves round away from zero: 0.125 m is half a frame.
        {ZAZOR_LEFT, L"0.125", 1, {101, 201, 301, 401}, L"Сдвиг параметра \"Зазор левый\" на 0.12 м"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.typed));
        // ZAZOR_LEFT occurs in several rows, so it is read again from the file each time;
        // otherwise the shifts would add up.
        dataSet->Unload(c.code);
        dataSet->ClearChanged(c.code);
        ASSERT_TRUE(dataSet->Load(c.code));
        dialog->answer = c.typed;
        VShiftZazorAction action(scene.top, dataSet, c.code, L"Сдвинуть зазоры", dialog);
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        // The dialog is shared by the cases and keeps its questions, so the latest one is the
        // question of this case.
        EXPECT_EQ(dialog->asked.back().message, L"Сдвинуть зазоры");
        EXPECT_EQ(dialog->asked.back().defaultValue, L"0");
        EXPECT_EQ(action.GetShift(), c.frames);
        EXPECT_EQ(GapFrames(c.code), c.gaps);
        EXPECT_TRUE(dataSet->IsChanged(c.code));
        EXPECT_EQ(LastHistoryText(), c.history);
    }
}

// Nothing moves, nothing is marked changed and no history is written.
TEST_F(ZazorActionsTest, ShiftThatDoesNotHappenChangesNothing)
{
    struct Case
    {
        const char* name;
        std::int32_t code;
        std::optional<std::wstring> typed;
        bool withDialog;
        const char* error;
    };
    // A null error means that Execute must return without an exception: this holds for a cancelled
    // dialog, no dialog at all and a distance below half a frame, as 0.124 / 0.25 = 0.496 rounds
    // to 0. A text must be a finite number as a whole, so "0.5 м" is refused. The PPR and RA lists
    // refuse the shift although the number typed is good.
    const Case cases[] = {
        {"cancelled", ZAZOR_LEFT, std::nullopt, true, nullptr},
        {"no dialog", ZAZOR_LEFT, L"0.5", false, nullptr},
        {"rounds to 0 frames", ZAZOR_LEFT, L"0.124", true, nullptr},
        {"not a number", ZAZOR_LEFT, L"abc", true, "bad_lexical_cast"},
        {"a number and more", ZAZOR_LEFT, L"0.5 м", true, "bad_lexical_cast"},
        {"infinite", ZAZOR_LEFT, L"inf", true, "bad_lexical_cast"},
        {"rail-profile gaps, left", PPR_ZAZOR_LEFT, L"0.5", true, "Операция сдвига не поддерживается для такого типа данных. ["},
        {"rail-profile gaps, right", PPR_ZAZOR_RIGHT, L"0.5", true, "Операция сдвига не поддерживается для такого типа данных. ["},
        {"Радиоавионика gaps, left", RA_ZAZOR_LEFT, L"0.5", true, "Операция сдвига не поддерживается для такого типа данных. ["},
        {"Радиоавионика gaps, right", RA_ZAZOR_RIGHT, L"0.5", true, "Операция сдвига не поддерживается для такого типа данных. ["},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadGaps(c.code);
        // Taken after LoadGaps, so that the comparison below covers what the action did and not
        // the loading.
        const std::vector<std::uint64_t> before = GapFrames(c.code);
        const std::size_t history = dataSet->GetHistory().GetCount();
        dialog->answer = c.typed;
        VShiftZazorAction action(scene.top, dataSet, c.code, L"Сдвинуть зазоры", c.withDialog ? dialog : nullptr);
        std::string error;
        try
        {
            action.Execute();
        }
        catch (const boost::bad_lexical_cast&)
        {
            // boost::bad_lexical_cast derives from std::bad_cast and not from std::runtime_error,
            // so it needs its own handler; a fixed word is stored to keep the check independent of
            // the library's wording.
            error = "bad_lexical_cast";
        }
        catch (const std::runtime_error& failure)
        {
            error = failure.what();
        }
        if (c.error)
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        else
            EXPECT_EQ(error, "");
        EXPECT_EQ(GapFrames(c.code), before);
        EXPECT_FALSE(dataSet->IsChanged(c.code));
        EXPECT_EQ(dataSet->GetHistory().GetCount(), history);
    }
}

TEST_F(ZazorActionsTest, ActionsAreOfferedOnlyOnTheirActiveGraph)
{
    ASSERT_TRUE(dataSet->Load(PPR_ZAZOR_LEFT));
    ASSERT_TRUE(dataSet->Load(ZAZOR_LEFT));
    const VShiftZazorAction shiftLoaded(scene.top, dataSet, ZAZOR_LEFT, L"", dialog);
    // The graph is active here as well; what disables this action is that ZAZOR_RIGHT has not been
    // loaded.
    const VShiftZazorAction shiftNotLoaded(scene.top, dataSet, ZAZOR_RIGHT, L"", dialog);
    const VShiftZazorAction shiftOther(scene.bottom, dataSet, ZAZOR_LEFT, L"", dialog);
    // Here the gaps are loaded but the operator marks are not. The same action is enabled further
    // down, once SetBarMarks has supplied a list, even an empty one.
    const VSyncZazorPPRAction syncWithoutMarks(scene.top, dataSet, PPR_ZAZOR_LEFT, L"");
    const VCopyZazorAction copy(scene.top, dataSet, L"");
    const VCopyZazorAction copyOther(scene.bottom, dataSet, L"");
    EXPECT_TRUE(shiftLoaded.IsEnabled());
    EXPECT_FALSE(shiftNotLoaded.IsEnabled());
    EXPECT_FALSE(shiftOther.IsEnabled());
    EXPECT_FALSE(syncWithoutMarks.IsEnabled());
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_FALSE(copyOther.IsEnabled());

    SetBarMarks({}, {});
    LoadGaps(PPR_ZAZOR_RIGHT);
    EXPECT_TRUE(VSyncZazorPPRAction(scene.top, dataSet, PPR_ZAZOR_LEFT, L"").IsEnabled());
    EXPECT_TRUE(VSyncZazorPPRAction(scene.top, dataSet, PPR_ZAZOR_RIGHT, L"").IsEnabled());
    // Phasing is for the PPR lists: ZAZOR_LEFT is loaded and its graph active, yet the action is
    // not enabled for it.
    EXPECT_FALSE(VSyncZazorPPRAction(scene.top, dataSet, ZAZOR_LEFT, L"").IsEnabled());
    EXPECT_FALSE(VSyncZazorPPRAction(scene.top, dataSet, MAG_ZAZOR_LEFT, L"").IsEnabled());
    EXPECT_FALSE(VSyncZazorPPRAction(scene.bottom, dataSet, PPR_ZAZOR_LEFT, L"").IsEnabled());

    // The actions take a weak pointer to the axes. These axes are destroyed at the end of the
    // block, and an action left with the expired pointer must be disabled instead of using it.
    std::weak_ptr<VAxes> gone;
    {
        auto axes = std::make_shared<VAxes>(scene.topArea, scene.drawing.GetDevice());
        gone = axes;
    }
    EXPECT_FALSE(VShiftZazorAction(gone, dataSet, ZAZOR_LEFT, L"", dialog).IsEnabled());
    EXPECT_FALSE(VCopyZazorAction(gone, dataSet, L"").IsEnabled());
    // The axes may go away, but the data set is required: the three constructors throw when it is
    // null.
    EXPECT_THROW(VCopyZazorAction(scene.top, nullptr, L""), std::runtime_error);
    EXPECT_THROW(VSyncZazorPPRAction(scene.top, nullptr, PPR_ZAZOR_LEFT, L""), std::runtime_error);
    EXPECT_THROW(VShiftZazorAction(scene.top, nullptr, ZAZOR_LEFT, L"", dialog), std::runtime_error);
}

TEST_F(ZazorActionsTest, PhasingAppliesTheShiftWithMostJointBarsOfTheListsRail)
{
    struct Case
    {
        const char* name;
        std::int32_t code;
        std::vector<std::uint64_t> left;
        std::vector<std::uint64_t> right;
        int shift;
        std::wstring shiftText;
    };
    // The gaps lie at 100, 200, 300 and 400. In the second row bars 95 and 195 speak for -5 and
    // bars 304 and 404 for +4, two each, and the tie goes to -5. The third row adds three bars at
    // +10, which win. In the fourth the right rail has four bars at +7, but the left list follows
    // its single left bar at 98, so -2. In the sixth the nearest distances are 60, 70 and 80
    // frames, past the limit of 50, and nothing moves.
    const Case cases[] = {
        {"every gap 3 frames before its bar", PPR_ZAZOR_LEFT, {103, 203, 303, 403}, {}, 3, L"3 кадра"},
        {"two and two: the more negative wins", PPR_ZAZOR_LEFT, {95, 195, 304, 404}, {}, -5, L"-5 кадров"},
        {"three beat two", PPR_ZAZOR_LEFT, {95, 195, 304, 404, 110, 210, 310}, {}, 10, L"10 кадров"},
        {"the other rail's bars do not count", PPR_ZAZOR_LEFT, {98}, {107, 207, 307, 407}, -2, L"-2 кадра"},
        {"the right list counts the right bars", PPR_ZAZOR_RIGHT, {98}, {107, 207, 307, 407}, 7, L"7 кадров"},
        {"bars beyond 50 frames", PPR_ZAZOR_LEFT, {460, 470, 20}, {}, 0, L"0 кадров"},
        {"no bars", PPR_ZAZOR_LEFT, {}, {}, 0, L"0 кадров"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadGaps(c.code);
        const std::vector<std::uint64_t> before = GapFrames(c.code);
        SetBarMarks(c.left, c.right);
        const std::size_t history = dataSet->GetHistory().GetCount();
        VSyncZazorPPRAction action(scene.top, dataSet, c.code, L"Фазировать");
        ASSERT_TRUE(action.IsEnabled());
        // The same sentence is expected in the debug log and, when the gaps moved, in the history.
        // The word for frames changes with the number, which is why the table holds it ready-made.
        const std::wstring text = L"Фазировка зазоров ППР и накладок (" + Title(c.code) +
                                  L"). Сдвиг на " + c.shiftText + L".";
        {
            // The capture ends with this block, before the second one below starts, so each sees
            // the lines of its own run.
            const VDebugLogCapture log;
            action.Execute();
            EXPECT_EQ(log.Lines(), std::vector<std::wstring>{text});
        }
        std::vector<std::uint64_t> expected;
        // The frame is unsigned and the shift may be negative. The sum wraps modulo 2^64 and comes
        // out right as long as the result is not below 0: 100 and -5 give 95.
        for (const std::uint64_t frame : before)
            expected.push_back(frame + c.shift);
        EXPECT_EQ(GapFrames(c.code), expected);
        // A shift of 0 is still logged, but it neither marks the list changed nor adds a history
        // entry.
        EXPECT_EQ(dataSet->IsChanged(c.code), c.shift != 0);
        EXPECT_EQ(dataSet->GetHistory().GetCount(), history + (c.shift != 0 ? 1 : 0));
        if (c.shift != 0)
        {
            EXPECT_EQ(LastHistoryText(), text);
        }

        // The list is in phase now.
        const VDebugLogCapture again;
        action.Execute();
        EXPECT_EQ(again.Lines().back(), L"Фазировка зазоров ППР и накладок (" + Title(c.code) +
                                            L"). Сдвиг на 0 кадров.");
        EXPECT_EQ(GapFrames(c.code), expected);
    }
}

TEST_F(ZazorActionsTest, PhasingDropsGapsThatLeaveTheTrip)
{
    ASSERT_TRUE(dataSet->Load(PPR_ZAZOR_LEFT));
    // Bars 30 and 70 both lie 10 frames before the gaps 40 and 80, so the shift is -10. The gap at
    // frame 3 would land on -7, before the trip, and is dropped, while the other two end exactly
    // on their bars.
    std::vector<VZazor> gaps{{3, 8, false}, {40, 8, false}, {80, 8, false}};
    dataSet->GetZazorList(PPR_ZAZOR_LEFT).Assign(gaps, dataSet->GetFrameCount());
    SetBarMarks({30, 70}, {});
    VSyncZazorPPRAction(scene.top, dataSet, PPR_ZAZOR_LEFT, L"").Execute();
    EXPECT_EQ(GapFrames(PPR_ZAZOR_LEFT), (std::vector<std::uint64_t>{30, 70}));
}

namespace {

// The bytes are short texts and not a real image. That is enough here, because the tests identify
// pictures by their frame index.
VPicture Picture(std::int32_t frame, const std::string& bytes)
{
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", frame, 1000 + frame,
                VSyntheticHeader::DefaultStart(), 1);
    return picture;
}

// Keeps the order of the list, so a comparison checks the order of the pictures as well as which
// ones are there.
std::vector<std::int32_t> PictureFrames(const VPictureList& pictures)
{
    std::vector<std::int32_t> frames;
    for (std::size_t i = 0; i < pictures.GetCount(); ++i)
        frames.push_back(pictures.GetItem(i).frameIndex);
    return frames;
}

// Keys under which the specification of a synthetic trip takes its picture blocks, the standard
// pictures and the RA ones.
constexpr std::uint32_t PICTURES_BLOCK = 228;
constexpr std::uint32_t RA_PICTURES_BLOCK = 299;

} // namespace

TEST_F(ZazorActionsTest, FillingTheRadioavionikaChannelsCopiesTheStandardOnesLessOne)
{
    VSyntheticTripSpec spec = ParameterSpec();
    spec.codes.push_back(TEMP_LEFT);
    spec.codes.push_back(TEMP_RIGHT);
    // The trip has frames 0 to 1199. The pictures at -1 and 1200 lie just outside it and must not
    // be copied, while 10 and 1199, the last frame, must be.
    spec.pictureBlocks[PICTURES_BLOCK] = {Picture(-1, "before"), Picture(10, "first"), Picture(1199, "last"),
                                          Picture(1200, "past the end")};
    spec.pictureBlocks[RA_PICTURES_BLOCK] = {Picture(500, "old")};
    // The trip of the fixture's set-up lacks these pictures. Opening the new one comes before the
    // gaps are assigned and the history is counted, so that both belong to the trip under test.
    Open(spec);
    ASSERT_TRUE(dataSet->Load(ZAZOR_LEFT));
    // Chosen for the subtraction of 1: 8 gives 7, 0.5 goes below zero to -0.5, and 0 reaches -1.
    // One gap has its flag set, to show that the flag is copied with the value.
    std::vector<VZazor> gaps{{10, 8, false}, {20, 0.5f, true}, {30, 0, false}};
    dataSet->GetZazorList(ZAZOR_LEFT).Assign(gaps, dataSet->GetFrameCount());
    const std::size_t history = dataSet->GetHistory().GetCount();

    VCopyZazorAction(scene.top, dataSet, L"Заполнить каналы Радиоавионики").Execute();

    // A gap of 0 mm less 1 is -1, the least a gap record holds.
    EXPECT_EQ(GapRecords(dataSet->GetZazorList(RA_ZAZOR_LEFT)),
              (std::vector<VGapRecord>{{10, 7, false}, {20, -0.5f, true}, {30, -1, false}}));
    for (const auto& [standard, radio] : {std::pair{TEMP_LEFT, RA_TEMP_LEFT}, std::pair{TEMP_RIGHT, RA_TEMP_RIGHT}})
    {
        SCOPED_TRACE(radio);
        ASSERT_TRUE(dataSet->IsLoaded(radio));
        const VParameter& from = dataSet->GetParameter(standard);
        const VParameter& to = dataSet->GetParameter(radio);
        ASSERT_EQ(to.GetCount(), from.GetCount());
        ASSERT_GT(from.GetCount(), 0u);
        // The frames that differ are counted and checked once, so a wrong copy gives one failure
        // instead of one per frame. The check above that the source is not empty keeps the count
        // of 0 from passing without a comparison.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < from.GetCount(); ++i)
            differing += to.GetItem(i) != from.GetItem(i) - 1;
        EXPECT_EQ(differing, 0u);
        EXPECT_TRUE(dataSet->IsChanged(radio));
    }
    // The old picture at frame 500 is gone: the copied pictures replace the list and are not added
    // to it.
    EXPECT_EQ(PictureFrames(dataSet->GetPictureList(RA_PICTURES)), (std::vector<std::int32_t>{10, 1199}));
    EXPECT_TRUE(dataSet->IsChanged(RA_ZAZOR_LEFT));
    EXPECT_TRUE(dataSet->IsChanged(RA_PICTURES));
    EXPECT_FALSE(dataSet->IsChanged(ZAZOR_LEFT));
    // Unlike a shift or a phasing that moves gaps, filling the channels writes no history entry,
    // though it marks the target lists changed.
    EXPECT_EQ(dataSet->GetHistory().GetCount(), history);
}

TEST_F(ZazorActionsTest, WithoutStandardPicturesTheRadioavionikaPicturesStay)
{
    VSyntheticTripSpec spec = ParameterSpec();
    spec.pictureBlocks[RA_PICTURES_BLOCK] = {Picture(500, "old"), Picture(600, "older")};
    Open(spec);
    VCopyZazorAction(scene.top, dataSet, L"Заполнить каналы Радиоавионики").Execute();
    // With no pictures to copy the target list is kept as it was and not emptied, so both old
    // pictures remain.
    EXPECT_EQ(PictureFrames(dataSet->GetPictureList(RA_PICTURES)), (std::vector<std::int32_t>{500, 600}));
    EXPECT_FALSE(dataSet->IsChanged(RA_PICTURES));
    // The trip has no right gaps: the Радиоавионика ones are left alone.
    EXPECT_FALSE(dataSet->IsChanged(RA_ZAZOR_RIGHT));
    // The lists are filled independently: the left gaps are copied although pictures and right
    // gaps are missing.
    EXPECT_EQ(GapFrames(RA_ZAZOR_LEFT), (std::vector<std::uint64_t>{100, 200, 300, 400}));
    EXPECT_EQ(GapRecords(dataSet->GetZazorList(RA_ZAZOR_LEFT)).front().value, 7);
}
