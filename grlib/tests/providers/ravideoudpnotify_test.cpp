/*
 * Moves the pointer over a synthetic trip and compares the datagram that VRAVideoUDPNotify sends
 * with its expected JSON text, character for character. The fixture gives a viewer a port, points
 * the port option at it and switches notifications on; a test then opens a trip, builds a notifier
 * on the data set and axes, and feeds it mouse events directly or through a chart's drawing. The
 * port option has to be in place before the notifier is built, whereas the switch and the ride id
 * count at the moment of each motion. Silence is shown by a receive that times out or by the next
 * expected datagram arriving first.
 */
#include "grlib/providers/ravideoudpnotify.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/event.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/providers/tripdataset.h"
#include "grlib/tests/providers/udpviewer.h"
#include "t6flib/datafile/basedatafile.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// A chart of 400 pixels at drawing X 20 showing 1 m a pixel from 100480 m at its left edge: the
// pointer at drawing X px points at 100460 + px.
constexpr VSceneGeometry NOTIFY_SCENE{440, 60, 20, 10, 400, 40, DPI_50, 50, 1, 100480};

// Inverse of the scene's mapping: coordinate 100623.5 gives drawing X 163.5, which is 143.5 pixels
// right of the chart's left edge at 20. The constant is tied to NOTIFY_SCENE and must change with
// its offset, scale or start.
double PointerAt(double coordinate)
{
    return coordinate - 100460;
}

// The log is a singleton that may already hold records of earlier tests, so a test takes this
// count first and checks the growth. The count before a step is also the index of the first record
// that step adds.
std::size_t LogCount()
{
    return VLog::Instance().GetRecordCount();
}

// No trip is opened here: a test that needs one opens it itself, before it builds a notifier, so
// it can choose the channels the trip holds.
class VRAVideoUDPNotifyTest : public VTripDataSetTest
{
protected:
    // The trip of 300 m from 100.5 km (frames 0 to 1199, 0.25 m apart, inside km 101 of
    // [100000, 101000)) with the video complex's system coordinate, and a ride id that needs
    // escaping.
    static VSyntheticTripSpec TripSpec(bool withSysCoord = true)
    {
        VSyntheticTripSpec spec = Spec(300, withSysCoord ? std::vector<std::int32_t>{RA_SYSCOORD}
                                                         : std::vector<std::int32_t>{});
        spec.startCoordinate = 100500;
        return spec;
    }
    // The ride id is set once the trip is open. Its slash must come out as \/ in the GUID member.
    void OpenTrip(const VSyntheticTripSpec& spec = TripSpec())
    {
        Open(spec);
        dataSet->GetTrailProperties().Set(L"RIDE_ID", L"7c1e/0d");
    }

    // Declared ahead of the port option, because members are initialised in order of declaration
    // and the option takes its value from the viewer's port.
    VViewer viewer;
    VScopedCalcOption port{L"RA_VIDEO_PORT", std::to_wstring(viewer.GetPort())};
    VScopedCalcOption notifications{L"RA_VIDEO_NOTIFICATIONS", L"Да"};
    VElementScene scene{NOTIFY_SCENE};
};

} // namespace

