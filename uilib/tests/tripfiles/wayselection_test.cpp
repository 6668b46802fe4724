/*
 * Checks the selection of track sections: its initial and cleared state, the order in which
 * entries are kept, access by index, copying, and editing in place. Keys flattens a selection into
 * short strings, so a test can compare contents and order in one step. Adding sorts the entries,
 * whereas replacing and removing leave the others where they stand, and the tests depend on that
 * difference.
 */
#include "uilib/tripfiles/wayselection.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// The end is put at the start of the next kilometre, so an entry at 9 km 900 m ends at 10 km 0 m.
VWaySectionEntry Entry(const std::wstring& dir, const std::wstring& way, std::int32_t km, float m)
{
    VWaySectionEntry entry;
    entry.dirCode = dir;
    entry.wayCode = way;
    entry.section.start = VWayCoord(km, m);
    entry.section.end = VWayCoord(km + 1, 0);
    return entry;
}

// Builds "dir/way/km/m" from the start of each entry. The end is left out, and metres are cut to
// whole numbers, so starts that differ by less than a metre may look the same here.
std::vector<std::wstring> Keys(const VWaySelection& selection)
{
    std::vector<std::wstring> keys;
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
    {
        const auto& entry = selection.At(i);
        keys.push_back(entry.dirCode + L"/" + entry.wayCode + L"/" + std::to_wstring(entry.section.start.km) + L"/" +
                       std::to_wstring(static_cast<int>(entry.section.start.m)));
    }
    return keys;
}

} // namespace

TEST(WaySelectionTest, NewAndClearedSelectionsHaveNoEntriesAndKindMinusOne)
{
    VWaySelection selection;
    EXPECT_EQ(selection.Count(), 0u);
    EXPECT_EQ(selection.GetKind(), -1);
    EXPECT_EQ(selection.GetName(), L"");

    selection.SetName(L"Маршрут");
    selection.SetKind(2);
    selection.Add(Entry(L"A", L"1", 1, 0));
    // Clearing drops the entries and sets the kind back to -1 but leaves the name, which the last
    // check relies on.
    selection.Clear();
    EXPECT_EQ(selection.Count(), 0u);
    EXPECT_EQ(selection.GetKind(), -1);
    EXPECT_EQ(selection.GetName(), L"Маршрут");
}

struct VOrderCase
{
    // The title also becomes part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other titles.
    const char* title;
    std::vector<VWaySectionEntry> added;
    std::vector<std::wstring> expected;
};

class WaySelectionOrderTest : public ::testing::TestWithParam<VOrderCase>
{
};

TEST_P(WaySelectionOrderTest, AddKeepsEntriesInOrder)
{
    VWaySelection selection;
    for (const auto& entry : GetParam().added)
        selection.Add(entry);
    EXPECT_EQ(Keys(selection), GetParam().expected);
}

// Direction and way codes compare as text, kilometres and metres as numbers. In the first case 9
// km 500 m comes before 10 km 0 m, although "9" would follow "10" as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaySelectionOrderTest,
    ::testing::Values(
        VOrderCase{"codes_then_km_then_metres",
                   {Entry(L"B", L"1", 1, 0), Entry(L"A", L"2", 1, 0), Entry(L"A", L"1", 10, 0), Entry(L"A", L"1", 9, 500)},
                   {L"A/1/9/500", L"A/1/10/0", L"A/2/1/0", L"B/1/1/0"}},
        VOrderCase{"metres_within_a_km", {Entry(L"A", L"1", 5, 700), Entry(L"A", L"1", 5, 100)}, {L"A/1/5/100", L"A/1/5/700"}},
        VOrderCase{"prefix_first", {Entry(L"900", L"1", 1, 0), Entry(L"90", L"1", 1, 0)}, {L"90/1/1/0", L"900/1/1/0"}},
        VOrderCase{"upper_case_before_lower_case", {Entry(L"a", L"1", 1, 0), Entry(L"B", L"1", 1, 0)}, {L"B/1/1/0", L"a/1/1/0"}},
        // A character beyond the basic plane is a surrogate pair (0xD8xx) in UTF-16 and so comes
        // before U+FF21, although its code point is greater.
        VOrderCase{"utf16_code_units", {Entry(L"\uFF21", L"1", 1, 0), Entry(L"\U0001F600", L"1", 1, 0)},
                   {L"\U0001F600/1/1/0", L"\uFF21/1/1/0"}},
        VOrderCase{"end_does_not_count", {Entry(L"A", L"1", 3, 0), Entry(L"A", L"1", 2, 0)}, {L"A/1/2/0", L"A/1/3/0"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(WaySelectionTest, AtOutsideTheEntriesThrows)
{
    VWaySelection selection;
    EXPECT_THROW(selection.At(0), std::out_of_range);
    selection.Add(Entry(L"A", L"1", 1, 0));
    EXPECT_NO_THROW(selection.At(0));
    // Count() is the first index past the end: with one entry, index 0 is valid and index 1
    // throws.
    EXPECT_THROW(selection.At(selection.Count()), std::out_of_range);
}

TEST(WaySelectionTest, CopiesAreIndependent)
{
    VWaySelection original;
    original.SetName(L"Маршрут");
    original.SetKind(1);
    original.Add(Entry(L"A", L"1", 1, 0));

    VWaySelection copy = original;
    EXPECT_EQ(copy.GetName(), L"Маршрут");
    EXPECT_EQ(copy.GetKind(), 1);
    ASSERT_EQ(copy.Count(), 1u);
    EXPECT_EQ(copy.At(0), original.At(0));

    // Changing the copy must leave the original at one entry and kind 1, so the two cannot share
    // their storage.
    copy.Add(Entry(L"B", L"1", 1, 0));
    copy.SetKind(0);
    EXPECT_EQ(original.Count(), 1u);
    EXPECT_EQ(original.GetKind(), 1);
}

TEST(WaySelectionTest, RemoveAndReplaceSectionsKeepTheOtherEntriesWhereTheyAre)
{
    VWaySelection selection;
    selection.Add(Entry(L"A", L"1", 1, 0));
    selection.Add(Entry(L"A", L"1", 2, 0));
    selection.Add(Entry(L"A", L"1", 3, 0));
    // The replacement stands first although it sorts last: no sorting until the next Add.
    selection.ReplaceSection(0, Entry(L"B", L"9", 9, 900));
    EXPECT_EQ(Keys(selection), (std::vector<std::wstring>{L"B/9/9/900", L"A/1/2/0", L"A/1/3/0"}));
    EXPECT_EQ(selection.At(0).section.end, VWayCoord(10, 0));
    selection.RemoveSection(1);
    EXPECT_EQ(Keys(selection), (std::vector<std::wstring>{L"B/9/9/900", L"A/1/3/0"}));
    EXPECT_THROW(selection.RemoveSection(2), std::out_of_range);
    EXPECT_THROW(selection.ReplaceSection(2, Entry(L"C", L"1", 1, 0)), std::out_of_range);
    // Add puts the whole selection back in order, not just the new entry: B/9/9/900 moves from the
    // first place to the last.
    selection.Add(Entry(L"A", L"1", 1, 0));
    EXPECT_EQ(Keys(selection), (std::vector<std::wstring>{L"A/1/1/0", L"A/1/3/0", L"B/9/9/900"}));
    // The higher index goes first, so that index 0 still means A/1/1/0 when it is removed. What
    // stays is the middle entry.
    selection.RemoveSection(2);
    selection.RemoveSection(0);
    EXPECT_EQ(Keys(selection), (std::vector<std::wstring>{L"A/1/3/0"}));
}
