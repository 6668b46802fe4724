/*
 * Checks which glyph class each type code produces, what side, length and reversal that glyph
 * carries, and which four display flags it reports. Two tables drive the checks: one pairs a code
 * with its class and the data it takes, the other pairs a code with a flag string. Glyphs come
 * mostly from MakeObjectGlyph, while one test goes through CreateObjectGlyph with an index into a
 * VDequeData. Expected values are computed from the table row and compared with what is read back
 * through the glyph's own accessors. The flag tests also depend on two calculation options, which
 * are set through scoped objects before the flags are read.
 */
#include "grlib/glyphs/objectglyphfactory.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/glyphs/buildingglyphs.h"
#include "grlib/glyphs/objectglyph.h"
#include "grlib/glyphs/signglyphs.h"
#include "grlib/glyphs/stationglyphs.h"
#include "grlib/glyphs/structureglyphs.h"
#include "grlib/glyphs/switchglyphs.h"
#include "grlib/glyphs/wayglyphs.h"
#include "grlib/providers/dequedata.h"
#include "grlib/tests/glyphs/objectglyphs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// What a glyph was given, read through the accessors its class has.
struct VGlyphFields
{
    // Empty means that the class has no GetSide at all, which differs from a side of 0. The same
    // holds for the other two fields.
    std::optional<int> side;
    std::optional<double> length;
    std::optional<bool> reversed;
    // Comparing the optionals compares presence as well as value, so a class that has an accessor
    // its row does not announce fails just like one with a wrong number.
    bool operator==(const VGlyphFields&) const = default;
};

// The fields of a glyph of exactly the class, none when it is of another.
using VFieldReader = std::function<std::optional<VGlyphFields>(const VObjectGlyph&)>;

// Works for one concrete class per instantiation. The requires tests depend on the template
// parameter, so a class without an accessor still compiles and leaves that field empty.
template <class Glyph> std::optional<VGlyphFields> FieldsOf(const VObjectGlyph& glyph)
{
    // typeid demands the exact class, where a dynamic_cast would also accept a class derived from
    // Glyph. It also makes the static_cast below valid, so it has to come first.
    if (typeid(glyph) != typeid(Glyph))
        return std::nullopt;
    const auto& typed = static_cast<const Glyph&>(glyph);
    VGlyphFields fields;
    if constexpr (requires { typed.GetSide(); })
        fields.side = typed.GetSide();
    if constexpr (requires { typed.GetLength(); })
        fields.length = typed.GetLength();
    if constexpr (requires { typed.IsReversed(); })
        fields.reversed = typed.IsReversed();
    return fields;
}

// The data a type code hands its glyph.
enum VData
{
    // The values are bits and can be joined: SIDE | LENGTH is 3. SIGN and REVERSED each bring the
    // side with them, so a sign row needs no SIDE, and a row uses one of the two, not both.
    NONE = 0,
    SIDE = 1,
    LENGTH = 2,
    SIGN = 4, // side; reversed = false
    REVERSED = 8, // side; reversed = true
};

// One row of the type table. The name serves only failure messages; the class itself is held in
// the reader.
struct VTypeRow
{
    std::uint32_t code;
    const char* name;
    // The std::function hides the template argument, which lets rows for different classes share
    // one vector.
    VFieldReader fields;
    int data;
};

// Binds the class to its row at compile time by storing the matching FieldsOf instantiation. The
// name is passed separately as text, so it has to be kept in step with the template argument by
// hand.
template <class Glyph> VTypeRow Row(std::uint32_t code, const char* name, int data)
{
    return {code, name, FieldsOf<Glyph>, data};
}

