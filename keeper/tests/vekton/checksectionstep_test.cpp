/*
 * Checks how rows of the package table CTRLUCH become rows of apr_check_sections. The first tests
 * call CheckSectionRow on a map of fields and look at the converted values, the findings and the
 * refusal. The later ones write a package, run the step over it and read the table and the journal
 * back, and the last goes on through the a-priori loader. The values come in a fixed order that
 * the tests index by number: eight required ones, the rowstamp, then the optional ones.
 */
#include "keeper/vekton/checksectionstep.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// In the order of the converted values, where GAB_MO is value 9 and R_SHGR_SKO value 32. The names
// label failed checks, so another order here would blame the wrong field.
const wchar_t* const OPTIONAL_FIELDS[] = {
    L"GAB_MO",     L"R_GAB_MO",     L"DKOL_MO",    L"BOX_MO",       L"IZN_NG_MO",   L"R_IZN_NG_MO",
    L"PODUKL_MO",  L"R_PODUKL_MO",  L"PLECHO_MO",  L"R_PLECHO_MO",  L"SHGR_MO",     L"R_SHGR_MO",
    L"GAB_SKO",    L"R_GAB_SKO",    L"DKOL_SKO",   L"BOX_SKO",      L"IZN_NG_SKO",  L"R_IZN_NG_SKO",
    L"PODUKL_SKO", L"R_PODUKL_SKO", L"PLECHO_SKO", L"R_PLECHO_SKO", L"SHGR_SKO",    L"R_SHGR_SKO"};

// The eight required values of a section of way "1" of direction "90001".
const VVektonRowMap REQUIRED = {{L"BEGIN_KM", L"12"}, {L"BEGIN_M", L"100"}, {L"END_KM", L"12"}, {L"END_M", L"900"},
                                {L"SH_MO", L"1520,25"}, {L"UR_MO", L"1.5"}, {L"SH_SKO", L"2.345"}, {L"UR_SKO", L"3"},
                                {L"ROWSTAMP", L"9"}};

VVektonRowMap Section(const VVektonRowMap& more)
{
    VVektonRowMap row = REQUIRED;
    // Assignment replaces a required value already in the row; insert would keep the old one and
    // the bad value under test would never arrive.
    for (const auto& [name, value] : more)
        row[name] = value;
    return row;
}

// An erased field is told as NULL, whereas one set to "" is told as an empty text, so the two need
// separate helpers.
VVektonRowMap Without(const std::wstring& name)
{
    VVektonRowMap row = REQUIRED;
    row.erase(name);
    return row;
}

// Starts with a space because it follows the offending value directly; after an empty value the
// message therefore has two spaces in a row.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(CheckSectionRowTest, TheValuesGoIntoTheColumnsRoundedToTheirDecimals)
{
    // Comma and point are both used as the decimal sign, and the values sit on or near a rounding
    // half.
    const VVektonRowMap row = Section({{L"GAB_MO", L"3"},       {L"R_GAB_MO", L"-4"},      {L"DKOL_MO", L"950"},
                                       {L"BOX_MO", L"1"},       {L"IZN_NG_MO", L"2"},      {L"R_IZN_NG_MO", L"3"},
                                       {L"PODUKL_MO", L"0.0625"}, {L"R_PODUKL_MO", L"-0,0625"}, {L"PLECHO_MO", L"40"},
                                       {L"R_PLECHO_MO", L"41"}, {L"SHGR_MO", L"70.25"},    {L"R_SHGR_MO", L"70.24"},
                                       {L"GAB_SKO", L"5"},      {L"R_GAB_SKO", L"6"},      {L"DKOL_SKO", L"7"},
                                       {L"BOX_SKO", L"8"},      {L"IZN_NG_SKO", L"9"},     {L"R_IZN_NG_SKO", L"10"},
                                       {L"PODUKL_SKO", L"0.125"}, {L"R_PODUKL_SKO", L"0.124"}, {L"PLECHO_SKO", L"11"},
                                       {L"R_PLECHO_SKO", L"12"}, {L"SHGR_SKO", L"-0.05"},   {L"R_SHGR_SKO", L"0.04"}});
    const VVektonRowResult result = CheckSectionRow(VektonFieldsOf(row), L"90001 - 1");
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.findings.empty());
    // Halves move away from zero: 2.345 becomes 2.35, -0,0625 becomes -0.063 and -0.05 becomes
    // -0.1. The number of decimals depends on the column: 0.0625 as PODUKL_MO keeps three, 0.125
    // as PODUKL_SKO keeps two, and 70.25 as SHGR_MO keeps one. What rounds to nothing is a plain
    // 0, as 0.04 shows.
    EXPECT_EQ(VektonValueTexts(result.values),
              (VTexts{L"12",   L"100",    L"12",    L"900",  L"1520.25", L"1.5", L"2.35", L"3",    L"9",
                      L"3",    L"-4",     L"950",   L"1",    L"2",       L"3",   L"0.063", L"-0.063", L"40",
                      L"41",   L"70.3",   L"70.2",  L"5",    L"6",       L"7",   L"8",    L"9",    L"10",
                      L"0.13", L"0.12",   L"11",    L"12",   L"-0.1",    L"0"}));
    // The position reported for the row is the beginning of the section: metre 100, not the 900 of
    // its end.
    EXPECT_EQ(result.km, 12);
    EXPECT_EQ(result.m, 100);
}

