/*
 * Exports rail-profile points to a CSV file from a test server running in the same process, and
 * checks the lines written and the requests made. The fixture gives each frame codes computed from
 * its index, so a request shows which frame it was made for. A test opens a trip, starts the
 * server, points the address and port options at it, selects a section, sets the dialog's answer
 * and executes the action. The order matters: the port is known only once the server exists, and
 * the options must be set before Execute connects.
 */
#include "grlib/actions/rawppr.h"

#include "baselib/tests/fixtures/deathtestexit.h"
#include "baselib/core/exception.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/tests/actions/viewscene.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/providers/tripdataset.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string POINTS = ", -31.25, 0.5, -30.75, 0.625, 0, 1";
// The same three points for a trip running the other way: their order is turned round and the
// first value of each changes sign, so -31.25, 0.5 at the front becomes 31.25, 0.5 at the end. The
// 0 must not come out as -0.
const std::string REVERSED_POINTS = ", 0, 1, 30.75, 0.625, 31.25, 0.5";

// A trip of the length from 100 km whose frames carry the rail-profile file code 70000 + i, the
// frame code i and the profile DPP; the server answers every request with three points.
class RawPprTest : public VTripDataSetTest
{
protected:
    void OpenTrip(double length, std::int8_t moveDirection = 1)
    {
        VSyntheticTripSpec spec = Spec(length, {DPP});
        spec.header.moveDirection = moveDirection;
        Open(spec);
        const std::uint64_t frames = dataSet->GetFrameCount();
        // The bases keep the three channels apart: frame 40 carries file code 70040, frame code 40
        // and PPR_DPP 540, so mixed-up channels would show in the requests.
        for (const auto& [code, base] : {std::pair{PPR_FILE_CODE, 70000u}, std::pair{PPR_KADR_CODE, 0u},
                                         std::pair{PPR_DPP, 500u}})
        {
            std::vector<unsigned int> values(frames);
            for (std::uint64_t i = 0; i < frames; ++i)
                values[i] = static_cast<unsigned int>(base + i);
            dataSet->GetUlongParameter(code).Create(std::move(values), 1);
            // The values exist only in memory, so the code has to be marked loaded by hand.
            dataSet->SetLoaded(code);
        }
        for (const std::int32_t code : {PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP, DPP})
            ASSERT_TRUE(dataSet->Load(code)) << code << WStringToUtf8(dataSet->GetLastError());
    }

    static VPprTestServer::VReply ThreePoints()
    {
        // The fractions are exact in binary, so they print as the short texts in POINTS without
        // rounding.
        return {VPprTestServer::Answer(1, 3, 8, {{-31.25f, 0.5f}, {-30.75f, 0.625f}, {0, 1}})};
    }

    // Built anew on each call from the fixture's current members; the callback writes down each
    // progress window it is asked for, adding a suffix when cancelling is allowed.
    VRawPPR Action()
    {
        return VRawPPR(scene.top, dataSet, selection, dialog,
                       [this](unsigned levels, const std::wstring& title, bool allowCancel) {
                           windows.push_back(std::to_wstring(levels) + L" " + title + (allowCancel ? L" с отменой" : L""));
                           return std::make_unique<VRecordingProgress>();
                       });
    }

    void Select(double from, double to)
    {
        selection->SetStart(from);
        selection->SetEnd(to);
    }

