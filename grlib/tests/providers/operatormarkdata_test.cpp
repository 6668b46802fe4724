/*
 * Checks two providers that present the operator marks of a trip as labelled points.
 * VOperatorMarkData reads the marks from the data set at each call and can place them on the curve
 * of a parameter, while VMarkData copies the marks chosen by a mask when it is built. The fixture
 * writes four marks into a synthetic trip and opens it, and the tests compare positions, labels
 * and bounds with the frames of that trip. The last test covers the refusal of a null data set,
 * also by the sleeper and profile mark providers.
 */
#include "grlib/providers/operatormarkdata.h"

#include "baselib/core/exception.h"
#include "baselib/helpers/opmarkflags.h"
#include "calclib/lists/opmark.h"
#include "grlib/providers/markdata.h"
#include "grlib/providers/profilemarkdata.h"
#include "grlib/providers/spalamarkerdata.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t OPERATOR_MARKS_BLOCK = 21;

// The stored word of a mark of these objects (flag numbers of VOpMark).
std::uint32_t FileWord(std::initializer_list<std::size_t> flags)
{
    // The flags are set by number and packed by VOpMarkFlags itself, so the cases below need not
    // know the bit layout of the stored word.
    VOpMarkFlags packed;
    for (std::size_t flag : flags)
        packed.Set(flag, true);
    return packed.ToFileWord();
}

class OperatorMarkDataTest : public VTripDataSetTest
{
protected:
    // Marks at +10 m (bridge, left point rail), +20 m (picket, km post), +30 m (flag 0 only) and
    // +40 m (right point rail and left joint bar of the rail-profile unit, flags 12 and 13).
    void OpenWithMarks()
    {
        // The marks must be in the specification before Open, which builds the trip from it.
        VSyntheticTripSpec spec = Spec();
        const double start = spec.startCoordinate;
        spec.listItems[OPERATOR_MARKS_BLOCK] = {{start + 10, FileWord({1, 7})},
                                                {start + 20, FileWord({5, 6})},
                                                {start + 30, FileWord({0})},
                                                {start + 40, FileWord({12, 13})}};
        Open(spec);
    }

    // Goes through the nearest frame found by FrameAt and back to its coordinate, because a mark
    // reads the coordinate of a frame and not the exact metre given. This lets the tests compare X
    // for equality.
    double At(double metres) const { return trip.CoordinateOf(trip.FrameAt(trip.startCoordinate + metres)); }
};

TEST_F(OperatorMarkDataTest, MarksAreLabelledWithTheShortTextsOfTheirObjects)
{
    OpenWithMarks();
    // With 0 as the Y code the marks lie on no parameter and read Y 0.
    const VOperatorMarkData data(dataSet, 0);
    ASSERT_EQ(data.GetCount(), 4u);
    // The third mark has flag 0 alone, which has no short text. It is still counted and has an
    // empty label.
    const std::wstring labels[] = {L"мо лв.", L"кп", L"", L"оп пр.н лв."};
    const double metres[] = {10, 20, 30, 40};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.GetLabel(i), labels[i]) << i;
        EXPECT_EQ(data.GetX(i), At(metres[i])) << i;
        EXPECT_EQ(data.GetY(i), 0) << i;
        EXPECT_EQ(data.GetFlags(i), 0u) << i;
        EXPECT_EQ(data.GetSizeX(i), 0) << i;
    }
    EXPECT_EQ(data.GetMinX(), At(10));
    EXPECT_EQ(data.GetMaxX(), At(40));
    // The bounds are inverted, the lowest above the highest, although each mark reads Y 0. A
    // caller must not take them for a range.
    EXPECT_EQ(data.GetMinY(), DBL_MAX);
    EXPECT_EQ(data.GetMaxY(), -DBL_MAX);
    EXPECT_THROW(data.GetX(4), std::out_of_range);
    EXPECT_THROW(data.GetLabel(4), std::out_of_range);
}

TEST_F(OperatorMarkDataTest, MarksLieOnTheYParameterWhereItHasValues)
{
    OpenWithMarks();
    Fill(LEVEL, [](std::size_t frame) { return 0.5 * double(frame) + 0.1; });
    const VOperatorMarkData onLevel(dataSet, LEVEL);
    const std::size_t frame = trip.FrameAt(trip.startCoordinate + 20);
    // The parameter stores floats, so the expected value is narrowed to float before it is widened
    // again. The plain double would differ in the last digits.
    EXPECT_EQ(onLevel.GetY(1), double(static_cast<float>(0.5 * double(frame) + 0.1)));

    // The trip holds no wear channel: the parameter is empty and every mark reads 0.
    const VOperatorMarkData onWear(dataSet, WEAR_LEFT);
    ASSERT_EQ(onWear.GetCount(), 4u);
    EXPECT_EQ(onWear.GetY(1), 0);
    // The index is checked against the number of marks even when the parameter has no values to
    // read.
    EXPECT_THROW(onWear.GetY(4), std::out_of_range);
}

TEST_F(OperatorMarkDataTest, AYCodeWithoutAFloatParameterIsRefusedWhenBuilt)
{
    Open(Spec());
    // OP_MARKS names a list and not a channel of floats. The constructor itself throws, so the
    // error does not wait for the first GetY.
    EXPECT_THROW(VOperatorMarkData(dataSet, OP_MARKS), VSimpleException);
}

