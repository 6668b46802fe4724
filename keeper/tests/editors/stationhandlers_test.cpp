#include "keeper/editors/stationhandlers.h"

#include "keeper/tests/editors/editorgridsframe.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

// Station "123" of road "17" with a typed park and, on a second road, a station of the same code
// whose park, way and object have the same names: nothing of it may show or be written under
// the first.
const std::vector<std::string> STATION_ROWS = {
    "INSERT INTO adm_road (id, code, name) VALUES (9001, '18', 'Вторая дорога')",
    "INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (9001, 9001, '123', 'Альфа-2')",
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

// Road "17", its НОД and its stations loaded as the road's handler loads them, and the station
// handlers bound.
class StationHandlersWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        editors.emplace();
        editors->Run(STATION_ROWS);
        BindStationHandlers(editors->editors, editors->Context());
        editors->Load(Grid(L"Дороги"), L"select code as \"Код\", name as \"Название\", id as \"$ID\" from adm_road "
                                       L"where code = '17'");
        LoadNods(L"1001");
        editors->Load(Grid(L"Станции"),
                      L"select code as \"Код\", name as \"Название\", id as \"$ID\" from adm_station "
                      L"where adm_road_id = '$KEY_#0' order by id",
                      {L"1001"});
    }
    void TearDown() override { editors.reset(); }

    VDBGrid* Grid(const wchar_t* caption) const { return editors->Grid(caption); }
    VGridRows Rows(const wchar_t* caption) const { return VEditorGridsFrame::Rows(*Grid(caption)); }
    void LoadNods(const std::wstring& road)
    {
        editors->Load(Grid(L"НОД"),
                      L"select code as \"Код\", name as \"Название\", id as \"$ID\" from adm_nod "
                      L"where adm_road_id = '$KEY_#0'",
                      {road});
    }
    // Station "123" of road "17" chosen: the chain below it loads from its first rows.
    void SelectStation() { editors->Select(Grid(L"Станции"), 0); }

    std::vector<std::wstring> Choices(const wchar_t* caption, int column) const
    {
        return editors->Choices(*Grid(caption), column);
    }

    std::optional<VEditorGridsFrame> editors;
};

} // namespace

TEST_F(StationHandlersWindowTest, AStationLoadsItsOwnParksAndTheChainBelowThem)
{
    SelectStation();
    EXPECT_EQ(Rows(L"Парки"), (VGridRows{{L"Парк В", L"Приемный"}})) << "parks without a type and the other road's "
                                                                         "park of the same name are not listed";
    EXPECT_EQ(Rows(L"Станционные пути"), (VGridRows{{L"П1", L"Приемо-отправочный"}, {L"П2", L"Главный"}}));
    EXPECT_EQ(Rows(L"Объекты ст. путей"), (VGridRows{{L"Стр 1", L"Стрелка", L"30"}, {L"Н1", L"Светофор", L""}}));
    EXPECT_EQ(Rows(L"Привязки объектов ст. путей"),
              (VGridRows{{L"5", L"30", L"Стр 1 Стрелка", L"Стрелка прямо, пш", L"Левая", L"2.5"}}));
    EXPECT_EQ(Rows(L"Нестандартные пикеты"), (VGridRows{{L"3", L"1", L"50"}}));
    EXPECT_EQ(Rows(L"Функции привязки"), (VGridRows{{L"Начало пути"}, {L"Точка привязки пикетажа"}}));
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
            EXPECT_EQ(VEditorGridsFrame::ColumnMinimalWidth(*Grid(check.grid), static_cast<int>(column)), check.widths[column])
                << WStringToUtf8(check.grid) << " column " << column;

    EXPECT_EQ(Choices(L"Привязки объектов ст. путей", 2), (std::vector<std::wstring>{L"Н1 Светофор", L"Стр 1 Стрелка"}))
        << "the objects of the way's park, by label";
    EXPECT_EQ(Choices(L"Парки", 1), (std::vector<std::wstring>{L"Приемный", L"Отправочный", L"Парк"}));
    EXPECT_EQ(Choices(L"Функции привязки", 0),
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
        {"a row beyond the last station", [&] { editors->Select(Grid(L"Станции"), 3); }},
        {"a road without НОД", [&] {
             LoadNods(L"9001");
             SelectStation();
         }},
        {"a station being added", [&] {
             Grid(L"Станции")->GetModel().SetState(DBGRID_ADD);
             SelectStation();
             Grid(L"Станции")->GetModel().SetState(DBGRID_BROWSE);
         }},
    };
    for (const VClearCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        LoadNods(L"1001");
        SelectStation();
        ASSERT_EQ(Rows(L"Функции привязки").size(), 2u);
        check.select();
        for (const wchar_t* caption : CHAIN)
        {
            EXPECT_EQ(Grid(caption)->GetNumberCols(), 0) << WStringToUtf8(caption);
            EXPECT_EQ(Grid(caption)->GetSelect(), L"") << WStringToUtf8(caption) << " keeps no templates";
        }
    }
}