TEST_F(VRAVideoUDPNotifyTest, AMotionSendsThePlaceUnderThePointerAsOneCompactDatagram)
{
    OpenTrip();
    struct Case
    {
        const char* name;
        double coordinate; // under the pointer
        std::wstring chartName;
        std::string datagram;
    };
    // Frame n lies at 100500 + 0.25 n and carries the system coordinate 3000000000 + 25 n, so
    // 100623.5 is frame 494 with 3000012350. KM and M come from the pointer itself and not from
    // the frame: at 100623.4567 the frame is still 494 but M is 623.457, and outside the trip the
    // coordinate stays that of the end frame while M goes on following the pointer.
    const Case cases[] = {
        {"on frame 494", 100623.5, L"Уровень",
         R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"1","Thread":"0","ChartName":"Уровень"})"},
        {"next to frame 494, metres to six digits", 100623.4567, L"Уровень",
         R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.457","Orientation":"1","Thread":"0","ChartName":"Уровень"})"},
        {"whole metres on frame 800", 100700, L"Уровень",
         R"({"GUID":"7c1e\/0d","SysCoordRA":"3000020000","KM":"101","M":"700","Orientation":"1","Thread":"0","ChartName":"Уровень"})"},
        {"left of the first frame: frame 0, the pointer's own place", 100490, L"Уровень",
         R"({"GUID":"7c1e\/0d","SysCoordRA":"3000000000","KM":"101","M":"490","Orientation":"1","Thread":"0","ChartName":"Уровень"})"},
        {"right of the last frame: frame 1199", 100810, L"Уровень",
         R"({"GUID":"7c1e\/0d","SysCoordRA":"3000029975","KM":"101","M":"810","Orientation":"1","Thread":"0","ChartName":"Уровень"})"},
        {"a slash, quotes and a backslash in the chart name", 100623.5, L"Рихтовка/лев. \"1\" \\",
         R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"1","Thread":"0","ChartName":"Рихтовка\/лев. \"1\" \\"})"},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, since a notifier keeps its chart name and those of earlier
        // cases would answer the same motion with datagrams of their own.
        VElementScene chart(NOTIFY_SCENE);
        chart.drawing.AddEventHandler(EVENT_MOUSE_MOVE,
                                      std::make_shared<VRAVideoUDPNotify>(dataSet, chart.axes, c.chartName));
        chart.drawing.RenderToBuffer();
        EXPECT_TRUE(chart.Send(EVENT_MOUSE_MOVE, PointerAt(c.coordinate), 30)) << c.name;
        EXPECT_EQ(viewer.Receive(), std::optional<std::string>(c.datagram)) << c.name;
    }
    // One datagram a motion: no second one behind the last.
    EXPECT_EQ(viewer.Receive(200ms), std::nullopt);
}

TEST_F(VRAVideoUDPNotifyTest, TheOrientationIsTheCarsOnTheTrip)
{
    // The sign of the speed decides: 60 gives "1", -45 gives "-1", and a trip without speeds gives
    // "0". The place is the same in all three, so the datagrams differ in Orientation alone.
    struct Case
    {
        std::optional<float> speed; // of every frame; none: a trip without speeds
        std::string datagram;
    };
    const Case cases[] = {
        {60.0f, R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"1","Thread":"0","ChartName":"Уровень"})"},
        {-45.0f, R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"-1","Thread":"0","ChartName":"Уровень"})"},
        {std::nullopt, R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"0","Thread":"0","ChartName":"Уровень"})"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        VSyntheticTripSpec spec = TripSpec();
        // The speed channel is left out of the written file, so that it exists only if the case
        // adds it below. The code must be in the spec, as erasing the end iterator is undefined.
        spec.codes.erase(std::find(spec.codes.begin(), spec.codes.end(), SPEED));
        // A separate file for each case: the data set of the previous case still stands open on
        // its own file while this one is written.
        const std::wstring fileName = (folder / ("orientation" + std::to_string(n++) + ".t6f")).wstring();
        const VSyntheticTrip written = WriteSyntheticTrip(fileName, spec);
        if (c.speed)
        {
            // The car writes a negative speed when it runs backwards.
            VBaseDataFile file;
            file.Open(fileName, VMappedFile::MODE_READ_WRITE);
            VParameter speed;
            speed.Create(written.frameCount, 1, *c.speed);
            ASSERT_TRUE(speed.Save(file, GetParameterBlockType(SPEED)));
        }
        // Opened by hand instead of through OpenTrip, because the speeds have to be in the file
        // before the data set reads it.
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(fileName), 1)) << WStringToUtf8(dataSet->GetLastError());
        ASSERT_TRUE(dataSet->Load(APRINFO));
        dataSet->GetTrailProperties().Set(L"RIDE_ID", L"7c1e/0d");
        VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
        VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100623.5), 30);
        EXPECT_TRUE(notifier.ProcessEvent(move));
        EXPECT_EQ(viewer.Receive(), std::optional<std::string>(c.datagram));
    }
}

