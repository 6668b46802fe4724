/*
 * Checks the text side of the CSV import without a database: which cell texts pass as numbers or
 * dates, how messages and SQL conditions are worded, and how a distance record keeps its sections
 * and kilometre lengths. The parsers are driven by tables that hold refused texts as well as good
 * ones. Messages and SQL are compared in full, so a changed space or bracket fails a test. Adding
 * a section enters its kilometres with length -1, which stands for unknown, and shifting a
 * coordinate depends on those lengths being filled in.
 */
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/distwayrecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// The two answers differ for the text "0" alone in the table: it is made of digits but is not
// non-zero, while "00" passes both tests.
struct VDigitsCase
{
    std::wstring text;
    bool digits;
    bool nonZero;
};

// The whole part carries no sign: "-12.5" is expected as 12 and 5. For a refused text both parts
// stay empty.
struct VDottedCase
{
    std::wstring text;
    bool parsed;
    std::wstring whole;
    std::wstring fraction;
};

// An empty value means that the text is refused, which keeps it apart from a parsed zero.
struct VCommaCase
{
    std::wstring text;
    std::optional<double> value;
};

struct VDateCase
{
    std::wstring text;
    bool parsed;
};

VWaySection Section(int startKm, float startM, int endKm, float endM)
{
    return {20, {startKm, startM}, {endKm, endM}};
}

// Kilometre 5 of 1000 m and 6 of 800 m.
VDistWayRecord TwoKms()
{
    VDistWayRecord record;
    record.kmLengths = {{5, 1000}, {6, 800}};
    return record;
}

} // namespace

TEST(CsvFieldsTest, DigitTests)
{
    const std::vector<VDigitsCase> cases{
        {L"", false, false}, {L" 5", false, false}, {L"05", true, true}, {L"0", true, false},
        {L"00", true, true}, {L"-5", false, false}, {L"5 ", false, false}, {L"1,5", false, false},
    };
    for (const VDigitsCase& c : cases)
    {
        EXPECT_EQ(IsDigitsOnly(c.text), c.digits) << c.text;
        EXPECT_EQ(IsNonZeroDigits(c.text), c.nonZero) << c.text;
    }
}

TEST(CsvFieldsTest, DottedNumbers)
{
    const std::vector<VDottedCase> cases{
        {L"12.345", true, L"12", L"345"}, {L"12.5", true, L"12", L"5"}, {L"-12.5", true, L"12", L"5"},
        {L"12.", false, L"", L""},        {L".5", false, L"", L""},     {L"12", false, L"", L""},
        {L"", false, L"", L""},           {L"1.2.3", false, L"", L""},  {L"1 .5", false, L"", L""},
    };
    for (const VDottedCase& c : cases)
    {
        std::wstring whole;
        std::wstring fraction;
        ASSERT_EQ(ParseDottedNumber(c.text, &whole, &fraction), c.parsed) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(fraction, c.fraction) << c.text;
    }
    // The output pointers may be left out when only the form of the text matters.
    EXPECT_TRUE(ParseDottedNumber(L"100.250"));
}

TEST(CsvFieldsTest, DecimalCommaNumbers)
{
    // Digits are needed on both sides of a comma, and a point is refused. Eleven nines are refused
    // on either side of the comma, so too large a part is an error and not a wrapped number.
    const std::vector<VCommaCase> cases{
        {L"3", 3},          {L"0,05", 0.05},     {L"-1,25", -1.25},        {L"1520", 1520},
        {L"-3", std::nullopt}, {L"1,5,", std::nullopt}, {L"", std::nullopt}, {L",5", std::nullopt},
        {L"1,", std::nullopt}, {L"1.5", std::nullopt},  {L"99999999999", std::nullopt},
        {L"1,99999999999", std::nullopt},
    };
    for (const VCommaCase& c : cases)
    {
        // No case expects -7, so finding it afterwards shows that a refused text leaves the
        // caller's variable alone.
        double value = -7;
        ASSERT_EQ(ParseDecimalComma(c.text, &value), c.value.has_value()) << c.text;
        if (c.value)
            EXPECT_DOUBLE_EQ(value, *c.value) << c.text;
        else
            EXPECT_EQ(value, -7) << c.text;
        // CellToDouble turns a refused text into 0, so its caller cannot tell that from a cell
        // holding zero.
        EXPECT_DOUBLE_EQ(CellToDouble(c.text), c.value.value_or(0)) << c.text;
    }
}

