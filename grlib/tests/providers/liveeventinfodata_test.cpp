/*
 * Feeds records to the event provider through AddEvent and AddOverstep and reads them back by
 * index, so most checks depend on the order in which records were added or sorted. The first tests
 * cover ordering, the empty provider, plain events and the removal of painted records. The later
 * ones cover what an overstep turns into: its texts, its frame and whether it is important or
 * faded. Some of those answers depend on the norm document in force, which a VNormOptions object
 * sets before the provider is filled. The last test checks that a null overstep is refused.
 */
#include "grlib/providers/liveeventinfodata.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/providers/testoverstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t* const GN617 = L"ГН-617";
const wchar_t* const UTN436 = L"УТН-436/р";

}  // namespace

// The flags serve as the second sort key. The two records at x 30 are added with flags 2 and then
// 0 and must come out as 0 and then 2, so the order of adding alone would not pass.
TEST(LiveEventInfoData, SortsByXThenKind)
{
    VLiveEventInfoData data;
    data.AddEvent(30, L"a", L"", 2);
    data.AddEvent(10, L"b", L"", 1);
    data.AddEvent(30, L"c", L"", 0);
    data.Sort();
    ASSERT_EQ(data.GetCount(), 3u);
    EXPECT_EQ(data.GetX(0), 10);
    EXPECT_EQ(data.GetFlags(0), 1u);
    EXPECT_EQ(data.GetX(1), 30);
    EXPECT_EQ(data.GetFlags(1), 0u);
    EXPECT_EQ(data.GetX(2), 30);
    EXPECT_EQ(data.GetFlags(2), 2u);
    EXPECT_EQ(data.GetMinX(), 10);
    EXPECT_EQ(data.GetMaxX(), 30);
}

TEST(LiveEventInfoData, SortOfALongListKeepsTheOrderOfEqualRecords)
{
    // Beyond the length that sorts by insertion; x falls in steps so equal records lie far apart.
    VLiveEventInfoData data;
    // Record i gets x = 6 - i % 7 and flags i % 2, so records 14 apart are equal in both keys: 0
    // and 14 both have x 6 and flags 0. The unsigned subtraction cannot wrap, as i % 7 is at most
    // 6.
    const std::size_t count = 101;
    for (std::size_t i = 0; i < count; ++i)
        data.AddEvent(static_cast<double>(6 - i % 7), std::to_wstring(i), L"", i % 2);
    data.Sort();
    ASSERT_EQ(data.GetCount(), count);
    std::vector<bool> seen(count, false);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The metre text holds the number under which the record was added. From it the expected x
        // and flags are worked out again, which shows that the fields of a record move together.
        const std::size_t added = std::stoul(data.GetMetreText(i));
        seen[added] = true;
        EXPECT_EQ(data.GetX(i), static_cast<double>(6 - added % 7));
        EXPECT_EQ(data.GetFlags(i), added % 2);
        if (i == 0)
            continue;
        const std::size_t before = std::stoul(data.GetMetreText(i - 1));
        const double x = data.GetX(i);
        const double xBefore = data.GetX(i - 1);
        ASSERT_LE(xBefore, x) << i;
        if (xBefore != x)
            continue;
        ASSERT_LE(data.GetFlags(i - 1), data.GetFlags(i)) << i;
        // With both keys equal, only the order of adding is left, so the earlier number must stand
        // strictly first.
        if (data.GetFlags(i - 1) == data.GetFlags(i))
        {
            EXPECT_LT(before, added) << i;
        }
    }
    // There are as many slots as records, so a record returned twice would leave another slot
    // false. The cast matches the signed type that std::count returns.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(count));
}

TEST(LiveEventInfoData, EmptyProvider)
{
    VLiveEventInfoData data;
    EXPECT_EQ(data.GetCount(), 0u);
    // GetX answers 0 for an index that does not exist here, while the other getters by index below
    // throw.
    EXPECT_EQ(data.GetX(5), 0);
    EXPECT_THROW(data.GetLabel(5), std::out_of_range);
    EXPECT_THROW(data.GetFlags(0), std::out_of_range);
    EXPECT_THROW(data.GetSizeY(0), std::out_of_range);
    EXPECT_THROW(data.GetScoreText(0), std::out_of_range);
    EXPECT_THROW(data.SetPainted(0), std::out_of_range);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    EXPECT_TRUE(data.GetVisibleRanges(0, 1, 100, 0).empty());
}