// The type-code table of the station-way objects, row by row.
const std::vector<VTypeRow>& TypeRows()
{
    // Static, so it is built once and its rows stay at the same addresses; the class test keeps
    // pointers to them. Codes must be unique, because that test indexes the rows by code and a
    // later duplicate would replace the earlier row.
    static const std::vector<VTypeRow> rows = {
        Row<VStation0>(1, "VStation0", SIDE | LENGTH),
        Row<VStation1>(2, "VStation1", SIDE | LENGTH),
        Row<VStation2>(3, "VStation2", SIDE | LENGTH),
        Row<VStation3>(4, "VStation3", SIDE | LENGTH),
        Row<VStation4>(5, "VStation4", SIDE | LENGTH),
        Row<VStation5>(6, "VStation5", SIDE | LENGTH),
        Row<VStation6>(7, "VStation6", SIDE | LENGTH),
        Row<VStation7>(8, "VStation7", SIDE | LENGTH),
        Row<VSwitch1>(9, "VSwitch1", SIDE),
        Row<VSwitch2>(10, "VSwitch2", SIDE),
        Row<VSwitch3>(11, "VSwitch3", SIDE),
        Row<VSwitch4>(12, "VSwitch4", SIDE),
        Row<VSwitch5>(13, "VSwitch5", SIDE),
        Row<VSwitch6>(14, "VSwitch6", SIDE),
        Row<VSwitch7>(15, "VSwitch7", SIDE),
        Row<VSwitch8>(16, "VSwitch8", SIDE),
        Row<VSign1>(17, "VSign1", SIGN),
        Row<VSign2>(18, "VSign2", SIGN),
        Row<VSign3>(19, "VSign3", SIGN),
        Row<VSign4>(20, "VSign4", SIGN),
        Row<VSign5>(21, "VSign5", SIGN),
        Row<VBuilding1>(22, "VBuilding1", SIDE | LENGTH),
        Row<VBuilding2>(23, "VBuilding2", SIDE | LENGTH),
        Row<VBuilding3>(24, "VBuilding3", SIDE | LENGTH),
        Row<VBuilding4>(25, "VBuilding4", SIDE | LENGTH),
        Row<VIzostyk1>(26, "VIzostyk1", NONE),
        Row<VIzostyk2>(27, "VIzostyk2", NONE),
        Row<VStolbik1>(28, "VStolbik1", SIDE),
        Row<VStolbik2>(29, "VStolbik2", SIDE),
        Row<VDeadEnd1>(30, "VDeadEnd1", NONE),
        Row<VDeadEnd2>(31, "VDeadEnd2", NONE),
        Row<VDeadEnd3>(32, "VDeadEnd3", NONE),
        Row<VBridge1>(33, "VBridge1", LENGTH),
        Row<VBridge2>(34, "VBridge2", LENGTH),
        Row<VBridge3>(35, "VBridge3", LENGTH),
        Row<VBridge4>(36, "VBridge4", LENGTH),
        Row<VBrake>(37, "VBrake", NONE),
        Row<VCrossing1>(38, "VCrossing1", NONE),
        Row<VCrossing2>(39, "VCrossing2", SIDE),
        Row<VCrossing3>(40, "VCrossing3", NONE),
        Row<VCrossing4>(41, "VCrossing4", SIDE),
        Row<VTubing>(42, "VTubing", NONE),
        Row<VFootBridge>(43, "VFootBridge", NONE),
        Row<VOverpass>(44, "VOverpass", NONE),
        Row<VUnderpass>(45, "VUnderpass", NONE),
        Row<VTube1>(46, "VTube1", NONE),
        Row<VTube2>(47, "VTube2", NONE),
        Row<VTube3>(48, "VTube3", NONE),
        Row<VTube4>(49, "VTube4", NONE),
        Row<VCraneWay>(50, "VCraneWay", LENGTH),
        Row<VViaduct>(51, "VViaduct", LENGTH),
        Row<VPowerLine>(52, "VPowerLine", SIDE),
        Row<VCommunicationLine>(53, "VCommunicationLine", NONE),
        Row<VConcourse>(54, "VConcourse", NONE),
        Row<VGallery>(55, "VGallery", NONE),
        Row<VPlatform1>(56, "VPlatform1", SIDE | LENGTH),
        Row<VPlatform2>(57, "VPlatform2", SIDE | LENGTH),
        Row<VStopBlock1>(58, "VStopBlock1", NONE),
        Row<VStopBlock2>(59, "VStopBlock2", NONE),
        Row<VHump1>(60, "VHump1", NONE),
        Row<VHump2>(61, "VHump2", NONE),
        Row<VGate>(62, "VGate", NONE),
        Row<VBorder1>(63, "VBorder1", NONE),
        Row<VWeightBridge1>(64, "VWeightBridge1", NONE),
        Row<VWeightBridge2>(65, "VWeightBridge2", NONE),
        Row<VRailBrake>(66, "VRailBrake", NONE),
        Row<VInstrumentColumn>(67, "VInstrumentColumn", SIDE),
        Row<VGuide1>(68, "VGuide1", SIDE),
        Row<VBorder2>(69, "VBorder2", NONE),
        Row<VGuide2>(70, "VGuide2", SIDE),
        Row<VWheelCounter>(71, "VWheelCounter", NONE),
        Row<VPier1>(72, "VPier1", SIDE),
        Row<VPier2>(73, "VPier2", SIDE),
        Row<VPier3>(74, "VPier3", SIDE),
        Row<VKicker1>(1011, "VKicker1", SIDE),
        Row<VKicker2>(1012, "VKicker2", SIDE),
        Row<VKicker3>(1013, "VKicker3", SIDE),
        Row<VKicker4>(1014, "VKicker4", SIDE),
        Row<VSign1>(1017, "VSign1", REVERSED),
        Row<VSign2>(1018, "VSign2", REVERSED),
        Row<VSign3>(1019, "VSign3", REVERSED),
        Row<VSign4>(1020, "VSign4", REVERSED),
        Row<VSign5>(1021, "VSign5", REVERSED),
    };
    return rows;
}

