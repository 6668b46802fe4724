#include "calclib/imagesource/imagesourcezazor.h"

#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VReply = VTestPeer::VReply;

// The gap camera source over the image trip; the discovery is off unless a case turns it on, and
// the services of both sides are peers of the test.
class ImageSourceZazorTest : public VTestFolder
{
protected:
    ImageSourceZazorTest()
        : discovery(L"ENABLE_SCANLET_SERVER_DISCOVERY", L"Нет"), leftAddress(L"LEFT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"),
          leftPort(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(left.GetPort())),
          rightAddress(L"RIGHT_CAMERA_SERVER_ADDRESS", L"127.0.0.1"),
          rightPort(L"RIGHT_CAMERA_SERVER_PORT", std::to_wstring(right.GetPort()))
    {
    }

    boost::shared_ptr<VDataSet> OpenTrip(std::int8_t moveDirection = 1, int carOrientation = 1,
                                         const std::wstring& rideId = L"")
    {
        VSyntheticTripSpec spec = VImageSourceTrip::Spec(moveDirection, carOrientation);
        auto dataSet = VImageSourceTrip::Open(Path("zazor" + std::to_string(++trips) + ".t6f"), spec);
        if (!rideId.empty())
            dataSet->GetTrailProperties().SetRideIds({L"МВ-07", rideId, L"S1"});
        return dataSet;
    }

    VTestPeer left{{VImageSourceZazor::REQUEST_SIZE, false}, CameraCounterPictures()};
    VTestPeer right{{VImageSourceZazor::REQUEST_SIZE, false}, CameraCounterPictures()};
    VScopedCalcOption discovery;
    VScopedCalcOption leftAddress;
    VScopedCalcOption leftPort;
    VScopedCalcOption rightAddress;
    VScopedCalcOption rightPort;
    int trips = 0;
};

TEST_F(ImageSourceZazorTest, SendsTheCameraRequestByteForByte)
{
    const VScopedCalcOption shift(L"LEFT_CAMERA_SHIFT_POSITIVE", L"-7");
    // 18 characters: the first 16 go out.
    const auto dataSet = OpenTrip(1, 1, L"ПОЕЗДКА-123456789X");
    VImageSourceZazor source(dataSet, 3, -1, VImageSourceZazor::FRAME_MODE);
    ASSERT_EQ(left.Requests().size(), 1u);
    const std::string request = left.Requests()[0];
    std::string expected(1024, '\0');
    // "МВ-07" and "ПОЕЗДКА-12345678" in CP1251.
    expected.replace(0, 5, "\xCC\xC2-07");
    expected.replace(20, 16, "\xCF\xCE\xC5\xC7\xC4\xCA\xC0-12345678");
    // DppAt(3) = 1012, less 7: 1005.
    expected.replace(36, 4, std::string("\xED\x03\x00\x00", 4));
    EXPECT_EQ(request, expected);
    EXPECT_EQ(source.GetCurrentDpp(), 1012);
    std::istream& stream = source.GetImageStream();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "dpp 1005");
}

TEST_F(ImageSourceZazorTest, TheOrientationChoosesTheSettingsWhileTheTextsKeepTheSideAskedFor)
{
    const VScopedCalcOption leftScale(L"LEFT_CAMERA_SCALE", L"0.5");
    const VScopedCalcOption rightScale(L"RIGHT_CAMERA_SCALE", L"1.25");
    const VScopedCalcOption rightOrientation(L"RIGHT_CAMERA_ORIENTATION", L"Горизонтальная");
    // Car orientation -1: the negative shift of the right camera.
    const VScopedCalcOption rightShift(L"RIGHT_CAMERA_SHIFT_NEGATIVE", L"8");
    const auto dataSet = OpenTrip(1, -1);
    const VDebugLogCapture log;
    VImageSourceZazor source(dataSet, 0, -1, VImageSourceZazor::FRAME_MODE);
    EXPECT_EQ(source.GetSide(), 1);
    EXPECT_TRUE(left.Requests().empty());
    ASSERT_EQ(right.Requests().size(), 1u);
    EXPECT_EQ(AskedCameraCounter(right.Requests()[0]), 1008);
    EXPECT_EQ(source.GetScale(), 1.25);
    EXPECT_TRUE(source.GetShift());
    EXPECT_TRUE(source.CanShift());
    EXPECT_TRUE(log.Contains(L"Запрос изображения с камеры: правый борт"));
    EXPECT_EQ(source.GetImageName().rfind(L"ЛВ_2023.05.17_10.42.07_km=00123_m=0456_dir=12345_1_", 0), 0u)
        << WStringToUtf8(source.GetImageName());
    EXPECT_EQ(source.GetTitle(), L"12345-1 (Москва - Тверь) 123 км 457 м [лев.]");
    EXPECT_EQ(source.GetFrameText(), L"1000");
}