TEST(CheckSectionRowTest, TheFirstBadRequiredValueRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
    };
    // The message quotes the value as it came. A second point makes the text no number, and nan is
    // refused although common number parsers accept it.
    const VCase cases[] = {
        // The stretch is read first: a bad gauge after it is not told.
        {Section({{L"BEGIN_KM", L"12.0"}, {L"SH_MO", L"x"}}), L"Ошибочный начальный километр: 12.0" + WAY},
        {Section({{L"SH_MO", L"1520.25.1"}}), L"Ошибочное МО ШК: 1520.25.1" + WAY},
        {Without(L"UR_MO"), L"Ошибочное МО уровня: NULL" + WAY},
        {Section({{L"SH_SKO", L""}}), L"Ошибочное СКО ШК: " + WAY},
        {Section({{L"UR_SKO", L"nan"}}), L"Ошибочное СКО уровня: nan" + WAY},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = CheckSectionRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(result.refused) << c.text;
        EXPECT_TRUE(result.values.empty()) << c.text;
        // Comparing the whole list also proves that reading stops at the first bad value: the case
        // with both a bad kilometre and a bad gauge has one finding.
        EXPECT_EQ(result.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
    }
}

TEST(CheckSectionRowTest, EveryMissingOrBadOptionalValueIsToldAndStoredNull)
{
    const VVektonRowResult bare = CheckSectionRow(VektonFieldsOf(REQUIRED), L"90001 - 1");
    EXPECT_FALSE(bare.refused);
    // Eight required values, the rowstamp and 24 optional ones.
    ASSERT_EQ(bare.values.size(), 33u);
    ASSERT_EQ(bare.findings.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i)
    {
        // Optional values start at index 9, after the required ones and the rowstamp.
        EXPECT_TRUE(bare.values[9 + i].IsNull()) << OPTIONAL_FIELDS[i];
        EXPECT_NE(bare.findings[i].text.find(L": NULL" + WAY), std::wstring::npos) << OPTIONAL_FIELDS[i];
    }
    // The first and last messages pin the order, from the left side's mean to the right rail's
    // deviation.
    EXPECT_EQ(bare.findings.front().text, L"Ошибочное МО габарита приближения левой стороны: NULL" + WAY);
    EXPECT_EQ(bare.findings.back().text, L"Ошибочное СКО ширины головки рельса правой нити: NULL" + WAY);
    // A whole-number value written as a decimal is no whole number.
    const VVektonRowResult gab = CheckSectionRow(VektonFieldsOf(Section({{L"GAB_MO", L"12.0"}})), L"90001 - 1");
    EXPECT_EQ(gab.findings.front(),
              VektonFinding('E', -7, L"Ошибочное МО габарита приближения левой стороны: 12.0" + WAY, true));
    EXPECT_TRUE(gab.values[9].IsNull());
    // The rowstamp's warning comes before the optional values.
    const VVektonRowResult stamp = CheckSectionRow(VektonFieldsOf(Section({{L"ROWSTAMP", L"x"}})), L"90001 - 1");
    // Being first matters because this row also has a finding for every absent optional value.
    EXPECT_EQ(stamp.findings.front(),
              VektonFinding('W', -7, L"CTRLUCH: ROWSTAMP не является целым числом: x", false));
    EXPECT_TRUE(stamp.values[8].IsNull());
}

