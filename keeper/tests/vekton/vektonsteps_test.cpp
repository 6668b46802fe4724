/*
 * Checks, without a database, how the fields of one package row become the values of one table
 * row. Each row function takes the fields and the text of the way, and returns the values in
 * column order, the findings for the journal and a flag that refuses the row. A refused row has no
 * values left, while a warning leaves the row usable. The cases start from one good row and change
 * a field of it, so a difference in the result comes from that field.
 */
#include "keeper/vekton/vektonsteps.h"

#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <locale>
#include <map>
#include <string>
#include <vector>

namespace
{

using VRowMap = VVektonRowMap;

VVektonRowFields FieldsOf(const VRowMap& row) { return VektonFieldsOf(row); }

std::vector<std::wstring> Texts(const std::vector<VIBField>& values) { return VektonValueTexts(values); }

// A row without findings. For bolt holes its TYPE 0 becomes the value 2, the fifth of six.
const VRowMap GOOD = {{L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"}, {L"END_KM", L"12"},
                      {L"END_M", L"300"},   {L"TYPE", L"0"},      {L"ROWSTAMP", L"17"}};

// A null value stands for a field that the row does not have; findings show it as NULL, unlike an
// empty text.
VRowMap With(const std::wstring& name, const wchar_t* value) { return VektonRowWith(GOOD, {{name, value}}); }

} // namespace

TEST(BoltslotRowTest, TheFieldsGoIntoTheColumnsInTheirOrder)
{
    struct VCase
    {
        VRowMap row;
        std::vector<std::wstring> values;
    };
    // Numbers are read, not copied: "+1" gives 1 and " 1" gives type 1. The last rowstamp is the
    // largest signed 64-bit number and must come through whole.
    const VCase cases[] = {
        {GOOD, {L"11", L"200", L"12", L"300", L"2", L"17"}},
        {With(L"TYPE", L"1"), {L"11", L"200", L"12", L"300", L"1", L"17"}},
        // Bounds out of order, negative and oversized stay as they are.
        {{{L"BEGIN_KM", L"-3"}, {L"BEGIN_M", L"5000"}, {L"END_KM", L"-4"}, {L"END_M", L"+1"}, {L"TYPE", L" 1"},
          {L"ROWSTAMP", L"9223372036854775807"}},
         {L"-3", L"5000", L"-4", L"1", L"1", L"9223372036854775807"}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = BoltslotRow(FieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(Texts(row.values), c.values);
        EXPECT_TRUE(row.findings.empty());
        // The position for the journal is the start of the stretch, the first two values.
        EXPECT_EQ(row.km, std::stoi(c.values[0]));
        EXPECT_EQ(row.m, std::stoi(c.values[1]));
    }
}

TEST(BoltslotRowTest, TheFirstBadFieldRefusesTheRow)
{
    struct VCase
    {
        VRowMap row;
        std::wstring text;
    };
    // The finding quotes the field as it stood in the file, so " 2" leaves two spaces after the
    // colon. A bound must be a whole number to its last character: "1a" and "12.0" are both
    // refused.
    const VCase cases[] = {
        {With(L"TYPE", L"02"), L"Ошибочный тип диаметров отверстий пути: 02 Направление-путь: 90001 - 1"},
        {With(L"TYPE", L" 2"), L"Ошибочный тип диаметров отверстий пути:  2 Направление-путь: 90001 - 1"},
        {With(L"TYPE", L"-1"), L"Ошибочный тип диаметров отверстий пути: -1 Направление-путь: 90001 - 1"},
        {With(L"TYPE", nullptr), L"Ошибочный тип диаметров отверстий пути: NULL Направление-путь: 90001 - 1"},
        {With(L"BEGIN_KM", L"1a"), L"Ошибочный начальный километр: 1a Направление-путь: 90001 - 1"},
        {With(L"END_KM", nullptr), L"Ошибочный конечный километр: NULL Направление-путь: 90001 - 1"},
        {With(L"END_M", L"12.0"), L"Ошибочный конечный метр: 12.0 Направление-путь: 90001 - 1"},
        // Of two bad fields only the first is told.
        {[] {
             // BEGIN_M is checked before END_KM, so the finding is about x and y is not mentioned.
             VRowMap row = With(L"BEGIN_M", L"x");
             row[L"END_KM"] = L"y";
             return row;
         }(),
         L"Ошибочный начальный метр: x Направление-путь: 90001 - 1"},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = BoltslotRow(FieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        EXPECT_TRUE(row.values.empty());
        // A refusal is one 'E' finding whose last member is true; the rowstamp warnings have false
        // there.
        EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{{'E', -7, c.text, L"", true}}));
    }
}

TEST(BoltslotRowTest, ARowstampThatIsNoNumberIsWarnedAndStoredNull)
{
    // The cast is needed: from a bare nullptr the list could not deduce one element type together
    // with the text.
    for (const wchar_t* rowstamp : {L"abc", static_cast<const wchar_t*>(nullptr)})
    {
        const VVektonRowResult row = BoltslotRow(FieldsOf(With(L"ROWSTAMP", rowstamp)), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        // NULL keeps the rowstamp's place, so the number of values stays at six.
        EXPECT_EQ(Texts(row.values), (std::vector<std::wstring>{L"11", L"200", L"12", L"300", L"2", L"NULL"}));
        const std::wstring text = std::wstring(L"NAKL: ROWSTAMP не является целым числом: ") +
                                  (rowstamp ? rowstamp : L"NULL");
        EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{{'W', -7, text, L"", false}}));
    }
}

TEST(BoltslotRowTest, TheStepIsTheBoltHoleRowOfTheTable)
{
    const VVektonStep& step = VektonStepOf(VVektonEntity::BOLTSLOT);
    EXPECT_EQ(step.file, L"NAKL");
    EXPECT_EQ(step.table, "APR_BOLTSLOT");
    EXPECT_EQ(step.entityName, "nakl");
    EXPECT_EQ(step.idField, L"NAKLID");
    EXPECT_TRUE(step.journalPosition);
    // Values and columns are matched by position, so a column added to the step without a value in
    // BoltslotRow, or the reverse, has to fail here.
    EXPECT_EQ(step.columns.size(), BoltslotRow(FieldsOf(GOOD), L"").values.size());
}

TEST(BoltslotRowTest, AFindingKeepsNoMoreThanTheJournal)
{
    const std::wstring value(2000, L'9');
    const VVektonRowResult row = BoltslotRow(FieldsOf(With(L"BEGIN_KM", value.c_str())), L"90001 - 1");
    ASSERT_EQ(row.findings.size(), 1u);
    // The limit covers the whole text, not the value alone: the 30 characters before the value
    // leave room for 968 of the 2000 nines, and the way at the end is cut off.
    EXPECT_EQ(row.findings[0].text.size(), 998u);
    EXPECT_EQ(row.findings[0].text, (L"Ошибочный начальный километр: " + value).substr(0, 998));
}

TEST(VektonTextValueTest, ATextLongerThanItsColumnRefusesTheRow)
{
    struct VCase
    {
        std::wstring text;
        bool kept;
    };
    // The limit counts characters, not bytes: 41 letters "ж" take 82 bytes in UTF-8 and are kept.
    // The last text has 40 + 2 = 42 characters and is refused.
    const VCase cases[] = {
        {L"", true},
        {std::wstring(41, L'ж'), true},
        {std::wstring(42, L'ж'), false},
        {std::wstring(40, L'a') + L"яя", false},
    };
    for (const VCase& c : cases)
    {
        VVektonRowResult row;
        // A value already in the row shows that a refusal clears what was gathered before it; the
        // row must not go on half filled.
        row.values.push_back(VIBField::FromLong(1));
        const std::optional<VIBField> value = VektonTextValue(L"ASSETNUM", c.text, 41, row);
        EXPECT_EQ(value.has_value(), c.kept) << c.text.size();
        EXPECT_EQ(row.refused, !c.kept);
        if (c.kept)
            EXPECT_EQ(value->ToString(std::locale::classic()), c.text);
        else
        {
            EXPECT_TRUE(row.values.empty());
            EXPECT_EQ(row.findings,
                      (std::vector<VVektonFinding>{{'E', -7, L"Значение поля ASSETNUM длиннее 41 символов", L"", true}}));
        }
    }
}

TEST(CrosstieRowTest, OnlyTheFlagOneIsTheOlderSleeper)
{
    struct VCase
    {
        const wchar_t* type;
        const wchar_t* stored;
    };
    // The flag is compared as text, so " 1" and "01" count as anything else does and give 2,
    // whereas BoltslotRow reads " 1" as the number 1. No flag refuses the row, not even a missing
    // one.
    const VCase cases[] = {{L"1", L"1"}, {L"0", L"2"}, {L"2", L"2"}, {L" 1", L"2"}, {L"01", L"2"}, {nullptr, L"2"}};
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = CrosstieRow(FieldsOf(With(L"TYPE", c.type)), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(Texts(row.values), (std::vector<std::wstring>{L"11", L"200", L"12", L"300", c.stored, L"17"}));
    }
    const VVektonRowResult bad = CrosstieRow(FieldsOf(With(L"ROWSTAMP", L"x")), L"90001 - 1");
    EXPECT_EQ(bad.findings,
              (std::vector<VVektonFinding>{{'W', -7, L"GB: ROWSTAMP не является целым числом: x", L"", false}}));
    // An empty bound is refused like an unreadable one, and the quoted empty value leaves two
    // spaces in the text.
    const VVektonRowResult bounds = CrosstieRow(FieldsOf(With(L"END_M", L"")), L"90001 - 1");
    EXPECT_TRUE(bounds.refused);
    EXPECT_EQ(bounds.findings, (std::vector<VVektonFinding>{{'E', -7, L"Ошибочный конечный метр:  Направление-путь: 90001 - 1", L"", true}}));
}

TEST(ChamferedJointRowTest, TheStretchAloneWithoutAKind)
{
    // TYPE is not looked at, so even "abc" brings no refusal, and the row has five values instead
    // of six.
    for (const wchar_t* type : {L"0", L"7", L"abc", static_cast<const wchar_t*>(nullptr)})
    {
        const VVektonRowResult row = ChamferedJointRow(FieldsOf(With(L"TYPE", type)), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(Texts(row.values), (std::vector<std::wstring>{L"11", L"200", L"12", L"300", L"17"}));
    }
    const VVektonRowResult absent = ChamferedJointRow(FieldsOf(With(L"ROWSTAMP", nullptr)), L"90001 - 1");
    EXPECT_EQ(Texts(absent.values), (std::vector<std::wstring>{L"11", L"200", L"12", L"300", L"NULL"}));
    EXPECT_EQ(absent.findings,
              (std::vector<VVektonFinding>{{'W', -7, L"UPSEXT: ROWSTAMP не является целым числом: NULL", L"", false}}));
}

TEST(WayCodeRowTest, TheIdentifierIsTheWholeAssetNumber)
{
    struct VCase
    {
        const wchar_t* assetNum;
        bool refused;
        std::wstring stored;
        std::wstring finding;
    };
    // A missing field and an empty one differ: without ASSETNUM the row is kept with NULL, while
    // an empty text refuses it with code -20.
    const VCase cases[] = {
        {L"V-1", false, L"V-1", L""},
        {nullptr, false, L"NULL", L""},
        {L"", true, L"", L"Пустой идентификатор пути ВЕКТОН. Направление-путь: 90001 - 1"},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = WayCodeRow(FieldsOf(With(L"ASSETNUM", c.assetNum)), L"90001 - 1");
        EXPECT_EQ(row.refused, c.refused);
        if (c.refused)
            EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{{'E', -20, c.finding, L"", true}}));
        else
            EXPECT_EQ(Texts(row.values), std::vector<std::wstring>{c.stored});
    }
    // 40 characters are the most this column takes; one more refuses the row with the general code
    // -7, not the -20 of an empty identifier.
    const std::wstring longest(40, L'ж');
    EXPECT_EQ(Texts(WayCodeRow(FieldsOf(With(L"ASSETNUM", longest.c_str())), L"").values), std::vector<std::wstring>{longest});
    const VVektonRowResult tooLong = WayCodeRow(FieldsOf(With(L"ASSETNUM", (longest + L"ж").c_str())), L"");
    EXPECT_TRUE(tooLong.refused);
    EXPECT_EQ(tooLong.findings,
              (std::vector<VVektonFinding>{{'E', -7, L"Значение поля ASSETNUM длиннее 40 символов", L"", true}}));
}
