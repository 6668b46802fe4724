#include "grlib/elements/profileobjectselement.h"
#include "grlib/elements/situationobjectselement.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/stationwayobjectdata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

// 50 pixels a centimetre, 120 m a centimetre from X 0 at the area's left edge: the way's objects
// from 200 m to 1334.5 m lie on columns 93 to 566.
constexpr VSceneGeometry PROFILE_SCENE{620, 360, 10, 10, 600, 340, DPI_50, 120, 4000, 0};
constexpr VSceneGeometry PLAN_SCENE{620, 120, 10, 10, 600, 100, DPI_50, 120, 1, 0};

// The objects of the fixture way between its start and end points (a brake, an insulated joint,
// a bridge, an underpass and a switch), every side, on the profile and the plan of the way.
class StationWayObjectsTest : public VStationTripTest
{
protected:
    void SetUp() override
    {
        OpenStationTrip("so_objects.r6f");
        ConnectShared();
        objects = std::make_shared<VStationWayObjectData>(database, transaction, dataSet, false, L"-1,0,1");
    }

    VScopedCalcOption wholeMetres{L"PRECISE_COORDINATES", L"Нет"};
    VScopedCalcOption heights{L"SHOW_STATION_OBJECTS_HEIGHT", L"Да"};
    VScopedCalcOption jointNames{L"STATION_PROFILE_SHOW_IZOSTYK_NAME", L"Да"};
    std::shared_ptr<VStationWayObjectData> objects;
};

TEST_F(StationWayObjectsTest, TheProfileOfTheWayMatchesTheGolden)
{
    VElementScene scene(PROFILE_SCENE);
    // The profile (four times the coordinate) from 9600 below the area's lower edge.
    scene.axes->SetOriginY(100);
    scene.axes->SetOriginValueY(-9600);
    scene.Add(std::make_shared<VProfileObjectsElement>(objects, scene.axes, BLACK, BLACK, CLIP_LEFT | CLIP_WIDTH));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "stationway_profile_objects.png", TEXT_PICTURE));
    // The names and coordinates, and each height once.
    const std::vector<std::wstring> words = SortedWords(scene.PdfText());
    for (const wchar_t* word : {L"Н1", L"1+0", L"Мост", L"12+35", L"Стр", L"800", L"5338"})
        EXPECT_EQ(std::count(words.begin(), words.end(), word), 1) << WStringToUtf8(word);
}

TEST_F(StationWayObjectsTest, ThePlanOfTheWayMatchesTheGolden)
{
    VElementScene scene(PLAN_SCENE);
    scene.Add(std::make_shared<VSituationObjectsElement>(objects, scene.axes, BLACK, BLACK, CLIP_AREA));
    EXPECT_TRUE(MatchesGolden(RenderPicture(scene.drawing), "stationway_plan_objects.png", TEXT_PICTURE));
}

} // namespace
