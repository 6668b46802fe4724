/*
 * Checks the SQL texts and bound cells that VSqlRowBuilder makes from the columns of one row.
 * Reset names the table and empties the row, the Add methods collect columns, and the Get methods
 * render an insert, update or select. Bound parameters come first in the order they were added;
 * numbers and expressions follow, sorted by column name. The cells must keep the order of the
 * question marks, since a marker is matched to its cell by position alone. GetBoundInsert goes
 * further and binds the numbers as scaled integers, or refuses the row.
 */
#include "calclib/measurements/sqlrowbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

namespace
{

// The texts of cells, as the database would receive them.
std::vector<std::wstring> Texts(const std::vector<VIBField>& cells)
{
    // The classic locale keeps the texts the same whatever global locale is set.
    std::vector<std::wstring> texts;
    for (const VIBField& cell : cells)
        texts.push_back(cell.ToString(std::locale::classic()));
    return texts;
}

VIBField Picture()
{
    // The array has four bytes with its terminating zero; the explicit length of 3 leaves the zero
    // out of the cell.
    const char bytes[] = "PNG";
    return VIBField(SQL_TEXT, bytes, 3);
}

} // namespace

TEST(SqlRowBuilder, InsertTextOfParametersThenSortedLiterals)
{
    VSqlRowBuilder row;
    row.Reset("t");
    EXPECT_TRUE(row.AddParam("picture", Picture()));
    EXPECT_TRUE(row.AddInt("km", 12));
    EXPECT_TRUE(row.AddString("comment", "левый"));
    EXPECT_TRUE(row.AddDouble("abs", 5.25, 6));
    // picture and comment keep the order of their calls, while abs moves ahead of km although km
    // was added first.
    EXPECT_EQ(row.GetInsertSql(), "insert into t (picture, comment, abs, km) values (?, ?, (5.250000), (12));");
    // The two numbers stand in the text as literals, so they have no cells here.
    EXPECT_EQ(Texts(row.GetValues()), (std::vector<std::wstring>{L"PNG", L"левый"}));
    EXPECT_EQ(row.GetTable(), "t");
}

TEST(SqlRowBuilder, NumberTexts)
{
    // The cases cover the lowest 64-bit integer, rounding to the asked decimals and the largest
    // accepted real. A tie goes to the even digit, so 2.5 without decimals gives 2, while 3.7
    // gives 4. 1E30 is printed as the exact value of its double, hence the digits after the zeros.
    const struct
    {
        std::function<void(VSqlRowBuilder&)> add;
        const char* text;
    } cases[] = {
        {[](VSqlRowBuilder& r) { r.AddInt("v", -12); }, "(-12)"},
        {[](VSqlRowBuilder& r) { r.AddInt("v", std::numeric_limits<std::int64_t>::min()); }, "(-9223372036854775808)"},
        {[](VSqlRowBuilder& r) { r.AddBool("v", true); }, "(1)"},
        {[](VSqlRowBuilder& r) { r.AddBool("v", false); }, "(0)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", 1234.5, 6); }, "(1234.500000)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", 0.1234567, 6); }, "(0.123457)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", 2.5, 0); }, "(2)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", 3.7, 0); }, "(4)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", -0.5, 2); }, "(-0.50)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", 1E30, 6); }, "(1000000000000000019884624838656.000000)"},
        {[](VSqlRowBuilder& r) { r.AddDouble("v", -1E30, 0); }, "(-1000000000000000019884624838656)"},
    };
    // A locale with a decimal comma must not show in the text.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new std::numpunct<char>()));
    for (const auto& c : cases)
    {
        VSqlRowBuilder row;
        row.Reset("t");
        c.add(row);
        EXPECT_EQ(row.GetInsertSql(), std::string("insert into t (v) values (") + c.text + ");") << c.text;
    }
    // The global locale belongs to the whole process, so it is put back for the tests that run
    // after this one.
    std::locale::global(previous);
}

TEST(SqlRowBuilder, RealsBeyond1E30AndNotANumberAreRefused)
{
    // The limit itself is accepted, as the number texts above show; the first two values lie just
    // past it on either side.
    const double refused[] = {1.0000001E30, -1.0000001E30, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::max()};
    for (const double value : refused)
    {
        VSqlRowBuilder row;
        row.Reset("t");
        try
        {
            row.AddDouble("abs", value, 6);
            // Reached only when AddDouble did not throw; the failure is recorded and the loop goes
            // on with the next value.
            ADD_FAILURE() << value << " was taken";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Слишком большое значение") << value;
            // The details name both the column and the table, which is how a user can find the
            // value among many rows.
            EXPECT_EQ(e.GetDetails(), L"Значение поля abs таблицы t превышает по модулю 1E30") << value;
        }
        // The column was not added: a later value takes it.
        EXPECT_FALSE(row.HasColumn("abs")) << value;
        EXPECT_TRUE(row.AddDouble("abs", 1.0, 1)) << value;
    }
}

