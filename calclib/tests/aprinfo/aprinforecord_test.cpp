/*
 * Pins down fixed facts about the aprinfo record classes: signatures, the rule for presence,
 * default values, generated names, code tables and copying. The tests build records directly,
 * without a container, and share no state, so their order does not matter. Larger sets of expected
 * values sit in literal tables walked by a loop, with the failing row named in the message. A new
 * class or code is covered once it gets a row in its table.
 */
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/curverecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/aprinfo/switchrecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(AprinfoRecord, SignaturesOfEveryClass)
{
    // The signature does not identify a class by itself: the index, sleeper and joint records
    // share 0xABECBD03. The numbers are also not a running count: 0x...07 and 0x...0D are skipped,
    // and 0x...19 is followed by 0x...20. A new value therefore has to be written out, not derived
    // from its neighbour.
    const std::vector<std::pair<std::shared_ptr<VAprinfoObjectBasis>, std::uint32_t>> records = {
        {std::make_shared<VAprinfoObjectRecord>(), 0xABECBD02},     {std::make_shared<VAprinfoIndexRecord>(), 0xABECBD03},
        {std::make_shared<VAprinfoSpalaRecord>(), 0xABECBD03},      {std::make_shared<VAprinfoChamJointRecord>(), 0xABECBD03},
        {std::make_shared<VAprinfoIndexDescrRecord>(), 0xABECBD04}, {std::make_shared<VAprinfoObjectDescrRecord>(), 0xABECBD05},
        {std::make_shared<VAprinfoRailRecord>(), 0xABECBD06},       {std::make_shared<VAprinfoSpeedRecord>(), 0xABECBD08},
        {std::make_shared<VAprinfoDistRecord>(), 0xABECBD09},       {std::make_shared<VAprinfoDivisionRecord>(), 0xABECBD0A},
        {std::make_shared<VAprinfoWobRecord>(), 0xABECBD0B},        {std::make_shared<VAprinfoPntRecord>(), 0xABECBD0C},
        {std::make_shared<VAprinfoBaseCurve>(), 0xABECBD0E},        {std::make_shared<VAprinfoPlanCurve>(), 0xABECBD0F},
        {std::make_shared<VAprinfoLevelCurve>(), 0xABECBD10},       {std::make_shared<VAprinfoZLRecord>(), 0xABECBD11},
        {std::make_shared<VAprinfoWidthRecord>(), 0xABECBD12},      {std::make_shared<VAprinfoCheckSectionRecord>(), 0xABECBD13},
        {std::make_shared<VAprinfoRepairRecord>(), 0xABECBD14},     {std::make_shared<VAprinfoTestrunRecord>(), 0xABECBD15},
        {std::make_shared<VAprinfoTrafficRecord>(), 0xABECBD16},    {std::make_shared<VAprinfoTempSpeedRecord>(), 0xABECBD17},
        {std::make_shared<VAprinfoPkRecord>(), 0xABECBD18},         {std::make_shared<VAprinfoKmRecord>(), 0xABECBD19},
        {std::make_shared<VAprinfoSwitchRecord>(), 0xABECBD20},     {std::make_shared<VAprinfoLineClassRecord>(), 0xABECBD21},
        {std::make_shared<VAprinfoControlAreaRecord>(), 0xABECBD22}, {std::make_shared<VAprinfoBasicLabel>(), 0xABECFC01},
        {std::make_shared<VAprinfoWobLabel>(), 0xABECFC02},         {std::make_shared<VAprinfoCrvLabel>(), 0xABECFC03},
        {std::make_shared<VAprinfoProfLabel>(), 0xABECFC04},        {std::make_shared<VAprinfoCrossing>(), 0xABECFC05},
        {std::make_shared<VAprinfoRFID>(), 0xABECFC06},             {std::make_shared<VAprinfoGNSSLabel>(), 0xABECFC07},
        {std::make_shared<VAprinfoPlanRadius>(), 0xABECE701},       {std::make_shared<VAprinfoLevelRadius>(), 0xABECE702},
    };
    for (const auto& [record, signature] : records)
    {
        EXPECT_EQ(record->GetSignature(), signature) << std::hex << signature;
        // GetSignature gives the constant of the class, while the signature field starts at 0 and
        // has to be filled in. CheckSignature compares the two, so a fresh record fails it until
        // the assignment below.
        EXPECT_EQ(record->signature, 0u) << std::hex << signature;
        EXPECT_FALSE(record->CheckSignature()) << std::hex << signature;
        record->signature = signature;
        EXPECT_TRUE(record->CheckSignature()) << std::hex << signature;
    }
}

