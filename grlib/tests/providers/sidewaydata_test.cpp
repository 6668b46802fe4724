/*
 * Drives VSidewayData through declaring, showing, re-kinding and deleting side-track sections of a
 * trip. Declarations go in as track coordinates through InsertItem; results are read back through
 * the provider and, as frame numbers, straight from the data set's list. Kinds 1 and 2 are checked
 * against curve marks, straight marks and other sections, and a refused edit must leave the stored
 * list alone. Tests clear the SIDEWAYS change flag after their preparation, so that it tells
 * whether the step under test wrote something.
 */
#include "grlib/providers/sidewaydata.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/tests/providers/curvestrip.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using curvetrip::Coord;

// Compared in full with the exception's message, so a change of wording in the provider has to be
// made here too.
const wchar_t SIDEWAY_CONFLICT[] = L"Невозможно объявить участок съездом на боковой путь или неполной кривой. "
                                   L"Пересечение с кривой, меткой на прямой, съездом на боковой путь или "
                                   L"неполной кривой.";

// The curve trip with its one marked curve (plan and level marks on frames 800 to 2080) and no
// side-track sections stored.
class SidewayDataTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(false)); }

    // A copy of one list item, comparable as a whole, so that a test can check the entire list
    // with one ==.
    struct Section
    {
        std::uint64_t start;
        std::uint64_t end;
        std::int32_t kind;
        bool operator==(const Section&) const = default;
    };

    // Reads the data set and not the provider, so expected values are exact frame numbers that
    // have not been converted to coordinates.
    std::vector<Section> Sections() const
    {
        std::vector<Section> sections;
        const VSidewayList& list = dataSet->GetSideways();
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            sections.push_back({list.GetItem(i).start, list.GetItem(i).end, list.GetItem(i).kind});
        return sections;
    }

    // A section declared over frames [first, last].
    static void Declare(VSidewayData& provider, std::uint64_t first, std::uint64_t last, int kind)
    {
        // InsertItem takes a start and a signed length, so the last frame is passed as a
        // difference: frames 100 to 140 give 10 m at four frames a metre. The kind travels in the
        // last argument.
        provider.InsertItem(Coord(first), 0, Coord(last) - Coord(first), 0, L"", kind);
    }
};

