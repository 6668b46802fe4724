#include "calclib/norms/detecttables.h"
#include "calclib/tests/fixtures/normtabletext.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string TEXT_PATH = SLEDIX_SOURCE_DIR "/calclib/tests/norms/fixtures/penaltytables.txt";

std::string TableName(std::size_t slot)
{
    return "slot " + std::to_string(slot);
}

std::string ShowBound(double bound)
{
    if (bound == DBL_MAX)
        return "DBL_MAX";
    if (bound == -DBL_MAX)
        return "-DBL_MAX";
    return (boost::format("%1%") % bound).str();
}

std::string Show(const VInterval& range)
{
    return (range.lowerInclusive ? "[" : "(") + ShowBound(range.lower) + ", " + ShowBound(range.upper) +
           (range.upperInclusive ? "]" : ")");
}

// One line per field of a compiled row that differs from its printed row, naming slot, row and
// field; nothing when the table is the text's.
class VTableComparison
{
public:
    VTableComparison(std::size_t slot, const VPenaltyTable& table, const std::vector<VNormTextRow>& text)
    {
        if (table.size() != text.size())
            differences.push_back((boost::format("slot %1%: %2% rows compiled, %3% printed") % slot % table.size() %
                                   text.size())
                                      .str());
        for (std::size_t i = 0; i < table.size() && i < text.size(); ++i)
            CompareRow(slot, i, table[i], text[i]);
    }

    std::vector<std::string> differences;

private:
    void Differ(std::size_t slot, std::size_t row, std::size_t line, const std::string& field,
                const std::string& compiled, const std::string& printed)
    {
        differences.push_back((boost::format("slot %1%, row %2% (text line %3%), %4%: compiled %5%, printed %6%") %
                               slot % row % line % field % compiled % printed)
                                  .str());
    }

    void CompareRange(std::size_t slot, std::size_t row, std::size_t line, const std::string& field,
                      const VInterval& compiled, const VInterval& printed)
    {
        if (compiled.lower != printed.lower)
            Differ(slot, row, line, field + ".lower", Show(compiled), Show(printed));
        if (compiled.lowerInclusive != printed.lowerInclusive)
            Differ(slot, row, line, field + ".lowerInclusive", Show(compiled), Show(printed));
        if (compiled.upper != printed.upper)
            Differ(slot, row, line, field + ".upper", Show(compiled), Show(printed));
        if (compiled.upperInclusive != printed.upperInclusive)
            Differ(slot, row, line, field + ".upperInclusive", Show(compiled), Show(printed));
    }

    static VInterval AsInterval(const VIntRange& range)
    {
        return VInterval(range.lower, range.upper, range.lowerInclusive, range.upperInclusive);
    }