TEST_F(VRAVideoUDPNotifyTest, ATripWithoutTheSystemCoordinateSendsTheOtherMembers)
{
    OpenTrip(TripSpec(false));
    VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
    VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100623.5), 30);
    EXPECT_TRUE(notifier.ProcessEvent(move));
    // SysCoordRA is dropped altogether, not sent empty, and the remaining members keep their
    // order.
    EXPECT_EQ(viewer.Receive(), std::optional<std::string>(R"({"GUID":"7c1e\/0d","KM":"101","M":"623.5",)"
                                                           R"("Orientation":"1","Thread":"0","ChartName":"Уровень"})"));
}

// Whatever was sent before shows as a datagram ahead of the motion's own one.
TEST_F(VRAVideoUDPNotifyTest, OtherEventsAndSwitchedOffMotionsSendNothing)
{
    OpenTrip();
    VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
    for (int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_RIGHT_DOWN, EVENT_RIGHT_UP})
    {
        // These events and the switched-off motion point at 100700, the last motion at 100623.5. A
        // datagram sent by mistake would therefore carry M 700 and fail the comparison below.
        VMouseEvent button(type, PointerAt(100700), 30);
        EXPECT_FALSE(notifier.ProcessEvent(button)) << type;
    }
    for (int type : {EVENT_KEY_DOWN, EVENT_KEY_UP})
    {
        VKeyEvent key(type, VHotKey('A', false, false, false));
        EXPECT_FALSE(notifier.ProcessEvent(key)) << type;
    }
    {
        // Read at every motion: off and on again take effect at once.
        const VScopedCalcOption off(L"RA_VIDEO_NOTIFICATIONS", L"Нет");
        VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100700), 30);
        EXPECT_TRUE(notifier.ProcessEvent(move));
    }
    VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100623.5), 30);
    EXPECT_TRUE(notifier.ProcessEvent(move));
    EXPECT_EQ(viewer.Receive(),
              std::optional<std::string>(
                  R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"1","Thread":"0","ChartName":"Уровень"})"));
    EXPECT_EQ(viewer.Receive(200ms), std::nullopt);
}

TEST_F(VRAVideoUDPNotifyTest, APortThatCannotBeUsedWritesOneErrorAndTheChartGoesOn)
{
    OpenTrip();
    // Catches a port cut to 16 bits: if the viewer had port 50000, the option would read 115536,
    // whose low 16 bits are 50000 again, and the datagram would reach the viewer.
    const std::wstring wrapped = std::to_wstring(viewer.GetPort() + 65536);
    for (const std::wstring& value :
         {std::wstring(), std::wstring(L"0"), std::wstring(L"65536"), std::wstring(L"-1"), std::wstring(L"+1"),
          std::wstring(L"17 77"), std::wstring(L"нет-такой-службы"), wrapped})
    {
        const std::string name = WStringToUtf8(L"port \"" + value + L"\"");
        const VScopedCalcOption badPort(L"RA_VIDEO_PORT", value);
        // Taken before the notifier exists, because the error is expected once it is built and
        // attached, ahead of any motion.
        const std::size_t before = LogCount();
        VElementScene chart(NOTIFY_SCENE);
        chart.drawing.AddEventHandler(EVENT_MOUSE_MOVE,
                                      std::make_shared<VRAVideoUDPNotify>(dataSet, chart.axes, L"Уровень"));
        // Attached after the notifier, so it records the pointer only if the notifier lets the
        // motion pass.
        const auto pointer = chart.TrackPointer();
        EXPECT_EQ(LogCount(), before + 1) << name;
        // The expectation above does not end the test, so this keeps a missing record from being
        // read.
        if (LogCount() > before)
        {
            const VLogRecord error = VLog::Instance().GetRecord(before);
            EXPECT_EQ(error.GetLevel(), LOG_LEVEL_ERROR) << name;
            EXPECT_NE(error.GetText().find(L"\"" + value + L"\""), std::wstring::npos)
                << WStringToUtf8(error.GetText());
        }

        // The motion reaches the handlers after it and adds nothing to the log.
        EXPECT_TRUE(chart.Send(EVENT_MOUSE_MOVE, PointerAt(100623.5), 30)) << name;
        EXPECT_EQ(pointer->GetX(0), PointerAt(100623.5)) << name;
        EXPECT_EQ(LogCount(), before + 1) << name;
        EXPECT_EQ(viewer.Receive(200ms), std::nullopt) << name;
    }
}

