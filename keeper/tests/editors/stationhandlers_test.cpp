#include "keeper/editors/stationhandlers.h"

#include "keeper/editors/adminhandlers.h"
#include "keeper/tests/editors/editorpages.h"

#include "baselib/text/strlib.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Station "123" of road "17" with a typed park and, on road "18", a station of the same code
// whose park, way and object have the same names: nothing of it may show or be written under
// the first.
const std::vector<std::string> STATION_ROWS = {
    "UPDATE adm_station SET enu_station_type_id = 1, adm_nod_id = 1001 WHERE id = 1001",
    "INSERT INTO adm_road (id, code, name) VALUES (9001, '18', 'Вторая дорога')",
    "INSERT INTO adm_station (id, adm_road_id, enu_station_type_id, code, name) VALUES (9001, 9001, 1, '123', 'Альфа-2')",
    "INSERT INTO stw_park (id, adm_station_id, enu_park_type_id, name) VALUES (9001, 1001, 1, 'Парк В')",
    "INSERT INTO stw_park (id, adm_station_id, enu_park_type_id, name) VALUES (9002, 9001, 1, 'Парк В')",
    "INSERT INTO stw_way (id, stw_park_id, enu_way_type_id, code) VALUES (9001, 9001, 2, 'П1')",
    "INSERT INTO stw_way (id, stw_park_id, enu_way_type_id, code) VALUES (9002, 9001, 1, 'П2')",
    "INSERT INTO stw_way (id, stw_park_id, enu_way_type_id, code) VALUES (9003, 9002, 2, 'П1')",
    "INSERT INTO stw_object (id, stw_park_id, enu_object_type_id, name, len) VALUES (9001, 9001, 1, 'Стр 1', 30)",
    "INSERT INTO stw_object (id, stw_park_id, enu_object_type_id, name) VALUES (9002, 9001, 2, 'Н1')",
    "INSERT INTO stw_object (id, stw_park_id, enu_object_type_id, name) VALUES (9003, 9002, 2, 'Н1')",
    "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id, km, m, "
    "height_apr) VALUES (9001, 9001, 9001, 9, -1, 5, 30, 2.5)",
    "INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id, km, m) "
    "VALUES (9003, 9003, 9003, 9, -1, 5, 30)",
    "INSERT INTO stw_function_to_point (id, stw_point_to_object_id, enu_point_type_id) VALUES (9001, 9001, 1)",
    "INSERT INTO stw_function_to_point (id, stw_point_to_object_id, enu_point_type_id) VALUES (9002, 9001, 3)",
    "INSERT INTO stw_nst_picket (id, stw_way_id, km, piket, len) VALUES (9001, 9001, 3, 1, 50)",
};

const wchar_t* const CHAIN[] = {L"Парки", L"Станционные пути", L"Объекты ст. путей", L"Привязки объектов ст. путей",
                               L"Нестандартные пикеты", L"Функции привязки"};

// The administrative chain and the station chain bound; road "17" chosen loads its stations.
class StationHandlersWindowTest : public VEditorPagesTest
{
protected:
    void SetUp() override
    {
        VEditorPagesTest::SetUp();
        copy.Run(STATION_ROWS);
        Bind(BindAdminHandlers);
        Bind(BindStationHandlers);
        LoadRoots();
    }

    VGridRows RowsOf(const wchar_t* caption) const { return Rows(Grid(caption)); }
    void ChooseRoad(const std::wstring& code) { Select(Grid(L"Дороги"), RowOf(Grid(L"Дороги"), 0, code)); }
    // Station "123" of road "17" chosen: the chain below it loads from its first rows.
    void SelectStation()
    {
        ChooseRoad(L"17");
        Select(Grid(L"Станции"), RowOf(Grid(L"Станции"), 0, L"123"));
    }
};

} // namespace

TEST_F(StationHandlersWindowTest, AStationLoadsItsOwnParksAndTheChainBelowThem)
{
    SelectStation();
    EXPECT_EQ(RowsOf(L"Парки"), (VGridRows{{L"Парк В", L"Приемный"}}))
        << "parks without a type and the other road's park of the same name are not listed";
    EXPECT_EQ(RowsOf(L"Станционные пути"), (VGridRows{{L"П1", L"Приемо-отправочный"}, {L"П2", L"Главный"}}));
    EXPECT_EQ(RowsOf(L"Объекты ст. путей"), (VGridRows{{L"Стр 1", L"Стрелка", L"30"}, {L"Н1", L"Светофор", L""}}));
    EXPECT_EQ(RowsOf(L"Привязки объектов ст. путей"),
              (VGridRows{{L"5", L"30", L"Стр 1 Стрелка", L"Стрелка прямо, пш", L"Левая", L"2.5"}}));
    EXPECT_EQ(RowsOf(L"Нестандартные пикеты"), (VGridRows{{L"3", L"1", L"50"}}));
    EXPECT_EQ(RowsOf(L"Функции привязки"), (VGridRows{{L"Начало пути"}, {L"Точка привязки пикетажа"}}));

    ChooseRoad(L"18");
    EXPECT_EQ(Column(Grid(L"Станции"), 0), std::vector<std::wstring>{L"123"});
    EXPECT_EQ(RowsOf(L"Парки"), VGridRows{}) << "a road without НОД loads no parks";
    EXPECT_EQ(Grid(L"Парки").GetSelect(), L"");
}