// The bound number of a real is the number its text stands for, to the bit: over magnitudes and
// decimals, exact halves (a tie goes to the even digit), their neighbours and signed zeros.
TEST(SqlRowBuilder, RealNumbersAreThoseOfTheirTexts)
{
    // -4e-7 rounds to zero at six decimals but keeps its sign as a double, and 0.125 is an exact
    // tie at two decimals, between 0.12 and 0.13.
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.25, 0.75, 0.125, 0.375, -0.625, 0.0625,
                                  1e-7, -4e-7, 0.004, -0.004, 0.005, -0.005, 1.0005, 123456.5, 1e11 + 0.5, 1e12,
                                  1e15, 9.999999e29, -1e30};
    // The fixed seed repeats the same sequence on each run, so a failing value can be met again.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-8, 14);
    // A numerator of at most 2^40 fits a double exactly and ldexp only shifts its exponent, so the
    // fractions carry no rounding of their own. For example, numerator 5 with shift 3 is exactly
    // 0.625, a tie at two decimals.
    std::uniform_int_distribution<std::int64_t> numerator(-(std::int64_t(1) << 40), std::int64_t(1) << 40);
    std::uniform_int_distribution<int> shift(1, 30);
    for (int i = 0; i < 4000; ++i)
    {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        // Binary fractions: many of them halves at some number of decimals.
        values.push_back(std::ldexp(static_cast<double>(numerator(random)), -shift(random)));
    }
    // n is taken before the loop because the body appends to values; testing against the growing
    // size would never end. The 8025 values so far become 24075.
    for (std::size_t i = 0, n = values.size(); i < n; ++i)
    {
        // The nearest doubles above and below a tie must round to their own sides, which shows
        // that the tie is decided on the exact value.
        values.push_back(std::nextafter(values[i], 1e31));
        values.push_back(std::nextafter(values[i], -1e31));
    }
    for (const double value : values)
        for (int decimals = 0; decimals <= 17; ++decimals)
        {
            // The neighbour of -1e30 away from zero is beyond the limit and would be refused with
            // an exception, so it is skipped.
            if (!(std::fabs(value) <= 1e30))
                continue;
            const std::string text = FormatRowReal("t", "c", value, decimals);
            const double read = std::stod(text);
            const double bound = RowReal("t", "c", value, decimals);
            // Comparing bits tells -0.0 from 0.0, which an ordinary comparison takes as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(bound), std::bit_cast<std::uint64_t>(read))
                << text << " " << decimals;
        }
}

// A second value for a column is refused with false, whichever method brings it. Each way of
// adding is tried against a column that holds a literal and against one that holds a bound text.
TEST(SqlRowBuilder, TheFirstValueOfAColumnStays)
{
    const struct
    {
        const char* name;
        std::function<bool(VSqlRowBuilder&)> second;
    } seconds[] = {
        {"int", [](VSqlRowBuilder& r) { return r.AddInt("c", 2); }},
        {"text", [](VSqlRowBuilder& r) { return r.AddString("c", "b"); }},
        {"wide text", [](VSqlRowBuilder& r) { return r.AddWString("c", L"b"); }},
        {"double", [](VSqlRowBuilder& r) { return r.AddDouble("c", 2.0, 1); }},
        {"bool", [](VSqlRowBuilder& r) { return r.AddBool("c", true); }},
        {"expression", [](VSqlRowBuilder& r) { return r.AddExpression("c", "select 2 from rdb$database"); }},
        {"param", [](VSqlRowBuilder& r) { return r.AddParam("c", Picture()); }},
        {"time", [](VSqlRowBuilder& r) { return r.AddTime("c", VTime(), true); }},
        {"version", [](VSqlRowBuilder& r) { return r.AddVersion("c"); }},
    };
    for (const auto& s : seconds)
    {
        VSqlRowBuilder literal;
        literal.Reset("t");
        EXPECT_TRUE(literal.AddInt("c", 1));
        EXPECT_FALSE(s.second(literal)) << s.name;
        EXPECT_EQ(literal.GetInsertSql(), "insert into t (c) values ((1));") << s.name;
        // A refused text, picture or time must not leave its cell behind, or there would be more
        // cells than markers.
        EXPECT_TRUE(literal.GetValues().empty()) << s.name;

        VSqlRowBuilder text;
        text.Reset("t");
        EXPECT_TRUE(text.AddString("c", "a"));
        EXPECT_FALSE(s.second(text)) << s.name;
        EXPECT_EQ(text.GetInsertSql(), "insert into t (c) values (?);") << s.name;
        // Here the first value has a cell of its own, and it must be the one that remains.
        EXPECT_EQ(Texts(text.GetValues()), std::vector<std::wstring>{L"a"}) << s.name;
    }
}

