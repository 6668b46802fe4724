#include "calclib/imagesource/imagesourcezazorlive.h"

#include "baselib/text/strlib.h"
#include "calclib/imagesource/imagesourcezazor.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VReply = VTestPeer::VReply;

std::vector<std::int32_t> AskedCounters(const VTestPeer& peer)
{
    std::vector<std::int32_t> asked;
    for (const std::string& request : peer.Requests())
        asked.push_back(AskedCameraCounter(request));
    return asked;
}

// The camera services of both sides are peers of the test, each side with shifts and a scale of
// its own, so that every request shows whose settings made it.
class ImageSourceZazorLiveTest : public ::testing::Test
{
protected:
    static constexpr std::int32_t DPP = 1000;

    VTestPeer left{{VImageSourceZazor::REQUEST_SIZE, false}, CameraCounterPictures()};
    VTestPeer right{{VImageSourceZazor::REQUEST_SIZE, false}, CameraCounterPictures()};
    VScopedCalcOption leftAddress{L"LEFT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption leftPort{L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(left.GetPort())};
    VScopedCalcOption rightAddress{L"RIGHT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"};
    VScopedCalcOption rightPort{L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(right.GetPort())};
    VScopedCalcOption leftPositive{L"LEFT_CAMERA_SHIFT_POSITIVE", L"10"};
    VScopedCalcOption leftNegative{L"LEFT_CAMERA_SHIFT_NEGATIVE", L"-20"};
    VScopedCalcOption rightPositive{L"RIGHT_CAMERA_SHIFT_POSITIVE", L"30"};
    VScopedCalcOption rightNegative{L"RIGHT_CAMERA_SHIFT_NEGATIVE", L"-40"};
    VScopedCalcOption leftScale{L"LEFT_CAMERA_SCALE", L"0.5"};
    VScopedCalcOption rightScale{L"RIGHT_CAMERA_SCALE", L"1.25"};
    VScopedCalcOption leftOrientation{L"LEFT_CAMERA_ORIENTATION", L"Вертикальная"};
    VScopedCalcOption rightOrientation{L"RIGHT_CAMERA_ORIENTATION", L"Горизонтальная"};
};

// The camera that looks at the rail asked for, and its shift: the other side's when the car runs
// against its orientation, the positive shift for orientation 1 only.
TEST_F(ImageSourceZazorLiveTest, TheCarsCourseChoosesTheCameraAndItsShift)
{
    struct Case
    {
        int direction;
        int orientation;
        int side;
        bool rightCamera;
        std::int32_t asked;
        const wchar_t* name;
    };
    const Case cases[] = {
        {-1, 1, -1, true, 1030, L"zazor_1000_left"},
        {1, -1, -1, true, 960, L"zazor_1000_left"},
        {1, -1, 1, false, 980, L"zazor_1000_right"},
        {-1, 1, 1, false, 1010, L"zazor_1000_right"},
        {1, 1, -1, false, 1010, L"zazor_1000_left"},
        {-1, -1, 1, true, 960, L"zazor_1000_right"},
        {0, 1, -1, false, 1010, L"zazor_1000_left"},
        {0, -1, 1, true, 960, L"zazor_1000_right"},
        {1, 0, -1, false, 980, L"zazor_1000_left"},
        {-1, 0, 1, true, 960, L"zazor_1000_right"},
        {0, 0, 1, true, 960, L"zazor_1000_right"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << ", orientation " << c.orientation
                                        << ", side " << c.side);
        const std::size_t leftBefore = left.Requests().size();
        const std::size_t rightBefore = right.Requests().size();
        VImageSourceZazorLive source(c.direction, c.orientation, c.side, DPP);
        const VTestPeer& asked = c.rightCamera ? right : left;
        const VTestPeer& other = c.rightCamera ? left : right;
        EXPECT_EQ(other.Requests().size(), c.rightCamera ? leftBefore : rightBefore);
        ASSERT_EQ(asked.Requests().size(), (c.rightCamera ? rightBefore : leftBefore) + 1);
        EXPECT_EQ(AskedCameraCounter(asked.Requests().back()), c.asked);
        EXPECT_EQ(source.GetCameraSide(), c.rightCamera ? 1 : -1);
        EXPECT_EQ(source.GetImageName(), c.name);
        EXPECT_EQ(source.GetScale(), c.rightCamera ? 1.25 : 0.5);
        EXPECT_EQ(source.GetShift(), c.rightCamera);
        EXPECT_EQ(PictureText(source), "dpp " + std::to_string(c.asked));
    }
}

TEST_F(ImageSourceZazorLiveTest, SendsTheCameraRequestByteForByte)
{
    const VScopedCalcOption shift(L"LEFT_CAMERA_SHIFT_POSITIVE", L"-7");
    VImageSourceZazorLive source(1, 1, -1, 70000);
    ASSERT_EQ(left.Requests().size(), 1u);
    // No machine or ride id: 36 zero bytes, then 69993 = 0x11169, then zero bytes to 1024.
    std::string expected(1024, '\0');
    expected.replace(36, 4, std::string("\x69\x11\x01\x00", 4));
    EXPECT_EQ(left.Requests()[0], expected);
    EXPECT_EQ(source.GetImageSize(), 9u);
    char bytes[9] = {};
    source.ReadImage(bytes, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, sizeof(bytes)), "dpp 69993");
}