TEST_F(StationHandlersWindowTest, TheChildrenGetTheirWidthsAndChoices)
{
    SelectStation();
    struct VWidthCase
    {
        const wchar_t* grid;
        std::vector<int> widths;
    };
    const std::vector<VWidthCase> cases = {
        {L"Парки", {100, 140}},
        {L"Станционные пути", {40, 140}},
        {L"Объекты ст. путей", {70, 160}},
        {L"Привязки объектов ст. путей", {40, 40, 190, 270, 100}},
        {L"Функции привязки", {180}},
    };
    for (const VWidthCase& check : cases)
        for (std::size_t column = 0; column < check.widths.size(); ++column)
            EXPECT_EQ(ColumnMinimalWidth(Grid(check.grid), static_cast<int>(column)), check.widths[column])
                << WStringToUtf8(check.grid) << " column " << column;

    EXPECT_EQ(Choices(Grid(L"Привязки объектов ст. путей"), 2),
              (std::vector<std::wstring>{L"Н1 Светофор", L"Стр 1 Стрелка"}))
        << "the objects of the way's park, by label";
    EXPECT_EQ(Choices(Grid(L"Парки"), 1), (std::vector<std::wstring>{L"Приемный", L"Отправочный", L"Парк"}));
    EXPECT_EQ(Choices(Grid(L"Функции привязки"), 0),
              (std::vector<std::wstring>{L"Начало пути", L"Конец пути", L"Точка привязки пикетажа", L"Ось станции"}));
}

TEST_F(StationHandlersWindowTest, NoValidSelectionClearsTheWholeChainBelow)
{
    struct VClearCase
    {
        const char* name;
        std::function<void()> select;
    };
    const std::vector<VClearCase> cases = {
        {"a row beyond the last station", [&] { RaiseSelection(Grid(L"Станции"), Grid(L"Станции").GetNumberRows()); }},
        {"a station being added", [&] {
             Grid(L"Станции").GetModel().SetState(DBGRID_ADD);
             RaiseSelection(Grid(L"Станции"), 0);
             Grid(L"Станции").GetModel().SetState(DBGRID_BROWSE);
         }},
        {"a station being edited", [&] {
             Grid(L"Станции").GetModel().SetState(DBGRID_EDIT);
             RaiseSelection(Grid(L"Станции"), 0);
             Grid(L"Станции").GetModel().SetState(DBGRID_BROWSE);
         }},
    };
    for (const VClearCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        SelectStation();
        ASSERT_EQ(RowsOf(L"Функции привязки").size(), 2u);
        check.select();
        for (const wchar_t* caption : CHAIN)
        {
            EXPECT_EQ(Grid(caption).GetNumberCols(), 0) << WStringToUtf8(caption);
            EXPECT_EQ(Grid(caption).GetSelect(), L"") << WStringToUtf8(caption) << " keeps no templates";
        }
    }
}