TEST_F(OperatorMarkDataTest, ATripWithoutMarksAnswersZeroes)
{
    Open(Spec());
    const VOperatorMarkData marks(dataSet, LEVEL);
    const VMarkData kept(dataSet, 0xFFFF);
    // Both providers answer index 0 with 0 when there are no marks, whereas an index past the end
    // of existing marks throws.
    for (const VXOrderedDataProvider* data : std::initializer_list<const VXOrderedDataProvider*>{&marks, &kept})
    {
        EXPECT_EQ(data->GetCount(), 0u);
        EXPECT_EQ(data->GetX(0), 0);
        EXPECT_EQ(data->GetMinX(), 0);
        EXPECT_EQ(data->GetMaxX(), 0);
        EXPECT_TRUE(data->GetVisibleRanges(0, 1, 1e9, 0).empty());
    }
}

// The mask counts the objects in the mark-code layout, not in that of the stored word: bit 0 is
// the left point rail (flag 0 in the stored word), bits 6 and 7 the km post and the picket, bit 10
// the right point rail of the rail-profile unit and bit 15 its left joint bar.
TEST_F(OperatorMarkDataTest, AMaskKeepsTheMarksOfItsObjectsWithThoseObjectsOnly)
{
    // A mark is kept when the mask has at least one of its objects, and its label names just
    // those. The mark at +10 m is a bridge and a left point rail: mask 0x0004 labels it м, 0x0001
    // labels it о лв., and 0x0005, which is both bits, labels it мо лв.
    struct Case
    {
        std::uint16_t mask;
        std::vector<double> metres;
        std::vector<std::wstring> labels;
    };
    // Mask 0x0802 has bits 1 and 11, which no mark here carries, so nothing is kept. Even 0xFFFF
    // drops the mark at +30 m, since flag 0 of the stored word stands for no object in the mask.
    const Case cases[] = {
        {0x0000, {}, {}},
        {0x0001, {10}, {L"о лв."}},
        {0x0004, {10}, {L"м"}},
        {0x0005, {10}, {L"мо лв."}},
        {0x0040, {20}, {L"к"}},
        {0x0080, {20}, {L"п"}},
        {0x00C0, {20}, {L"кп"}},
        {0x0400, {40}, {L"оп пр."}},
        {0x8000, {40}, {L"н лв."}},
        {0x0802, {}, {}},
        {0xFFFF, {10, 20, 40}, {L"мо лв.", L"кп", L"оп пр.н лв."}},
    };
    OpenWithMarks();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        const VMarkData data(dataSet, c.mask);
        EXPECT_EQ(data.GetMask(), c.mask);
        ASSERT_EQ(data.GetCount(), c.metres.size());
        for (std::size_t i = 0; i < c.metres.size(); ++i)
        {
            EXPECT_EQ(data.GetX(i), At(c.metres[i])) << i;
            EXPECT_EQ(data.GetLabel(i), c.labels[i]) << i;
            EXPECT_EQ(data.GetY(i), 0) << i;
            EXPECT_EQ(data.GetFlags(i), 0u) << i;
        }
        EXPECT_EQ(data.GetMinX(), c.metres.empty() ? 0 : At(c.metres.front()));
        EXPECT_EQ(data.GetMaxX(), c.metres.empty() ? 0 : At(c.metres.back()));
        // Unlike the live provider, this one gives 0 for both Y bounds, with or without marks.
        EXPECT_EQ(data.GetMinY(), 0);
        EXPECT_EQ(data.GetMaxY(), 0);
        // For a mask that keeps nothing this is GetLabel(0), which throws as well.
        EXPECT_THROW(data.GetLabel(c.metres.size()), std::out_of_range);
    }
}

TEST_F(OperatorMarkDataTest, KeptMarksAreCopiesMadeWhenBuilt)
{
    OpenWithMarks();
    const VMarkData data(dataSet, 0xFFFF);
    const VOperatorMarkData live(dataSet, 0);
    // Turns the first mark from a bridge with a point rail into one with flag 2 alone. The live
    // provider shows the new label at once, the copy keeps the old one.
    dataSet->GetOpMarks().GetItem(0).flags.fill(false);
    dataSet->GetOpMarks().GetItem(0).flags[2] = true;
    EXPECT_EQ(data.GetLabel(0), L"мо лв.");
    EXPECT_EQ(live.GetLabel(0), L"р");
    dataSet->GetOpMarks().Clear();
    // Three and not four, because the mark without objects was never copied.
    EXPECT_EQ(data.GetCount(), 3u);
    EXPECT_EQ(live.GetCount(), 0u);
}

TEST(MarkProviders, AnEmptyDataSetIsRefused)
{
    const boost::shared_ptr<VDataSet> none;
    // The braces in the last entry matter: with parentheses, VProfileMarkData(none); would declare
    // a new variable called none instead of building a provider from the null pointer.
    const std::pair<const char*, std::function<void()>> builds[] = {
        {"operator marks", [&] { VOperatorMarkData(none, LEVEL); }},
        {"kept marks", [&] { VMarkData(none, 0xFFFF); }},
        {"sleeper markers", [&] { VSpalaMarkerData(none, 0); }},
        {"profile marks", [&] { VProfileMarkData{none}; }},
    };
    for (const auto& [name, build] : builds)
    {
        try
        {
            build();
            ADD_FAILURE() << name << " built";
        }
        catch (const std::runtime_error& e)
        {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the rest of the message free.
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << name << ": " << e.what();
        }
    }
}

} // namespace