    std::vector<std::string> WrittenLines() const
    {
        // Binary mode keeps the carriage returns, and getline removes just the line feed. The
        // check below can therefore insist that each line ends in both characters.
        std::ifstream in(csv, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            // Checked again by the if below because a failed EXPECT does not stop the loop, and
            // pop_back on an empty string is undefined.
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // "km, metres" of a frame, as the trip's a-priori kilometres give it.
    std::string Coordinate(std::uint64_t frame) const
    {
        // The expected text is computed from the trip's own kilometres rather than by the action,
        // which makes it an independent check of the coordinate column.
        const VWayCoord coord = dataSet->GetAprinfo().GetRealCoord(dataSet->GetAbsCoord().GetItem(frame));
        std::ostringstream text;
        text << coord.km << ", " << coord.m;
        return text.str();
    }

    std::size_t Frame(double coordinate) const { return dataSet->GetAbsCoord().FindIndex(coordinate, true); }

    VViewScene scene;
    std::shared_ptr<VSelectionInfo> selection = std::make_shared<VSelectionInfo>();
    std::shared_ptr<VFakeSaveFileDialog> dialog = std::make_shared<VFakeSaveFileDialog>();
    std::vector<std::wstring> windows;
    // The folder belongs to the base class and is therefore already set when this is initialised.
    std::filesystem::path csv = folder / "ppr.csv";
};

} // namespace

TEST_F(RawPprTest, WritesOneLinePerFrameWithTheFramesCoordinateAndPoints)
{
    struct Case
    {
        const char* name;
        std::int8_t moveDirection;
        double from;
        double to;
        const std::string& points;
    };
    // The first two cases are the same section dragged either way and must give identical output.
    // The third differs in the trip's direction and changes the points, not the coordinates.
    const Case cases[] = {
        {"left to right", 1, 100010, 100020, POINTS},
        {"right to left", 1, 100020, 100010, POINTS},
        {"direction against the car", -1, 100010, 100020, REVERSED_POINTS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opened for each case because the direction is part of the trip's header.
        OpenTrip(300, c.moveDirection);
        VPprTestServer server([](const VPprTestServer::VRequest&) { return ThreePoints(); });
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
        Select(c.from, c.to);
        dialog->answer = csv.wstring();
        // The list of windows belongs to the fixture and would otherwise still hold the previous
        // case's entry.
        windows.clear();
        VRawPPR action = Action();
        EXPECT_EQ(action.GetName(), L"Получить данные ППР");
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        EXPECT_EQ(dialog->GetWildcard(), L"Файлы csv(*.csv)|*.csv");
        // The text has no suffix, so the export must ask for a window that cannot be cancelled.
        EXPECT_EQ(windows, std::vector<std::wstring>{L"1 Сохранение данных ППР"});
        const std::size_t first = Frame(100010);
        // 10 m from the start at 0.25 m per frame is frame 40. The check is fatal, since the
        // expected lines and requests are counted from it.
        ASSERT_EQ(first, 40u);
        const std::vector<std::string> lines = WrittenLines();
        // 10 m give 40 lines, for frames 40 to 79; the frame at the upper end, 80, gets none.
        ASSERT_EQ(lines.size(), 40u);
        EXPECT_EQ(lines.front(), "101, 10" + c.points);
        for (std::size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(lines[k], Coordinate(first + k) + c.points) << k;
        const std::vector<VPprTestServer::VRequest> requests = server.Requests();
        // One request more than there are lines: they run from frame 40 to frame 80, which is
        // asked for with file code 70080 but not written.
        ASSERT_EQ(requests.size(), 41u);
        for (std::size_t k = 0; k < requests.size(); ++k)
        {
            EXPECT_EQ(requests[k].fileCode, 70000 + first + k);
            EXPECT_EQ(requests[k].frameCode, first + k);
            EXPECT_EQ(requests[k].kind, 2);
        }
        // The export only reads: no parameter may be left marked as changed.
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    }
}

TEST_F(RawPprTest, WritesAtMost500MetresFromTheLowerEndAndStaysInsideTheTrip)
{
    struct Case
    {
        const char* name;
        double from;
        double to;
        std::size_t first;
        std::size_t lines;
    };
    // 500 m are 2000 frames, so the first two cases write frames 400 to 2399. From the trip's
    // start to 100050 there are 50 m, or 200 lines. The trip has 8800 frames, and the last case
    // stops before the last one, 8799: frames 8400 to 8798 make 399 lines.
    const Case cases[] = {
        {"a 2 km selection", 100100, 102100, 400, 2000},
        {"the same from right to left", 102100, 100100, 400, 2000},
        // The lower end is clamped to the trip's first frame, the limit counted from there.
        {"begins before the trip", 99900, 100050, 0, 200},
        {"ends past the trip", 102100, 102500, 8400, 399},
    };
    OpenTrip(2200);
    VPprTestServer server([](const VPprTestServer::VRequest&) { return ThreePoints(); });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Select(c.from, c.to);
        // The same CSV is written in each case, so the exact line count also shows that the
        // previous, longer or shorter, content was replaced.
        dialog->answer = csv.wstring();
        Action().Execute();
        const std::vector<std::string> lines = WrittenLines();
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), Coordinate(c.first) + POINTS);
        EXPECT_EQ(lines.back(), Coordinate(c.first + c.lines - 1) + POINTS);
    }
}

// The limit comes from the ".debug" file, read once per process: a child process of its own.
TEST_F(RawPprTest, TheDebugSettingLimitsTheSection)
{
    // In this style the child runs the test program afresh instead of continuing a copy of this
    // process, so settings that were already read here do not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_RAW_PPR_LIMIT_HOME", {{".debug", "MAX_RAW_PPR_SECTION = 100\n"}});
    // Opening the trip and the export both happen inside the lambda, which is evaluated in the
    // child alone.
    const auto exported = [this] {
        OpenTrip(2200);
        VPprTestServer server([](const VPprTestServer::VRequest&) { return ThreePoints(); });
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
        Select(100100, 102100);
        dialog->answer = csv.wstring();
        Action().Execute();
        // EXPECT_EXIT matches its pattern against what the child writes to the error stream, so
        // the count is printed there and appears in the report when it is wrong.
        std::cerr << "lines " << WrittenLines().size() << "\n";
        return WrittenLines().size();
    };
    // 100 m at 0.25 m per frame are 400 lines, against 2000 without the setting. Both the exit
    // code and the printed count must agree.
    EXPECT_EXIT(ExitRemovingScratch(folder, exported() == 400), ::testing::ExitedWithCode(0), "lines 400");
}

