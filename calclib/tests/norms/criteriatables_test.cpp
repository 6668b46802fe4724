/*
 * Checks the norm tables built into the program against a text file that holds the same tables,
 * cell by cell, and checks the row order that a lookup or reader relies on. An overload of Fields
 * turns each compiled row into a map from field name to text cell, the form in which printed rows
 * arrive, so one comparison serves every row type. The converted tables are collected once and
 * found by name. The comparing and order-checking helpers return messages instead of failing by
 * themselves, so the tests can also feed them damaged copies and expect exact messages.
 */
#include "calclib/norms/criteriatables.h"
#include "calclib/tests/fixtures/normtabletext.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The path is joined from adjacent string literals at compile time, so SLEDIX_SOURCE_DIR has to be
// defined as a quoted literal; a bare path would not compile.
const std::string TEXT_PATH = SLEDIX_SOURCE_DIR "/calclib/tests/norms/fixtures/criteriatables.txt";

// A compiled row as its printed row reads: the cell of each field by name.
using VRowFields = std::map<std::string, VNormTextCell>;

// Fields of other arithmetic types, such as a whole-number degree, also come through here by
// conversion to double, so 3 and 3.0 give the same cell.
VNormTextCell Cell(double number)
{
    return VNormTextCell::Number(number);
}

VNormTextCell Cell(const VInterval& range)
{
    // The test is equality with the marker value, not whether the range holds anything. A range
    // like (3, 3] contains no number, yet it is shown as a range as long as it differs from the
    // marker.
    return range == EMPTY_NORM_RANGE ? VNormTextCell::Empty() : VNormTextCell::Range(range);
}

VNormTextCell Cell(const VSpeedInterval& band)
{
    // A speed band is rebuilt as a VInterval with both bounds and both inclusion flags, so bands
    // and value ranges share one kind of cell. BandOrderFaults later reads the lower bound back
    // from it.
    return band == EMPTY_SPEED_BAND
               ? VNormTextCell::Empty()
               : VNormTextCell::Range(VInterval(band.lower, band.upper, band.lowerIncluded, band.upperIncluded));
}

// Tables of pits, distortions, levels, narrowing and unbalanced acceleration
VRowFields Fields(const VGeometryNormRow& row)
{
    // The keys have to be spelled as the text names its fields, because cells are matched by name.
    // A misspelt key gives two differences per row, one for each spelling, and a field left out
    // here is reported as "compiled nothing" if the text prints it.
    return {{"pit", Cell(row.pit)},
            {"distortion", Cell(row.distortion)},
            {"level", Cell(row.level)},
            {"freightSpeeds", Cell(row.freightSpeeds)},
            {"maxSpeeds", Cell(row.maxSpeeds)},
            {"degree", Cell(row.degree)}};
}

VRowFields Fields(const VJointPitNormRow& row)
{
    return {{"value", Cell(row.value)},
            {"freightSpeeds", Cell(row.freightSpeeds)},
            {"maxSpeeds", Cell(row.maxSpeeds)},
            {"degree", Cell(row.degree)}};
}

VRowFields Fields(const VNarrowNormRow& row)
{
    return {{"value", Cell(row.value)},
            {"normWidth", Cell(row.normWidth)},
            {"freightSpeeds", Cell(row.freightSpeeds)},
            {"maxSpeeds", Cell(row.maxSpeeds)},
            {"degree", Cell(row.degree)}};
}

VRowFields Fields(const VAnpNormRow& row)
{
    return {{"psi", Cell(row.psi)},
            {"anpCloseToUnsafe", Cell(row.anpCloseToUnsafe)},
            {"anp", Cell(row.anp)},
            {"anpAverage", Cell(row.anpAverage)},
            {"radius", Cell(row.radius)},
            {"speedCategory", Cell(row.speedCategory)}};
}

// Tables of alignment, widening, thresholds and restrictions
VRowFields Fields(const VRichNormRow& row)
{
    return {{"value", Cell(row.value)},
            {"length", Cell(row.length)},
            {"freightSpeeds", Cell(row.freightSpeeds)},
            {"maxSpeeds", Cell(row.maxSpeeds)},
            {"degree", Cell(row.degree)}};
}