TEST(LiveEventInfoData, PlainEvent)
{
    VLiveEventInfoData data;
    data.AddEvent(12.5, L"A", L"B", 7);
    data.AddEvent(40, L"", L"", 3);
    ASSERT_EQ(data.GetCount(), 2u);
    // The label is the metre text, a space and the type text. The space stays even when both are
    // empty, hence the single blank for the second event.
    EXPECT_EQ(data.GetLabel(0), L"A B");
    EXPECT_EQ(data.GetLabel(1), L" ");
    EXPECT_EQ(data.GetX(0), 12.5);
    EXPECT_EQ(data.GetY(0), 0);
    EXPECT_EQ(data.GetSizeX(0), 0);
    EXPECT_EQ(data.GetSizeY(0), 0);
    EXPECT_EQ(data.GetFlags(0), 7u);
    EXPECT_EQ(data.GetMetreText(0), L"A");
    EXPECT_EQ(data.GetTypeText(0), L"B");
    // A plain event has no source for these texts, so they come back empty instead of raising an
    // error.
    EXPECT_EQ(data.GetDegreeText(0), L"");
    EXPECT_EQ(data.GetValueText(0), L"");
    EXPECT_EQ(data.GetLengthText(0), L"");
    EXPECT_EQ(data.GetScoreText(0), L"");
    EXPECT_EQ(data.GetRestrictionText(0), L"");
    EXPECT_TRUE(data.IsFramed(0));
    EXPECT_FALSE(data.IsImportant(0));
    EXPECT_FALSE(data.IsFaded(0));
    EXPECT_EQ(data.GetYAt(20), DBL_MAX);
    // The window runs from x 0 to 5 and holds neither 12.5 nor 40, yet the range spans both
    // records: the window does not narrow it.
    EXPECT_EQ(data.GetVisibleRanges(0, 1, 5, 0), (std::vector<std::size_t>{0, 1}));
    data.SetPainted(1);
    data.Clear();
    EXPECT_EQ(data.GetCount(), 0u);
}

// Marks 0, 2 and 3 go, so records 1 and 4 move to indices 0 and 1. Index 0 was marked before the
// removal, so the checks of IsPainted show that a mark does not stay behind at an index for the
// record that moves there. The second call finds nothing marked and returns 0.
TEST(LiveEventInfoData, RemovingTheDrawnRecordsKeepsTheOthersInOrder)
{
    VLiveEventInfoData data;
    for (int i = 0; i < 5; ++i)
        data.AddEvent(10.0 * i, std::to_wstring(i), L"", 0);
    data.SetPainted(0);
    data.SetPainted(2);
    data.SetPainted(3);
    EXPECT_EQ(data.RemovePainted(), 3u);
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.GetMetreText(0), L"1");
    EXPECT_EQ(data.GetMetreText(1), L"4");
    EXPECT_FALSE(data.IsPainted(0));
    EXPECT_FALSE(data.IsPainted(1));
    EXPECT_EQ(data.RemovePainted(), 0u);
    EXPECT_EQ(data.GetCount(), 2u);
}

TEST(LiveEventInfoData, OverstepTextsUnderEachNormDocument)
{
    struct VCase
    {
        const wchar_t* instruction;
        bool excluded;
        const wchar_t* score;
    };
    const std::vector<VCase> cases{
        {GN617, false, L"E"},
        {GN617, true, L""},
        {UTN436, false, L"P"},
        {UTN436, true, L""},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.instruction) + (c.excluded ? " excluded" : ""));
        // Nothing below takes this object as an argument; constructing it is what puts the norm
        // document into effect, so it must come before the provider is filled.
        const VNormOptions options(c.instruction);
        VTestOverstep overstep(5);
        overstep.Extent(1200, 1210).Centre(1204.6).Degree(2).Restricted();
        if (c.excluded)
            overstep.Excluded();
        VLiveEventInfoData data;
        data.AddOverstep(overstep.Share());
        ASSERT_EQ(data.GetCount(), 1u);
        // The position is the centre of the overstep, not the start or end of its extent from 1200
        // to 1210.
        EXPECT_EQ(data.GetX(0), 1204.6);
        EXPECT_EQ(data.GetFlags(0), 1u);
        EXPECT_EQ(data.GetLabel(0), L"M T");
        EXPECT_EQ(data.GetMetreText(0), L"M");
        EXPECT_EQ(data.GetTypeText(0), L"T");
        EXPECT_EQ(data.GetDegreeText(0), L"D");
        EXPECT_EQ(data.GetValueText(0), L"V");
        EXPECT_EQ(data.GetLengthText(0), L"L");
        // The only text that varies between the cases: the document picks the letter, and
        // exclusion blanks it under both.
        EXPECT_EQ(data.GetScoreText(0), c.score);
        EXPECT_EQ(data.GetRestrictionText(0), L"R C");
    }
}