TEST(SqlRowBuilder, UpdateAndSelectTexts)
{
    VSqlRowBuilder row;
    row.Reset("msr_trail");
    row.AddInt("start_km", 12);
    row.AddWString("nvps", L"ВИК-01");
    row.AddExpression("adm_way_id", "select id from adm_way where code = ?", {VIBField::FromText(L"1")});
    row.AddDouble("end_abs", 10.5, 1);
    row.AddString("fio", "Иванов");
    // nvps stays ahead of fio because parameters are not sorted; adm_way_id, end_abs and start_km
    // follow by name. The expression is wrapped in parentheses, which makes the select a scalar
    // subquery.
    EXPECT_EQ(row.GetUpdateSql("id=5"), "update msr_trail set nvps = ?, fio = ?, adm_way_id = (select id from adm_way "
                                        "where code = ?), end_abs = (10.5), start_km = (12) where id=5;");
    EXPECT_EQ(Texts(row.GetValues()), (std::vector<std::wstring>{L"ВИК-01", L"Иванов", L"1"}));

    std::vector<VIBField> cells;
    // This form takes cells for the condition as well. They go last, since the where clause ends
    // the text, and the whole list is returned in cells.
    EXPECT_EQ(row.GetUpdateSql("filename = ?", {VIBField::FromText(L"a.t6f")}, cells),
              "update msr_trail set nvps = ?, fio = ?, adm_way_id = (select id from adm_way where code = ?), "
              "end_abs = (10.5), start_km = (12) where filename = ?;");
    EXPECT_EQ(Texts(cells), (std::vector<std::wstring>{L"ВИК-01", L"Иванов", L"1", L"a.t6f"}));

    // The expression takes no part in the condition.
    EXPECT_EQ(row.GetSelectSql("id"),
              "select id from msr_trail where nvps = ? and fio = ? and end_abs = (10.5) and start_km = (12);");
    // Asking for texts changes nothing.
    EXPECT_EQ(row.GetSelectSql("id"), row.GetSelectSql("id"));
    // Two texts and one expression cell; the file name of the condition was not added to the row.
    EXPECT_EQ(row.GetValues().size(), 3u);
}

TEST(SqlRowBuilder, ExpressionCellsFollowTheParametersByColumnName)
{
    VSqlRowBuilder row;
    row.Reset("t");
    row.AddExpression("z", "? + ?", {VIBField::FromLong(1), VIBField::FromLong(2)});
    row.AddString("p", "text");
    row.AddExpression("a", "?", {VIBField::FromLong(3)});
    row.AddInt("m", 4);
    // The expressions are sorted with the numbers: a, m, z, although z was added first.
    EXPECT_EQ(row.GetInsertSql(), "insert into t (p, a, m, z) values (?, (?), (4), (? + ?));");
    // Cell 3 of column a precedes cells 1 and 2 of column z, matching the sorted text and not the
    // order of the calls.
    EXPECT_EQ(Texts(row.GetValues()), (std::vector<std::wstring>{L"text", L"3", L"1", L"2"}));
}

TEST(SqlRowBuilder, EmptyBuilderTexts)
{
    VSqlRowBuilder row;
    row.Reset("t");
    // With no columns the lists are simply empty and nothing is thrown, so a caller that needs a
    // complete statement must add a column first.
    EXPECT_EQ(row.GetInsertSql(), "insert into t () values ();");
    EXPECT_EQ(row.GetSelectSql("id"), "select id from t where ;");
    EXPECT_TRUE(row.GetValues().empty());
}

TEST(SqlRowBuilder, ResetToAnotherTableDropsEveryColumnAndCell)
{
    VSqlRowBuilder row;
    row.Reset("a");
    row.AddString("s", "x");
    row.AddInt("i", 1);
    row.AddExpression("e", "?", {VIBField::FromLong(2)});
    row.Reset("b");
    EXPECT_FALSE(row.HasColumn("s"));
    EXPECT_FALSE(row.HasColumn("i"));
    EXPECT_FALSE(row.HasColumn("e"));
    EXPECT_TRUE(row.GetValues().empty());
    // s held a bound text for table a; after Reset the name is free and may hold a literal.
    EXPECT_TRUE(row.AddInt("s", 3));
    EXPECT_EQ(row.GetInsertSql(), "insert into b (s) values ((3));");
    // Reset with the same table name empties the row just as well, which lets one builder serve
    // row after row.
    row.Reset("b");
    EXPECT_EQ(row.GetInsertSql(), "insert into b () values ();");
}