VRowFields Fields(const VWidenNormRow& row)
{
    return {{"value", Cell(row.value)},
            {"radius", Cell(row.radius)},
            {"normWidth", Cell(row.normWidth)},
            {"freightSpeeds", Cell(row.freightSpeeds)},
            {"maxSpeeds", Cell(row.maxSpeeds)},
            {"degree", Cell(row.degree)}};
}

VRowFields Fields(const VSpeedBandNormRow& row)
{
    // One overload covers the passport level table and both Otvod width tables, since they share
    // this row type.
    return {{"value", Cell(row.value)}, {"maxSpeeds", Cell(row.maxSpeeds)}};
}

VRowFields Fields(const VWearNormRow& row)
{
    return {{"norm", Cell(row.norm)}, {"radius", Cell(row.radius)}, {"maxSpeeds", Cell(row.maxSpeeds)}};
}

VRowFields Fields(const VBridgeSpeedLimitRow& row)
{
    return {{"richLong", Cell(row.richLong)},
            {"richShort", Cell(row.richShort)},
            {"pit", Cell(row.pit)},
            {"distortion", Cell(row.distortion)},
            {"level", Cell(row.level)},
            {"speed", Cell(row.speed)}};
}

VRowFields Fields(const VTapSpeedRow& row)
{
    // All five cells are plain numbers, which TapOrderFaults needs: it reads them by these names
    // through NumberOf.
    return {{"freight140", Cell(row.freight140)},
            {"freight120", Cell(row.freight120)},
            {"freight", Cell(row.freight)},
            {"passenger", Cell(row.passenger)},
            {"slope", Cell(row.slope)}};
}

struct VCompiledTable
{
    std::string name;
    // Kept in the order of the compiled table, so index i is row i + 1 in the messages.
    std::vector<VRowFields> rows;
};

// The row type picks the Fields overload at compile time. A table with a new row type needs its
// own overload before it can be listed in CompiledTables.
template <class Table>
VCompiledTable Compiled(const std::string& name, const Table& table)
{
    VCompiledTable compiled{name, {}};
    for (const auto& row : table)
        compiled.rows.push_back(Fields(row));
    return compiled;
}

// Every table compiled so far, one line each; a table of the list below that is missing here
// fails the tests.
const std::vector<VCompiledTable>& CompiledTables()
{
    // Built on the first call and kept until the program ends, so the references and pointers
    // handed out to its elements stay valid across tests.
    static const std::vector<VCompiledTable> tables = {
        // Tables of pits, distortions, levels, narrowing and unbalanced acceleration
        Compiled("GeometryNormTable", GeometryNormTable),
        Compiled("GeometryNormTable617", GeometryNormTable617),
        Compiled("JointPitNormTable", JointPitNormTable),
        Compiled("NarrowNormTable", NarrowNormTable),
        Compiled("NarrowNormTable617", NarrowNormTable617),
        Compiled("AnpNormTable", AnpNormTable),
        // Tables of alignment, widening, thresholds and restrictions
        Compiled("RichNormTable", RichNormTable),
        Compiled("RichNormTable617", RichNormTable617),
        Compiled("WidenNormTable", WidenNormTable),
        Compiled("WidenNormTable617", WidenNormTable617),
        Compiled("PassportLevelNormTable", PassportLevelNormTable),
        Compiled("OtvodWidthNormTable", OtvodWidthNormTable),
        Compiled("OtvodWidthNormTable617", OtvodWidthNormTable617),
        Compiled("WearNormTable", WearNormTable),
        Compiled("BridgeSpeedLimitTable", BridgeSpeedLimitTable),
        Compiled("TapSpeedTable", TapSpeedTable),
    };
    return tables;
}

struct VExpectedTable
{
    const char* name;
    // Written by hand, independently of both the text and the compiled table, so a row missing
    // from both sides still shows up.
    std::size_t rows;
};

// The sixteen tables of the norm documents and their row counts.
const VExpectedTable EXPECTED_TABLES[] = {
    {"GeometryNormTable", 31},     {"GeometryNormTable617", 15},   {"JointPitNormTable", 10},
    {"NarrowNormTable", 84},       {"NarrowNormTable617", 39},     {"AnpNormTable", 16},
    {"RichNormTable", 72},         {"RichNormTable617", 30},       {"WidenNormTable", 101},
    {"WidenNormTable617", 54},     {"PassportLevelNormTable", 4},  {"OtvodWidthNormTable", 7},
    {"OtvodWidthNormTable617", 6}, {"WearNormTable", 12},          {"BridgeSpeedLimitTable", 5},
    {"TapSpeedTable", 20},
};