TEST(LiveEventInfoData, FramedOverstepCodes)
{
    const std::vector<std::uint32_t> framed{
        23, 24, 25, 26, 27, 28, 29, 30, 41, 42, 43, 44, 45, 53, 54, 55, 62, 63, 64, 65, 66, 67,
        68, 69, 70, 71, 72, 73, 81, 94, 97, 99, 100, 10001, 10002, 10016, 10017, 10018, 10019, 10020,
        10021, 10035, 10080};
    // Guards the list itself, so that a code dropped or added by accident in an edit is noticed.
    ASSERT_EQ(framed.size(), 43u);
    // Mostly the direct neighbours of framed codes: 22 and 31 enclose the run 23 to 30, 10000 and
    // 10003 enclose 10001 and 10002, and 101 follows 100.
    const std::vector<std::uint32_t> plain{22, 31, 10000, 10003, 1, 101};
    const VNormOptions options(GN617);
    VLiveEventInfoData data;
    for (std::uint32_t code : framed)
        data.AddOverstep(VTestOverstep(code).Share());
    for (std::uint32_t code : plain)
        data.AddOverstep(VTestOverstep(code).Share());
    ASSERT_EQ(data.GetCount(), framed.size() + plain.size());
    for (std::size_t i = 0; i < framed.size(); ++i)
        EXPECT_TRUE(data.IsFramed(i)) << framed[i];
    // The plain codes were added after the framed ones and nothing is sorted, so plain[0], code
    // 22, sits at index 43.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_FALSE(data.IsFramed(framed.size() + i)) << plain[i];
}

TEST(LiveEventInfoData, ImportantAndFadedOversteps)
{
    struct VCase
    {
        const char* what;
        VTestOverstep overstep;
        bool important617;
        bool faded617;
        bool importantOther;
        bool fadedOther;
    };
    // Without exclusion, an overstep is important under ГН-617 from degree 3, or with a
    // restriction, or close to a limit. Exclusion overrides all of these and fades it instead. The
    // last two rows make degree and severity disagree: degree 4 with severity 2 is important under
    // ГН-617 but faded elsewhere.
    const std::vector<VCase> cases{
        {"degree 1", VTestOverstep().Degree(1), false, false, false, false},
        {"degree 2", VTestOverstep().Degree(2), false, false, false, false},
        {"degree 3", VTestOverstep().Degree(3), true, false, true, false},
        {"degree 4", VTestOverstep().Degree(4), true, false, true, false},
        {"degree 0 restricting", VTestOverstep().Restricted(), true, false, true, false},
        {"degree 2 close to upper", VTestOverstep().Degree(2).CloseToUpper(), true, false, true, false},
        // Severity does not look at the unsafe limit.
        {"degree 1 close to unsafe", VTestOverstep().Degree(1).CloseToUnsafe(), true, false, false, false},
        {"excluded degree 4 restricting", VTestOverstep().Degree(4).Restricted().Excluded(), false, true, false, true},
        {"excluded degree 1", VTestOverstep().Degree(1).Excluded(), false, true, false, true},
        // Only the other documents read the severity.
        {"degree 4 of severity 2", VTestOverstep().Degree(4).Severity(2), true, false, false, true},
        {"degree 1 of severity 5", VTestOverstep().Degree(1).Severity(5), false, false, true, false},
    };
    // The third document shows that the second set of expectations is not particular to УТН-436/р.
    for (const wchar_t* instruction : {GN617, UTN436, L"ГН-515"})
    {
        const VNormOptions options(instruction);
        // The wstring makes this a comparison of text; two plain pointers would be compared by
        // address.
        const bool is617 = std::wstring(instruction) == GN617;
        VLiveEventInfoData data;
        for (const VCase& c : cases)
            data.AddOverstep(c.overstep.Share());
        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            const VCase& c = cases[i];
            SCOPED_TRACE(WStringToUtf8(instruction) + " " + c.what);
            EXPECT_EQ(data.IsImportant(i), is617 ? c.important617 : c.importantOther);
            EXPECT_EQ(data.IsFaded(i), is617 ? c.faded617 : c.fadedOther);
        }
    }
}

TEST(LiveEventInfoData, NoOverstepIsRefused)
{
    VLiveEventInfoData data;
    try
    {
        data.AddOverstep(boost::shared_ptr<VBasicOverstep>());
        ADD_FAILURE() << "added";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        // Calling rfind with position 0 tests for a prefix, so the text after the bracket is left
        // open.
        EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
    }
    // The refusal must come before anything is stored.
    EXPECT_EQ(data.GetCount(), 0u);
}