TEST(SqlRowBuilder, TextsAreBoundInWin1251FormNeverPasted)
{
    VSqlRowBuilder row;
    row.Reset("t");
    // The quote and the semicolon stay in the cell as plain characters; the statement contains
    // only the marker.
    row.AddWString("w", L"Ж'; drop table t; --😀");
    row.AddString("n", "a中b");
    row.AddString("u", WStringToUtf8(L"№ пути"));
    EXPECT_EQ(row.GetInsertSql(), "insert into t (w, n, u) values (?, ?, ?);");
    // A character outside Windows-1251 becomes a single question mark, even the emoji, which
    // UTF-16 stores as two units. The sign № is in the code page and survives.
    EXPECT_EQ(Texts(row.GetValues()), (std::vector<std::wstring>{L"Ж'; drop table t; --?", L"a?b", L"№ пути"}));
    EXPECT_EQ(ToWin1251Text(L"€ ё 😀"), L"€ ё ?");
}

TEST(SqlRowBuilder, TimesAndVersions)
{
    VTime time;
    time.year = 2024;
    time.month = 6;
    time.day = 5;
    time.hour = 7;
    time.minute = 8;
    time.second = 9;
    time.millisecond = 999;
    VSqlRowBuilder row;
    row.Reset("t");
    row.AddTime("d", time, true);
    row.AddTime("dt", time, false);
    row.AddVersion("v");
    row.AddVersionWithBuild("vb");
    // The flag true gives the date alone. With false the time follows, and the 999 milliseconds
    // are dropped without rounding the second up from 09 to 10.
    EXPECT_EQ(Texts(row.GetValues()),
              (std::vector<std::wstring>{L"2024-06-05", L"2024-06-05 07:08:09", GetVersionWithDate(),
                                         GetVersionWithBuild()}));
}

// A number is bound as a 64-bit integer with a decimal scale, its value being digits * 10^scale.
TEST(SqlRowBuilder, BoundInsertMarksTheNumbersWithTheirDigitsAndScale)
{
    // 0.5 with six decimals becomes 500000 with scale -6. 12.5 without decimals becomes 12, the
    // same tie rule as in the literal text. Negative zero becomes plain 0, as an integer has no
    // such sign. The longest numbers here have 18 digits, the most that can be bound.
    const struct
    {
        std::function<void(VSqlRowBuilder&)> add;
        std::int64_t digits;
        short scale;
    } cases[] = {
        {[](VSqlRowBuilder& row) { row.AddInt("n", -12); }, -12, 0},
        {[](VSqlRowBuilder& row) { row.AddInt("n", 999999999999999999); }, 999999999999999999, 0},
        {[](VSqlRowBuilder& row) { row.AddBool("n", true); }, 1, 0},
        {[](VSqlRowBuilder& row) { row.AddDouble("n", 0.5, 6); }, 500000, -6},
        {[](VSqlRowBuilder& row) { row.AddDouble("n", -2.675, 3); }, -2675, -3},
        {[](VSqlRowBuilder& row) { row.AddDouble("n", -0.0, 2); }, 0, -2},
        {[](VSqlRowBuilder& row) { row.AddDouble("n", 12.5, 0); }, 12, 0},
        {[](VSqlRowBuilder& row) { row.AddDouble("n", 123456789012.125, 6); }, 123456789012125000, -6},
    };
    for (const auto& c : cases)
    {
        VSqlRowBuilder row;
        row.Reset("t");
        c.add(row);
        std::string sql;
        std::vector<VIBField> cells;
        // Fatal on refusal, since the checks below read the first cell.
        ASSERT_TRUE(row.GetBoundInsert(sql, cells)) << row.GetInsertSql();
        EXPECT_EQ(sql, "insert into t (n) values (?);");
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].GetType(), SQL_INT64) << row.GetInsertSql();
        EXPECT_EQ(cells[0].GetInt64(), c.digits) << row.GetInsertSql();
        EXPECT_EQ(cells[0].sqlscale, c.scale) << row.GetInsertSql();
    }
}