// The tables of the sorted search: their binary search needs the highest-speed bands in
// non-increasing order of the lower bound.
const char* const SORTED_TABLES[] = {"GeometryNormTable", "GeometryNormTable617", "RichNormTable",
                                     "RichNormTable617",  "WidenNormTable",       "WidenNormTable617"};

// Returns a pointer into the shared list, or null when no table has that name; callers check for
// null before using it.
const VCompiledTable* FindCompiled(const std::string& name)
{
    const std::vector<VCompiledTable>& tables = CompiledTables();
    const auto found =
        std::find_if(tables.begin(), tables.end(), [&name](const VCompiledTable& table) { return table.name == name; });
    return found == tables.end() ? nullptr : &*found;
}

// Gives "nothing" for an absent field, so a message can be written even when only one side has the
// field.
std::string ShowField(const VRowFields& fields, const std::string& field)
{
    const auto found = fields.find(field);
    return found == fields.end() ? "nothing" : ShowNormTextCell(found->second);
}

// One line per field of a compiled row that differs from its printed row, naming table, row
// (from 1, as the norm documents count) and field; nothing when the table is the text's.
std::vector<std::string> CompareTable(const std::string& name, const std::vector<VRowFields>& compiled,
                                      const std::vector<VCriteriaTextRow>& printed)
{
    std::vector<std::string> differences;
    // A differing row count is reported but does not end the comparison: the rows both sides have
    // are still compared by position. A row lost in the middle therefore also shows as differences
    // in the rows that moved up.
    if (compiled.size() != printed.size())
        differences.push_back(
            (boost::format("%1%: %2% rows compiled, %3% printed") % name % compiled.size() % printed.size()).str());
    for (std::size_t i = 0; i < compiled.size() && i < printed.size(); ++i)
    {
        // The union of the field names of both sides, so a field present on only one of them is
        // noticed. The set also fixes the order of the messages within a row: alphabetical, with
        // "degree" before "distortion" and "pit".
        std::set<std::string> fields;
        for (const auto& [field, cell] : compiled[i])
            fields.insert(field);
        for (const auto& [field, cell] : printed[i].fields)
            fields.insert(field);
        for (const std::string& field : fields)
        {
            const auto ours = compiled[i].find(field);
            const auto theirs = printed[i].fields.find(field);
            // The two end checks have to come first, as they keep the cell comparison from
            // dereferencing a missing entry.
            if (ours == compiled[i].end() || theirs == printed[i].fields.end() || !(ours->second == theirs->second))
                differences.push_back((boost::format("%1%, row %2% (text line %3%), %4%: compiled %5%, printed %6%") %
                                       name % (i + 1) % printed[i].line % field % ShowField(compiled[i], field) %
                                       ShowField(printed[i].fields, field))
                                          .str());
        }
    }
    return differences;
}

double NumberOf(const VRowFields& row, const std::string& field)
{
    // at() throws when the field is absent, where operator[] could not be used on a const map.
    return row.at(field).number;
}

// The rows whose highest-speed band starts above the band of the row before.
std::vector<std::string> BandOrderFaults(const VCompiledTable& table)
{
    std::vector<std::string> faults;
    // Equal lower bounds are accepted, since rows of several degrees share a band. Comparing
    // neighbours is enough, because a sequence that never rises from one row to the next never
    // rises at all. The table must have a maxSpeeds field, or at() throws.
    for (std::size_t i = 1; i < table.rows.size(); ++i)
        if (table.rows[i].at("maxSpeeds").range.lower > table.rows[i - 1].at("maxSpeeds").range.lower)
            faults.push_back((boost::format("%1%, row %2%: band %3% after %4%") % table.name % (i + 1) %
                              ShowField(table.rows[i], "maxSpeeds") % ShowField(table.rows[i - 1], "maxSpeeds"))
                                 .str());
    return faults;
}

