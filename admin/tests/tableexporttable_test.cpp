/*
 * Holds the expected table exports and menu commands as literal lists and compares the program's
 * own tables with them. The command id links the two tests: the first looks up each export by id
 * and checks its fields, the second walks the command rows and gathers the handler and menu places
 * for each id. A changed id, name, handler or place has to be changed here too.
 */
#include "admin/tableexporttable.h"

#include "admin/commandtable.h"
#include "admin/mainframe.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using F = VAdminMainFrame;
using W = VTableWriter;

} // namespace

TEST(TableExportTableTest, EveryRowWithItsKindNameAndWriter)
{
    struct Row
    {
        int id;
        int kind;
        std::wstring name;
        VTableWriter writer;
        // Tells apart rows that share a writer: 36 and 141 both use MEAN_SD, with 1 and 2, and 154
        // and 155 both use ZERO_LINE, with 224 and 225.
        std::int32_t argument;
    };
    const Row expected[] = {
        {30, 6, L"aprinfo_file.html", W::APRINFO_REPORT, 0},  {31, 6, L"aprinfo_dump.html", W::APRINFO_DUMP, 0},
        {32, 1, L"measures.csv", W::DIALOG, 0},               {33, 2, L"ssko.csv", W::DIALOG, 0},
        {34, 5, L"crvmarks.csv", W::CURVE_MARKS, 0},          {35, 5, L"profmarks.csv", W::PROFILE_MARKS, 0},
        {36, 5, L"mo_sko_params.csv", W::MEAN_SD, 1},         {141, 6, L"mo_sko_params.html", W::MEAN_SD, 2},
        {142, 5, L"statistic.csv", W::STATISTICS, 0},         {84, 5, L"markers.csv", W::WAY_MARKERS, 0},
        {89, 5, L"opmarks.csv", W::COORDINATES, 0},           {154, 5, L"zeroLinePlan.csv", W::ZERO_LINE, 224},
        {155, 5, L"zeroLineLevel.csv", W::ZERO_LINE, 225},    {62, 6, L"", W::TRIP_REPORT, 1013},
    };
    // The listed ids are all different, so equal sizes plus a successful lookup of each leave no
    // room for an extra row.
    ASSERT_EQ(TableExports().size(), std::size(expected));
    for (const Row& row : expected)
    {
        SCOPED_TRACE(row.id);
        const VTableExport* found = FindTableExport(row.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, row.kind);
        EXPECT_EQ(std::wstring(found->defaultName), row.name);
        EXPECT_EQ(found->writer, row.writer);
        EXPECT_EQ(found->argument, row.argument);
    }
    // 147 is a real menu command, checked in the next test, but it has no export row. The lookup
    // must answer null for it, as for an id of 0.
    EXPECT_EQ(FindTableExport(147), nullptr);
    EXPECT_EQ(FindTableExport(0), nullptr);
}

// Each item of these commands, wherever it stands, reaches its handler: the main-way sub-menu
// holds all of them, the station-way one a-priori information, measurements, both kinds of marks
// and the debug statement of curves; the tools menu the overstep types and the verification.
TEST(TableExportTableTest, EveryItemOfTheCommandsHasItsHandler)
{
    const std::map<int, VCommandHandler> handlers = {
        {30, &F::OnAprinfoTable},
        {31, &F::OnAprinfoDump},
        {32, &F::OnMeasuredParametersTable},
        {33, &F::OnMeasuredParametersTable},
        {34, &F::OnCurveMarksTable},
        {35, &F::OnProfileMarksTable},
        {36, &F::OnParameterStatistics},
        {141, &F::OnParameterStatistics},
        {142, &F::OnMainParameterStatistics},
        {84, &F::OnMarkersTable},
        {89, &F::OnOperatorMarksTable},
        {154, &F::OnZeroLineTable},
        {155, &F::OnZeroLineTable},
        {62, &F::OnDebugCurveStatement},
        {147, &F::OnLsfFileNames},
        {132, &F::OnOverstepTypes},
        {73, &F::OnVerifyDocument},
        {67, &F::OnFileQuality},
        {68, &F::OnFileVerification},
    };
    // An id gets an entry only when a menu item with it is found. A command missing from the menus
    // runs no check inside the loop and shows up only in the final comparison.
    std::map<int, std::set<VMenuPlace>> places;
    for (const VCommandRow& row : CommandRows())
    {
        const auto handler = handlers.find(row.id);
        // Rows that are not items, and commands outside the list above, are passed over, so new
        // unrelated commands do not disturb this test.
        if (row.kind != VMenuRowKind::ITEM || handler == handlers.end())
            continue;
        EXPECT_TRUE(row.handler == handler->second) << row.id;
        places[row.id].insert(row.place);
    }
    const std::set<VMenuPlace> both = {VMenuPlace::FOLDER_POPUP, VMenuPlace::STATION_POPUP};
    const std::set<VMenuPlace> main = {VMenuPlace::FOLDER_POPUP};
    const std::set<VMenuPlace> bar = {VMenuPlace::BAR};
    const std::map<int, std::set<VMenuPlace>> expected = {
        {30, both},  {31, main},  {32, both}, {33, main}, {34, both}, {35, both}, {36, main},
        {141, main}, {142, main}, {84, main}, {89, main}, {154, main}, {155, main},
        {62, {VMenuPlace::STATION_POPUP}}, {147, main}, {132, bar}, {73, bar}, {67, main}, {68, main},
    };
    // Comparing whole maps catches a lost place as well as an added one: if 31 also appeared in
    // the station popup, its set would hold two places against the one expected. Two items with
    // the same id in one place count once, since the places form a set.
    EXPECT_EQ(places, expected);
}