TEST_F(ImageSourceZazorTest, FrameModeLeavesTheTripAndComesBack)
{
    const auto dataSet = OpenTrip();
    VImageSourceZazor source(dataSet, 0, 1, VImageSourceZazor::FRAME_MODE);
    ASSERT_NE(source.GetImageSize(), 0u);
    {
        const VDebugLogCapture log;
        source.Prev();
        EXPECT_EQ(source.GetFrameIndex(), -1);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"Выход за пределы проезда"});
        EXPECT_EQ(source.GetCoordText(), L"Выход за границы проезда");
        EXPECT_EQ(source.GetFrameText(), L"");
        EXPECT_EQ(source.GetImageSize(), 0u);
        // Built without reading outside the parameters.
        EXPECT_EQ(source.GetImageName(), L"ПР_2023.05.17_10.42.07_km=00000_m=0000_dir=12345_1");
        EXPECT_EQ(source.GetTitle(), L"12345-1 (Москва - Тверь) Выход за границы проезда [прав.]");
    }
    source.Next();
    EXPECT_EQ(source.GetFrameIndex(), 0);
    EXPECT_EQ(source.GetCoordText(), L"123 км 457 м");
    EXPECT_NE(source.GetImageSize(), 0u);

    source.GoToFrame(VImageSourceTrip::FRAMES - 1);
    source.Next();
    EXPECT_EQ(source.GetFrameIndex(), std::int64_t(VImageSourceTrip::FRAMES));
    EXPECT_EQ(source.GetFrameText(), L"");
    EXPECT_EQ(source.GetImageSize(), 0u);
    // SetFrame beyond the trip changes nothing; GoToFrame refuses it.
    source.SetFrame(VImageSourceTrip::FRAMES + 5);
    EXPECT_EQ(source.GetFrameIndex(), std::int64_t(VImageSourceTrip::FRAMES));
    EXPECT_THROW(source.GoToFrame(VImageSourceTrip::FRAMES), std::runtime_error);
    source.SetFrame(4);
    EXPECT_EQ(source.GetFrameIndex(), 4);
    // Requests: 0, 0 again, the last, 4; the two outside the trip asked nothing.
    const std::vector<std::string> requests = right.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(AskedCameraCounter(requests[3]), 1016);
}

TEST_F(ImageSourceZazorTest, ShiftModeMovesTheShift)
{
    const auto dataSet = OpenTrip();
    VImageSourceZazor source(dataSet, 2, -1, 1);
    source.Next();
    source.Next();
    source.Next();
    source.Prev();
    source.SetFrame(5);
    EXPECT_EQ(source.GetFrameIndex(), 2);
    EXPECT_EQ(source.GetDppShift(), 10);
    std::vector<std::int32_t> asked;
    for (const std::string& request : left.Requests())
        asked.push_back(AskedCameraCounter(request));
    EXPECT_EQ(asked, (std::vector<std::int32_t>{1008, 1013, 1018, 1023, 1018}));
}

TEST_F(ImageSourceZazorTest, UsesTheRailProfileCounterWhenAsked)
{
    const VScopedCalcOption usePpr(L"USE_DPP_PPR", L"Да");
    const auto dataSet = OpenTrip();
    VImageSourceZazor source(dataSet, 6, -1, VImageSourceZazor::FRAME_MODE);
    ASSERT_EQ(left.Requests().size(), 1u);
    EXPECT_EQ(AskedCameraCounter(left.Requests()[0]), std::int32_t(VImageSourceTrip::PprDpp(6)));
    EXPECT_EQ(source.GetFrameText(), L"1024");
}

