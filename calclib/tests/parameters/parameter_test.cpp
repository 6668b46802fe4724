/*
 * Checks the life of a parameter array: empty, created, changed in place, copied and unloaded.
 * Values and corrupt flags are kept apart, and much here depends on that: shifting moves only the
 * values, unloading drops only the values, and copies share one flag set. Creating resets both.
 * Reads beyond the end throw, except for the corrupt query on a parameter that has no flags yet.
 */
#include "calclib/parameters/parameter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

// The flag set exists from the start but is empty, so callers can take the pointer before anything
// is loaded. The status text is filled exactly while nothing is loaded, and a successful creation
// empties it.
TEST(ParameterTest, NewParameterHoldsNothing)
{
    VParameter parameter;
    EXPECT_FALSE(parameter.IsLoaded());
    EXPECT_EQ(parameter.GetStatus(), L"Загрузка не производилась");
    EXPECT_EQ(parameter.GetCount(), 0u);
    EXPECT_EQ(parameter.GetRecordVersion(), 0);
    ASSERT_NE(parameter.GetCorrupt(), nullptr);
    EXPECT_TRUE(parameter.GetCorrupt()->IsEmpty());
    EXPECT_EQ(parameter.GetInfo(), L"");
    EXPECT_THROW(parameter.GetItem(0), std::out_of_range);
}

TEST(ParameterTest, CreateFillsValuesAndClearsFlags)
{
    VParameter parameter;
    // Leaves a record version, a flag and a changed value behind, so that the second creation has
    // something to overwrite. The arguments are count, version and fill value.
    parameter.Create(2, 3, 1.0f);
    parameter.GetCorrupt()->Set(1, true);
    parameter.GetItem(0) = -4.5f;

    ASSERT_TRUE(parameter.Create(4, 0, 7.5f));
    EXPECT_TRUE(parameter.IsLoaded());
    EXPECT_EQ(parameter.GetStatus(), L"");
    EXPECT_EQ(parameter.GetRecordVersion(), 0);
    ASSERT_EQ(parameter.GetCount(), 4u);
    ASSERT_EQ(parameter.GetCorrupt()->GetCount(), 4u);
    // Reading through a const reference uses the const access, while the writes above need the one
    // that returns a modifiable element.
    const VParameter& view = parameter;
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(view.GetItem(i), 7.5f) << i;
        EXPECT_FALSE(parameter.GetCorrupt()->Get(i)) << i;
    }
    EXPECT_THROW(view.GetItem(4), std::out_of_range);
    EXPECT_THROW(parameter.GetCorrupt()->Get(4), std::out_of_range);
    EXPECT_THROW(parameter.GetCorrupt()->Set(4, true), std::out_of_range);

    VTemplateParameter<unsigned short> counts;
    counts.Create(3, 12, 9);
    EXPECT_EQ(counts.GetRecordVersion(), 12);
    EXPECT_EQ(counts.GetItem(2), 9);
}

// Growing from 3 to 5 also clears the flag at index 2, which exists in both sizes. Flags that must
// survive a resize have to be saved by the caller.
TEST(ParameterTest, ResizeDropsOldFlags)
{
    VParameterCorrupt flags;
    flags.Resize(3);
    flags.Set(2, true);
    flags.Resize(5);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(flags.Get(i)) << i;
    flags.Resize(0);
    EXPECT_TRUE(flags.IsEmpty());
    EXPECT_THROW(flags.Get(0), std::out_of_range);
}

namespace {

VParameter Floats(const std::vector<float>& values)
{
    VParameter parameter;
    // Creation must come first, since it sets the count that the element writes are checked
    // against. It also leaves the flags clear.
    parameter.Create(values.size(), 0, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i)
        parameter.GetItem(i) = values[i];
    return parameter;
}

std::vector<float> ValuesOf(const VParameter& parameter)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < parameter.GetCount(); ++i)
        values.push_back(parameter.GetItem(i));
    return values;
}

} // namespace