TEST_F(StationHandlersWindowTest, ABindingNamesTheObjectOfItsOwnPark)
{
    VMessageBoxRecorder boxes;
    SelectStation();
    VDBGrid& bindings = *Grid(L"Привязки объектов ст. путей");
    ASSERT_TRUE(VEditorGridsFrame::Insert(bindings, {L"7", L"10", L"Н1 Светофор", L"Объект", L"Правая", L"1"}))
        << boxes.Texts();
    EXPECT_EQ(editors->Committed("select stw_way_id, stw_object_id, enu_point_object_type_id, enu_side_id, km "
                                 "from stw_point_to_object where km = 7"),
              (VGridRows{{L"9001", L"9002", L"100", L"1", L"7"}}))
        << "the object of the way's park, not the other road's of the same label";
    EXPECT_EQ(Rows(L"Привязки объектов ст. путей").size(), 2u) << "shown after the reload";

    // A stored row's id comes from the table's generator, below the fixture's ids.
    const int stored = VEditorGridsFrame::RowId(bindings, 0) == L"9001" ? 0 : 1;
    ASSERT_EQ(VEditorGridsFrame::RowId(bindings, stored), L"9001");
    ASSERT_TRUE(VEditorGridsFrame::Update(bindings, stored, {{0, L"6"}})) << boxes.Texts();
    EXPECT_EQ(editors->Committed("select id, km from stw_point_to_object where stw_object_id in (9001, 9003) order by id"),
              (VGridRows{{L"9001", L"6"}, {L"9003", L"5"}}));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(StationHandlersWindowTest, EditsFindTheirRowsByIdAndARefusalWritesNothing)
{
    VMessageBoxRecorder boxes(wxYES);
    SelectStation();
    ASSERT_TRUE(VEditorGridsFrame::Insert(*Grid(L"Функции привязки"), {L"Конец пути"})) << boxes.Texts();
    EXPECT_EQ(editors->Committed("select enu_point_type_id from stw_function_to_point where stw_point_to_object_id = "
                                 "9001 order by enu_point_type_id"),
              (VGridRows{{L"1"}, {L"2"}, {L"3"}}));

    VEditorGridsFrame::Delete(*Grid(L"Станционные пути"), {1});
    EXPECT_EQ(editors->Committed("select id from stw_way where code in ('П1', 'П2') order by id"),
              (VGridRows{{L"9001"}, {L"9003"}}))
        << "only the chosen way; the other road's way of the same code stays";

    EXPECT_FALSE(VEditorGridsFrame::Insert(*Grid(L"Парки"), {L"Парк В", L"Парк"}));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[1].text.find(L"Код парка должен быть уникальным в пределах станции"), std::wstring::npos)
        << boxes.Texts();
    EXPECT_EQ(editors->Committed("select count(*) from stw_park where name = 'Парк В'"), (VGridRows{{L"2"}}));
}

TEST_F(StationHandlersWindowTest, ChoosingAnObjectReloadsTheBindingsAndTheirFunctions)
{
    SelectStation();
    editors->Run({"UPDATE stw_object SET name = 'Стр 7' WHERE id = 9001",
                  "DELETE FROM stw_function_to_point WHERE id = 9002"});
    editors->Select(Grid(L"Объекты ст. путей"), 1);
    EXPECT_EQ(Rows(L"Привязки объектов ст. путей"),
              (VGridRows{{L"5", L"30", L"Стр 7 Стрелка", L"Стрелка прямо, пш", L"Левая", L"2.5"}}));
    EXPECT_EQ(Rows(L"Функции привязки"), (VGridRows{{L"Начало пути"}})) << "the functions follow the reloaded binding";
}