TEST_F(VRAVideoUDPNotifyTest, TheDefaultPortIs1777)
{
    OpenTrip();
    // Needs the real port 1777 on this machine; if another program holds it, the test is skipped
    // and not failed.
    VViewer defaultViewer(1777, 1);
    if (!defaultViewer.IsBound())
        GTEST_SKIP() << "UDP port 1777 of 127.0.0.1 is taken";
    // The fixture has pointed the option at its own viewer, so the registered default is put back
    // for this test. Taking it from the options, not as a literal, is what makes the test check
    // the default.
    const VScopedCalcOption defaultPort(L"RA_VIDEO_PORT",
                                        VSingleton<VCalcOptions>::Instance().GetOption(L"RA_VIDEO_PORT").GetDefault());
    VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
    VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100700), 30);
    EXPECT_TRUE(notifier.ProcessEvent(move));
    EXPECT_NE(defaultViewer.Receive(), std::nullopt);
}

// A datagram beyond the 65507 bytes UDP carries cannot be sent.
TEST_F(VRAVideoUDPNotifyTest, AFailedSendWritesAnErrorAndTheNextMotionTriesAgain)
{
    OpenTrip();
    VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
    // Changed after the notifier was built: the long id takes effect only because the ride id is
    // read at the motion. Its 70000 characters alone exceed the limit.
    dataSet->GetTrailProperties().Set(L"RIDE_ID", std::wstring(70000, L'7'));
    const std::size_t before = LogCount();
    VMouseEvent tooLong(EVENT_MOUSE_MOVE, PointerAt(100700), 30);
    EXPECT_TRUE(notifier.ProcessEvent(tooLong));
    // Stops the test here if the record is missing, since the next line reads it by index.
    ASSERT_EQ(LogCount(), before + 1);
    EXPECT_EQ(VLog::Instance().GetRecord(before).GetLevel(), LOG_LEVEL_ERROR);

    dataSet->GetTrailProperties().Set(L"RIDE_ID", L"7c1e/0d");
    VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100623.5), 30);
    EXPECT_TRUE(notifier.ProcessEvent(move));
    // Still one record: the second motion went out without an error, so a failed send does not
    // silence the notifier.
    EXPECT_EQ(LogCount(), before + 1);
    EXPECT_EQ(viewer.Receive(),
              std::optional<std::string>(
                  R"({"GUID":"7c1e\/0d","SysCoordRA":"3000012350","KM":"101","M":"623.5","Orientation":"1","Thread":"0","ChartName":"Уровень"})"));
}

TEST_F(VRAVideoUDPNotifyTest, ThePortMayStandBetweenSpaces)
{
    OpenTrip();
    const VScopedCalcOption spaced(L"RA_VIDEO_PORT", L" " + std::to_wstring(viewer.GetPort()) + L" ");
    const std::size_t before = LogCount();
    VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
    // A refused port would have written its error by now; the datagram below then shows that the
    // number between the spaces was used.
    EXPECT_EQ(LogCount(), before);
    VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100700), 30);
    EXPECT_TRUE(notifier.ProcessEvent(move));
    EXPECT_NE(viewer.Receive(), std::nullopt);
}

TEST_F(VRAVideoUDPNotifyTest, ADataSetWithoutATripSendsNothing)
{
    // A data set that was never opened is accepted by the constructor; the motion is still
    // answered with true, but nothing goes out.
    dataSet = boost::make_shared<VDataSet>();
    VRAVideoUDPNotify notifier(dataSet, scene.axes, L"Уровень");
    VMouseEvent move(EVENT_MOUSE_MOVE, PointerAt(100700), 30);
    EXPECT_TRUE(notifier.ProcessEvent(move));
    EXPECT_EQ(viewer.Receive(200ms), std::nullopt);
}

TEST_F(VRAVideoUDPNotifyTest, ANullDataSetOrAxesRaise)
{
    // With a trip open, the null argument is the only thing left that can raise.
    OpenTrip();
    EXPECT_THROW(VRAVideoUDPNotify(nullptr, scene.axes, L"Уровень"), std::runtime_error);
    EXPECT_THROW(VRAVideoUDPNotify(dataSet, nullptr, L"Уровень"), std::runtime_error);
}
