#include "grlib/tests/paramdrawing/tooldrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "dblib/connection/database.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/dataelement.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/profileobjectselement.h"
#include "grlib/actions/keycodes.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/tests/actions/stationnetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The chart of the station trip "st_attach.r6f" of way "5" in park "Парк 1" of station "123",
// over a copy of the test database that holds its station network (stationnetwork.h).
class ParameterDrawingStationToolsTest : public VToolDrawingTest
{
protected:
    void SetUp() override
    {
        try
        {
            copy.Run(stationnetwork::Statements());
        }
        catch (const VException& e)
        {
            FAIL() << WStringToUtf8(e.GetFullDescription());
        }
        adjustTrip = [](VSyntheticTripSpec& spec) {
            spec.header.stationCode = 123;
            spec.header.directionCode = 0;
            spec.header.stageName = L"Парк 1";
            spec.header.wayCode = std::string("5");
        };
    }

    std::shared_ptr<VDataProvider> ProviderOf(std::size_t element)
    {
        const auto& elements = drawing.GetLayer(LAYER_GRAPH)->GetElements();
        const auto data = std::dynamic_pointer_cast<VDataElement>(elements.at(element));
        return data ? data->GetProvider() : nullptr;
    }

    VAprinfoTestDatabaseCopy copy;
};

TEST_F(ParameterDrawingStationToolsTest, StationWayMarksShowTheMarksOfTheTripFoundByItsFileName)
{
    Open({"st_attach.r6f"}, copy.Connect());
    Make(L"STATION_WAY_MARKS");
    const auto& elements = drawing.GetLayer(LAYER_GRAPH)->GetElements();
    ASSERT_EQ(elements.size(), 2u);
    ASSERT_TRUE(std::dynamic_pointer_cast<VPointGraph>(elements[0]));
    ASSERT_TRUE(std::dynamic_pointer_cast<VProfileObjectsElement>(elements[1]));
    const auto marks = ProviderOf(0);
    ASSERT_EQ(marks->GetCount(), 2u);
    EXPECT_EQ(marks->GetX(0), 300);
    EXPECT_EQ(marks->GetX(1), 500);
    EXPECT_THAT(drawing.GetTypesOf(elements[0]), ElementsAre(EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE));
    ASSERT_TRUE(marks->GetChangeAction());
    EXPECT_EQ(marks->GetChangeAction()->GetName(), L"Обновить отображение объектов");
    EXPECT_THAT(AxesActionNames(), ElementsAre(L"Привязать метку к объекту", L"Удалить привязки метки к объектам",
                                               L"Удалить метку"));
}

TEST_F(ParameterDrawingStationToolsTest, TheMarksOfAMainWayTripAreNotLookedForAmongTheStationTrips)
{
    Open({"st_attach.r6f"}, copy.Connect());
    drawing.waySection.dirCode = L"90001";
    Make(L"STATION_WAY_MARKS");
    EXPECT_EQ(ProviderOf(0)->GetCount(), 0u);
}

TEST_F(ParameterDrawingStationToolsTest, BindingAMarkShowsTheBoundObjectAtOnce)
{
    Open({"st_attach.r6f"}, copy.Connect());
    Make(L"STATION_WAY_MARKS");
    const auto marks = ProviderOf(0);
    const auto objects = ProviderOf(1);
    const auto attach = AxesActions()[0];
    const auto detach = AxesActions()[1];
    // Without a current mark the binding action is not enabled, and so neither is the entry.
    EXPECT_FALSE(attach->IsEnabled());
    EXPECT_FALSE(detach->IsEnabled());
    marks->SetCurrentIndex(0);
    EXPECT_TRUE(attach->IsEnabled());

    const std::size_t before = objects->GetCount();
    selectItem->ChooseIndex(0);
    attach->Execute();
    EXPECT_EQ(objects->GetCount(), before + 1);
    detach->Execute();
    EXPECT_EQ(objects->GetCount(), before);
}

TEST_F(ParameterDrawingStationToolsTest, ExtractionAndExportsAreOfferedInTheContextOfTheAxes)
{
    Open({"st_attach.r6f"}, copy.Connect());
    Make(L"EXTRACT_STATION_WAY(ignored)");
    Make(L"EXPORT_STATION_WAY(WIDTH)");
    Make(L"EXPORT_MAIN_WAY(WIDTH)");
    Make(L"RAW_PPR");
    EXPECT_THAT(AxesActionNames(), ElementsAre(L"Выделить путь в новый файл", L"Экспорт данных для ОРТЕК НС",
                                               L"Экспорт данных для ОРТЕК НС", L"Получить данные ППР"));
    EXPECT_THAT(AxesActions()[0]->GetHotkeys(), ElementsAre(VHotKey(SPACE_KEY, false, false, false)));
    EXPECT_THAT(drawing.GetTypesOf(AxesActions()[0]), ElementsAre(EVENT_KEY_DOWN));
}

} // namespace