TEST_F(StationHandlersWindowTest, ABindingNamesTheObjectOfItsOwnPark)
{
    VMessageBoxRecorder boxes;
    SelectStation();
    VDBGrid& bindings = Grid(L"Привязки объектов ст. путей");
    ASSERT_TRUE(EditRow(bindings, true,
                        {{0, L"7"}, {1, L"10"}, {2, L"Н1 Светофор"}, {3, L"Объект"}, {4, L"Правая"}, {5, L"1"}}))
        << boxes.Texts();
    EXPECT_EQ(Committed("select stw_way_id || ' ' || stw_object_id || ' ' || enu_point_object_type_id || ' ' || "
                        "enu_side_id from stw_point_to_object where km = 7"),
              std::vector<std::wstring>{L"9001 9002 100 1"})
        << "the object of the way's park, not the other road's of the same label";
    EXPECT_EQ(RowsOf(L"Привязки объектов ст. путей").size(), 2u) << "shown after the reload";

    Select(bindings, RowOfId(bindings, L"9001"));
    ASSERT_TRUE(EditRow(bindings, false, {{0, L"6"}})) << boxes.Texts();
    EXPECT_EQ(Committed("select id || ' ' || km from stw_point_to_object where stw_object_id in (9001, 9003) "
                        "order by id"),
              (std::vector<std::wstring>{L"9001 6", L"9003 5"}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(StationHandlersWindowTest, EditsFindTheirRowsByIdAndARefusalWritesNothing)
{
    VMessageBoxRecorder boxes(wxYES);
    SelectStation();
    ASSERT_TRUE(EditRow(Grid(L"Функции привязки"), true, {{0, L"Конец пути"}})) << boxes.Texts();
    EXPECT_EQ(Committed("select enu_point_type_id from stw_function_to_point where stw_point_to_object_id = 9001 "
                        "order by enu_point_type_id"),
              (std::vector<std::wstring>{L"1", L"2", L"3"}));

    Delete(Grid(L"Станционные пути"), {1});
    EXPECT_EQ(Committed("select id from stw_way where code in ('П1', 'П2') order by id"),
              (std::vector<std::wstring>{L"9001", L"9003"}))
        << "only the chosen way; the other road's way of the same code stays";

    EXPECT_FALSE(EditRow(Grid(L"Парки"), true, {{0, L"Парк В"}, {1, L"Парк"}}));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[1].text.find(L"Название парка должно быть уникально в пределах станции"), std::wstring::npos)
        << boxes.Texts();
    EXPECT_EQ(Committed("select count(*) from stw_park where name = 'Парк В'"), std::vector<std::wstring>{L"2"});
}

TEST_F(StationHandlersWindowTest, ChoosingAnObjectReloadsTheBindingsAndTheirFunctions)
{
    SelectStation();
    copy.Run({"UPDATE stw_object SET name = 'Стр 7' WHERE id = 9001", "DELETE FROM stw_function_to_point WHERE id = 9002"});
    Select(Grid(L"Объекты ст. путей"), 1);
    EXPECT_EQ(RowsOf(L"Привязки объектов ст. путей"),
              (VGridRows{{L"5", L"30", L"Стр 7 Стрелка", L"Стрелка прямо, пш", L"Левая", L"2.5"}}));
    EXPECT_EQ(RowsOf(L"Функции привязки"), (VGridRows{{L"Начало пути"}})) << "the functions follow the reloaded binding";
}

TEST_F(StationHandlersWindowTest, ADeleteOfWaysOneOfThemBoundDeletesNone)
{
    VMessageBoxRecorder boxes(wxYES);
    SelectStation();
    Delete(Grid(L"Станционные пути"), {0, 1});
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка") << "way \"П1\" has bindings and pickets";
    EXPECT_EQ(Committed("select code from stw_way where stw_park_id = 9001 order by id"),
              (std::vector<std::wstring>{L"П1", L"П2"}));
    EXPECT_EQ(RowsOf(L"Станционные пути").size(), 2u);
}

TEST_F(StationHandlersWindowTest, CodesAndNamesHoldingQuotesAreFoundAndStoredAsTyped)
{
    copy.Run({"INSERT INTO adm_station (id, adm_road_id, adm_nod_id, enu_station_type_id, code, name) "
              "VALUES (9003, 1001, 1001, 1, '1''23', 'Дельта')",
              "INSERT INTO stw_park (id, adm_station_id, enu_park_type_id, name) VALUES (9004, 9003, 1, 'Парк ''Г''')",
              "INSERT INTO stw_way (id, stw_park_id, enu_way_type_id, code) VALUES (9004, 9004, 2, 'П''1')",
              "INSERT INTO stw_object (id, stw_park_id, enu_object_type_id, name) VALUES (9004, 9004, 2, 'Н''1')",
              "INSERT INTO stw_object (id, stw_park_id, enu_object_type_id, name) VALUES (9005, 9004, 2, 'Н1')"});
    VMessageBoxRecorder boxes;
    ChooseRoad(L"17");
    Select(Grid(L"Станции"), RowOf(Grid(L"Станции"), 0, L"1'23"));
    EXPECT_EQ(RowsOf(L"Парки"), (VGridRows{{L"Парк 'Г'", L"Приемный"}}));
    EXPECT_EQ(RowsOf(L"Станционные пути"), (VGridRows{{L"П'1", L"Приемо-отправочный"}}));
    EXPECT_EQ(Choices(Grid(L"Привязки объектов ст. путей"), 2),
              (std::vector<std::wstring>{L"Н'1 Светофор", L"Н1 Светофор"}));

    ASSERT_TRUE(EditRow(Grid(L"Привязки объектов ст. путей"), true,
                        {{0, L"8"}, {1, L"1"}, {2, L"Н'1 Светофор"}, {3, L"Объект"}, {4, L"Левая"}}))
        << boxes.Texts();
    EXPECT_EQ(Committed("select stw_way_id || ' ' || stw_object_id from stw_point_to_object where km = 8"),
              std::vector<std::wstring>{L"9004 9004"})
        << "the object whose label holds the quote";
    ASSERT_TRUE(EditRow(Grid(L"Станционные пути"), true, {{0, L"П'2"}, {1, L"Главный"}})) << boxes.Texts();
    Select(Grid(L"Парки"), 0);
    ASSERT_TRUE(EditRow(Grid(L"Парки"), false, {{0, L"Парк 'Д'"}})) << boxes.Texts();
    EXPECT_EQ(Committed("select code from stw_way where stw_park_id = 9004 order by code"),
              (std::vector<std::wstring>{L"П'1", L"П'2"}));
    EXPECT_EQ(Committed("select name from stw_park where id in (9001, 9004) order by id"),
              (std::vector<std::wstring>{L"Парк В", L"Парк 'Д'"}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}