namespace
{

// A section of the fixture's way "1" on kilometre 10 + id.
VVektonPackageRow PackageSection(const std::wstring& id, const std::wstring& width,
                                 const std::vector<std::pair<std::string, std::wstring>>& more = {})
{
    // Id 3 lies on kilometre 13, so sections with different ids do not share a stretch.
    const std::wstring km = std::to_wstring(10 + std::stoi(id));
    VVektonPackageRow row{{"SITEID", L"17"},    {"UP_NOM", L"90001"},   {"PUT_NOM", L"1"},    {"CTRLUCHID", id},
                          {"BEGIN_KM", km},     {"BEGIN_M", L"100"},    {"END_KM", km},       {"END_M", L"900"},
                          {"SH_MO", width},     {"UR_MO", L"1.5"},      {"SH_SKO", L"2.5"},   {"UR_SKO", L"3"},
                          {"SHGR_MO", L"70.25"}, {"PODUKL_MO", L"0.0625"}, {"PODUKL_SKO", L"0.125"},
                          {"ROWSTAMP", L"5"}};
    // The extra fields are appended, not merged: a name already in the row would be there twice,
    // so pass new names only.
    row.insert(row.end(), more.begin(), more.end());
    return row;
}

class CheckSectionStepTest : public VVektonStepTest
{
protected:

    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        // The package gets this one table, and the step runs over it at once, so a test can import
        // several times against the same database.
        builder.Write({"CTRLUCH", rows});
        return RunVektonStep(context, journalTransaction, CheckSectionStep());
    }
    // The sections of the fixture's way "1".
    VRows Sections()
    {
        // Read in the transaction of the import, so the rows show before any commit.
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, avg_width, shgr_mo, podukl_mo, podukl_sko, gab_mo from apr_check_sections "
                      "where apr_check_sections_period_id = 1001 order by bpd_id");
    }
    VRows Journal()
    {
        // The journal is written in a transaction of its own and has to be read through that one.
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, km, m from srv_report order by id");
    }
};

} // namespace

TEST_F(CheckSectionStepTest, TheSectionsOfTheFileReplaceTheWaysAndAnUpdateKeepsOne)
{
    const VVektonStepResult result =
        Import({PackageSection(L"1", L"1520,25"), PackageSection(L"2", L"1520.25"), PackageSection(L"3", L"1490")});
    // The third row converts without trouble, since 1490 is a number; it is lost at the check on
    // the range from 1500 to 1600.
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(result.summary, L"контрольных участков: 2 из 3");
    // The fixture's own sections are gone; both spellings of the gauge are one value.
    EXPECT_EQ(Sections(), (VRows{{L"1", L"1520.25", L"70.3", L"0.063", L"0.13", L"NULL"},
                                 {L"2", L"1520.25", L"70.3", L"0.063", L"0.13", L"NULL"}}));
    // Searched by code, because the place of the entry among the journal's rows is not what is
    // tested. Kilometre 13 and metre 100 tie it to section 3.
    bool refusedByCheck = false;
    for (const std::vector<std::wstring>& row : Journal())
        if (row[1] == L"-32766")
            refusedByCheck = row[2].find(L"Значение ШК на контрольном участке должно быть в пределах от 1500 до 1600 "
                                         L"включительно") != std::wstring::npos &&
                             row[3] == L"13" && row[4] == L"100";
    EXPECT_TRUE(refusedByCheck);

    // An update applied twice leaves one section of the id.
    const VVektonPackageRow changed =
        PackageSection(L"2", L"1530", {{"ISDELETE", L"0"}, {"HRONODATE", L"2030-01-01 00:00:00"}});
    Import({changed});
    Import({changed});
    // The second run found the section by its id and replaced it; a plain insert would show id 2
    // more than once.
    EXPECT_EQ(Sections(), (VRows{{L"1", L"1520.25", L"70.3", L"0.063", L"0.13", L"NULL"},
                                 {L"2", L"1530.00", L"70.3", L"0.063", L"0.13", L"NULL"}}));
}

TEST_F(CheckSectionStepTest, TheLoaderReadsThePairsThatCame)
{
    Import({PackageSection(L"1", L"1520,25")});
    // Loaded() is not given the import's transaction, so the rows are committed before it reads.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // Gauge (1), level (0), the left cant (2) and the left head width (4): the pairs whose mean came;
    // the loader fills the other kinds with sections that are not there.
    std::map<std::int32_t, std::pair<float, float>> pairs;
    // One section was imported, so a kind occurs at most once among the records that are there and
    // no entry of the map is overwritten.
    for (const auto& [kind, list] : aprinfo.checkSections)
        for (const VAprinfoControlAreaRecord& record : list.GetItems())
            if (record.isThere)
                pairs[kind] = {record.mo, record.sko};
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_FLOAT_EQ(pairs.at(1).first, 1520.25f);
    EXPECT_FLOAT_EQ(pairs.at(1).second, 2.5f);
    EXPECT_FLOAT_EQ(pairs.at(0).first, 1.5f);
    EXPECT_FLOAT_EQ(pairs.at(0).second, 3.0f);
    // The loader gives back the rounded values: 0.0625 was stored as 0.063, and its deviation
    // 0.125 as 0.13.
    EXPECT_FLOAT_EQ(pairs.at(2).first, 0.063f);
    EXPECT_FLOAT_EQ(pairs.at(2).second, 0.13f);
    // The package row has SHGR_MO but no SHGR_SKO, so just the mean is compared.
    EXPECT_FLOAT_EQ(pairs.at(4).first, 70.3f);
}