// Builds the fields a row promises. For data 3 (SIDE | LENGTH), side -1 and length 12.5 it gives
// side -1, length 12.5 and no reversal; for data 8 (REVERSED) and side 1 it gives side 1, no
// length and reversed true.
VGlyphFields Expected(int data, int side, double length)
{
    VGlyphFields fields;
    if (data & (SIDE | SIGN | REVERSED))
        fields.side = side;
    if (data & LENGTH)
        fields.length = length;
    // Reversal is filled in for both kinds of sign, so a plain sign (4) must report false rather
    // than nothing: 4 & 8 is 0.
    if (data & (SIGN | REVERSED))
        fields.reversed = (data & REVERSED) != 0;
    return fields;
}

} // namespace

TEST(ObjectGlyphFactoryTest, EveryTypeCodeGivesItsClassWithItsData)
{
    std::map<std::uint32_t, const VTypeRow*> byCode;
    for (const VTypeRow& row : TypeRows())
        byCode[row.code] = &row;
    struct VObject
    {
        int side;
        double length;
    };
    // The middle object has side 0 and length 0, which must arrive as present zeros and not as
    // empty fields. The others use different values for side and length, so data handed to the
    // wrong field shows.
    const std::vector<VObject> objects = {{-1, 12.5}, {0, 0}, {1, 250}};
    // Runs over the unassigned codes too: 0, 75 to 1010, 1015, 1016 and 1022 have no row and must
    // give the default glyph. Walking only the table would miss a code that gained a class by
    // mistake.
    for (std::uint32_t code = 0; code <= 1022; ++code)
        for (const VObject& object : objects)
        {
            SCOPED_TRACE(::testing::Message() << "code " << code << " side " << object.side);
            const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(code, object.side, object.length);
            // An assertion that stops the test, because the glyph is dereferenced right after.
            ASSERT_NE(glyph, nullptr);
            const auto row = byCode.find(code);
            if (row == byCode.end())
            {
                EXPECT_EQ(typeid(*glyph), typeid(VDefaultGlyph));
                continue;
            }
            SCOPED_TRACE(row->second->name);
            const std::optional<VGlyphFields> fields = row->second->fields(*glyph);
            // Stops before the empty optional would be read. The message names the class that was
            // really made, since the trace already holds the expected one.
            ASSERT_TRUE(fields.has_value()) << "made " << typeid(*glyph).name();
            EXPECT_EQ(*fields, Expected(row->second->data, object.side, object.length));
        }
}