// A positive count moves values to higher indexes. The freed places take -1, or the nearest edge
// value when repeating: a shift by 2 turns 1 2 3 4 5 into 1 1 1 2 3.
TEST(ParameterTest, ShiftMovesValuesAndFillsTheEdge)
{
    struct VCase
    {
        // The 16-bit type matters for -32768, whose magnitude does not fit in it. Such a count
        // must act like any other shift beyond the length and fill the whole array, here with the
        // last value, 5.
        std::int16_t count;
        bool repeatEdge;
        std::vector<float> after;
    };
    const VCase cases[] = {
        {2, false, {-1, -1, 1, 2, 3}}, {2, true, {1, 1, 1, 2, 3}},   {-2, true, {3, 4, 5, 5, 5}},
        {-2, false, {3, 4, 5, -1, -1}}, {0, false, {1, 2, 3, 4, 5}}, {5, true, {1, 1, 1, 1, 1}},
        {-5, false, {-1, -1, -1, -1, -1}}, {7, false, {-1, -1, -1, -1, -1}}, {-32768, true, {5, 5, 5, 5, 5}},
    };
    for (const VCase& c : cases)
    {
        VParameter parameter = Floats({1, 2, 3, 4, 5});
        parameter.GetCorrupt()->Set(1, true);
        parameter.Shift(c.count, c.repeatEdge);
        EXPECT_EQ(ValuesOf(parameter), c.after) << c.count << (c.repeatEdge ? " repeat" : "");
        // The flags stay with their frames.
        EXPECT_TRUE(parameter.GetCorrupt()->Get(1));
        EXPECT_FALSE(parameter.GetCorrupt()->Get(3));
    }
    // With no values there is no edge to repeat, so the shift must leave the array empty.
    VParameter empty;
    empty.Shift(3, true);
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(ParameterTest, ScaleAndOffset)
{
    VParameter parameter = Floats({1, -2, 0.5f});
    parameter.Scale(-2);
    // Exact comparison works because these values and results are all exact in binary: 0.5 * -2 =
    // -1, then -1 + 1.5 = 0.5.
    EXPECT_EQ(ValuesOf(parameter), (std::vector<float>{-2, 4, -1}));
    parameter.AddOffset(1.5f);
    EXPECT_EQ(ValuesOf(parameter), (std::vector<float>{-0.5f, 5.5f, 0.5f}));

    EXPECT_FALSE(parameter.IsMeanCaching());
    parameter.SetMeanCaching(true);
    // Mean caching is a setting of the object and not of its data, so a new creation must leave it
    // on.
    parameter.Create(1, 0, 0.0f);
    EXPECT_TRUE(parameter.IsMeanCaching());
}

TEST(ParameterTest, LastValueOfEachArrayKind)
{
    VParameter empty;
    EXPECT_THROW(empty.GetLast(), std::out_of_range);
    VTemplateParameter<double> coordinates;
    EXPECT_THROW(coordinates.GetLast(), std::out_of_range);
    ASSERT_TRUE(coordinates.Create(std::vector<double>{1.5, 2.5, 4.0}, 0));
    EXPECT_DOUBLE_EQ(coordinates.GetLast(), 4.0);
    VTemplateParameter<unsigned short> counts;
    ASSERT_TRUE(counts.Create(2, 0, 9));
    // Makes the last element differ from the fill value 9, so returning the first one would fail.
    counts.GetItem(1) = 11;
    EXPECT_EQ(counts.GetLast(), 11);
}

TEST(ParameterTest, CorruptFlagsWithoutASetAndSharedWithCopies)
{
    // Without a flag set nothing is corrupt, at any index, and setting a flag keeps none.
    VParameter bare;
    for (std::size_t i : {std::size_t{0}, std::size_t{5}, parameterNoIndex})
        EXPECT_FALSE(bare.IsCorrupt(i)) << i;
    // Setting a flag here is silently ignored and does not grow the set. With a set of 4, as
    // below, index 4 throws for both reading and writing.
    bare.SetCorrupt(3, true);
    EXPECT_FALSE(bare.IsCorrupt(3));

    VParameter parameter;
    ASSERT_TRUE(parameter.Create(4, 0, 1.0f));
    // Copied before the flag is set, so the change seen through the copy proves that the set is
    // shared and not duplicated. Marking a frame in one parameter marks it in its copies too.
    const VParameter copy = parameter;
    parameter.SetCorrupt(2, true);
    EXPECT_TRUE(copy.IsCorrupt(2));
    EXPECT_FALSE(copy.IsCorrupt(1));
    EXPECT_TRUE(copy.GetCorrupt()->Get(2));
    parameter.SetCorrupt(2, false);
    EXPECT_FALSE(copy.IsCorrupt(2));
    EXPECT_THROW(parameter.SetCorrupt(4, true), std::out_of_range);
    EXPECT_THROW(parameter.IsCorrupt(4), std::out_of_range);
    EXPECT_THROW(parameter.GetCorrupt()->Get(4), std::out_of_range);
}

// After unloading, the value count is 0 while the flag count is still 3, so a loop over the flags
// must not use its index on the values. The record version falls from 7 to 0 and the status
// returns to that of a new parameter.
TEST(ParameterTest, UnloadEmptiesButKeepsTheFlags)
{
    VParameter parameter;
    ASSERT_TRUE(parameter.Create(3, 7, 2.0f));
    parameter.SetCorrupt(1, true);
    parameter.Unload();
    EXPECT_FALSE(parameter.IsLoaded());
    EXPECT_EQ(parameter.GetCount(), 0u);
    EXPECT_EQ(parameter.GetRecordVersion(), 0);
    EXPECT_EQ(parameter.GetStatus(), L"Загрузка не производилась");
    EXPECT_THROW(parameter.GetLast(), std::out_of_range);
    ASSERT_EQ(parameter.GetCorrupt()->GetCount(), 3u);
    EXPECT_TRUE(parameter.GetCorrupt()->Get(1));
}
