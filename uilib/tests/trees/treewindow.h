#pragma once

// The frame, the database and the helpers of the tree window tests. The database is a copy of
// the a-priori test database with a road of its own, "Дорога 'Т'" (code T9, distances D1 and D2),
// that holds these directions (type; ways with their way sections of the current period):
//   T100 "Главное Т" (0): way 1 10 км 0 м - 15 км 0 м with distance sections D1 10/0-12/500 and
//        D2 12/500-15/0; way 2 20/0-22/0 (D1) and 30/0-32/0 (D2); way 3 40/0-41/0 of no distance
//        (so of no road). Way 2 also has distance sections in older periods: 20/500-21/500 in a
//        period inside the current one, 21/0-31/0 across the first way section, 20/100-20/200 in
//        a period that began before the current one.
//   T200 "Без поездок" (-1): way 1 1/0-2/0, no trip.
//   T'Q "Кавычка" (0): way 1 3/0-4/0.
//   T300 "Станция Т" (1), T400 "Тип три" (3), T500 "Тип два" (2): way 1 5/0-6/0, 7/0-8/0, 0/0-1/0.
// Every way but T200's and T100's way 3 has a trip.

#include "baselib/log/log.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/trees/tree.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

inline const std::wstring TEST_ROAD = L"Дорога 'Т'";

inline std::vector<std::string> TreeNetworkStatements()
{
    std::vector<std::string> statements = {
        "INSERT INTO adm_road (id, code, name) VALUES (9100, 'T9', 'Дорога ''Т''')",
        "INSERT INTO adm_distantion (id, adm_road_id, enu_dist_name_id, code, name) VALUES (9101, 9100, 1, 'D1', "
        "'Первая Т')",
        "INSERT INTO adm_distantion (id, adm_road_id, enu_dist_name_id, code, name) VALUES (9102, 9100, 2, 'D2', "
        "'Вторая Т')",
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9101, 'T100', 'Главное Т', 0)",
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9102, 'T200', 'Без поездок', -1)",
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9103, 'T300', 'Станция Т', 1)",
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9104, 'T400', 'Тип три', 3)",
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9105, 'T500', 'Тип два', 2)",
        "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9106, 'T''Q', 'Кавычка', 0)",
    };
    struct Way
    {
        int id;
        int direction;
        const char* code;
    };
    const Way ways[] = {{9111, 9101, "1"}, {9112, 9101, "2"}, {9113, 9101, "3"}, {9121, 9102, "1"},
                        {9131, 9103, "1"}, {9141, 9104, "1"}, {9151, 9105, "1"}, {9161, 9106, "1"}};
    for (const Way& way : ways)
    {
        statements.push_back("INSERT INTO adm_way (id, adm_direction_id, code) VALUES (" + std::to_string(way.id) +
                             ", " + std::to_string(way.direction) + ", '" + way.code + "')");
        statements.push_back("INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (" +
                             std::to_string(way.id) + ", " + std::to_string(way.id) + ", '2000-01-01', '9999-12-31')");
        if (way.id != 9121 && way.id != 9113)
            statements.push_back("INSERT INTO msr_trail (id, adm_way_id, date_trail, filename, start_abs, end_abs) "
                                 "VALUES (" +
                                 std::to_string(way.id) + ", " + std::to_string(way.id) +
                                 ", '2024-06-01 10:00:00', 'tree" + std::to_string(way.id) + ".c4f', 0, 1000)");
    }
    statements.push_back("INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (9171, "
                         "9112, '2010-01-01', '2011-12-31')");
    statements.push_back("INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (9172, "
                         "9112, '1990-01-01', '2005-01-01')");
    struct Section
    {
        int id;
        int period;
        const char* distance;
        const char* range;
    };
    const Section sections[] = {
        {9111, 9111, "9101", "10, 0, 12, 500"}, {9112, 9111, "9102", "12, 500, 15, 0"},
        {9113, 9112, "9101", "20, 0, 22, 0"},   {9114, 9112, "9102", "30, 0, 32, 0"},
        {9115, 9113, "NULL", "40, 0, 41, 0"},   {9116, 9121, "9101", "1, 0, 2, 0"},
        {9117, 9131, "9101", "5, 0, 6, 0"},     {9118, 9141, "9101", "7, 0, 8, 0"},
        {9119, 9151, "9101", "0, 0, 1, 0"},     {9120, 9161, "9101", "3, 0, 4, 0"},
        {9121, 9171, "9102", "20, 500, 21, 500"}, {9122, 9171, "9102", "21, 0, 31, 0"},
        {9123, 9172, "9102", "20, 100, 20, 200"},
    };
    for (const Section& section : sections)
        statements.push_back("INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, "
                             "start_km, start_m, end_km, end_m) VALUES (" +
                             std::to_string(section.id) + ", " + std::to_string(section.period) + ", " +
                             section.distance + ", " + section.range + ")");
    return statements;
}

// A shown frame for one tree per test; the tree is made by the test with the frame as parent.
class VTreeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Дерево", wxPoint(0, 0), wxSize(360, 420));
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    static std::vector<wxTreeItemId> Children(const wxTreeCtrl& tree, const wxTreeItemId& parent)
    {
        std::vector<wxTreeItemId> items;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk(); item = tree.GetNextChild(parent, cookie))
            items.push_back(item);
        return items;
    }

    static std::vector<std::wstring> Texts(const wxTreeCtrl& tree, const wxTreeItemId& parent)
    {
        std::vector<std::wstring> texts;
        for (const wxTreeItemId& item : Children(tree, parent))
            texts.push_back(tree.GetItemText(item).ToStdWstring());
        return texts;
    }

    static std::vector<std::wstring> Sorted(std::vector<std::wstring> texts)
    {
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // The child of the parent with the text; fails the test when there is none.
    static wxTreeItemId Child(const wxTreeCtrl& tree, const wxTreeItemId& parent, const std::wstring& text)
    {
        const wxTreeItemId item = FindChildByText(tree, parent, text);
        EXPECT_TRUE(item.IsOk()) << "no item " << testing::PrintToString(text);
        return item;
    }

    // The texts of the process log's records from the one with the number on.
    static std::vector<std::wstring> LogTextsFrom(std::size_t first)
    {
        std::vector<std::wstring> texts;
        for (std::size_t i = first; i < VLog::Instance().GetRecordCount(); ++i)
            texts.push_back(VLog::Instance().GetRecord(i).GetText());
        return texts;
    }

    wxWeakRef<wxFrame> frame;
};

// A tree window test over one copy of the a-priori test database per suite, extended by the
// suite's statements.
template <std::vector<std::string> (*Statements)()>
class VTreeDatabaseTest : public VTreeWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        copy = std::make_unique<VAprinfoTestDatabaseCopy>();
        copy->Run(Statements());
        database = copy->Connect();
    }
    static void TearDownTestSuite()
    {
        database.reset();
        copy.reset();
    }

    static inline std::unique_ptr<VAprinfoTestDatabaseCopy> copy;
    static inline std::shared_ptr<VIBDatabase> database;
};