TEST(CsvFieldsTest, DayMonthYearDates)
{
    // The day is not checked against its month, so 31.02.2020 passes. Day and month need two
    // digits, years run from 1900 to 2100 inclusive, and text after the date, such as a time, is
    // ignored.
    const std::vector<VDateCase> cases{
        {L"31.02.2020", true},  {L"01.01.1900", true},  {L"31.12.2100", true},  {L"01.13.2020", false},
        {L"1.1.2020", false},   {L"15.06.1899", false}, {L"00.06.2020", false}, {L"15.06.2101", false},
        {L"15-06-2020", false}, {L"15.06.20a0", false}, {L"15.06.2020 10:00", true},
    };
    for (const VDateCase& c : cases)
        EXPECT_EQ(ParseDayMonthYear(c.text), c.parsed) << c.text;
    VTime date;
    // The hour is set beforehand to show that parsing fills in the date and keeps the time of day.
    date.hour = 9;
    ASSERT_TRUE(ParseDayMonthYear(L"31.05.2024", &date));
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 5);
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(date.hour, 9);
}

TEST(CsvFieldsTest, MessageTexts)
{
    // Each cell is followed by a separator, the last one too, so an empty first cell shows as a
    // leading semicolon.
    EXPECT_EQ(JoinCsvCells({L"", L"1", L"12"}), L"; 1; 12; ");
    EXPECT_EQ(MissingDistWayMessage(L"90001", L"1", L"9"), L"Отсутствует участок ПЧ-9 на направлении 90001 путь 1");
    VDistWayRecord record;
    record.direction = L"90001";
    record.way = L"1";
    record.distance = L"7";
    record.AddSection(Section(10, 1, 13, 950));
    EXPECT_EQ(record.Describe(), L"90001-1 ПЧ-7 (10:1-13:950)");
    // Metres are rounded in the description: 499.6 is shown as 500.
    record.AddSection(Section(20, 0, 21, 499.6f));
    EXPECT_EQ(record.Describe(), L"90001-1 ПЧ-7 (10:1-13:950;20:0-21:500)");
}

TEST(CsvFieldsTest, SectionConditions)
{
    // A section that ends at metre 0 takes in nothing of its last kilometre, so 12 is left out
    // here. With the end at metre 300 below, kilometre 12 belongs to it.
    EXPECT_EQ(SqlKmSectionCondition("km", Section(10, 0, 12, 0)), "(km > 10 or km = 10) and (km < 12)");
    EXPECT_EQ(SqlKmSectionCondition("km", Section(10, 0, 12, 300)), "(km > 10 or km = 10) and (km < 12 or km = 12)");
    EXPECT_EQ(SqlCoordNotBefore("start_km", "start_m", {10, 12.5f}),
              "(start_km > 10 or (start_km = 10 and start_m > 12.5) or (start_km = 10 and start_m = 12.5))");
    // The metre argument goes into the SQL as it stands, so a literal such as 2 can take the place
    // of a column.
    EXPECT_EQ(SqlCoordNotAfter("km", "2", {13, 950}), "(km < 13 or (km = 13 and 2 < 950) or (km = 13 and 2 = 950))");
    const VWaySection first = Section(10, 1, 13, 950);
    const VWaySection second = Section(20, 0, 22, 0);
    const std::string one = SqlSectionCondition("k", "m", first);
    const std::string two = SqlSectionCondition("k", "m", second);
    EXPECT_EQ(one, "(" + SqlCoordNotBefore("k", "m", first.start) + " and " + SqlCoordNotAfter("k", "m", first.end) + ")");
    EXPECT_EQ(SqlSectionsCondition("k", "m", {first}), "(" + one + ")");
    EXPECT_EQ(SqlSectionsCondition("k", "m", {first, second}), "((" + one + ") or (" + two + "))");
    EXPECT_EQ(SqlKmSectionsCondition("km", {Section(10, 0, 12, 0)}), "((km > 10 or km = 10) and (km < 12))");
    EXPECT_EQ(SqlKmSectionsCondition("km", {Section(10, 0, 12, 0), Section(20, 0, 21, 5)}),
              "(((km > 10 or km = 10) and (km < 12)) or ((km > 20 or km = 20) and (km < 21 or km = 21)))");
}