TEST_F(SidewayDataTest, RefusesAnEmptyDataSet)
{
    try
    {
        // The extra parentheses keep this from being parsed as the declaration of a function.
        VSidewayData provider((boost::shared_ptr<VDataSet>()));
        FAIL() << "an empty data set was taken";
    }
    catch (const std::runtime_error& e)
    {
        // rfind with position 0 can match at the start alone, so this is a prefix test and the
        // text after the bracket stays free.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
}

TEST_F(SidewayDataTest, ShowsEachSectionAsAStretchLabelledByItsKind)
{
    VSidewayData provider(dataSet);
    EXPECT_EQ(provider.GetCount(), 0u);
    EXPECT_EQ(provider.GetMinX(), 0);
    EXPECT_EQ(provider.GetMaxX(), 0);

    const struct
    {
        int kind;
        const wchar_t* label;
    } kinds[] = {{1, L"Съезд"}, {2, L"Крив."}, {3, L"?"}, {4, L"Путь"}, {7, L""}};
    std::uint64_t first = 100;
    for (const auto& k : kinds)
    {
        // The sections are 40 frames long and 100 apart, and the last ends at 540, before the
        // curve's first mark at 800. Kinds 1 and 2 are therefore accepted.
        Declare(provider, first, first + 40, k.kind);
        first += 100;
    }
    ASSERT_EQ(provider.GetCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(provider.GetX(i), Coord(100 + 100 * i));
        EXPECT_DOUBLE_EQ(provider.GetSizeX(i), 10);
        EXPECT_EQ(provider.GetY(i), 0);
        EXPECT_EQ(provider.GetFlags(i), 0u);
        EXPECT_EQ(provider.GetLabel(i), kinds[i].label);
    }
    EXPECT_THROW(provider.GetX(5), std::out_of_range);
    EXPECT_DOUBLE_EQ(provider.GetMinX(), Coord(100));
    EXPECT_DOUBLE_EQ(provider.GetMaxX(), Coord(540));
    // The Y bounds stay an inverted range even with five sections stored, while the X bounds
    // follow the sections.
    EXPECT_EQ(provider.GetMinY(), DBL_MAX);
    EXPECT_EQ(provider.GetMaxY(), -DBL_MAX);
    EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
    // an inactive provider declares too
    provider.SetActive(false);
    // Frames 2500 to 2600 lie past the curve's last mark at 2080, so kind 1 meets nothing.
    Declare(provider, 2500, 2600, 1);
    EXPECT_EQ(provider.GetCount(), 6u);
}

struct ConflictCase
{
    const char* name;
    std::uint64_t first;
    std::uint64_t last;
    int kind;
    bool refused;
};

TEST_F(SidewayDataTest, ADeclarationOverTheMarkingIsRefusedWithItsError)
{
    // The ranges 400 to 800 and 400 to 799 pin the border: a section whose last frame is the
    // mark's own frame already touches it, one frame less does not.
    const ConflictCase cases[] = {
        {"a crossover over the curve", 1000, 1200, 1, true},
        {"an incomplete curve reaching its first mark", 400, 800, 2, true},
        {"a crossover before the curve", 400, 799, 1, false},
        {"a way section over the curve", 1000, 1200, 4, false},
        {"a crossover over a straight mark", 200, 400, 1, true},
        {"a crossover over the crossover declared", 2500, 2700, 1, true},
    };
    for (const ConflictCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case opens the trip again, because a section accepted in one case would get in the
        // way of a later one: 400 to 799 would meet 200 to 400 at frame 400.
        SetUp();
        dataSet->GetLineMarks().Assign({VLineMark{300}}, trip.frameCount);
        // The list was filled in memory and is not in the file, so it is flagged as loaded. Its
        // mark at frame 300 is what refuses the range 200 to 400.
        dataSet->SetLoaded(LINE_MARKS);
        VSidewayData provider(dataSet);
        Declare(provider, 2600, 2800, 1);
        // The section at 2600 has just set the flag; without clearing it the checks below could
        // not tell whether the case itself changed anything.
        dataSet->ClearChanged(SIDEWAYS);
        const std::vector<Section> before = Sections();
        if (!c.refused)
        {
            Declare(provider, c.first, c.last, c.kind);
            // The new section is last although it starts before the one at 2600: the list keeps
            // the order of declaration, not of position.
            EXPECT_EQ(Sections().back(), (Section{c.first, c.last, c.kind}));
            EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
            continue;
        }
        try
        {
            Declare(provider, c.first, c.last, c.kind);
            ADD_FAILURE() << "the declaration was taken";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), SIDEWAY_CONFLICT);
        }
        EXPECT_EQ(Sections(), before);
        EXPECT_FALSE(dataSet->IsChanged(SIDEWAYS));
    }
}

// Nothing but the provider loads the marking here: its checks must see what the file stores.
TEST_F(SidewayDataTest, ADeclarationIsCheckedAgainstTheStoredMarking)
{
    dataSet->GetLineMarks().Assign({VLineMark{300}}, trip.frameCount);
    dataSet->MarkChanged(LINE_MARKS);
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(trip.fileName), 1));

    VSidewayData provider(dataSet);
    // The two calls meet different stored lists: 200 to 400 holds the straight mark at 300, and
    // 1000 to 1200 lies within the curve.
    EXPECT_THROW(Declare(provider, 200, 400, 1), VException);
    EXPECT_THROW(Declare(provider, 1000, 1200, 2), VException);
    EXPECT_EQ(provider.GetCount(), 0u);
    EXPECT_FALSE(dataSet->IsChanged(SIDEWAYS));
}

TEST_F(SidewayDataTest, AStretchSelectedLeftwardsIsDeclaredForwards)
{
    VSidewayData provider(dataSet);
    // A start at frame 600 with a length of -50 m; the ends are swapped before storing, so start
    // stays below end.
    provider.InsertItem(Coord(600), 0, Coord(400) - Coord(600), 0, L"", 1);
    EXPECT_EQ(Sections(), (std::vector<Section>{{400, 600, 1}}));
    // beyond the trip's end: clamped
    provider.InsertItem(Coord(3000), 0, 1000, 0, L"", 4);
    // 1000 m past frame 3000 would be frame 7000, so the end becomes the last frame of the trip.
    EXPECT_EQ(Sections().back(), (Section{3000, trip.frameCount - 1, 4}));
}

