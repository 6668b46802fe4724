/*
 * Checks the lengths looked up by a switch's mark and the coordinates a switch record derives from
 * them. The mark picks three lengths, and the record's constructor lays them out from the given
 * point according to the direction. The remaining tests fix the default field values, the accepted
 * signatures and the sharing of one length table between threads.
 */
#include "calclib/aprinfo/switchrecord.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SwitchRecord, LengthsOfKnownAndUnknownMarks)
{
    // An unlisted mark gets the lengths 2.5, 25 and 2.5. The match is exact: a trailing space or a
    // capital letter is enough to miss.
    const struct
    {
        const wchar_t* mark;
        double l1, l2, l3;
    } marks[] = {
        {L"1/5", 0.704, 13.741, 1.385},       {L"1/6", 0.737, 15.426, 1.38},   {L"1/7", 1.712, 18.98, 1.735},
        {L"1/9", 2.359, 25.185, 2.2},         {L"1/11", 2.765, 28.048, 2.55},  {L"1/11п", 2.765, 28.048, 8.83},
        {L"1/18", 3.836, 49.264, 4.428},      {L"1/18п", 3.836, 49.258, 8.72}, {L"проект 2870", 3.832, 49.258, 8.57},
        {L"1/22", 5.034, 60.446, 5.06},       {L"1/22п", 2.165, 69.91, 7.8},   {L"Дв.перекр.", 10, 27, 10},
        {L"Гл.пер.2/6", 10, 0, 10},           {L"Гл.пер.2/9", 10, 0, 10},      {L"Гл.пер.2/11", 10, 0, 10},
        // Only the exact text is known.
        {L"1/10", 2.5, 25, 2.5},              {L"1/11 ", 2.5, 25, 2.5},        {L"1/11П", 2.5, 25, 2.5},
        {L"", 2.5, 25, 2.5},
    };
    for (const auto& c : marks)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.mark));
        EXPECT_DOUBLE_EQ(GetSwitchLength(c.mark, 1), c.l1);
        EXPECT_DOUBLE_EQ(GetSwitchLength(c.mark, 2), c.l2);
        EXPECT_DOUBLE_EQ(GetSwitchLength(c.mark, 3), c.l3);
        // Part numbers 0 and 4 both give the whole length, for "1/9" 2.359 + 25.185 + 2.2 =
        // 29.744.
        EXPECT_DOUBLE_EQ(GetSwitchLength(c.mark, 0), c.l1 + c.l2 + c.l3);
        EXPECT_DOUBLE_EQ(GetSwitchLength(c.mark, 4), c.l1 + c.l2 + c.l3);
    }
}

TEST(SwitchRecord, GeometryFollowsTheMarkAndTheDirection)
{
    // With a direction, x = 1000 + dir * l2, pointEnd = 1000 - dir * l1 and frogEnd = x + dir *
    // l3. For "1/11" and dir 1 that is 1028.048, 997.235 and 1030.598. base and end are the
    // smaller and the larger of the two ends, so they swap roles when dir is -1.
    const struct
    {
        std::int32_t dir;
        const wchar_t* mark;
        double x, pointEnd, frogEnd, base, end;
    } cases[] = {
        {1, L"1/11", 1028.048, 997.235, 1030.598, 997.235, 1030.598},
        {-1, L"1/11", 971.952, 1002.765, 969.402, 969.402, 1002.765},
        {1, L"нет такой", 1025, 997.5, 1027.5, 997.5, 1027.5},
        {-1, L"нет такой", 975, 1002.5, 972.5, 972.5, 1002.5},
        // Without a direction both ends lie above the point.
        {0, L"1/11", 1000, 1002.765, 1002.55, 1002.55, 1002.765},
        {0, L"нет такой", 1000, 1002.5, 1002.5, 1002.5, 1002.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dir << " " << std::wstring(c.mark));
        const VAprinfoSwitchRecord record(c.dir, 1, 1000, L"12", c.mark, 77);
        // The constructor fills the geometry but leaves the signature at zero, a value
        // CheckSignature refuses.
        EXPECT_EQ(record.signature, 0u);
        EXPECT_EQ(record.isThere, 1);
        EXPECT_EQ(record.side, 1);
        EXPECT_EQ(record.num, L"12");
        EXPECT_EQ(record.uid, 77u);
        EXPECT_DOUBLE_EQ(record.x, c.x);
        EXPECT_DOUBLE_EQ(record.pointEnd, c.pointEnd);
        EXPECT_DOUBLE_EQ(record.frogEnd, c.frogEnd);
        EXPECT_DOUBLE_EQ(record.base, c.base);
        EXPECT_DOUBLE_EQ(record.end, c.end);
    }
}

TEST(SwitchRecord, DefaultsAndSignatures)
{
    VAprinfoSwitchRecord record;
    // A default record has all bits of uid set, unlike the 77 passed to the constructor above.
    EXPECT_EQ(record.uid, 0xFFFFFFFFu);
    EXPECT_EQ(record.isThere, 0);
    EXPECT_FALSE(record.IsPresent());
    EXPECT_EQ(record.GetSignature(), 0xABECBD20u);
    const struct
    {
        // Two values are accepted. 0xABECBD02 differs from the first only in its last byte, so the
        // whole value has to match.
        std::uint32_t signature;
        bool accepted;
    } signatures[] = {{0xABECBD20, true}, {0xABECBD0D, true}, {0xABECBD02, false}, {0, false}};
    for (const auto& c : signatures)
    {
        record.signature = c.signature;
        EXPECT_EQ(record.CheckSignature(), c.accepted) << std::hex << c.signature;
    }
}

TEST(SwitchRecord, TableIsBuiltOnceForAllThreads)
{
    // Each thread writes its own element and the vector keeps its size while they run, so no lock
    // is needed.
    std::vector<const VSwitchLengths*> found(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&found, i] { found[i] = FindSwitchLengths(L"1/9"); });
    // Joining comes before reading: it makes the threads' writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    // Equal addresses, not just equal lengths, show that all threads were given the same table
    // entry.
    for (const VSwitchLengths* lengths : found)
        EXPECT_EQ(lengths, found.front());
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(found.front(), nullptr);
    EXPECT_DOUBLE_EQ(found.front()->l2, 25.185);
}

} // namespace