TEST(SqlRowBuilder, BoundInsertKeepsTheMarkerOrderOfTheText)
{
    VSqlRowBuilder row;
    row.Reset("t");
    row.AddExpression("z", "? + ?", {VIBField::FromLong(1), VIBField::FromLong(2)});
    row.AddString("p", "text");
    row.AddExpression("a", "select id from s where n = 'Л'");
    row.AddInt("m", 4);
    row.AddDouble("b", 1.25, 2);
    std::string sql;
    std::vector<VIBField> cells;
    ASSERT_TRUE(row.GetBoundInsert(sql, cells));
    // The numbers b and m turn into markers at their sorted places. The expression of a has no
    // cells and stays as text, so the cell of b comes directly after that of p.
    EXPECT_EQ(sql, "insert into t (p, a, b, m, z) values (?, (select id from s where n = 'Л'), ?, ?, (? + ?));");
    EXPECT_EQ(Texts(cells), (std::vector<std::wstring>{L"text", L"1.25", L"4", L"1", L"2"}));
    // The row itself is unchanged.
    EXPECT_EQ(row.GetInsertSql(),
              "insert into t (p, a, b, m, z) values (?, (select id from s where n = 'Л'), (1.25), (4), (? + ?));");
    // The numbers still have no cells in the row: the three are the text and the two cells of z.
    EXPECT_EQ(row.GetValues().size(), 3u);
}

// An expression given a cell gives its marker in its place, its own cells dropped; a given column
// the row lacks, or whose value is a number, changes nothing.
TEST(SqlRowBuilder, GivenCellsStandInForTheirExpressions)
{
    VSqlRowBuilder row;
    row.Reset("t");
    row.AddExpression("z", "? + ?", {VIBField::FromLong(1), VIBField::FromLong(2)});
    row.AddString("p", "text");
    row.AddExpression("a", "select id from s where n = 'Л'");
    row.AddInt("m", 4);
    std::string sql;
    std::vector<VIBField> cells;
    // Of the three given cells only the one for z is used: m holds a number of its own, and q is
    // not a column of the row.
    ASSERT_TRUE(row.GetBoundInsert(
        sql, cells, {{"z", VIBField::FromInt64(7)}, {"m", VIBField::FromInt64(9)}, {"q", VIBField::FromInt64(5)}}));
    EXPECT_EQ(sql, "insert into t (p, a, m, z) values (?, (select id from s where n = 'Л'), ?, ?);");
    EXPECT_EQ(Texts(cells), (std::vector<std::wstring>{L"text", L"4", L"7"}));
    // The cell given for z in the call before is not remembered, so z is an expression with its
    // two cells again. sql and cells are replaced, not appended to.
    ASSERT_TRUE(row.GetBoundInsert(sql, cells, {{"a", VIBField::FromInt64(12)}}));
    EXPECT_EQ(sql, "insert into t (p, a, m, z) values (?, ?, ?, (? + ?));");
    EXPECT_EQ(Texts(cells), (std::vector<std::wstring>{L"text", L"12", L"4", L"1", L"2"}));
    EXPECT_EQ(row.GetInsertSql(), "insert into t (p, a, m, z) values (?, (select id from s where n = 'Л'), (4), (? + ?));");
}

TEST(SqlRowBuilder, NumbersOfNineteenDigitsOrMoreGiveNoBoundInsert)
{
    // 1000000000000000000 is the smallest positive integer with 19 digits. 1E15 has only 16
    // digits, but with six decimals it would need the integer 10^21.
    for (const std::function<void(VSqlRowBuilder&)>& add : std::vector<std::function<void(VSqlRowBuilder&)>>{
             [](VSqlRowBuilder& row) { row.AddInt("n", std::numeric_limits<std::int64_t>::min()); },
             [](VSqlRowBuilder& row) { row.AddInt("n", 1000000000000000000); },
             [](VSqlRowBuilder& row) { row.AddDouble("n", 1E15, 6); }})
    {
        VSqlRowBuilder row;
        row.Reset("t");
        // This column could be bound by itself; a single number that is too long refuses the whole
        // row.
        row.AddInt("a", 1);
        add(row);
        std::string sql = "kept";
        std::vector<VIBField> cells;
        EXPECT_FALSE(row.GetBoundInsert(sql, cells)) << row.GetInsertSql();
        // On refusal both outputs keep what they held, so a caller must look at the result before
        // using them.
        EXPECT_EQ(sql, "kept");
        EXPECT_TRUE(cells.empty());
        // A new row of the table binds again.
        row.Reset("t");
        row.AddInt("a", 1);
        // A refusal does not outlast the row that caused it.
        EXPECT_TRUE(row.GetBoundInsert(sql, cells));
    }
}
