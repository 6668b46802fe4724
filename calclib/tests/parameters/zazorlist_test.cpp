/*
 * Checks a list of gap records, each a frame, a value and a corrupt flag. Records come from a
 * measurement channel, where a new run of values starts a gap, or from a key/value store, which
 * the list can also write; the file tests take both forms through a data file. A damaged store is
 * refused whole, while a single bad record is logged and skipped. Lookups return positions in the
 * list, not frame numbers, and rely on the records lying in frame order. Store makes a sound
 * store, which the damage tests then spoil.
 */
#include "baselib/text/strlib.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercorrupt.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/zazorrecords.h"
#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Adds the gaps in the order given, so a test can pass frames out of order. The values stay 0
// because interpolation takes its end values from the parameter, not from the gaps.
VZazorList Gaps(std::initializer_list<std::uint64_t> frames)
{
    VZazorList list;
    for (std::uint64_t frame : frames)
        list.Add(VZazor{frame, 0.0f, false});
    return list;
}

// The fill of -1 marks frames that nothing has written, so a test can tell untouched frames from
// interpolated ones.
VParameter Parameter(std::size_t count)
{
    VParameter parameter;
    parameter.Create(count, 0, -1.0f);
    return parameter;
}
}

TEST(ZazorList, NewListIsEmptyAndNotLoaded)
{
    VZazorList list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");
    EXPECT_EQ(list.GetFrameCount(), 0u);
    EXPECT_THROW(list.GetItem(0), std::out_of_range);
    list.Add(VZazor{5, 1.5f, true});
    EXPECT_EQ(list.GetItem(0).frameIndex, 5u);
    EXPECT_THROW(list.GetItem(1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

// Frame 15 lies halfway between 1 at frame 10 and 3 at frame 20, so it gets 2. Adding the gaps in
// reverse must give the same result, and the frames outside the outermost gaps keep their -1.
TEST(ZazorList, InterpolatesInFrameOrder)
{
    for (const VZazorList& list : {Gaps({10, 20}), Gaps({20, 10})})
    {
        VParameter parameter = Parameter(30);
        parameter.GetItem(10) = 1.0f;
        parameter.GetItem(20) = 3.0f;
        list.InterpolateParameter(parameter);
        EXPECT_FLOAT_EQ(parameter.GetItem(15), 2.0f);
        EXPECT_EQ(parameter.GetItem(20), 3.0f);
        EXPECT_EQ(parameter.GetItem(9), -1.0f);
        EXPECT_EQ(parameter.GetItem(21), -1.0f);
    }
}

// A pair of gaps is filled only if the frame it starts at is sound. Frame 0 is sound, so frames 1
// to 3 are interpolated (frame 2 gets 2) and their flags cleared, although the pair ends at a
// corrupt frame.
TEST(ZazorList, CorruptFlagsOfTheParameter)
{
    VParameter parameter = Parameter(12);
    VParameterCorrupt& corrupt = *parameter.GetCorrupt();
    // All flags are set first, so that a flag cleared by the interpolation shows.
    for (std::size_t frame = 0; frame < 12; ++frame)
        corrupt.Set(frame, true);
    corrupt.Set(0, false);
    parameter.GetItem(0) = 0;
    parameter.GetItem(4) = 4;
    parameter.GetItem(8) = 8;
    Gaps({0, 4, 8}).InterpolateParameter(parameter);
    EXPECT_EQ(parameter.GetItem(2), 2.0f);
    EXPECT_FALSE(corrupt.Get(3));
    // Filling a pair does not clear the flag of its end frame. Otherwise frame 4 would turn sound
    // and the next pair would be filled from it, giving 6 at frame 6.
    EXPECT_TRUE(corrupt.Get(4));   // the pair 4-8 starts at a corrupt frame
    EXPECT_EQ(parameter.GetItem(6), -1.0f);
    EXPECT_TRUE(corrupt.Get(8));
}

// An empty flag set counts as all sound and is not grown. The pair 0-4 is filled, with 8 * 1 / 4 =
// 2 at frame 1; gap 7 lies past the five frames, and the value at frame 4 stays as it was.
TEST(ZazorList, ParameterWithoutFlagsOrShorterThanTheGaps)
{
    VParameter parameter = Parameter(5);
    parameter.GetCorrupt()->Resize(0);
    parameter.GetItem(0) = 0;
    parameter.GetItem(4) = 8;
    Gaps({0, 4, 7}).InterpolateParameter(parameter);
    EXPECT_EQ(parameter.GetItem(1), 2.0f);
    EXPECT_EQ(parameter.GetItem(4), 8.0f);
    EXPECT_EQ(parameter.GetCorrupt()->GetCount(), 0u);
}

namespace
{
class ZazorListFileTest : public VListFileTest
{
};
}

// Runs start at frames 1 (5), 4 (5 again after a break), 5 (the value changes to 7) and 7 (0 is a
// measurement). The flag set covers frames 0 to 4 only, so the gaps at 5 and 7 count as sound.
TEST_F(ZazorListFileTest, ChannelBecomesGapsAtTheStartOfEachRun)
{
    VParameter channel;
    channel.Create(8, 0, -1.0f);
    const float values[] = {-1, 5, 5, -1, 5, 7, 7, 0};
    for (std::size_t i = 0; i < 8; ++i)
        channel.GetItem(i) = values[i];
    ASSERT_TRUE(channel.Save(file, 42));
    VParameterCorrupt flags;
    flags.Resize(5);
    flags.Set(4, true);

    VZazorList list;
    ASSERT_TRUE(list.ReadBlock(file, 42, flags));
    EXPECT_EQ(list.GetFrameCount(), 8u);
    const std::uint64_t frames[] = {1, 4, 5, 7};
    const bool corrupt[] = {false, true, false, false};
    ASSERT_EQ(list.GetCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list.GetItem(i).frameIndex, frames[i]);
        EXPECT_EQ(list.GetItem(i).corrupt, corrupt[i]);
    }

    // written back in the key/value form, which replaces the channel
    ASSERT_TRUE(list.SaveBlock(file, 42));
    VMultiData store;
    ASSERT_TRUE(store.Load(file, 42));
    EXPECT_EQ(store.GetInt(L"kadrCount", 0), 8);
    EXPECT_EQ(store.GetRecCount(), 4);
    // Record 1 is the gap at frame 4, the one flagged corrupt.
    EXPECT_EQ(store.GetInt(L"1.corrupt", 0), 1);
    VZazorList again;
    // Here the flags come from the records themselves, so no flag set is passed in.
    ASSERT_TRUE(again.ReadBlockOwnFlags(file, 42));
    ASSERT_EQ(again.GetCount(), 4u);
    EXPECT_EQ(again.GetItem(2).value, 7.0f);
    EXPECT_TRUE(again.GetItem(1).corrupt);
    EXPECT_EQ(again.GetFrameCount(), 8u);
}

TEST_F(ZazorListFileTest, BadStoresAndChannelsAreRefused)
{
    VZazorList list;
    // A list that was never loaded is not written, and the status says so.
    EXPECT_FALSE(list.SaveBlock(file, 43));
    EXPECT_EQ(list.GetStatus(), L"Загрузка не производилась");

    VMultiData store;
    store.SetInt(L"kadrCount", 10);
    store.SetInt(L"0.index", 3);
    // A value below -1 makes record 0 bad. It costs only that record: record 1 still loads, with
    // one error in the log.
    store.SetDouble(L"0.value", -5);
    store.SetDouble(L"1.value", 2);
    store.SetInt(L"1.index", 9);
    store.SetRecCount(2);
    VZazorList skipped;
    {
        // The capture lives only in this block, so it sees just the errors of this load.
        const VDebugLogCapture log;
        ASSERT_TRUE(skipped.LoadKeyValue(store));
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(L"Некорректная величина зазора.", 0), 0u) << errors[0];
    }
    ASSERT_EQ(skipped.GetCount(), 1u);
    EXPECT_EQ(skipped.GetItem(0).frameIndex, 9u);
    EXPECT_TRUE(skipped.IsLoaded());
    EXPECT_EQ(skipped.GetFrameCount(), 10u);

    // The count claims far more records than the store has entries. It has to be checked against
    // the entries before anything is sized or looped by it.
    store.SetRecCount(1'000'000'000'000);
    ASSERT_TRUE(store.Save(file, 43));
    EXPECT_FALSE(list.ReadBlockOwnFlags(file, 43));
    EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
    EXPECT_FALSE(list.IsLoaded());

    WriteRaw(44, 3, 4, std::string(10, '\0'));
    EXPECT_FALSE(list.ReadBlockOwnFlags(file, 44));
    EXPECT_EQ(list.GetStatus(), L"Некорректная запись в файле");
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(ZazorValue, CheckedThroughBothWaysOfMakingAGap)
{
    // The stored value is not looked at when the case is refused.
    struct VCase
    {
        float value;
        bool refused;
        float stored;
    };
    // -1 stands for no measurement; a value that is not a number becomes it.
    const VCase cases[] = {
        {-1, false, -1}, {0, false, 0}, {12.5f, false, 12.5f}, {-1.5f, true, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, -1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        VMultiData store;
        store.SetInt(L"3.index", 7);
        store.SetDouble(L"3.value", c.value);
        store.SetInt(L"3.corrupt", 1);
        // The same gap is made directly and from record 3 of a store, whose keys carry the prefix
        // "3.", so both constructors must apply the same check.
        const std::function<VZazor()> makers[] = {[&] { return VZazor(7, c.value, true); },
                                                  [&] { return VZazor(store, 3); }};
        for (const auto& make : makers)
        {
            if (c.refused)
            {
                try
                {
                    make();
                    ADD_FAILURE() << "no error";
                }
                catch (const std::runtime_error& error)
                {
                    // Only the start of the message is compared, up to the file name, so the test
                    // does not depend on the source line that follows it.
                    EXPECT_EQ(std::string(error.what()).rfind("Некорректная величина зазора. [zazorlist.cpp:", 0), 0u)
                        << error.what();
                }
                continue;
            }
            const VZazor gap = make();
            EXPECT_EQ(gap.frameIndex, 7u);
            EXPECT_EQ(gap.value, c.stored);
            EXPECT_TRUE(gap.corrupt);
        }
    }
}

namespace
{
std::vector<std::uint64_t> Frames(const VZazorList& list)
{
    std::vector<std::uint64_t> frames;
    for (const VGapRecord& gap : GapRecords(list))
        frames.push_back(gap.frame);
    return frames;
}

// A sound store of records at these frames (value 2 mm, corrupt at odd positions) under a trip of
// the frame count.
VMultiData Store(std::initializer_list<std::uint64_t> frames, std::int64_t frameCount)
{
    // The store is written by the list itself, so its keys are the ones LoadKeyValue expects.
    // Assign does not drop frames beyond the frame count, which lets a test store a record that
    // lies off the trip.
    VZazorList list;
    std::vector<VZazor> records;
    // For frames {1, 5} the record at 1 is sound and the one at 5 corrupt.
    std::size_t i = 0;
    for (std::uint64_t frame : frames)
        records.push_back(VZazor{frame, 2.0f, i++ % 2 == 1});
    list.Assign(records, static_cast<std::uint64_t>(frameCount));
    VMultiData store;
    list.SaveKeyValue(store);
    return store;
}
}

// A gap starts where a value other than -1 differs from the frame before. In {0, 0, -1, 0} the
// break makes the second 0 a new gap at frame 3. A channel without measurements gives no records,
// yet the list counts as loaded.
TEST(ZazorList, ChannelRecordsTheFirstFrameOfEveryRunOfMeasuredValues)
{
    struct VCase
    {
        std::vector<float> values;
        std::vector<VGapRecord> records;
    };
    const VCase cases[] = {
        {{-1, -1, 3, 3, 3, -1, 5, 5, 0}, {{2, 3, false}, {6, 5, false}, {8, 0, false}}},
        {{0, 0, -1, 0}, {{0, 0, false}, {3, 0, false}}},
        {{-1, -1}, {}},
    };
    for (const VCase& c : cases)
    {
        VZazorList list;
        list.FromChannel(c.values, nullptr);
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_EQ(list.GetFrameCount(), c.values.size());
        EXPECT_EQ(GapRecords(list), c.records) << c.values.size();
    }
}

// Each gap takes the corrupt flag of its frame; frames past a shorter flag set, and every frame
// of an empty one, are sound.
TEST(ZazorList, ChannelGapsTakeTheFlagsOfTheirFrames)
{
    const std::vector<float> values = {4, -1, 6, 6, 7, -1, 8};
    VParameterCorrupt flags;
    flags.Resize(4);
    flags.Set(0, true);
    // Frame 3 lies inside the run of 6 that starts at frame 2, so its flag does not reach the gap;
    // flagging frame 2 below does.
    flags.Set(3, true);
    VZazorList list;
    list.FromChannel(values, &flags);
    EXPECT_EQ(GapRecords(list), (std::vector<VGapRecord>{{0, 4, true}, {2, 6, false}, {4, 7, false}, {6, 8, false}}));
    flags.Set(2, true);
    // Each call replaces the records of the one before, so the same list can be filled again.
    list.FromChannel(values, &flags);
    EXPECT_EQ(GapRecords(list), (std::vector<VGapRecord>{{0, 4, true}, {2, 6, true}, {4, 7, false}, {6, 8, false}}));
    const VParameterCorrupt empty;
    list.FromChannel(values, &empty);
    EXPECT_EQ(GapRecords(list), (std::vector<VGapRecord>{{0, 4, false}, {2, 6, false}, {4, 7, false}, {6, 8, false}}));
}

// Loading succeeds and takes over the frame count, but with no records the list does not count as
// loaded, unlike one filled from a channel without measurements.
TEST(ZazorList, EmptyStoreLeavesTheListNotLoaded)
{
    VZazorList list;
    ASSERT_TRUE(list.LoadKeyValue(Store({}, 40)));
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetFrameCount(), 40u);
}

TEST(ZazorList, DamagedStoresAreRefusedAndLeaveTheListAsItWas)
{
    // The store really holds two records; only the count is falsified.
    const auto withCount = [](std::int64_t count) {
        VMultiData store = Store({1, 5}, 10);
        store.SetRecCount(count);
        return store;
    };
    struct VCase
    {
        const char* what;
        VMultiData store;
    };
    const VCase cases[] = {
        {"negative count", withCount(-1)},
        {"count beyond the entries", withCount(1'000'000'000'000)},
        {"no frame count", [] {
             VMultiData store = Store({1}, 10);
             store.SetInt(L"kadrCount", -4);
             return store;
         }()},
    };
    for (const VCase& c : cases)
    {
        VZazorList list;
        // The list starts with a record and a frame count of its own, so a load that changed it
        // before finding the damage would show.
        list.Assign({VZazor{7, 1.0f, false}}, 20);
        EXPECT_FALSE(list.LoadKeyValue(c.store)) << c.what;
        EXPECT_EQ(Frames(list), std::vector<std::uint64_t>{7}) << c.what;
        EXPECT_EQ(list.GetFrameCount(), 20u) << c.what;
    }
}

// A record without its frame or with a frame off the trip is logged and skipped; the records
// around it load.
TEST(ZazorList, BadRecordsAreSkippedAndTheRestLoads)
{
    // Overwrites one key in a sound store of frames 1 and 5 on a trip of 10 frames.
    const auto with = [](const std::wstring& key, std::int64_t value) {
        VMultiData store = Store({1, 5}, 10);
        store.SetInt(key, value);
        return store;
    };
    VMultiData noIndex = Store({1, 5}, 10);
    // Record 2 has a value and a flag but no frame. The entry of record 3 lies beyond the count of
    // 3, so it is not read and adds no line to the log.
    noIndex.SetRecCount(3);
    noIndex.SetDouble(L"2.value", 1);
    noIndex.SetInt(L"2.corrupt", 0);
    noIndex.SetDouble(L"3.value", 1);
    struct VCase
    {
        VMultiData store;
        std::vector<std::uint64_t> frames;
        std::uint64_t frameCount;
        std::wstring logged;
    };
    const VCase cases[] = {
        {noIndex, {1, 5}, 10, L"Запись зазора 2 пропущена: кадр не указан."},
        {with(L"1.index", 10), {1}, 10, L"Запись зазора 1 пропущена: кадр 10 вне поездки из 10 кадров."},
        {with(L"0.index", -1), {5}, 10, L"Запись зазора 0 пропущена: кадр -1 вне поездки из 10 кадров."},
        {Store({4, 9, 17}, 12), {4, 9}, 12, L"Запись зазора 2 пропущена: кадр 17 вне поездки из 12 кадров."},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.logged));
        VZazorList list;
        // A load that succeeds must replace this record and its frame count of 20.
        list.Assign({VZazor{7, 1.0f, false}}, 20);
        const VDebugLogCapture log;
        ASSERT_TRUE(list.LoadKeyValue(c.store));
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.logged});
        EXPECT_EQ(Frames(list), c.frames);
        EXPECT_EQ(list.GetFrameCount(), c.frameCount);
        EXPECT_TRUE(list.IsLoaded());
    }
    // Frames count from 0, so 9 is the last one on a trip of 10 frames and loads, while 10 was
    // skipped above.
    VZazorList sound;
    ASSERT_TRUE(sound.LoadKeyValue(with(L"1.index", 9)));
    EXPECT_EQ(Frames(sound), (std::vector<std::uint64_t>{1, 9}));
}