// The side is the signed high half of the flags, the type code the unsigned low half.
TEST(ObjectGlyphFactoryTest, SideAndCodeComeFromTheHalvesOfTheFlags)
{
    // 5 lies outside the usual -1 to 1 and the two limits use the full width of an int, so a side
    // that was clamped, narrowed or reduced to its sign would not come back equal.
    for (const std::int32_t side : {-1, 5, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(side);
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(52, side);
        // The raw pointer stays valid because the shared pointer above owns the glyph for the
        // whole iteration.
        const auto* line = dynamic_cast<const VPowerLine*>(glyph.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetSide(), side);
    }
    // Codes that would look valid if cut short: 0x80000001 without its top bit is 1, a station,
    // and 0x10000 + 9 kept to 16 bits is 9, a switch. Used in full, none of them has a row, so the
    // default glyph is expected.
    for (const std::uint32_t code : {0x80000001u, 0xffffffffu, 0x10000u + 9})
    {
        SCOPED_TRACE(code);
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(code, 1);
        EXPECT_EQ(typeid(*glyph), typeid(VDefaultGlyph));
    }
}

TEST(ObjectGlyphFactoryTest, ReadsTheObjectAtTheIndex)
{
    VDequeData objects;
    // The second argument, 40 here and 7 below, is what the glyph returns as its length. The two
    // objects differ in class, length and side, so reading the wrong index cannot pass.
    objects.AddPoint(10, 40, 0, 0, L"Мост;10", ObjectFlags(33, 0));
    objects.AddPoint(20, 7, 0, 0, L"Вокзал;20", ObjectFlags(1, -1));
    // The cast yields null for any other class, so the null checks below are also the class
    // checks.
    const auto bridge = std::dynamic_pointer_cast<VBridge1>(CreateObjectGlyph(objects, 0));
    const auto station = std::dynamic_pointer_cast<VStation0>(CreateObjectGlyph(objects, 1));
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(bridge->GetLength(), 40);
    EXPECT_EQ(station->GetLength(), 7);
    EXPECT_EQ(station->GetSide(), -1);
    // Two objects were added, so index 2 is the first one past the end.
    EXPECT_THROW(CreateObjectGlyph(objects, 2), std::out_of_range);
}

namespace {

// The four flags of a class: spread on the profile, name and coordinate on the profile, name on
// the plan; '?' for a flag that follows an option.
struct VFlagRow
{
    std::uint32_t code;
    const char* name;
    // Four letters in the order in which FlagsOf writes them. "N?YN" reads: not spread, name by
    // option, coordinate shown, no name on the plan.
    const char* flags;
};

const std::vector<VFlagRow>& FlagRows()
{
    // Holds the rows of the type table plus code 0 for the default glyph. The reversed signs are
    // listed again under 1017 to 1021, as they have codes of their own.
    static const std::vector<VFlagRow> rows = {
        {0, "VDefaultGlyph", "YYYN"},
        {1, "VStation0", "YYYN"},
        {2, "VStation1", "YYYN"},
        {3, "VStation2", "YYYN"},
        {4, "VStation3", "YYYN"},
        {5, "VStation4", "YYYN"},
        {6, "VStation5", "YYYN"},
        {7, "VStation6", "YYYN"},
        {8, "VStation7", "YYYN"},
        {9, "VSwitch1", "YYYY"},
        {10, "VSwitch2", "YYYY"},
        {11, "VSwitch3", "YYYY"},
        {12, "VSwitch4", "YYYY"},
        {13, "VSwitch5", "YYYY"},
        {14, "VSwitch6", "YYYY"},
        {15, "VSwitch7", "YYYY"},
        {16, "VSwitch8", "YYYY"},
        {17, "VSign1", "YYYY"},
        {18, "VSign2", "YYYY"},
        {19, "VSign3", "YYYY"},
        {20, "VSign4", "YYYY"},
        {21, "VSign5", "YYYY"},
        {22, "VBuilding1", "YYYN"},
        {23, "VBuilding2", "YYYN"},
        {24, "VBuilding3", "YYYN"},
        {25, "VBuilding4", "YYYN"},
        {26, "VIzostyk1", "Y?YN"},
        {27, "VIzostyk2", "Y?YN"},
        {28, "VStolbik1", "Y?YN"},
        {29, "VStolbik2", "N?YN"},
        {30, "VDeadEnd1", "NYYN"},
        {31, "VDeadEnd2", "NYYN"},
        {32, "VDeadEnd3", "NYYN"},
        {33, "VBridge1", "NYYN"},
        {34, "VBridge2", "NYYN"},
        {35, "VBridge3", "NYYN"},
        {36, "VBridge4", "NYYN"},
        {37, "VBrake", "NYYN"},
        {38, "VCrossing1", "YYYN"},
        {39, "VCrossing2", "YYYN"},
        {40, "VCrossing3", "YYYN"},
        {41, "VCrossing4", "YYYN"},
        {42, "VTubing", "YYYN"},
        {43, "VFootBridge", "YYYN"},
        {44, "VOverpass", "YYYN"},
        {45, "VUnderpass", "NYYN"},
        {46, "VTube1", "YYYN"},
        {47, "VTube2", "YYYN"},
        {48, "VTube3", "YYYN"},
        {49, "VTube4", "YYYN"},
        {50, "VCraneWay", "YYYN"},
        {51, "VViaduct", "YYYN"},
        {52, "VPowerLine", "YYYN"},
        {53, "VCommunicationLine", "YYYN"},
        {54, "VConcourse", "YYYN"},
        {55, "VGallery", "YYYN"},
        {56, "VPlatform1", "YYYN"},
        {57, "VPlatform2", "YYYN"},
        {58, "VStopBlock1", "YYYN"},
        {59, "VStopBlock2", "YYYN"},
        {60, "VHump1", "YYYN"},
        {61, "VHump2", "YYYN"},
        {62, "VGate", "YYYN"},
        {63, "VBorder1", "YYYN"},
        {64, "VWeightBridge1", "YYYN"},
        {65, "VWeightBridge2", "YYYN"},
        {66, "VRailBrake", "YYYN"},
        {67, "VInstrumentColumn", "YYYN"},
        {68, "VGuide1", "YYYN"},
        {69, "VBorder2", "YYYN"},
        {70, "VGuide2", "YNYN"},
        {71, "VWheelCounter", "YYYN"},
        {72, "VPier1", "YYYN"},
        {73, "VPier2", "YYYN"},
        {74, "VPier3", "YYYN"},
        {1011, "VKicker1", "YYYY"},
        {1012, "VKicker2", "YYYY"},
        {1013, "VKicker3", "YYYY"},
        {1014, "VKicker4", "YYYY"},
        {1017, "VSign1", "YYYY"},
        {1018, "VSign2", "YYYY"},
        {1019, "VSign3", "YYYY"},
        {1020, "VSign4", "YYYY"},
        {1021, "VSign5", "YYYY"},
    };
    return rows;
}

std::string FlagsOf(const VObjectGlyph& glyph)
{
    std::string flags;
    // The order of this list fixes the meaning of each position in the flag strings; changing it
    // means rewriting every row.
    for (const bool flag : {glyph.IsSpreadOnProfile(), glyph.ShowNameOnProfile(), glyph.ShowCoordinateOnProfile(),
                            glyph.ShowNameOnPlan()})
        flags += flag ? 'Y' : 'N';
    return flags;
}

// The flags with '?' read as the option's value.
std::string WithOption(const char* flags, char option)
{
    // Works on a copy, since the table's text is a constant. "Y?YN" with 'N' becomes "YNYN"; a
    // string without '?' comes back unchanged.
    std::string result = flags;
    for (char& flag : result)
        if (flag == '?')
            flag = option;
    return result;
}

} // namespace

TEST(ObjectGlyphFlagsTest, EveryClassHasItsFourFlags)
{
    // The one extra row is the default glyph's. A class added to the type table without a flag row
    // stops the test here, before the loops could pass over it unnoticed.
    ASSERT_EQ(FlagRows().size(), TypeRows().size() + 1);
    for (const wchar_t* option : {L"Нет", L"Да"})
    {
        // Both options get the same value, so one letter can stand for every '?' in the table. The
        // objects need names: a temporary would be destroyed at the end of its own statement,
        // before the flags are read.
        const VScopedCalcOption izostyk(L"STATION_PROFILE_SHOW_IZOSTYK_NAME", option);
        const VScopedCalcOption stolbik(L"STATION_PROFILE_SHOW_STOLBIK_NAME", option);
        // Converted to a string because comparing two wchar_t pointers would compare addresses,
        // not text.
        const char value = std::wstring(option) == L"Да" ? 'Y' : 'N';
        for (const VFlagRow& row : FlagRows())
            for (const int side : {-1, 0, 1})
            {
                SCOPED_TRACE(::testing::Message() << row.name << " side " << side);
                EXPECT_EQ(FlagsOf(*MakeObjectGlyph(row.code, side)), WithOption(row.flags, value));
            }
    }
}

// Each option is read on every call: a glyph made before the option changes follows it, and the
// two options are independent.
TEST(ObjectGlyphFlagsTest, OptionFlagsFollowTheirOptionsOnEveryCall)
{
    struct VCase
    {
        std::uint32_t code;
        const wchar_t* option;
        // The option that must have no effect on this glyph.
        const wchar_t* other;
    };
    const std::vector<VCase> cases = {
        {26, L"STATION_PROFILE_SHOW_IZOSTYK_NAME", L"STATION_PROFILE_SHOW_STOLBIK_NAME"},
        {27, L"STATION_PROFILE_SHOW_IZOSTYK_NAME", L"STATION_PROFILE_SHOW_STOLBIK_NAME"},
        {28, L"STATION_PROFILE_SHOW_STOLBIK_NAME", L"STATION_PROFILE_SHOW_IZOSTYK_NAME"},
        {29, L"STATION_PROFILE_SHOW_STOLBIK_NAME", L"STATION_PROFILE_SHOW_IZOSTYK_NAME"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Made before this case sets either option, and reused for all the checks below, so a flag
        // value stored at construction would be caught.
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(c.code);
        // Held at yes throughout the case: a glyph that followed the wrong option would show its
        // name while its own option says no.
        const VScopedCalcOption other(c.other, L"Да");
        {
            // The inner blocks end each setting before the next one starts, so the two values
            // never overlap.
            const VScopedCalcOption off(c.option, L"Нет");
            EXPECT_FALSE(glyph->ShowNameOnProfile());
        }
        {
            const VScopedCalcOption on(c.option, L"Да");
            EXPECT_TRUE(glyph->ShowNameOnProfile());
            // Only the name follows the option; the coordinate stays shown.
            EXPECT_TRUE(glyph->ShowCoordinateOnProfile());
        }
        // Switching back to no catches a glyph that keeps the first yes it has read.
        const VScopedCalcOption off(c.option, L"Нет");
        EXPECT_FALSE(glyph->ShowNameOnProfile());
    }
}
