/*
 * Checks the table behind the statement menu items from three sides: a literal list of expected
 * items, the report class and the menu rows. An item is looked up by its menu identifier, its type
 * goes into a VTripReport, and the default file name of that report is compared with the list. The
 * last test goes the other way, from the menu rows to the table and on to the command handler. The
 * tests share nothing but the constant list, so their order does not matter.
 */
#include "admin/statementtable.h"

#include "admin/commandtable.h"
#include "admin/mainframe.h"
#include "baselib/text/strlib.h"
#include "uilib/importexport/tripreport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

struct VExpectedItem
{
    int id;
    std::int32_t type;
    std::wstring name;
};

// Written down from the menus' statement list.
const VExpectedItem EXPECTED[] = {
    {70, 1003, L"ovrsteps.html"},         {71, 1004, L"pu_32.html"},
    {119, 1005, L"pu_32.xml"},            {144, 1006, L"trackmeasure.html"},
    {52, 1007, L"sideways.html"},         {64, 1008, L"stat_km.html"},
    {65, 1009, L"stat_pk.html"},          {94, 1011, L"uklon_grad.html"},
    {104, 1010, L"profile.html"},         {47, 1012, L"curves.html"},
    {95, 1023, L"curve_marks.html"},      {49, 1017, L"curve_wear_pks.html"},
    {50, 1014, L"curve_links.html"},      {82, 1018, L"curve_weardgr.html"},
    {93, 1019, L"curve_wearovrs.html"},   {103, 1020, L"curve_wearovrx.html"},
    {99, 1021, L"curve_wear_len.html"},   {51, 1015, L"curve_fpo.html"},
    {108, 1016, L"curve_pk_lim.html"},    {92, 1022, L"curve_sopr.html"},
    {48, 1024, L"model_curves.html"},     {96, 1025, L"model_marks.html"},
    {97, 1026, L"lines.html"},            {143, 1027, L"wear_switch.html"},
    {111, 1028, L"wear_switch.csv"},      {112, 1029, L"pulled_rails.html"},
    {113, 1030, L"rail_length.html"},     {114, 1031, L"joints.html"},
    {161, 1032, L"zazorpic.html"},        {169, 1033, L"ra_railgap.html"},
    {157, 1034, L"sleepers.html"},        {158, 1035, L"ballast_arm.html"},
    {159, 1036, L"ballast_depth.html"},   {164, 1037, L"equiv_conicity.html"},
    {165, 1038, L"rail_movement.html"},   {83, 1039, L"pr_ngr.html"},
    {107, 1040, L"ppr_stat.html"},        {162, 1041, L"ppr_graph.html"},
    {106, 1042, L"ppr_wear.html"},        {91, 1043, L"uskor.html"},
    {102, 1044, L"acceleration.html"},    {117, 1045, L"comfort_ind_curves.html"},
    {118, 1046, L"comford_ind_descr.html"}, {131, 1047, L"usk_buks.html"},
    {133, 1048, L"impulse.html"},         {134, 1049, L"rail_jaggy_km.html"},
    {160, 1050, L"control_sections.html"}, {156, 1051, L"repair.html"},
    {90, 1001, L"aprinfo_db.html"},       {110, 1002, L"aprinfo_stw.html"},
};

} // namespace

TEST(StatementTableTest, EveryItemBuildsItsTypeUnderItsName)
{
    // Equal sizes plus a hit for each listed identifier leave no room for an item the list does
    // not know.
    ASSERT_EQ(StatementItems().size(), std::size(EXPECTED));
    for (const VExpectedItem& expected : EXPECTED)
    {
        SCOPED_TRACE(expected.id);
        const VStatementItem* item = FindStatementItem(expected.id);
        // Fatal, because the next lines dereference the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->type, expected.type);
        // The name the job of the type gives is the one the table lists.
        EXPECT_EQ(VTripReport(item->type, VFileName(L"/nowhere/trip.t6f"), nullptr).GetDefaultFileName(), expected.name);
    }
}

TEST(StatementTableTest, FiftyItemsOfFiftyTypesWithoutTheDebuggingOne)
{
    std::set<int> ids;
    std::set<std::int32_t> types;
    for (const VStatementItem& item : StatementItems())
    {
        ids.insert(item.id);
        types.insert(item.type);
    }
    // A set drops repeats, so 50 identifiers here mean that no two items share one.
    EXPECT_EQ(ids.size(), 50u);
    std::set<std::int32_t> expected;
    // 1001 to 1051 are 51 numbers; leaving out 1013 gives the 50 of the test's name.
    for (std::int32_t type = 1001; type <= 1051; ++type)
        if (type != 1013)
            expected.insert(type);
    EXPECT_EQ(types, expected);
    // The two a-priori items read the same and build different statements.
    EXPECT_EQ(FindStatementItem(90)->type, 1001);
    EXPECT_EQ(FindStatementItem(110)->type, 1002);
}

TEST(StatementTableTest, OnlyTwoItemsProposeAnotherFileThanAPage)
{
    std::map<int, std::wstring> others;
    for (const VStatementItem& item : StatementItems())
    {
        const std::wstring name = VTripReport(item.type, VFileName(L"/nowhere/trip.t6f"), nullptr).GetDefaultFileName();
        // The extension keeps its dot. A name without one would make substr throw, which also
        // fails the test.
        const std::wstring extension = name.substr(name.rfind(L'.'));
        if (extension != L".html")
            others[item.id] = extension;
    }
    EXPECT_EQ(others, (std::map<int, std::wstring>{{111, L".csv"}, {119, L".xml"}}));
}

TEST(StatementTableTest, IdentifiersOutsideTheTableAreNoItems)
{
    // 46 lies just below the smallest identifier, 47, and 53 just above 52. 1003 is the type of
    // item 70, so a lookup by type instead of identifier would show here.
    for (int id : {0, 46, 53, 62, 130, 1003, -70})
        EXPECT_EQ(FindStatementItem(id), nullptr) << id;
}

// Every menu row of a statement item, in the folder popup and in the station popup, runs the one
// statement handler.
TEST(StatementTableTest, EveryItemOfTheMenusRunsTheStatementCommand)
{
    std::map<int, int> rows;
    for (const VCommandRow& row : CommandRows())
        if (row.kind == VMenuRowKind::ITEM && FindStatementItem(row.id) != nullptr)
        {
            // Counted rather than collected, so that an item listed in two menu rows shows as 2.
            ++rows[row.id];
            EXPECT_EQ(row.handler, &VAdminMainFrame::OnTripStatement) << row.id;
        }
    // Compared before the loop below, whose operator[] would add a missing identifier with a count
    // of 0.
    EXPECT_EQ(rows.size(), 50u);
    for (const VExpectedItem& expected : EXPECTED)
        EXPECT_EQ(rows[expected.id], 1) << expected.id;
    // 130 is a menu command with a handler of its own, which is why the table must not claim it.
    EXPECT_EQ(FindCommandHandler(130), &VAdminMainFrame::OnExportLirs);
}
