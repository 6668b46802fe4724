/*
 * Checks that the action turns the pointer's place on a chart into a map address and hands it to a
 * web view. The fixture writes a satellite position into one frame of a synthetic trip, shifts the
 * chart so that the frame lies under a chosen pixel and moves the mouse there. The fake web view
 * records the opened addresses, and the menu route collects reported failures in shown. The trip
 * must be opened before a position is written or an action is built, since both use dataSet.
 */
#include "grlib/actions/gotomapaction.h"

#include "baselib/core/exception.h"
#include "baselib/settings/mapbaseaddress.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/tests/actions/viewscene.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The map address of the process while it lives; the one from before afterwards.
class VMapAddressForTest
{
public:
    // The initialiser reads the current address before the body replaces it, so old holds the
    // value to restore.
    explicit VMapAddressForTest(const std::string& address) : old(MapBaseAddress()) { SetMapBaseAddress(address); }
    ~VMapAddressForTest() { SetMapBaseAddress(old); }
    VMapAddressForTest(const VMapAddressForTest&) = delete;
    VMapAddressForTest& operator=(const VMapAddressForTest&) = delete;

private:
    std::string old;
};

// The global C++ and C locales while it lives.
class VGlobalLocaleForTest
{
public:
    // Members are initialised in the order of their declaration, so the C locale's name is read
    // before std::locale::global runs. It is copied into a string because a later setlocale call
    // may overwrite the returned buffer.
    explicit VGlobalLocaleForTest(const std::locale& locale)
        : oldC(std::setlocale(LC_ALL, nullptr)), old(std::locale::global(locale))
    {
    }
    ~VGlobalLocaleForTest()
    {
        // Setting the C++ locale may change the C locale as well, so the saved C name is applied
        // last.
        std::locale::global(old);
        std::setlocale(LC_ALL, oldC.c_str());
    }
    VGlobalLocaleForTest(const VGlobalLocaleForTest&) = delete;
    VGlobalLocaleForTest& operator=(const VGlobalLocaleForTest&) = delete;

private:
    // Taken first: setting a named global locale sets the C locale too.
    std::string oldC;
    std::locale old;
};

// The synthetic trip behind the top area of the view scene: its X runs 5 m per centimetre, 100
// pixels per centimetre, from the origin value at the area's left edge (drawing pixel 50). The
// pointer position goes through the mouse-position provider as the chart's does.
class GoToMapTest : public VTripDataSetTest
{
protected:
    static constexpr double areaLeft = 50;
    static constexpr double metresPerPixel = 0.05;

    void SetUp() override { scene.drawing.AddEventHandler(EVENT_MOUSE_MOVE, mouse); }

    void OpenWithPositions() { Open(Spec(300, VSyntheticTripSpec::PositionCodes())); }

    // The chart moved so that the frame lies 10 m from the area's left edge, with the pointer on it.
    void PointAtFrame(std::size_t frame)
    {
        // The pointer goes 10 / 0.05 = 200 pixels right of the edge, to pixel 250, whose X is the
        // origin plus 10 m: the frame's own coordinate.
        scene.top->SetOriginValueX(trip.CoordinateOf(frame) - 10);
        scene.MoveMouse(areaLeft + 10 / metresPerPixel, 120);
    }

    // The satellite position of the frame, in radians.
    void Place(std::size_t frame, double latitude, double longitude)
    {
        // The parameters must be loaded before their items are written. A failed assertion returns
        // from this helper only, and the calling test goes on.
        ASSERT_TRUE(dataSet->Load(GPS_LATITUDE));
        ASSERT_TRUE(dataSet->Load(GPS_LONGITUDE));
        dataSet->GetDoubleParameter(GPS_LATITUDE).GetItem(frame) = latitude;
        dataSet->GetDoubleParameter(GPS_LONGITUDE).GetItem(frame) = longitude;
    }

    std::shared_ptr<VGoToMapAction> Action()
    {
        return std::make_shared<VGoToMapAction>(scene.top, dataSet, mouse, webView);
    }

    // Runs the action as the menu does; the reported failures are kept.
    VActionFate Run(VAction& action)
    {
        // Failures arrive by two paths, as VException or as std::exception; both end up in shown,
        // so one check covers them.
        VActionRoute route;
        route.ask = [](const std::wstring&) { return true; };
        route.repaint = [] {};
        route.reportError = [this](const VException& error) { shown.push_back(error.GetDescription()); };
        route.reportStdError = [this](const std::exception& error) { shown.push_back(Utf8ToWString(error.what())); };
        return RunAction(action, route);
    }