// The arrows move the shift by 5 and fetch again; the captions keep the point's own DPP and the
// frame does not move.
TEST_F(ImageSourceZazorLiveTest, TheArrowsMoveTheShiftOnly)
{
    VImageSourceZazorLive source(1, 1, -1, DPP);
    source.Next();
    source.Next();
    source.Prev();
    EXPECT_EQ(AskedCounters(left), (std::vector<std::int32_t>{1010, 1015, 1020, 1015}));
    EXPECT_EQ(source.GetDppShift(), 15);
    EXPECT_EQ(PictureText(source), "dpp 1015");
    EXPECT_EQ(source.GetFrameText(), L"1000");
    EXPECT_EQ(source.GetImageName(), L"zazor_1000_left");
    source.SetFrame(3);
    source.UpdateShift();
    EXPECT_EQ(source.GetFrame(), VImageSourceZazorLive::NO_FRAME);
    EXPECT_EQ(left.Requests().size(), 4u);
    EXPECT_EQ(left.ConnectionCount(), 1u);
    EXPECT_TRUE(source.CanShift());
    for (const std::wstring& text :
         {source.GetCoordText(), source.GetWayText(), source.GetTitle(), source.GetDateText()})
        EXPECT_EQ(text, L"Недоступно");
}

// A frame the server does not have, or an answer that fails, keeps the picture shown before and
// is logged; the next arrow connects anew when the connection was lost.
TEST_F(ImageSourceZazorLiveTest, AFailedFetchKeepsThePictureShownBefore)
{
    struct Case
    {
        const char* name;
        VReply reply;
        std::vector<std::wstring> logged;
    };
    const Case cases[] = {
        {"frame not found", {std::string(4, '\0')}, {L"Запрошенный кадр не обнаружен (1015)"}},
        {"never answers", {std::string(), VReply::SILENT}, {L"Ошибка чтения", L"read: Connection timed out"}},
        {"closed mid-picture", {PictureAnswer("whole picture").substr(0, 8), VReply::CLOSE},
         {L"Ошибка чтения", L"read: End of file"}},
        // 4 GiB announced, nothing follows.
        {"size past the cap", {std::string("\xFF\xFF\xFF\xFF", 4), VReply::SILENT},
         {L"Ошибка чтения", L"Сервер сообщил недопустимый размер изображения: 4294967295 байт"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int count = 0;
        VTestPeer camera({VImageSourceZazor::REQUEST_SIZE, false}, [&](const std::string& request) {
            return ++count == 2 ? c.reply : CameraCounterPictures()(request);
        });
        const VScopedCalcOption port(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(camera.GetPort()));
        VImageSourceZazorLive source(1, 1, -1, DPP, 300ms);
        {
            const VDebugLogCapture log;
            const auto start = std::chrono::steady_clock::now();
            source.Next();
            EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
            const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
            ASSERT_EQ(errors.size(), c.logged.size());
            for (std::size_t i = 0; i < errors.size(); ++i)
                EXPECT_EQ(errors[i].rfind(c.logged[i], 0), 0u) << WStringToUtf8(errors[i]);
        }
        EXPECT_EQ(PictureText(source), "dpp 1010");
        source.Next();
        EXPECT_EQ(PictureText(source), "dpp 1020");
        EXPECT_EQ(AskedCounters(camera), (std::vector<std::int32_t>{1010, 1015, 1020}));
    }
}

// A server that never answers the first request leaves a source without a picture, reported
// within the bound; the construction does not fail for it.
TEST_F(ImageSourceZazorLiveTest, ASilentServerLeavesNoPictureWithinTheBound)
{
    VTestPeer silent({VImageSourceZazor::REQUEST_SIZE, false},
                     [](const std::string&) { return VReply{std::string(), VReply::SILENT}; });
    const VScopedCalcOption port(L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(silent.GetPort()));
    const VDebugLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    VImageSourceZazorLive source(1, 1, 1, DPP, 300ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 3s);
    EXPECT_EQ(source.GetImageSize(), 0u);
    EXPECT_EQ(PictureText(source), "");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Ошибка чтения", L"read: Connection timed out"}));
}

// Settings that cannot be used fail the construction; the lists log the error and show nothing.
TEST_F(ImageSourceZazorLiveTest, UnusableSettingsFailTheConstruction)
{
    struct Case
    {
        const wchar_t* key;
        std::wstring value;
        std::string error;
    };
    const Case cases[] = {
        {L"LEFT_CAMERA_SHIFT_POSITIVE", L"12a", "Некорректное значение 12a параметра "},
        {L"LEFT_CAMERA_SCALE", L"x", "Некорректное значение x параметра "},
        {L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()), "connect: "},
        {L"LEFT_CAMERA_SERVER_ADDRESS", L"no.such.host.invalid", "resolve: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.key));
        const VScopedCalcOption option(c.key, c.value);
        try
        {
            VImageSourceZazorLive source(1, 1, -1, DPP, 1s);
            ADD_FAILURE() << "made";
        }
        catch (const std::exception& error)
        {
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
    }
    EXPECT_TRUE(left.Requests().empty());
}

} // namespace