// Record 0 moves from frame 1 to frame 8, behind the record at 5. Loading sorts them, and each
// flag moves with its record. The lookups by frame need this order.
TEST(ZazorList, StoredRecordsComeBackInFrameOrder)
{
    VMultiData store = Store({1, 5}, 10);
    store.SetInt(L"0.index", 8);
    VZazorList list;
    ASSERT_TRUE(list.LoadKeyValue(store));
    EXPECT_EQ(GapRecords(list), (std::vector<VGapRecord>{{5, 2, true}, {8, 2, false}}));
}

// Records that leave the trip at either end are dropped: by -10, frame 9 would land on -1, and by
// 1, frame 99 would land on 100. The extreme shifts must not overflow; 99 plus the largest
// std::int64_t does not fit that type.
TEST(ZazorList, ShiftKeepsTheRecordsThatStayOnTheTrip)
{
    struct VCase
    {
        std::int64_t n;
        std::vector<std::uint64_t> frames;
    };
    // The record at frame 10 lands on frame 0 and is kept there.
    const VCase cases[] = {
        {-10, {0, 2, 89}},
        {0, {0, 9, 10, 12, 99}},
        {1, {1, 10, 11, 13}},
        {-100, {}},
        {std::numeric_limits<std::int64_t>::max(), {}},
        {std::numeric_limits<std::int64_t>::min(), {}},
    };
    for (const VCase& c : cases)
    {
        VZazorList list;
        list.Assign({VZazor{0, 1, false}, VZazor{9, 1, false}, VZazor{10, 1, true}, VZazor{12, 1, false},
                     VZazor{99, 1, false}},
                    100);
        list.Shift(c.n, 100);
        EXPECT_EQ(Frames(list), c.frames) << c.n;
    }
    VZazorList list;
    list.Assign({VZazor{10, 1, true}, VZazor{12, 1, false}}, 100);
    list.Shift(-10, 100);
    // IsCorrupt takes a position: position 0 is now the record that came from frame 10, still with
    // its flag.
    EXPECT_TRUE(list.IsCorrupt(0));
    EXPECT_FALSE(list.IsCorrupt(1));
}