TEST(AprinfoRecord, PresenceByIsThereByValueOrAlways)
{
    VAprinfoObjectRecord object;
    VAprinfoTestrunRecord testrun;
    EXPECT_FALSE(object.IsPresent());
    EXPECT_FALSE(testrun.IsPresent());
    object.isThere = testrun.isThere = 1;
    EXPECT_TRUE(object.IsPresent());
    EXPECT_TRUE(testrun.IsPresent());

    VAprinfoIndexRecord index;
    VAprinfoChamJointRecord joint;
    VAprinfoIndexDescrRecord indexDescr;
    VAprinfoRailRecord rail;
    VAprinfoSpalaRecord spala;
    // These four are reached through a VAprinfoIndexRecord pointer and follow one rule. The
    // sleeper record has a value too but stays out of the list, because its presence does not
    // depend on it.
    std::vector<VAprinfoIndexRecord*> byValue = {&index, &joint, &indexDescr, &rail};
    // The rule is equality with 1, not "non-zero": 2 and -1 count as absent just as 0 does.
    for (const std::int32_t value : {0, 1, 2, -1})
    {
        for (VAprinfoIndexRecord* record : byValue)
        {
            record->value = value;
            EXPECT_EQ(record->IsPresent(), value == 1) << std::hex << record->GetSignature() << " " << value;
        }
        spala.value = value;
        EXPECT_TRUE(spala.IsPresent()) << "sleepers are always there " << value;
    }

    // Freshly built records of these classes are present with no flag or value set.
    EXPECT_TRUE(VAprinfoSpeedRecord().IsPresent());
    EXPECT_TRUE(VAprinfoKmRecord().IsPresent());
    EXPECT_TRUE(VAprinfoCrossing().IsPresent());
}

TEST(AprinfoRecord, NamedDefaults)
{
    // The same 2 is what GetSpalaDbTypeId returns for code 0 and for codes it does not know, as
    // the CodeTables rows show.
    EXPECT_EQ(VAprinfoSpalaRecord().value_original, 2);
    const VAprinfoTempSpeedRecord temp;
    EXPECT_EQ(temp.reason_full, L"Не определён");
    EXPECT_EQ(temp.reason_short, L"НО");
    EXPECT_FALSE(temp.spd.IsDefined());
    EXPECT_EQ(VAprinfoDistRecord().distType, L"ПЧ");
    EXPECT_EQ(VAprinfoDivisionRecord().distType, L"ПЧ");
    EXPECT_EQ(VAprinfoBaseCurve().id, -1);
    EXPECT_EQ(VAprinfoCrossing().len, 20.0);
    EXPECT_EQ(VAprinfoPlanRadius().width, 1520.0);
}