    VViewScene scene;
    std::shared_ptr<VMousePositionData> mouse = std::make_shared<VMousePositionData>();
    std::shared_ptr<VFakeWebView> webView = std::make_shared<VFakeWebView>();
    std::vector<std::wstring> shown;
};

constexpr double DEGREE = std::numbers::pi / 180;

} // namespace

// Positions are stored in radians and appear in the address as degrees with seven decimals:
// 0.9599310885968813 * 180 / pi gives 55.0000000. A longitude of -0.0000001 keeps its sign and is
// not written with an exponent.
TEST_F(GoToMapTest, OpensTheMarkerOfThePlaceUnderThePointer)
{
    OpenWithPositions();
    struct Case
    {
        const char* name;
        std::size_t frame;
        double latitude;
        double longitude;
        std::wstring query;
    };
    const Case cases[] = {
        {"55 and 37.5 degrees", 40, 0.9599310885968813, 0.6544984694978736,
         L"/?mlat=55.0000000&mlon=37.5000000&zoom=17"},
        {"south and west", 200, -12.3456789 * DEGREE, -0.5 * DEGREE, L"/?mlat=-12.3456789&mlon=-0.5000000&zoom=17"},
        {"first frame", 0, 60.1234567 * DEGREE, 179.9999999 * DEGREE, L"/?mlat=60.1234567&mlon=179.9999999&zoom=17"},
        {"last frame", trip.frameCount - 1, 0.5 * DEGREE, -0.0000001 * DEGREE, L"/?mlat=0.5000000&mlon=-0.0000001&zoom=17"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Place(c.frame, c.latitude, c.longitude);
        PointAtFrame(c.frame);
        // The cases share one web view, so its record is emptied to let each case expect exactly
        // one address.
        webView->opened.clear();
        const auto action = Action();
        EXPECT_EQ(Run(*action), VActionFate::EXECUTED);
        ASSERT_EQ(webView->opened.size(), 1u);
        EXPECT_EQ(webView->opened[0], L"https://www.openstreetmap.org" + c.query);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(GoToMapTest, TheAddressFollowsTheSettingAndIgnoresTheLocale)
{
    OpenWithPositions();
    Place(40, 0.9599310885968813, -0.6544984694978736);
    PointAtFrame(40);
    const VMapAddressForTest address("http://127.0.0.1:8123");
    Action()->Execute();
    std::locale russian = std::locale::classic();
    try
    {
        // std::locale throws runtime_error for a name the system does not know. The test is then
        // skipped before its comparison, and the address guard still restores the setting.
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    {
        const VGlobalLocaleForTest scoped(russian);
        // Both the C++ and the C side must really use a decimal comma here; otherwise equal
        // addresses would prove nothing.
        ASSERT_EQ(std::use_facet<std::numpunct<wchar_t>>(std::locale()).decimal_point(), L',');
        ASSERT_EQ(*std::localeconv()->decimal_point, ',');
        Action()->Execute();
    }
    const std::wstring expected = L"http://127.0.0.1:8123/?mlat=55.0000000&mlon=-37.5000000&zoom=17";
    EXPECT_EQ(webView->opened, std::vector<std::wstring>({expected, expected}));
}

TEST_F(GoToMapTest, OpensNothingOutsideTheTrip)
{
    OpenWithPositions();
    const auto action = Action();
    struct Case
    {
        const char* name;
        // The X at the area's left edge, from the trip's first frame, m.
        double edge;
        double pixel;
    };
    const double last = trip.CoordinateOf(trip.frameCount - 1) - trip.startCoordinate;
    // In the first case 9 / 0.05 = 180 pixels right of the edge is 9 m past an origin of -10, so X
    // is -1 m. In the second X is -0.01 m, a fifth of a pixel short of the first frame, and in the
    // third it is 1 m past the last one.
    const Case cases[] = {
        {"a metre before the first frame", -10, areaLeft + 9 / metresPerPixel},
        {"a hundredth of a metre before it", -10, areaLeft + 9.99 / metresPerPixel},
        {"after the last frame", last - 10, areaLeft + 11 / metresPerPixel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.top->SetOriginValueX(trip.startCoordinate + c.edge);
        scene.MoveMouse(c.pixel, 120);
        // Being enabled does not depend on the trip having a frame under the pointer; the run
        // still counts as executed.
        ASSERT_TRUE(action->IsEnabled());
        EXPECT_EQ(Run(*action), VActionFate::EXECUTED);
        EXPECT_TRUE(webView->opened.empty());
    }
    EXPECT_TRUE(shown.empty());
    // The same pointer moved onto the first frame opens it.
    scene.MoveMouse(areaLeft + 10 / metresPerPixel, 120);
    // 10 m right of an origin of -10 m is exactly the first frame, which counts as inside. The
    // same action now opens an address, so the empty results above came from the pointer's place.
    scene.top->SetOriginValueX(trip.startCoordinate - 10);
    action->Execute();
    EXPECT_EQ(webView->opened.size(), 1u);
}

TEST_F(GoToMapTest, ATripWithoutSatellitePositionsReportsTheErrorAndOpensNothing)
{
    Open(Spec());
    PointAtFrame(40);
    const auto action = Action();
    EXPECT_EQ(Run(*action), VActionFate::FAILED);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"Не загружен параметр"), std::wstring::npos) << WStringToUtf8(shown[0]);
    EXPECT_TRUE(webView->opened.empty());
}

// The trip has no satellite positions either, which makes a run with a web view fail. An executed
// run without a report shows that the missing view ends it first.
TEST_F(GoToMapTest, WithoutAWebViewNothingHappens)
{
    Open(Spec());
    PointAtFrame(40);
    const auto action = std::make_shared<VGoToMapAction>(scene.top, dataSet, mouse, nullptr);
    EXPECT_EQ(Run(*action), VActionFate::EXECUTED);
    EXPECT_TRUE(shown.empty());
}

TEST_F(GoToMapTest, EachRunOpensOneAddress)
{
    OpenWithPositions();
    const auto action = Action();
    for (const std::size_t frame : {10, 20, 30})
    {
        Place(frame, (50 + frame) * DEGREE, 30 * DEGREE);
        PointAtFrame(frame);
        Run(*action);
        // The record is not cleared between runs: frame 10 expects 1 entry, frame 20 expects 2 and
        // frame 30 expects 3.
        ASSERT_EQ(webView->opened.size(), frame / 10);
        EXPECT_EQ(webView->opened.back(), L"https://www.openstreetmap.org/?mlat=" + std::to_wstring(50 + frame) +
                                              L".0000000&mlon=30.0000000&zoom=17");
    }
}

TEST_F(GoToMapTest, IsEnabledWhileThePointerIsOverItsLivingAxes)
{
    Open(Spec());
    const auto action = Action();
    EXPECT_EQ(action->GetName(), L"Показать точку на карте");
    EXPECT_FALSE(action->NeedsConfirmation());
    scene.PointAtTop();
    EXPECT_TRUE(action->IsEnabled());
    scene.PointAtBottom();
    EXPECT_FALSE(action->IsEnabled());
    scene.PointOutside();
    EXPECT_FALSE(action->IsEnabled());

    scene.PointAtTop();
    // Ends the axes while the mouse still rests where they were. Executing the disabled action
    // anyway must neither throw nor open an address.
    scene.top.reset();
    EXPECT_FALSE(action->IsEnabled());
    action->Execute();
    EXPECT_TRUE(webView->opened.empty());
}

TEST_F(GoToMapTest, NeedsTheDataSetAndTheMousePosition)
{
    Open(Spec());
    for (const bool withDataSet : {false, true})
    {
        try
        {
            VGoToMapAction action(scene.top, withDataSet ? dataSet : nullptr, withDataSet ? nullptr : mouse, webView);
            ADD_FAILURE() << "built without " << (withDataSet ? "the mouse position" : "the data set");
        }
        catch (const std::runtime_error& error)
        {
            // rfind with position 0 can match only at the start, which makes this a prefix test;
            // the text after the bracket is left open.
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
    // The axes and the web view may be missing.
    VGoToMapAction withoutAxes(std::weak_ptr<VAxes>(), dataSet, mouse, nullptr);
    EXPECT_FALSE(withoutAxes.IsEnabled());
    withoutAxes.Execute();
}