// A frame whose answer is refused gets its coordinate only, never another frame's points; the
// export goes on and the count of such frames is logged.
TEST_F(RawPprTest, AFailedFrameWritesItsCoordinateOnly)
{
    OpenTrip(300);
    // Two different refusals: frame 43 gets a bare header announcing no data, and frame 45 a
    // header with invalid values. Other frames are answered as usual, including those directly
    // after a refusal.
    VPprTestServer server([](const VPprTestServer::VRequest& request) {
        if (request.frameCode == 43)
            return VPprTestServer::VReply{VPprTestServer::Header(0, 1, 3, 8)};
        if (request.frameCode == 45)
            return VPprTestServer::VReply{VPprTestServer::Header(11, 0xffffffffu, 1, 1)};
        return ThreePoints();
    });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
    Select(100010, 100012);
    dialog->answer = csv.wstring();
    const VDebugLogCapture log;
    Action().Execute();
    const std::vector<std::string> lines = WrittenLines();
    ASSERT_EQ(lines.size(), 8u);
    // The 2 m section covers frames 40 to 47, so k == 3 and k == 5 are the refused frames 43 and
    // 45.
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k], Coordinate(40 + k) + (k == 3 || k == 5 ? "" : POINTS)) << k;
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // One line for each refused frame, in frame order, and the summary last. For the first two
    // just the beginning is compared, as the text goes on after the bracket.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].rfind(L"Сервер вернул размер данных равный 0 [", 0), 0u);
    EXPECT_EQ(errors[1].rfind(L"Неверные данные в заголовке посылки [", 0), 0u);
    EXPECT_EQ(errors[2], L"Данные ППР не получены для 2 кадров из 8; их строки содержат только координату");
}

TEST_F(RawPprTest, NothingIsWrittenWhenTheExportCannotBegin)
{
    OpenTrip(300);
    Select(100010, 100020);
    // Held in an optional so that the server can be stopped halfway through the test by resetting
    // it, while the port option keeps its value.
    std::optional<VPprTestServer> server(std::in_place, [](const VPprTestServer::VRequest&) { return ThreePoints(); });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server->GetPort()));

    // Cancelled: the connection was made and is closed again.
    Action().Execute();
    // The dialog has no answer yet, which counts as cancelling. It was still shown, and after the
    // connection.
    EXPECT_EQ(dialog->proposed.size(), 1u);
    EXPECT_EQ(server->ConnectionCount(), 1u);

    // A file that cannot be created is reported before any further frame is fetched.
    dialog->answer = (folder / "missing" / "ppr.csv").wstring();
    EXPECT_THROW(Action().Execute(), VSimpleException);
    // Two attempts have made one request each, so a single frame is fetched before the file is
    // created.
    EXPECT_EQ(server->Requests().size(), 2u);

    // No server listening: the error comes before the dialog.
    server.reset();
    dialog->answer = csv.wstring();
    EXPECT_THROW(Action().Execute(), boost::system::system_error);
    // Still the two earlier proposals: the third attempt failed before it could ask for a file
    // name, although an answer was ready.
    EXPECT_EQ(dialog->proposed.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(csv));
    // None of the three attempts may have got as far as opening a progress window.
    EXPECT_TRUE(windows.empty());
}

TEST_F(RawPprTest, ATripWithoutTheRailProfileCodesConnectsToNothing)
{
    // Opened without OpenTrip, so none of the rail-profile codes is filled in.
    Open(Spec(300));
    VPprTestServer server([](const VPprTestServer::VRequest&) { return ThreePoints(); });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
    Select(100010, 100020);
    dialog->answer = csv.wstring();
    const VDebugLogCapture log;
    Action().Execute();
    // The reason is logged and Execute returns normally; the name in the message is that of the
    // file code, the first one found absent.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              std::vector<std::wstring>{L"В файле отсутствует необходимый параметр: ППР: Код файла"});
    EXPECT_EQ(server.ConnectionCount(), 0u);
    EXPECT_TRUE(dialog->proposed.empty());
    EXPECT_FALSE(std::filesystem::exists(csv));
}

TEST_F(RawPprTest, IsOfferedForASectionAndRunsOnlyWhileItsAxesLives)
{
    OpenTrip(300);
    // Half a metre spans two frames and is too short to be offered; one metre, four frames, is
    // enough.
    Select(100010, 100010.5);
    EXPECT_FALSE(Action().IsEnabled());
    Select(100010, 100011);
    EXPECT_TRUE(Action().IsEnabled());
    // A null selection or data set is refused on construction, whereas expired axes are accepted
    // and make Execute do nothing.
    EXPECT_THROW(VRawPPR(scene.top, dataSet, nullptr, dialog), std::runtime_error);
    EXPECT_THROW(VRawPPR(scene.top, nullptr, selection, dialog), std::runtime_error);
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    // The test server is not started here, so an attempt to connect would be expected to throw and
    // fail the test.
    const VScopedCalcOption port(L"PPR_SERVER_PORT", L"1");
    dialog->answer = csv.wstring();
    VRawPPR(std::weak_ptr<VAxes>(), dataSet, selection, dialog).Execute();
    EXPECT_TRUE(dialog->proposed.empty());
}