TEST_F(SidewayDataTest, SetFlagsChangesTheKind)
{
    VSidewayData provider(dataSet);
    Declare(provider, 100, 200, 1);
    Declare(provider, 300, 400, 4);
    dataSet->ClearChanged(SIDEWAYS);
    provider.SetFlags(1, 2);
    EXPECT_EQ(provider.GetLabel(1), L"Крив.");
    EXPECT_EQ(provider.GetLabel(0), L"Съезд");
    EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
    // the kind is the value's low 32 bits
    provider.SetFlags(0, (std::uint64_t(1) << 32) | 3);
    // The value 2^32 + 3 leaves kind 3. Frames and order are untouched by a change of kind.
    EXPECT_EQ(Sections(), (std::vector<Section>{{100, 200, 3}, {300, 400, 2}}));
    EXPECT_THROW(provider.SetFlags(2, 1), std::out_of_range);
}

// A crossover or an incomplete curve over a curve breaks the trip's plan elements: a section
// may not become one where it could not be declared one.
TEST_F(SidewayDataTest, SetFlagsKeepsABlockingKindOffTheMarking)
{
    VSidewayData provider(dataSet);
    Declare(provider, 1000, 1200, 4);
    Declare(provider, 2500, 2700, 1);
    dataSet->ClearChanged(SIDEWAYS);
    // Unlike InsertItem, SetFlags does not throw on a conflict: the section keeps kind 4 and the
    // change flag stays clear.
    for (const std::uint64_t kind : {1u, 2u})
    {
        SCOPED_TRACE(kind);
        provider.SetFlags(0, kind);
        EXPECT_EQ(provider.GetLabel(0), L"Путь");
        EXPECT_FALSE(dataSet->IsChanged(SIDEWAYS));
    }
    provider.SetFlags(0, 3);
    EXPECT_EQ(provider.GetLabel(0), L"?");
    // a crossover clear of the marking becomes an incomplete curve: it does not block itself
    provider.SetFlags(1, 2);
    EXPECT_EQ(Sections(), (std::vector<Section>{{1000, 1200, 3}, {2500, 2700, 2}}));
    EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
}

TEST_F(SidewayDataTest, DeleteItemRemovesOneSectionAndNothingBeyondTheCount)
{
    VSidewayData provider(dataSet);
    Declare(provider, 100, 200, 1);
    Declare(provider, 300, 400, 4);
    Declare(provider, 500, 600, 2);
    dataSet->ClearChanged(SIDEWAYS);
    // An index equal to the count is ignored here, where SetFlags throws out_of_range for it.
    provider.DeleteItem(3);
    EXPECT_EQ(provider.GetCount(), 3u);
    EXPECT_FALSE(dataSet->IsChanged(SIDEWAYS));
    provider.DeleteItem(1);
    EXPECT_EQ(Sections(), (std::vector<Section>{{100, 200, 1}, {500, 600, 2}}));
    EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
}

TEST_F(SidewayDataTest, EditedSectionsAreSavedWithTheTrip)
{
    VSidewayData provider(dataSet);
    Declare(provider, 100, 200, 1);
    Declare(provider, 300, 400, 4);
    Declare(provider, 2500, 2600, 1);
    // The order matters: index 1 is the section at 300 now, and it becomes index 0 once the first
    // one is deleted.
    provider.SetFlags(1, 2);
    provider.DeleteItem(0);
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());

    auto reopened = boost::make_shared<VDataSet>();
    ASSERT_TRUE(reopened->Open(VFileName(trip.fileName), 1));
    VSidewayData read(reopened);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(read.GetX(0), Coord(300));
    EXPECT_EQ(read.GetLabel(0), L"Крив.");
    EXPECT_DOUBLE_EQ(read.GetX(1), Coord(2500));
    // 100 frames at four a metre.
    EXPECT_DOUBLE_EQ(read.GetSizeX(1), 25);
}

} // namespace
