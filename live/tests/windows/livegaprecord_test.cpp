// The pairing of the two rails' gaps into the gap list's records, the records' titles and row
// cells, without a window.

#include "live/windows/livegaprecord.h"

#include "live/tests/fixtures/liverecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a record holds of the gaps it was made of.
struct VShown
{
    // Gap on the left rail in millimetres; -1 stands for no gap on that rail, while 0 is a real
    // measurement. The right one follows the same rule.
    float left;
    float right;
    double absCoord;

    // Exact comparison of floats is right here, because the pairing hands the values on without
    // arithmetic.
    bool operator==(const VShown&) const = default;
};

VShown Shown(const VLiveGapRecord& record)
{
    return {record.left, record.right, record.absCoord};
}

// Lets GoogleTest print the values when a comparison fails; it has to be in the namespace of
// VShown to be found.
std::ostream& operator<<(std::ostream& stream, const VShown& shown)
{
    return stream << "{" << shown.left << ", " << shown.right << ", " << shown.absCoord << "}";
}

} // namespace

// Each arrival finishes at most one record; the one left waiting is the pending gap.
TEST(LiveGapPairing, ArrivalsBecomeRecords)
{
    constexpr float NAN_GAP = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<VLiveZazor> arrivals;
        std::vector<VShown> records;
        std::optional<VShown> pending;
    };
    // A valid gap waits until the next valid one. If that is from the other rail and at most 1 m
    // away in either direction, both form a record at the waiting gap's place: 2000.0 and 1999.3
    // pair at 2000.0. Otherwise the waiting gap is finished alone and the new one waits in its
    // stead. Ignored gaps do neither, so a pair still forms across them.
    const Case cases[] = {
        {"left then right within a metre: one record at the left one's place",
         {MakeLiveGap(-1, 4.6f, 1000.0), MakeLiveGap(1, 3.2f, 1000.8)},
         {{4.6f, 3.2f, 1000.0}},
         std::nullopt},
        {"right then left: the right one's place",
         {MakeLiveGap(1, 3.2f, 1000.8), MakeLiveGap(-1, 4.6f, 1000.0)},
         {{4.6f, 3.2f, 1000.8}},
         std::nullopt},
        {"exactly a metre apart still pairs",
         {MakeLiveGap(-1, 4.0f, 1000.0), MakeLiveGap(1, 5.0f, 1001.0)},
         {{4.0f, 5.0f, 1000.0}},
         std::nullopt},
        {"a right gap 1.5 m on finishes the left alone and waits itself",
         {MakeLiveGap(-1, 4.6f, 1000.0), MakeLiveGap(1, 3.2f, 1001.5)},
         {{4.6f, -1.0f, 1000.0}},
         VShown{-1.0f, 3.2f, 1001.5}},
        {"two left gaps 0.5 m apart are not paired",
         {MakeLiveGap(-1, 4.0f, 1000.0), MakeLiveGap(-1, 6.0f, 1000.5)},
         {{4.0f, -1.0f, 1000.0}},
         VShown{6.0f, -1.0f, 1000.5}},
        {"two right gaps likewise",
         {MakeLiveGap(1, 2.0f, 1000.0), MakeLiveGap(1, 3.0f, 1000.2)},
         {{-1.0f, 2.0f, 1000.0}},
         VShown{-1.0f, 3.0f, 1000.2}},
        {"sides other than -1 and +1 are ignored",
         {MakeLiveGap(-1, 4.0f, 1000.0), MakeLiveGap(0, 7.0f, 1000.1), MakeLiveGap(2, 7.0f, 1000.2),
          MakeLiveGap(-2, 7.0f, 1000.3), MakeLiveGap(1, 5.0f, 1000.4)},
         {{4.0f, 5.0f, 1000.0}},
         std::nullopt},
        {"a side other than -1 and +1 alone leaves nothing waiting",
         {MakeLiveGap(3, 7.0f, 1000.0)},
         {},
         std::nullopt},
        {"a gap that is no measurement is ignored, a gap of 0 mm is one",
         {MakeLiveGap(-1, 0.0f, 1000.0), MakeLiveGap(1, -1.0f, 1000.1), MakeLiveGap(1, NAN_GAP, 1000.2),
          MakeLiveGap(1, 2.0f, 1000.3)},
         {{0.0f, 2.0f, 1000.0}},
         std::nullopt},
        {"after a pair the next gap waits afresh, even near the pair",
         {MakeLiveGap(-1, 4.0f, 1000.0), MakeLiveGap(1, 5.0f, 1000.3), MakeLiveGap(-1, 6.0f, 1000.6)},
         {{4.0f, 5.0f, 1000.0}},
         VShown{6.0f, -1.0f, 1000.6}},
        {"a gap behind the waiting one pairs as well (a ride against the count)",
         {MakeLiveGap(1, 5.0f, 2000.0), MakeLiveGap(-1, 4.0f, 1999.3), MakeLiveGap(1, 3.0f, 1990.0),
          MakeLiveGap(-1, 2.0f, 1980.0)},
         {{4.0f, 5.0f, 2000.0}, {-1.0f, 3.0f, 1990.0}},
         VShown{2.0f, -1.0f, 1980.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pairing keeps the waiting gap between calls, so each case needs a fresh one.
        VLiveGapPairing pairing;
        std::vector<VShown> records;
        for (const VLiveZazor& gap : c.arrivals)
        {
            if (const std::optional<VLiveGapRecord> finished = pairing.Add(gap))
                records.push_back(Shown(*finished));
        }
        EXPECT_EQ(records, c.records);
        // Stops the case on a mismatch, since the comparison below dereferences the pending gap.
        ASSERT_EQ(pairing.GetPending().has_value(), c.pending.has_value());
        if (c.pending)
        {
            EXPECT_EQ(Shown(*pairing.GetPending()), *c.pending);
        }
    }
}

// The record takes the counter, the way coordinate and the car's course of the gap that came
// first; the partner adds its gap only.
TEST(LiveGapPairing, TheFirstGapGivesThePlace)
{
    // Every field differs between the two gaps, so one taken from the partner by mistake would
    // show. They lie 0.5 m apart and therefore pair.
    VLiveZazor left = MakeLiveGap(-1, 4.0f, 1000.0);
    left.dpp = -2;
    left.wayCoord = VWayCoord(12, 345.6f);
    left.moveDirection = -1;
    left.carOrientation = 1;
    VLiveZazor right = MakeLiveGap(1, 5.0f, 1000.5);
    right.dpp = 77;
    right.wayCoord = VWayCoord(12, 346.1f);
    right.moveDirection = 1;
    right.carOrientation = -1;

    VLiveGapPairing pairing;
    EXPECT_FALSE(pairing.Add(left));
    const std::optional<VLiveGapRecord> record = pairing.Add(right);
    ASSERT_TRUE(record);
    // The record holds the counter as an unsigned 32-bit number: -2 becomes 4294967296 - 2.
    EXPECT_EQ(record->dpp, 4294967294u);
    EXPECT_EQ(record->wayCoord, VWayCoord(12, 345.6f));
    EXPECT_EQ(record->moveDirection, -1);
    EXPECT_EQ(record->carOrientation, 1);
}

// The restart and the end of the ride take the gap still waiting, once.
TEST(LiveGapPairing, TheWaitingGapIsTakenOnce)
{
    VLiveGapPairing pairing;
    // With nothing waiting the result is empty, so a caller may ask without checking first.
    EXPECT_FALSE(pairing.TakePending());
    pairing.Add(MakeLiveGap(1, 3.0f, 500.0));
    const std::optional<VLiveGapRecord> taken = pairing.TakePending();
    ASSERT_TRUE(taken);
    EXPECT_EQ(Shown(*taken), (VShown{-1.0f, 3.0f, 500.0}));
    EXPECT_FALSE(pairing.GetPending());
    EXPECT_FALSE(pairing.TakePending());
    // A gap after it does not pair with the one taken.
    EXPECT_FALSE(pairing.Add(MakeLiveGap(-1, 4.0f, 500.2)));

    // The gap at 500.2 is still waiting at this point, which gives Clear something to drop.
    pairing.Clear();
    EXPECT_FALSE(pairing.GetPending());
}

TEST(LiveGapRecord, TitleTruncatesTheGaps)
{
    struct Case
    {
        float left;
        float right;
        const wchar_t* title;
    };
    // The gaps lose their fraction, 3.99 becoming 3, while the metres are rounded, 345.6 becoming
    // 346. A rail without a gap is left out together with the semicolon, but a gap of 0 mm is
    // named.
    const Case cases[] = {
        {4.6f, -1.0f, L"12 км 346 м: левый 4 мм"},
        {-1.0f, 3.99f, L"12 км 346 м: правый 3 мм"},
        {4.6f, 3.99f, L"12 км 346 м: левый 4 мм; правый 3 мм"},
        {0.0f, 0.4f, L"12 км 346 м: левый 0 мм; правый 0 мм"},
        {27.0f, -1.0f, L"12 км 346 м: левый 27 мм"},
    };
    for (const Case& c : cases)
    {
        VLiveGapRecord record;
        record.left = c.left;
        record.right = c.right;
        record.wayCoord = VWayCoord(12, 345.6f);
        EXPECT_EQ(record.GetTitle(), c.title) << c.left << " " << c.right;
    }
}

// Unlike the title, the cells round the gaps: 4.6 is shown as 5 here and as 4 there. The cells are
// km, metres, left gap, right gap, distance to the previous record and counter.
TEST(LiveGapRecord, RowCellsRoundTheGapsAndTheStep)
{
    VLiveGapRecord first;
    first.left = 4.6f;
    first.wayCoord = VWayCoord(715, 340.4f);
    first.absCoord = 1000.0;
    // The largest 32-bit value; printed as a signed number it would read -1.
    first.dpp = 4294967295u;
    VLiveGapRecord second;
    second.right = 2.4f;
    second.wayCoord = VWayCoord(715, 353.0f);
    second.absCoord = 1012.6;
    second.dpp = 12;
    VLiveGapRecord backwards = second;
    // From 1000.0 back to 987.2 is 12.8 m and forward to 1012.6 is 12.6 m, so both steps are shown
    // as 13.
    backwards.absCoord = 987.2;

    using Cells = std::array<std::wstring, 6>;
    // Without a previous record the step cell stays empty, which is different from the "0" for a
    // record at the same place.
    EXPECT_EQ(GapRowTexts(first, nullptr), (Cells{L"715", L"340", L"5", L"", L"", L"4294967295"}));
    EXPECT_EQ(GapRowTexts(second, &first), (Cells{L"715", L"353", L"", L"2", L"13", L"12"}));
    // Against the kilometre count the step is still a distance.
    EXPECT_EQ(GapRowTexts(backwards, &first), (Cells{L"715", L"353", L"", L"2", L"13", L"12"}));
    EXPECT_EQ(GapRowTexts(first, &first)[4], L"0");
}