// A picture the service does not have, or a broken answer, leaves no picture.
TEST_F(ImageSourceZazorTest, AFailedFetchLeavesNoPicture)
{
    int count = 0;
    VTestPeer camera({VImageSourceZazor::REQUEST_SIZE, false}, [&](const std::string& request) {
        ++count;
        if (count == 2)
            return VReply{std::string(4, '\0')};
        if (count == 3)
            return VReply{std::string("\x10\x00\x00\x00pic", 7), VReply::SILENT};
        return CameraCounterPictures()(request);
    });
    const VScopedCalcOption port(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(camera.GetPort()));
    const auto dataSet = OpenTrip();
    VImageSourceZazor source(dataSet, 2, -1, VImageSourceZazor::FRAME_MODE, 300ms);
    {
        const VDebugLogCapture log;
        source.Next();
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"Запрошенный кадр не обнаружен (0)"});
        EXPECT_EQ(source.GetImageSize(), 0u);
    }
    EXPECT_THROW(source.Next(), boost::system::system_error);
    EXPECT_EQ(source.GetImageSize(), 0u);
    source.Next();
    EXPECT_NE(source.GetImageSize(), 0u);
}

TEST_F(ImageSourceZazorTest, UpdateShiftStoresTheShiftOnlyWhenAsked)
{
    const std::wstring file = Path("calc.options");
    VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    const std::wstring oldFile = options.GetFileName();
    options.SetFileName(file);
    const VScopedCalcOption shift(L"LEFT_CAMERA_SHIFT_POSITIVE", L"0");
    const auto dataSet = OpenTrip();
    {
        const VScopedCalcOption update(L"UPDATE_CAMERA_SHIFT", L"Нет");
        VImageSourceZazor source(dataSet, 2, -1, 1);
        source.Next();
        source.UpdateShift();
        EXPECT_EQ(options.GetOption(L"LEFT_CAMERA_SHIFT_POSITIVE").GetValue(), L"0");
        EXPECT_FALSE(std::ifstream(WStringToUtf8(file)).good());
    }
    const VScopedCalcOption update(L"UPDATE_CAMERA_SHIFT", L"Да");
    VImageSourceZazor source(dataSet, 2, -1, 1);
    source.Next();
    source.Next();
    source.Next();
    const VDebugLogCapture log;
    source.UpdateShift();
    options.SetFileName(oldFile);
    EXPECT_EQ(options.GetOption(L"LEFT_CAMERA_SHIFT_POSITIVE").GetValue(), L"15");
    EXPECT_TRUE(log.Contains(L"Обновлено смещение ДПП: 15 (левый борт +)15"));
    std::ifstream saved(WStringToUtf8(file));
    ASSERT_TRUE(saved.good());
    std::string line;
    bool found = false;
    while (std::getline(saved, line))
        if (line.find("LEFT_CAMERA_SHIFT_POSITIVE") != std::string::npos)
            found = line.find("15") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(ImageSourceZazorTest, TheDiscoveredServiceIsUsedElseTheSetting)
{
    const VScopedCalcOption discover(L"ENABLE_SCANLET_SERVER_DISCOVERY", L"Да");
    const auto dataSet = OpenTrip();
    {
        // The address setting names no host: the service is reached through the answer's sender.
        VTestPeer found({VImageSourceZazor::REQUEST_SIZE, false}, CameraCounterPictures());
        VDiscoveryResponder responder({{R"({"type":"answer","service":"scanlet_left"})", "127.0.0.1", 0ms}});
        const VScopedCalcOption port(L"LEFT_CAMERA_SERVER_PORT", std::to_wstring(found.GetPort()));
        const VScopedCalcOption address(L"LEFT_CAMERA_SERVER_ADDRESS", L"no.such.host.invalid");
        const VDebugLogCapture log;
        VImageSourceZazor source(dataSet, 0, -1, 0, 2s, {responder.GetPort(), 1s, "127.0.0.1"});
        EXPECT_EQ(found.Requests().size(), 1u);
        EXPECT_TRUE(log.Contains(L"Обнаружена служба доступа к изображениям подвагонной камеры (левый борт). IP 127.0.0.1"));
    }
    VDiscoveryResponder silent({});
    const VDebugLogCapture log;
    VImageSourceZazor source(dataSet, 0, -1, 0, 2s, {silent.GetPort(), 200ms, "127.0.0.1"});
    EXPECT_EQ(left.Requests().size(), 1u);
    EXPECT_TRUE(log.Contains(L"Не обнаружена служба доступа к изображениям подвагонной камеры (левый борт)."));
}

} // namespace