    void CompareRow(std::size_t slot, std::size_t row, const VPenaltyRow& compiled, const VNormTextRow& printed)
    {
        const std::size_t line = printed.line;
        if (compiled.points != printed.result)
            Differ(slot, row, line, "points", std::to_string(compiled.points),
                   (boost::format("%1%") % printed.result).str());
        // A table without a norm column has base [0, 0]; an unrestricted column is [-DBL_MAX, DBL_MAX].
        CompareRange(slot, row, line, "base", AsInterval(compiled.base),
                     GetNormCondition(printed, "norm", VInterval(0, 0, true, true)));
        CompareRange(slot, row, line, "speed", AsInterval(compiled.speed),
                     GetNormCondition(printed, "speed", VInterval::All()));
        CompareRange(slot, row, line, "value", compiled.value, printed.value);
        CompareRange(slot, row, line, "length", compiled.length, GetNormCondition(printed, "length", VInterval::All()));
        CompareRange(slot, row, line, "radius", compiled.radius, GetNormCondition(printed, "radius", VInterval::All()));
    }
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(PenaltyTablesTest, RowCountsPerSlot)
{
    // Slot 1: 66 rows that lookups reach and the 7 of the second 1540 mm group.
    const std::size_t counts[PENALTY_SLOT_COUNT] = {133, 73, 9, 72, 9, 82, 73, 10, 202};
    const VDetectTables tables;
    for (std::size_t slot = 0; slot < PENALTY_SLOT_COUNT; ++slot)
        EXPECT_EQ(tables.GetTable(VPenaltySlot(slot)).size(), counts[slot]) << "slot " << slot;
}

// Every compiled row, in order and field by field, is the row its printed line expands to.
TEST(PenaltyTablesTest, EveryRowAsPrinted)
{
    const std::vector<VNormTextRow> text = ReadNormTableFile(TEXT_PATH);
    const VDetectTables tables;
    std::size_t compared = 0;
    for (std::size_t slot = 0; slot < PENALTY_SLOT_COUNT; ++slot)
    {
        const std::vector<VNormTextRow> printed = SelectNormTable(text, TableName(slot));
        const VTableComparison comparison(slot, tables.GetTable(VPenaltySlot(slot)), printed);
        EXPECT_TRUE(comparison.differences.empty()) << Joined(comparison.differences);
        compared += printed.size();
    }
    // No printed row belongs to a table that is not compared.
    EXPECT_EQ(compared, text.size());
    EXPECT_EQ(compared, 663u);
}

// A slip in one bound, a swapped pair of rows or a lost row is reported with its place.
TEST(PenaltyTablesTest, ComparisonNamesSlotRowAndField)
{
    const std::vector<VNormTextRow> printed = SelectNormTable(ReadNormTableFile(TEXT_PATH), TableName(PENALTY_PIT));
    const VDetectTables tables;

    VPenaltyTable bound = tables.GetPitTable();
    bound[17].value.upper += 0.5;
    EXPECT_EQ(VTableComparison(PENALTY_PIT, bound, printed).differences,
              std::vector<std::string>{"slot 5, row 17 (text line " + std::to_string(printed[17].line) +
                                       "), value.upper: compiled [17, 18.5), printed [17, 18)"});

    VPenaltyTable swapped = tables.GetPitTable();
    std::swap(swapped[3], swapped[4]);
    const std::vector<std::string> swaps = VTableComparison(PENALTY_PIT, swapped, printed).differences;
    ASSERT_FALSE(swaps.empty());
    EXPECT_NE(swaps.front().find("slot 5, row 3 "), std::string::npos) << swaps.front();
    EXPECT_NE(swaps.front().find("points"), std::string::npos) << swaps.front();

    VPenaltyTable shorter = tables.GetPitTable();
    shorter.pop_back();
    EXPECT_EQ(VTableComparison(PENALTY_PIT, shorter, printed).differences,
              std::vector<std::string>{"slot 5: 81 rows compiled, 82 printed"});
}

// The second 1540 mm group of the narrowing table lies behind the first: without it every
// lookup gives the same points, at every speed and every gauge, its bounds included.
TEST(PenaltyTablesTest, SecondNarrowGroupOf1540IsNeverReached)
{
    const VDetectTables tables;
    const VPenaltyTable& whole = tables.GetNarrowTable();
    const auto second = whole.end() - 7;
    const VPenaltyTable reached(whole.begin(), second);
    const VPenaltyTable shadowed(second, whole.end());
    for (auto row = second; row != whole.end(); ++row)
    {
        EXPECT_EQ(row->base, VIntRange(1540, 1540));
        EXPECT_EQ(row->speed, VIntRange(26, 120));
    }
    std::vector<double> gauges = {-1, NAN};
    for (double gauge = 1500; gauge <= 1530; gauge += 0.25)
        gauges.push_back(gauge);
    for (const VPenaltyRow& row : shadowed)
        for (double bound : {row.value.lower, row.value.upper})
            gauges.insert(gauges.end(), {bound, std::nextafter(bound, -DBL_MAX)});
    for (int speed = 20; speed <= 130; ++speed)
        for (double gauge : gauges)
            ASSERT_EQ(FindPenalty(whole, 1540, speed, gauge, 5, 0), FindPenalty(reached, 1540, speed, gauge, 5, 0))
                << speed << " km/h, " << gauge << " mm";
    // What the second group would give where the first decides.
    EXPECT_EQ(FindPenalty(whole, 1540, 100, 1519, 5, 0), 100);
    EXPECT_EQ(FindPenalty(shadowed, 1540, 100, 1519, 5, 0), 5);
}

// Every points value of the gauge tables can be raised by length, and so can every points value
// of the cross-level table: a value without a key would lose its points.
TEST(PenaltyTablesTest, EveryPointsValueIsAKeyOfItsLengthAdjustment)
{
    const VDetectTables tables;
    for (const VPenaltyTable* table :
         {&tables.GetWidenTable(), &tables.GetNarrowTable(), &tables.GetNarrowConcreteTable()})
        for (const VPenaltyRow& row : *table)
        {
            EXPECT_EQ(AdjustGaugePenaltyByLength(1, row.points), row.points) << row.points;
            EXPECT_GT(AdjustGaugePenaltyByLength(100, row.points), row.points) << row.points;
        }
    for (const VPenaltyRow& row : tables.GetLevelTable())
    {
        EXPECT_EQ(AdjustLevelPenaltyByLength(1, row.points), row.points) << row.points;
        EXPECT_GT(AdjustLevelPenaltyByLength(1000, row.points), row.points) << row.points;
    }
}