// The rows whose slope does not rise above the row before, or whose speed in some column does.
std::vector<std::string> TapOrderFaults(const VCompiledTable& table)
{
    std::vector<std::string> faults;
    for (std::size_t i = 1; i < table.rows.size(); ++i)
    {
        const VRowFields& before = table.rows[i - 1];
        const VRowFields& row = table.rows[i];
        // An equal slope is already a fault, while a speed below may stay the same from row to row
        // and is reported only when it goes up.
        if (NumberOf(row, "slope") <= NumberOf(before, "slope"))
            faults.push_back((boost::format("%1%, row %2%: slope") % table.name % (i + 1)).str());
        for (const char* column : {"freight140", "freight120", "freight", "passenger"})
            if (NumberOf(row, column) > NumberOf(before, column))
                faults.push_back((boost::format("%1%, row %2%: %3%") % table.name % (i + 1) % column).str());
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

// Every table of the norm documents is compiled, and compiled and printed with its row count.
TEST(CriteriaTablesTest, EveryTableWithItsRowCount)
{
    const std::vector<VCriteriaTextRow> text = ReadCriteriaTableFile(TEXT_PATH);
    for (const VExpectedTable& expected : EXPECTED_TABLES)
    {
        EXPECT_EQ(SelectNormTable(text, expected.name).size(), expected.rows) << expected.name << " as printed";
        const VCompiledTable* compiled = FindCompiled(expected.name);
        if (compiled == nullptr)
            ADD_FAILURE() << expected.name << " is not compiled";
        else
            EXPECT_EQ(compiled->rows.size(), expected.rows) << expected.name;
    }
    // The reverse direction: a table added to CompiledTables but not to the expected list would
    // otherwise go uncompared.
    for (const VCompiledTable& compiled : CompiledTables())
        EXPECT_TRUE(std::any_of(std::begin(EXPECTED_TABLES), std::end(EXPECTED_TABLES),
                                [&compiled](const VExpectedTable& expected) { return compiled.name == expected.name; }))
            << compiled.name << " is no table of the norm documents";
}

// Every compiled row, in order and field by field, is the row its printed line expands to.
TEST(CriteriaTablesTest, EveryRowAsPrinted)
{
    const std::vector<VCriteriaTextRow> text = ReadCriteriaTableFile(TEXT_PATH);
    // Counts the printed rows that were really compared. With the expected row counts the sum is
    // 506; rows in the text under an unlisted table name make the text larger than that and fail
    // the last check.
    std::size_t compared = 0;
    for (const VExpectedTable& expected : EXPECTED_TABLES)
    {
        const std::vector<VCriteriaTextRow> printed = SelectNormTable(text, expected.name);
        const VCompiledTable* compiled = FindCompiled(expected.name);
        if (compiled == nullptr)
        {
            ADD_FAILURE() << expected.name << " is not compiled";
            // Skipping the table also leaves its rows out of the count, so the final check fails
            // as well.
            continue;
        }
        const std::vector<std::string> differences = CompareTable(expected.name, compiled->rows, printed);
        // An expectation rather than an assertion, so one differing table does not keep the
        // remaining ones from being compared.
        EXPECT_TRUE(differences.empty()) << Joined(differences);
        compared += printed.size();
    }
    // No printed row belongs to a table that is not compared.
    EXPECT_EQ(compared, text.size());
}

// A slip in one bound, a swapped pair of rows or a lost row is reported with its place.
TEST(CriteriaTablesTest, ComparisonNamesTableRowAndField)
{
    const std::vector<VCriteriaTextRow> printed =
        SelectNormTable(ReadCriteriaTableFile(TEXT_PATH), "GeometryNormTable");
    const std::vector<VRowFields> rows = Compiled("GeometryNormTable", GeometryNormTable).rows;
    // The undamaged table has to match first; otherwise its own differences would mix with the
    // ones provoked below and the exact lists would mean nothing.
    ASSERT_EQ(CompareTable("GeometryNormTable", rows, printed), std::vector<std::string>{});

    std::vector<VRowFields> bound = rows;
    // Only the inclusion flag changes, (8, 13] to (8, 13), which shows that cells with equal
    // numbers but different bound flags count as different.
    bound[1]["pit"].range.upperInclusive = false;
    EXPECT_EQ(CompareTable("GeometryNormTable", bound, printed),
              std::vector<std::string>{"GeometryNormTable, row 2 (text line " + std::to_string(printed[1].line) +
                                       "), pit: compiled (8, 13), printed (8, 13]"});

    std::vector<VRowFields> swapped = rows;
    // Indexes 28 and 29 are rows 29 and 30, with degrees 0 and 3. After the swap row 29 holds
    // degree 3, and "degree" sorts first among the fields, so it is the first message.
    std::swap(swapped[28], swapped[29]);
    const std::vector<std::string> swaps = CompareTable("GeometryNormTable", swapped, printed);
    // Stops the test here if there are no messages, since front() on an empty vector is undefined.
    ASSERT_FALSE(swaps.empty());
    EXPECT_NE(swaps.front().find("GeometryNormTable, row 29 "), std::string::npos) << swaps.front();
    EXPECT_NE(swaps.front().find("degree: compiled 3, printed 0"), std::string::npos) << swaps.front();

    std::vector<VRowFields> shorter = rows;
    // Dropping the last row leaves the other 30 at their positions, so the count is the only
    // difference.
    shorter.pop_back();
    EXPECT_EQ(CompareTable("GeometryNormTable", shorter, printed),
              std::vector<std::string>{"GeometryNormTable: 30 rows compiled, 31 printed"});

    std::vector<VRowFields> unnamed = rows;
    unnamed[0].erase("level");
    EXPECT_EQ(CompareTable("GeometryNormTable", unnamed, printed),
              std::vector<std::string>{"GeometryNormTable, row 1 (text line " + std::to_string(printed[0].line) +
                                       "), level: compiled nothing, printed [6, 7]"});
}

// The binary search of the sorted tables skips the rows before the first band that starts at
// or below the highest set speed: a band out of order would hide its rows.
TEST(CriteriaTablesTest, SortedTablesKeepTheirBandsInOrder)
{
    for (const char* name : SORTED_TABLES)
    {
        const VCompiledTable* compiled = FindCompiled(name);
        if (compiled == nullptr)
            ADD_FAILURE() << name << " is not compiled";
        else
            EXPECT_EQ(BandOrderFaults(*compiled), std::vector<std::string>{}) << name;
    }

    VCompiledTable swapped = Compiled("GeometryNormTable", GeometryNormTable);
    // Rows 16 and 17 trade places, so [121, 140] follows [61, 120]. Since 121 is above 61, row 17
    // is reported; row 16 now starts lower than row 15, which is allowed.
    std::swap(swapped.rows[15], swapped.rows[16]);
    EXPECT_EQ(BandOrderFaults(swapped),
              std::vector<std::string>{"GeometryNormTable, row 17: band [121, 140] after [61, 120]"});
}

// The ramp slopes rise from row to row and no speed column rises with them.
TEST(CriteriaTablesTest, TapSpeedTableSlopesAscendAndSpeedsDoNotRise)
{
    const VCompiledTable* compiled = FindCompiled("TapSpeedTable");
    if (compiled == nullptr)
        ADD_FAILURE() << "TapSpeedTable is not compiled";
    else
        EXPECT_EQ(TapOrderFaults(*compiled), std::vector<std::string>{});

    // Builds a row whose two middle freight columns stay at 90, so only the three arguments can
    // cause a fault.
    const auto tap = [](double freight140, double passenger, double slope) {
        return VRowFields{{"freight140", Cell(freight140)}, {"freight120", Cell(90)},   {"freight", Cell(90)},
                          {"passenger", Cell(passenger)},   {"slope", Cell(slope)}};
    };
    // Row 2 repeats slope 0.7 and raises passenger from 250 to 260. Row 3 has a rising slope and a
    // lower passenger speed, both fine, but raises freight140 from 140 to 150. That makes three
    // faults, with slope checked before the columns.
    const VCompiledTable faulty{"TapSpeedTable", {tap(140, 250, 0.7), tap(140, 260, 0.7), tap(150, 200, 0.9)}};
    EXPECT_EQ(TapOrderFaults(faulty), (std::vector<std::string>{"TapSpeedTable, row 2: slope",
                                                                "TapSpeedTable, row 2: passenger",
                                                                "TapSpeedTable, row 3: freight140"}));
}