TEST(CsvFieldsTest, CurrentPeriodSelectsTakeTheImportDayIn)
{
    EXPECT_EQ(SqlCurrentPeriodId("tpl_nst_km_period", 17, "2024-05-31"),
              "select id from tpl_nst_km_period where adm_way_id = 17 and start_date <= '2024-05-31' and "
              "end_date >= '2024-05-31'");
    // The train type follows the date without a space; the closing quote ends the literal, so the
    // SQL still reads correctly.
    EXPECT_EQ(SqlCurrentPeriodIdByTrainType("apr_speed_tr_period", "2", 17, "2024-05-31"),
              "select id from apr_speed_tr_period where adm_way_id = 17 and start_date <= '2024-05-31' and "
              "end_date >= '2024-05-31'and enu_type_train_id = 2");
}

TEST(CsvFieldsTest, ShiftAlongTheKilometres)
{
    struct VShiftCase
    {
        VWayCoord from;
        double offset;
        VWayCoord to;
    };
    // Kilometre 5 is 1000 m long and 6 is 800 m. From 5:900, 150 m reach 1050, which is 6:50, and
    // 899 m reach the last metre, 6:799; 900 m hit the end of the table and give 0:0, as does a
    // shift to before its start. Kilometre 9 is not in the table, so the offset counts from the
    // table's start and metre 700 is dropped: 150 m give 5:150.
    const std::vector<VShiftCase> cases{
        {{5, 900}, 150, {6, 50}}, {{5, 900}, -1000, {0, 0}}, {{5, 900}, 900, {0, 0}}, {{5, 900}, 899, {6, 799}},
        {{5, 900}, -900, {5, 0}}, {{6, 10}, -20, {5, 990}},  {{9, 700}, 150, {5, 150}}, {{9, 700}, 1000, {6, 0}},
    };
    const VDistWayRecord record = TwoKms();
    for (const VShiftCase& c : cases)
        EXPECT_EQ(record.ShiftCoord(c.from, c.offset), c.to) << c.from.km << ":" << c.from.m << " + " << c.offset;
    VDistWayRecord unknown;
    unknown.kmLengths = {{5, -1}, {6, -1}};
    EXPECT_EQ(unknown.ShiftCoord({5, 10}, 0), VWayCoord(0, 0));
    VDistWayRecord withMissing;
    withMissing.kmLengths = {{5, 1000}, {6, 0}, {7, 1000}};
    // A kilometre of length 0 is stepped over: 900 + 150 - 1000 leaves 50 m, which land in
    // kilometre 7.
    EXPECT_EQ(withMissing.ShiftCoord({5, 900}, 150), VWayCoord(7, 50));
}

TEST(CsvFieldsTest, KmLengthTable)
{
    VDistWayRecord record;
    record.AddSection(Section(10, 1, 12, 0));
    record.AddSection(Section(20, 0, 21, 0));
    // The last kilometre of a section is entered even when the section ends at its metre 0, as 12
    // and 21 do here.
    EXPECT_EQ(record.kmLengths, (VKmLengthTable{{10, -1}, {11, -1}, {12, -1}, {20, -1}, {21, -1}}));
    EXPECT_TRUE(KmTableContains(record.kmLengths, 21));
    EXPECT_FALSE(KmTableContains(record.kmLengths, 13));
    EXPECT_FALSE(record.AllKmLengthsKnown());
    // With no length known at all, filling is refused and the table stays as it was, unless the
    // argument is true, as for the forced record below.
    EXPECT_FALSE(record.FillUnknownKmLengths(false));
    EXPECT_EQ(record.kmLengths.at(10), -1);
    // Length 0 counts as known. It is enough to let the others be filled with 1000 m, and it is
    // itself kept.
    record.kmLengths[11] = 0;
    EXPECT_TRUE(record.FillUnknownKmLengths(false));
    EXPECT_EQ(record.kmLengths, (VKmLengthTable{{10, 1000}, {11, 0}, {12, 1000}, {20, 1000}, {21, 1000}}));
    EXPECT_TRUE(record.AllKmLengthsKnown());
    VDistWayRecord empty;
    EXPECT_TRUE(empty.AllKmLengthsKnown());
    EXPECT_TRUE(empty.FillUnknownKmLengths(true));
    VDistWayRecord forced;
    forced.kmLengths = {{1, -1}};
    EXPECT_TRUE(forced.FillUnknownKmLengths(true));
    EXPECT_EQ(forced.kmLengths.at(1), 1000);
}