// Of the two gaps at frame 20 the first, position 1, is found. A frame between gaps gives -1, not
// its neighbour, and so does an empty list.
TEST(ZazorList, FindFrameGivesTheFirstGapAtExactlyTheFrame)
{
    VZazorList list;
    list.Assign({VZazor{10, 1, false}, VZazor{20, 1, true}, VZazor{20, 2, false}, VZazor{30, 1, true}}, 100);
    const std::pair<std::uint64_t, std::int64_t> cases[] = {{0, -1}, {10, 0}, {11, -1}, {20, 1},
                                                              {29, -1}, {30, 3}, {31, -1}, {UINT64_MAX, -1}};
    for (const auto& [frame, position] : cases)
        EXPECT_EQ(list.FindFrame(frame), position) << frame;
    EXPECT_EQ(VZazorList().FindFrame(0), -1);
}

TEST(ZazorList, RangesAndFlagsAtTheirBounds)
{
    VZazorList list;
    list.Assign({VZazor{10, 1, false}, VZazor{20, 1, true}, VZazor{20, 2, false}, VZazor{30, 1, true}}, 100);
    using VRange = std::pair<std::size_t, std::size_t>;
    struct VCase
    {
        std::uint64_t a;
        std::uint64_t b;
        VRange range;
        bool corrupt;
        bool valid;
    };
    const VCase cases[] = {
        {0, 9, {0, 0}, false, false},  {0, 10, {0, 1}, false, true},  {10, 10, {0, 1}, false, true},
        {11, 19, {1, 1}, false, false}, {20, 20, {1, 3}, true, true}, {21, 30, {3, 4}, true, false},
        {30, 99, {3, 4}, true, false},  {31, 99, {4, 4}, false, false}, {30, 10, {3, 3}, false, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        EXPECT_EQ(list.FindRange(c.a, c.b), c.range);
        EXPECT_EQ(list.HasCorruptIn(c.a, c.b), c.corrupt);
        EXPECT_EQ(list.HasValidIn(c.a, c.b), c.valid);
    }

    EXPECT_TRUE(list.IsCorrupt(1));
    // Position 4 is one past the last record: reading it gives false, and setting it below changes
    // nothing.
    EXPECT_FALSE(list.IsCorrupt(4));
    list.SetCorrupt(1, false);
    list.SetCorrupt(4, true);
    EXPECT_FALSE(list.IsCorrupt(1));
    EXPECT_EQ(list.GetCount(), 4u);
}

// Gaps move by coordinate. Source frame 5 lies at 105, which is frame 2 of the own trip, and frame
// 8 at 108 is its last frame, 5. Frame 1 lies at 101, before the own trip starts at 103, and is
// dropped. Values and flags are kept, and the frame count becomes that of the own trip.
TEST(ZazorList, TranslatedToTheFramesOfAnotherTrip)
{
    VTemplateParameter<double> other;
    other.Create(10, 0, 0.0);
    VTemplateParameter<double> own;
    own.Create(6, 0, 0.0);
    for (std::size_t i = 0; i < 10; ++i)
        other.GetItem(i) = 100 + double(i);
    for (std::size_t i = 0; i < 6; ++i)
        own.GetItem(i) = 103 + double(i);
    VZazorList source;
    source.Assign({VZazor{1, 4, false}, VZazor{5, 6, true}, VZazor{8, 7, false}}, 10);
    VZazorList list;
    ASSERT_TRUE(list.Translate(source, other, own));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");
    EXPECT_EQ(list.GetFrameCount(), 6u);
    EXPECT_EQ(GapRecords(list), (std::vector<VGapRecord>{{2, 6, true}, {5, 7, false}}));
}