TEST(AprinfoRecord, DivisionNames)
{
    const struct
    {
        const wchar_t *pch, *pchu, *pd, *pdb;
        const wchar_t* full;
    } cases[] = {
        {L"", L"", L"", L"", L""},
        {L"12", L"", L"", L"", L"ПЧ-12"},
        {L"12", L"", L"5", L"", L"ПЧ-12/ПД-5"},
        {L"12", L"3", L"5", L"7", L"ПЧ-12/ПЧУ-3/ПД-5/ПДБ-7"},
        {L"", L"3", L"", L"7", L"ПЧУ-3/ПДБ-7"},
        {L"", L"", L"", L"7", L"ПДБ-7"},
    };
    // GetFullName takes the codes in the order pch, pchu, pd, pdb, skips the empty ones and puts
    // the separator between the parts that remain. So "12", "", "5", "" gives ПЧ-12/ПД-5, with no
    // doubled slash. IsEmpty has to agree with the name being empty.
    for (const auto& c : cases)
    {
        VAprinfoDivisionRecord division;
        division.pchCode = c.pch;
        division.pchuCode = c.pchu;
        division.pdCode = c.pd;
        division.pdbCode = c.pdb;
        EXPECT_EQ(division.GetFullName(L"/"), c.full);
        EXPECT_EQ(division.IsEmpty(), std::wstring(c.full).empty()) << c.full;
    }

    // distType replaces the prefix of the first part and leaves ПД as it is. GetShortName stops
    // after that first part even though pdCode is set.
    VAprinfoDivisionRecord division;
    division.distType = L"ИЧ";
    division.pchCode = L"4";
    division.pdCode = L"9";
    EXPECT_EQ(division.GetFullName(L" "), L"ИЧ-4 ПД-9");
    EXPECT_EQ(division.GetShortName(), L"ИЧ-4");
    VAprinfoDistRecord dist;
    dist.pchCode = L"12";
    EXPECT_EQ(dist.GetShortName(), L"ПЧ-12");
}

// One code is run through three unrelated tables whose ranges differ: joints have names for 1 to
// 3, machines for 1 to 4, sleepers for 0 to 3. Outside its range a joint or machine gives empty
// text, while a sleeper gives "неопр." and id 2. The id is not the code (3 maps to 17), and since
// 2 also stands for code 0, it cannot be turned back into a code.
TEST(AprinfoRecord, CodeTables)
{
    const struct
    {
        std::int32_t code;
        const wchar_t *joint, *machine, *spala;
        std::int32_t spalaId;
    } cases[] = {
        {0, L"", L"", L"ЖБШ", 2},
        {1, L"Уравн.стык", L"ВПО", L"ЖБШ до 96", 1},
        {2, L"Уравн.прибор", L"ВПО или ВПР", L"Дерево", 3},
        {3, L"Не указано", L"ВПО + ВПР", L"ЖБШ до 2005 (К)", 17},
        {4, L"", L"ВПО + ВПР + ДСП", L"неопр.", 2},
        {5, L"", L"", L"неопр.", 2},
        {-1, L"", L"", L"неопр.", 2},
    };
    for (const auto& c : cases)
    {
        VAprinfoChamJointRecord joint;
        joint.value = c.code;
        VAprinfoTestrunRecord testrun;
        testrun.machine = c.code;
        EXPECT_EQ(joint.GetTypeName(), c.joint) << c.code;
        EXPECT_EQ(testrun.GetMachineName(), c.machine) << c.code;
        EXPECT_EQ(GetTestrunMachineName(c.code), c.machine) << c.code;
        EXPECT_EQ(GetSpalaTypeName(c.code), c.spala) << c.code;
        EXPECT_EQ(GetSpalaDbTypeId(c.code), c.spalaId) << c.code;
    }
}

TEST(AprinfoRecord, CopiesOwnTheirListsAndMovesEmptyTheSource)
{
    VAprinfoWobRecord wob;
    wob.signature = 0xABECBD0B;
    wob.num = L"7";
    wob.labels.resize(2);
    VAprinfoWobRecord copy = wob;
    // Writing through the copy must leave the source at 0, which holds only if the copy has its
    // own label list.
    copy.labels[0].fixTemp = 30;
    EXPECT_EQ(copy.signature, wob.signature);
    EXPECT_EQ(wob.labels[0].fixTemp, 0);

    VAprinfoWobRecord moved;
    // Assigning over an existing record tests move assignment, not construction. The changed 30
    // must arrive with the labels, and the source list must end up empty.
    moved = std::move(copy);
    EXPECT_EQ(moved.labels.size(), 2u);
    EXPECT_EQ(moved.labels[0].fixTemp, 30);
    EXPECT_TRUE(copy.labels.empty());
}

} // namespace
