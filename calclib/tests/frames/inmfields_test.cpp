#include "calclib/frames/inmfields.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace {

TEST(InmFieldsTest, TheDumpShowsTheFieldsOfEachRecordVersion)
{
    struct VCase
    {
        std::int32_t version;
        std::size_t fields;
    };
    const VCase cases[] = {{-1, 60}, {0, 60}, {3, 60}, {4, 67},  {5, 74},
                           {6, 86},  {7, 86}, {8, 88}, {9, 107}, {32767, 107}};
    for (const VCase& c : cases)
        EXPECT_EQ(InmShownFieldCount(c.version), c.fields) << "version " << c.version;
}

TEST(InmFieldsTest, FieldsLieInsideTheRecordAndOverlapOnlyAsTwoViewsOfOneField)
{
    std::set<std::string_view> names;
    for (const VInmFieldInfo& field : INM_FIELDS)
    {
        EXPECT_TRUE(names.insert(field.name).second) << field.name;
        EXPECT_LE(field.offset + field.size, 512u) << field.name;
        for (const VInmFieldInfo& other : INM_FIELDS)
        {
            if (&other == &field || field.size == 0 || other.size == 0)
                continue;
            const bool overlap = field.offset < other.offset + other.size && other.offset < field.offset + field.size;
            if (overlap)
            {
                EXPECT_TRUE(field.offset == other.offset && field.size == other.size && field.type == other.type)
                    << field.name << " overlaps " << other.name;
            }
        }
    }
}

TEST(InmFieldsTest, SizesFollowTheTypes)
{
    for (const VInmFieldInfo& field : INM_FIELDS)
    {
        std::size_t size = 0;
        switch (field.type)
        {
        case VInmFieldType::RECORD_INDEX: size = 0; break;
        case VInmFieldType::U8: size = 1; break;
        case VInmFieldType::U16: size = 2; break;
        case VInmFieldType::U32:
        case VInmFieldType::I32:
        case VInmFieldType::F32: size = 4; break;
        case VInmFieldType::F64: size = 8; break;
        }
        EXPECT_EQ(field.size, size) << field.name;
    }
}

TEST(InmFieldsTest, NamedOffsetsAreTheRecordsBytes)
{
    static_assert(InmOffset("absCoord") == 0);
    static_assert(InmOffsetAs<std::uint32_t>("rfid") == 442);
    static_assert(InmOffsetAs<std::uint16_t>("version") == 504);
    static_assert(InmOffsetAs<std::uint16_t>("timeHigh") == 510);
    static_assert(InmOffsetAs<float>("pprWearExtRight") == 506);
    static_assert(InmOffsetAs<std::int32_t>("wearDpp") == 268);
    EXPECT_EQ(InmField("rideTime (dec)").format, VInmFieldFormat::RIDE_TIME_LOCAL);
}

} // namespace

namespace {

TEST(InmFieldsTest, ARealTruncatesTowardZeroIntoTheIntegerRange)
{
    struct VCase
    {
        double value;
        std::int32_t integer;
    };
    const VCase cases[] = {{3600.9, 3600},
                           {-3600.9, -3600},
                           {0.0, 0},
                           {std::numeric_limits<double>::quiet_NaN(), 0},
                           {1e12, 2147483647},
                           {-1e12, -2147483647 - 1},
                           {std::numeric_limits<double>::infinity(), 2147483647}};
    for (const VCase& c : cases)
        EXPECT_EQ(TruncateInmInt32(c.value), c.integer) << c.value;
}

} // namespace
