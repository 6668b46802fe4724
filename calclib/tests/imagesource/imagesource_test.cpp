/*
 * Checks the joint, line-camera and rail-profile image sources against small servers on 127.0.0.1.
 * The order within a test matters: the server is started, its port goes into the options, and then
 * the source is made, because the constructor reads the options, connects and, given a frame,
 * fetches at once. The served picture repeats the frame code asked for, so comparing its text
 * shows that the picture held belongs to the current frame. Failures come out in two ways: the
 * joint and line-camera kinds throw, the rail-profile kind logs and stays usable. Later tests
 * build the rail-profile kind from an overstep record instead of a trip, and the last one checks
 * the option keys.
 */
#include "calclib/imagesource/imagesourcejoint.h"
#include "calclib/imagesource/imagesourcelv.h"
#include "calclib/imagesource/imagesourceppr.h"
#include "calclib/options/calcoptions.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using VReply = VTestPeer::VReply;

// 2121632426, the file code of 17 May 2023 10:42, little-endian.
const std::string FILE_CODE_BYTES("\xAA\x8A\x75\x7E", 4);

// The joint server's answer: the picture, then the answered DPP and both steps in micrometres.
std::string JointAnswer(const std::string& bytes, std::int32_t dpp, std::uint32_t vertical, std::uint32_t horizontal)
{
    // The three numbers follow the picture in four little-endian bytes each; the cast keeps the
    // bits of a negative DPP.
    std::string answer = PictureAnswer(bytes);
    AppendLittle(answer, static_cast<std::uint32_t>(dpp), 4);
    AppendLittle(answer, vertical, 4);
    AppendLittle(answer, horizontal, 4);
    return answer;
}

// The kinds over the image trip with their servers on 127.0.0.1; every picture names the
// request it answers, so that a picture shows which frame it belongs to.
class ImageSourceTest : public VTestFolder
{
protected:
    // The counter gives each call a new file name, image1.t6f, image2.t6f and so on, so a test
    // that opens several trips does not write one over another.
    boost::shared_ptr<VDataSet> OpenTrip(std::int8_t moveDirection = 1, int carOrientation = 1)
    {
        auto dataSet = VImageSourceTrip::Open(
            Path("image" + std::to_string(++trips) + ".t6f"), VImageSourceTrip::Spec(moveDirection, carOrientation));
        // What the chart actions load before they make a source.
        for (const std::int32_t code : {DPP, PPR_FILE_CODE, PPR_KADR_CODE, PPR_DPP})
            EXPECT_TRUE(dataSet->Load(code)) << code;
        return dataSet;
    }

    // A server whose picture for a request is "picture " and the request's frame code.
    static VTestPeer::VAnswer Pictures(bool joint = false)
    {
        // The joint request holds the frame code in all four bytes from offset 4. In the other
        // kinds bytes 6 and 7 are a field of their own, so two bytes are read. The flag is
        // captured by value because the lambda lives on in the server after this function has
        // returned.
        return [joint](const std::string& request) {
            const std::string bytes = "picture " + std::to_string(ReadLittle(request, 4, joint ? 4 : 2));
            return VReply{joint ? JointAnswer(bytes, 7, 1250, 500) : PictureAnswer(bytes)};
        };
    }

    int trips = 0;
};

struct VServerOptions
{
    // The parameters have the members' names: in the initialisers the outer name is the member and
    // the one in brackets the parameter. The object is made after the server, whose port it needs,
    // and before the source, which reads the options.
    VServerOptions(const wchar_t* address, const wchar_t* port, unsigned short number)
        : address(address, L"127.0.0.1"), port(port, std::to_wstring(number))
    {
    }
    VScopedCalcOption address;
    VScopedCalcOption port;
};

TEST_F(ImageSourceTest, EachKindSendsItsFrameRequestByteForByte)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VImageSource>(const boost::shared_ptr<VDataSet>&)> make;
        const wchar_t* addressKey;
        const wchar_t* portKey;
        std::string request;
        bool joint;
    };
    // For frame 5 the codes are 315 + 5 = 320, which is 0x0140, and 400 + 5 = 405, which is
    // 0x0195; both go out low byte first.
    const Case cases[] = {
        // PPR_KADR_CODE 320 of frame 5 in all four bytes.
        {"joint", [](const auto& dataSet) { return std::make_unique<VImageSourceJoint>(dataSet, 5, -1); },
         L"LEFT_JOINT_SERVER_ADDRESS", L"LEFT_JOINT_SERVER_PORT", FILE_CODE_BYTES + std::string("\x40\x01\x00\x00", 4),
         true},
        // LSF_INDEX_LEFT 405, then 0.
        {"left line camera", [](const auto& dataSet) { return std::make_unique<VImageSourceLV>(dataSet, 5, -1); },
         L"LEFT_LV_SERVER_ADDRESS", L"LEFT_LV_SERVER_PORT", FILE_CODE_BYTES + std::string("\x95\x01\x00\x00", 4),
         false},
        // LSF_NAME_RIGHT of 10:43; LSF_INDEX_RIGHT 65536 + 5 goes out as 5.
        {"right line camera", [](const auto& dataSet) { return std::make_unique<VImageSourceLV>(dataSet, 5, 1); },
         L"RIGHT_LV_SERVER_ADDRESS", L"RIGHT_LV_SERVER_PORT", std::string("\xAB\x8A\x75\x7E\x05\x00\x00\x00", 8),
         false},
        // PPR_KADR_CODE 320 and the answer kind 0.
        {"rail profile", [](const auto& dataSet) { return std::make_unique<VImageSourcePPR>(dataSet, 0, 5); },
         L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", FILE_CODE_BYTES + std::string("\x40\x01\x00\x00", 4), false},
    };
    const auto dataSet = OpenTrip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A request is eight bytes long: four for the file code and four for the frame part.
        VTestPeer server({8, false}, Pictures(c.joint));
        const VServerOptions options(c.addressKey, c.portKey, server.GetPort());
        const std::unique_ptr<VImageSource> source = c.make(dataSet);
        // Nothing has been called on the source yet, so this request was sent by its constructor.
        EXPECT_EQ(server.Requests(), std::vector<std::string>{c.request});
        const std::string expected = "picture " + std::to_string(ReadLittle(c.request, 4, c.joint ? 4 : 2));
        EXPECT_EQ(source->GetImageSize(), expected.size());
        EXPECT_EQ(PictureText(*source), expected);
        // ReadImage copies into a buffer the caller has sized, here to exactly the picture's
        // length.
        std::string copy(expected.size(), '\0');
        source->ReadImage(copy.data(), copy.size());
        EXPECT_EQ(copy, expected);
        EXPECT_EQ(source->GetFrame(), 5u);
    }
}

// The values are those of frame 0: code 315 in the name and counter 1000 as the first number of
// the frame text. The title joins the way, coordinate and date texts and the frame text in square
// brackets, so a change to one of them shows in the title too.
TEST_F(ImageSourceTest, TextsNameTheCurrentFrameAndStayInsideTheTrip)
{
    const auto dataSet = OpenTrip();
    VTestPeer server({8, false}, Pictures());
    const VServerOptions options(L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", server.GetPort());
    VImageSourcePPR source(dataSet, 0, 0);
    EXPECT_EQ(source.GetImageName(), L"PPR_2023_05_17_10_42[315]");
    EXPECT_EQ(source.GetCoordText(), L"123 км 457 м");
    EXPECT_EQ(source.GetFrameText(), L"1000/5000");
    EXPECT_EQ(source.GetDateText(), L"17.05.2023 10:42:07");
    EXPECT_EQ(source.GetWayText(), L"12345-1 (Москва - Тверь)");
    EXPECT_EQ(source.GetTitle(), L"12345-1 (Москва - Тверь) 123 км 457 м 17.05.2023 10:42:07 [1000/5000]");
    EXPECT_FALSE(source.CanShift());
    EXPECT_EQ(source.GetScale(), 1.0);
    EXPECT_FALSE(source.GetShift());
}

// Next on the last frame and Prev on frame 0 stay and fetch again; SetFrame beyond the trip does
// nothing for the joint kind and fetches the current frame again for the others.
TEST_F(ImageSourceTest, NavigationStaysInsideTheTrip)
{
    using VStep = std::function<void(VImageSource&)>;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VImageSource>(const boost::shared_ptr<VDataSet>&, std::uint64_t)> make;
        const wchar_t* addressKey;
        const wchar_t* portKey;
        bool joint;
        std::uint64_t start;
        VStep step;
        std::uint64_t frame;
        // Includes the constructor's own fetch. So 2 means that the step asked the server again,
        // even where the frame stayed the same, and 1 that the step asked nothing.
        std::size_t requests;
    };
    const auto joint = [](const auto& dataSet, std::uint64_t frame) {
        return std::make_unique<VImageSourceJoint>(dataSet, frame, -1);
    };
    const auto lv = [](const auto& dataSet, std::uint64_t frame) {
        return std::make_unique<VImageSourceLV>(dataSet, frame, -1);
    };
    const auto ppr = [](const auto& dataSet, std::uint64_t frame) {
        return std::make_unique<VImageSourcePPR>(dataSet, 0, frame);
    };
    const std::uint64_t last = VImageSourceTrip::FRAMES - 1;
    const VStep next = [](VImageSource& source) { source.Next(); };
    const VStep prev = [](VImageSource& source) { source.Prev(); };
    // FRAMES is one past the last frame and so the nearest number outside the trip.
    const VStep beyond = [](VImageSource& source) { source.SetFrame(VImageSourceTrip::FRAMES); };
    const VStep inside = [](VImageSource& source) { source.SetFrame(7); };
    const wchar_t* jointAddress = L"LEFT_JOINT_SERVER_ADDRESS";
    const wchar_t* jointPort = L"LEFT_JOINT_SERVER_PORT";
    const wchar_t* lvAddress = L"LEFT_LV_SERVER_ADDRESS";
    const wchar_t* lvPort = L"LEFT_LV_SERVER_PORT";
    const wchar_t* pprAddress = L"PPR_SERVER_ADDRESS";
    const wchar_t* pprPort = L"PPR_SERVER_PORT";
    const Case cases[] = {
        {"joint, next on the last", joint, jointAddress, jointPort, true, last, next, last, 2},
        {"joint, prev on 0", joint, jointAddress, jointPort, true, 0, prev, 0, 2},
        {"joint, prev", joint, jointAddress, jointPort, true, 3, prev, 2, 2},
        {"joint, beyond the trip", joint, jointAddress, jointPort, true, 3, beyond, 3, 1},
        {"joint, inside", joint, jointAddress, jointPort, true, 3, inside, 7, 2},
        {"line camera, next on the last", lv, lvAddress, lvPort, false, last, next, last, 2},
        {"line camera, prev on 0", lv, lvAddress, lvPort, false, 0, prev, 0, 2},
        {"line camera, next", lv, lvAddress, lvPort, false, 3, next, 4, 2},
        {"line camera, beyond the trip", lv, lvAddress, lvPort, false, 3, beyond, 3, 2},
        {"rail profile, next on the last", ppr, pprAddress, pprPort, false, last, next, last, 2},
        {"rail profile, prev on 0", ppr, pprAddress, pprPort, false, 0, prev, 0, 2},
        {"rail profile, beyond the trip", ppr, pprAddress, pprPort, false, 3, beyond, 3, 2},
        {"rail profile, inside", ppr, pprAddress, pprPort, false, 3, inside, 7, 2},
    };
    const auto dataSet = OpenTrip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VTestPeer server({8, false}, Pictures(c.joint));
        const VServerOptions options(c.addressKey, c.portKey, server.GetPort());
        const std::unique_ptr<VImageSource> source = c.make(dataSet, c.start);
        c.step(*source);
        EXPECT_EQ(source->GetFrame(), c.frame);
        const std::vector<std::string> requests = server.Requests();
        // Stops the test on a wrong count, because back() below needs at least one request.
        ASSERT_EQ(requests.size(), c.requests);
        // The last request and the picture held are those of the frame the source stands on.
        const std::uint32_t code = ReadLittle(requests.back(), 4, c.joint ? 4 : 2);
        // The joint and rail-profile kinds share one numbering, the line camera has its own. The
        // keys are compared as pointers, not as text, which works because the table rows hold the
        // very pointers declared above; a literal written straight into a row might compare
        // unequal.
        const std::uint32_t expected = c.joint || c.addressKey == pprAddress ? VImageSourceTrip::PprFrameCode(c.frame)
                                                                              : VImageSourceTrip::LeftLsfIndex(c.frame);
        EXPECT_EQ(code, expected);
        EXPECT_EQ(PictureText(*source), "picture " + std::to_string(expected));
    }
}

// A frame the server does not have is logged by its file and frame, and the source then holds no
// picture: the previous frame's picture never stands under the new frame's captions.
TEST_F(ImageSourceTest, AFrameTheServerDoesNotHaveLeavesNoPicture)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<VImageSource>(const boost::shared_ptr<VDataSet>&)> make;
        const wchar_t* addressKey;
        const wchar_t* portKey;
        bool joint;
        std::wstring logged;
    };
    const Case cases[] = {
        {"joint", [](const auto& dataSet) { return std::make_unique<VImageSourceJoint>(dataSet, 1, -1); },
         L"LEFT_JOINT_SERVER_ADDRESS", L"LEFT_JOINT_SERVER_PORT", true,
         L"Запрошенный кадр не обнаружен (2023_05_17_10_42.lsf[315])"},
        {"line camera", [](const auto& dataSet) { return std::make_unique<VImageSourceLV>(dataSet, 1, -1); },
         L"LEFT_LV_SERVER_ADDRESS", L"LEFT_LV_SERVER_PORT", false,
         L"Запрошенный кадр не обнаружен (2023_05_17_10_42.lsf[400])"},
        {"rail profile", [](const auto& dataSet) { return std::make_unique<VImageSourcePPR>(dataSet, 0, 1); },
         L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", false,
         L"Запрошенный кадр не обнаружен (2023_05_17_10_42.lsf[315])"},
    };
    const auto dataSet = OpenTrip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Frame 1 has a picture, frame 0 none.
        const VTestPeer::VAnswer pictures = Pictures(c.joint);
        // Four zero bytes announce a picture of size 0, which stands for a frame the server does
        // not have. 315 and 400 are the codes of frame 0 in the two numberings. Two bytes are
        // enough for the joint request as well, since these codes fit in 16 bits.
        VTestPeer server({8, false}, [&](const std::string& request) {
            const std::uint32_t code = ReadLittle(request, 4, 2);
            return code == 315 || code == 400 ? VReply{std::string(4, '\0')} : pictures(request);
        });
        const VServerOptions options(c.addressKey, c.portKey, server.GetPort());
        const std::unique_ptr<VImageSource> source = c.make(dataSet);
        // Makes sure there is a picture to lose before the step.
        ASSERT_NE(source->GetImageSize(), 0u);
        // Made after the source, so it holds just what Prev logs.
        const VDebugLogCapture log;
        source->Prev();
        // The source has moved although the fetch brought nothing, and its texts are now those of
        // frame 0.
        EXPECT_EQ(source->GetFrame(), 0u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.logged});
        EXPECT_EQ(source->GetImageSize(), 0u);
        EXPECT_EQ(PictureText(*source), "");
        EXPECT_EQ(source->GetCoordText(), L"123 км 457 м");
    }
}

// Frame 2 has the counter 1008. With the shift of 20 the source looks for 1028, which is frame 7,
// and asks for its code, 315 + 7 = 322. The source's own texts stay with frame 2: 317 in the name
// and 1008 as the frame text.
TEST_F(ImageSourceTest, TheJointKindAsksForTheShiftedCounterAndLogsTheStep)
{
    const auto dataSet = OpenTrip();
    VTestPeer server({8, false}, Pictures(true));
    const VServerOptions options(L"LEFT_JOINT_SERVER_ADDRESS", L"LEFT_JOINT_SERVER_PORT", server.GetPort());
    // DppAt(frame) is 1000 + 4 frame: a shift of 20 is five frames on.
    const VScopedCalcOption shift(L"LEFT_JOINT_SHIFT_POSITIVE", L"20");
    const VDebugLogCapture log;
    VImageSourceJoint source(dataSet, 2, -1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(ReadLittle(server.Requests()[0], 4, 4), VImageSourceTrip::PprFrameCode(7));
    EXPECT_EQ(source.GetImageName(), L"PPR_2023_05_17_10_42[317]");
    EXPECT_EQ(source.GetFrameText(), L"1008");
    EXPECT_EQ(source.GetVerticalStep(), 1250u);
    // 1028 is the counter asked for, while the 7 in the last line is the one the server answered
    // with. The steps arrive as 1250 and 500 micrometres and are logged divided by 1000, with two
    // decimals.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_DEBUG),
              (std::vector<std::wstring>{L"Запрос ступеньки в стыке: левый борт", L"ДПП: 1028",
                                         L"ДПП: 7 Вертикальная: 1.25 Горизонтальная: 0.50"}));
}

// A shifted counter past the trip, or one the trip does not hold (the counter steps by 4), is
// outside the trip: nothing is asked, while the frame's own texts stay.
TEST_F(ImageSourceTest, AJointShiftOffTheTripAsksNothing)
{
    const auto dataSet = OpenTrip();
    // Frame 0 has the counter 1000. The shifts lead to 101000, past the last counter, to -99000,
    // before the first, and to 1002, between 1000 and 1004, which is not rounded to a neighbouring
    // frame.
    for (const wchar_t* value : {L"100000", L"-100000", L"2"})
    {
        SCOPED_TRACE(WStringToUtf8(value));
        VTestPeer server({8, false}, Pictures(true));
        const VServerOptions options(L"LEFT_JOINT_SERVER_ADDRESS", L"LEFT_JOINT_SERVER_PORT", server.GetPort());
        const VScopedCalcOption shift(L"LEFT_JOINT_SHIFT_POSITIVE", value);
        const VDebugLogCapture log;
        // Leaving the trip is logged and not thrown, so the constructor completes and the source
        // can still give its texts.
        VImageSourceJoint source(dataSet, 0, -1);
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"Выход за пределы проезда"});
        EXPECT_EQ(source.GetCoordText(), L"123 км 457 м");
        EXPECT_EQ(source.GetImageSize(), 0u);
    }
}

// The side asked for is turned by the car's orientation against the movement direction: the
// other side's server and codes are asked.
TEST_F(ImageSourceTest, TheCarsOrientationChoosesTheSidesServer)
{
    struct Case
    {
        const char* name;
        std::int8_t moveDirection;
        int carOrientation;
        bool right;
    };
    // The side asked for is -1. Equal signs of movement and orientation leave it at -1, the left;
    // unequal signs turn it into 1, the right.
    const Case cases[] = {
        {"along", 1, 1, false}, {"car turned", 1, -1, true}, {"against, car turned", -1, 1, true}, {"against", -1, -1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto dataSet = OpenTrip(c.moveDirection, c.carOrientation);
        // Both servers run in every case, so a request that went to the wrong side is counted
        // there and does not just end in a refused connection.
        VTestPeer left({8, false}, Pictures());
        VTestPeer right({8, false}, Pictures());
        const VServerOptions leftOptions(L"LEFT_LV_SERVER_ADDRESS", L"LEFT_LV_SERVER_PORT", left.GetPort());
        const VServerOptions rightOptions(L"RIGHT_LV_SERVER_ADDRESS", L"RIGHT_LV_SERVER_PORT", right.GetPort());
        VImageSourceLV source(dataSet, 3, -1);
        EXPECT_EQ(source.GetSide(), c.right ? 1 : -1);
        const VTestPeer& asked = c.right ? right : left;
        EXPECT_EQ((c.right ? left : right).Requests().size(), 0u);
        ASSERT_EQ(asked.Requests().size(), 1u);
        // The right index is 65536 + frame, of which the low 16 bits go out: 3 for frame 3. The
        // left one is 400 + 3 = 403.
        EXPECT_EQ(ReadLittle(asked.Requests()[0], 4, 2),
                  c.right ? 3u : VImageSourceTrip::LeftLsfIndex(3));
    }
}

// A broken, silent or oversized answer: the joint and line-camera kinds throw within the bound,
// the rail-profile kind logs; none keeps a picture, and the next fetch connects anew.
TEST_F(ImageSourceTest, ABadAnswerLeavesNoPictureWithinTheBound)
{
    struct Case
    {
        const char* name;
        VReply reply;
        std::string logged;
    };
    // The cut answer keeps eight bytes: the four of the size and the first four of the thirteen
    // the picture should have.
    const Case cases[] = {
        {"closed mid-picture", {PictureAnswer("whole picture").substr(0, 8), VReply::CLOSE}, "read: End of file"},
        {"never answers", {std::string(), VReply::SILENT}, "read: Connection timed out"},
        // 4 GiB announced, nothing follows.
        {"size past the cap", {std::string("\xFF\xFF\xFF\xFF", 4), VReply::SILENT},
         "Сервер сообщил недопустимый размер изображения: 4294967295 байт"},
    };
    const auto dataSet = OpenTrip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int count = 0;
        // Request 1 comes from the constructor, request 2 from the first Next and gets the bad
        // reply, and request 3 is answered properly again.
        VTestPeer server({8, false}, [&](const std::string& request) {
            return ++count == 2 ? c.reply : Pictures()(request);
        });
        {
            // The inner block ends the line-camera source before the count is set back to 0, so
            // the same server can start over for the rail-profile kind.
            const VServerOptions options(L"LEFT_LV_SERVER_ADDRESS", L"LEFT_LV_SERVER_PORT", server.GetPort());
            VImageSourceLV source(dataSet, 3, -1, 300ms);
            const auto start = std::chrono::steady_clock::now();
            try
            {
                source.Next();
                ADD_FAILURE() << "the bad answer passed";
            }
            catch (const std::exception& error)
            {
                EXPECT_EQ(std::string(error.what()).rfind(c.logged, 0), 0u) << error.what();
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
            EXPECT_EQ(source.GetImageSize(), 0u);
            // The failed Next had already moved from frame 3 to 4, so this one goes on to 5.
            source.Next();
            EXPECT_EQ(PictureText(source), "picture " + std::to_string(VImageSourceTrip::LeftLsfIndex(5)));
        }
        count = 0;
        const VServerOptions options(L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", server.GetPort());
        VImageSourcePPR source(dataSet, 0, 3, 300ms);
        const VDebugLogCapture log;
        // There is no try around this call: an exception from the rail-profile kind would fail the
        // test. The error is looked for in the log instead.
        source.Next();
        EXPECT_EQ(source.GetImageSize(), 0u);
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(WStringToUtf8(errors[0]).rfind(c.logged, 0), 0u) << WStringToUtf8(errors[0]);
        source.Next();
        EXPECT_EQ(PictureText(source), "picture " + std::to_string(VImageSourceTrip::PprFrameCode(5)));
    }
}

TEST_F(ImageSourceTest, ARailProfileSourceWithoutSettingsStaysUsable)
{
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {L"", L"7000", L"Необходимо указать в настройках адрес сервера изображений ППР"},
        {L"127.0.0.1", L"", L"Необходимо указать в настройках порт сервера изображений ППР"},
    };
    const auto dataSet = OpenTrip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.logged));
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address);
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port);
        const VDebugLogCapture log;
        VImageSourcePPR source(dataSet, 0, 3);
        EXPECT_FALSE(source.IsConnected());
        source.Next();
        source.SetFrame(1);
        EXPECT_EQ(source.GetFrame(), 1u);
        // The first line comes from the constructor and names the missing setting, the other two
        // from Next and SetFrame. Both still change the frame without a connection: from 3 to 4,
        // then to 1.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), (std::vector<std::wstring>{c.logged, L"Нет соединения с сервером ППР",
                                                                           L"Нет соединения с сервером ППР"}));
        // 315 + 1: the name is built from the trip and needs no server.
        EXPECT_EQ(source.GetImageName(), L"PPR_2023_05_17_10_42[316]");
    }
}

// Without a start frame the source connects but asks and logs nothing until it is set to one.
TEST_F(ImageSourceTest, ARailProfileSourceWithoutAStartFrameAsksNothingUntilSet)
{
    const auto dataSet = OpenTrip();
    VTestPeer server({8, false}, Pictures());
    const VServerOptions options(L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", server.GetPort());
    const VDebugLogCapture log;
    VImageSourcePPR source(dataSet, 0, VImageSourcePPR::NO_FRAME);
    EXPECT_TRUE(source.IsConnected());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(source.GetImageSize(), 0u);
    source.SetFrame(4);
    // Frame 4 has the code 315 + 4 = 319, which is 0x013F. It is the first request the server
    // sees.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{FILE_CODE_BYTES + std::string("\x3F\x01\x00\x00", 4)});
    EXPECT_EQ(PictureText(source), "picture 319");
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST_F(ImageSourceTest, AServerThatCannotBeReachedFailsTheConstruction)
{
    const auto dataSet = OpenTrip();
    const VScopedCalcOption address(L"LEFT_JOINT_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"LEFT_JOINT_SERVER_PORT", std::to_wstring(VTestPeer::ClosedPort()));
    try
    {
        // Unlike the rail-profile kind without settings, the joint kind lets the error out of its
        // constructor, so the caller gets no source at all. FAIL returns from the test and is not
        // caught below.
        VImageSourceJoint source(dataSet, 0, -1, 1s);
        FAIL() << "connected to a closed port";
    }
    catch (const boost::system::system_error& error)
    {
        // The start names the step that failed; what follows is the system's text and is not
        // compared.
        EXPECT_EQ(std::string(error.what()).rfind("connect", 0), 0u) << error.what();
    }
}

// An overstep record of the live program as its detector leaves it.
class VLiveRecord : public VBasicOverstep
{
public:
    // The default frame code is above 65535, so the number shown in texts and the 16 bits sent are
    // not the same. The default file code, 2121632426, is below 2147483648 and keeps its value in
    // the signed field.
    explicit VLiveRecord(std::uint32_t fileCode = VImageSourceTrip::FILE_CODE, std::int32_t frameCode = 70001)
    {
        pprFileCode = static_cast<std::int32_t>(fileCode);
        pprKadrCode = frameCode;
        dpp = 4321;
        wayCoord = VWayCoord(123, 456.7f);
        directionCode = L"12345";
        wayName = L"2";
    }
};

TEST_F(ImageSourceTest, TheLiveFormFetchesItsRecordsPictureAndDoesNotMove)
{
    VTestPeer server({8, false}, [](const std::string& request) {
        // 4465 is 70001 - 65536. Any other code is answered with size 0, so a wrong one would also
        // show as an empty picture.
        return ReadLittle(request, 4, 2) == 4465 ? VReply{PictureAnswer("live")} : VReply{std::string(4, '\0')};
    });
    const VServerOptions options(L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", server.GetPort());
    const auto record = boost::make_shared<VLiveRecord>();
    VImageSourcePPR source(record, 0);
    // 70001 goes out as its low 16 bits, 4465.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{FILE_CODE_BYTES + std::string("\x71\x11\x00\x00", 4)});
    EXPECT_EQ(PictureText(source), "live");
    // The name keeps the whole 70001, though the request carried the low 16 bits alone.
    EXPECT_EQ(source.GetImageName(), L"PPR_2023_05_17_10_42[70001]");
    // The record's 456.7 m is shown as 457.
    EXPECT_EQ(source.GetCoordText(), L"123 км 457 м");
    EXPECT_EQ(source.GetFrameText(), L"4321");
    EXPECT_EQ(source.GetWayText(), L"12345-2");
    EXPECT_EQ(source.GetTitle(), L"12345-2 " + record->GetDescription() + L" [4321]");
    // The source stands on the record's one frame, so the three calls send nothing and the picture
    // stays. The single request counted below is the constructor's.
    source.Prev();
    source.Next();
    source.SetFrame(0);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(PictureText(source), "live");
}

TEST_F(ImageSourceTest, TheLiveFormWithoutSettingsAsksNothing)
{
    struct Case
    {
        bool address;
        bool port;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {false, true, L"Необходимо указать в настройках адрес сервера изображений ППР"},
        {true, false, L"Необходимо указать в настройках порт сервера изображений ППР"},
    };
    // A working server stands by although neither case may reach it: the connection count after
    // the loop would show a source that connected in spite of a missing setting.
    VTestPeer server({8, false}, Pictures());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.logged));
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address ? L"127.0.0.1" : L"");
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port ? std::to_wstring(server.GetPort()) : L"");
        const VDebugLogCapture log;
        VImageSourcePPR source(boost::make_shared<VLiveRecord>(), 0);
        EXPECT_FALSE(source.IsConnected());
        EXPECT_EQ(source.GetImageSize(), 0u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.logged});
    }
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

// The file of 1 May 2024, 10:30, frame 17, which the server does not have.
TEST_F(ImageSourceTest, TheLiveFormNamesTheFrameTheServerDoesNotHave)
{
    VTestPeer server({8, false}, [](const std::string&) { return VReply{std::string(4, '\0')}; });
    const VServerOptions options(L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", server.GetPort());
    const VDebugLogCapture log;
    // The file code packs the date and time as year << 20, month << 16, day << 11, hour << 6 and
    // minute. The other file code here is built the same way: 2023, 5, 17, 10 and 42 give
    // 2121632426. The last argument, 3, goes out in the two bytes after the frame.
    VImageSourcePPR source(boost::make_shared<VLiveRecord>(2024u << 20 | 5u << 16 | 1u << 11 | 10u << 6 | 30u, 17), 3);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              std::vector<std::wstring>{L"Запрошенный код кадра не обнаружен (2024_05_01_10_30.lsf[17])"});
    EXPECT_EQ(source.GetImageSize(), 0u);
    // The name comes from the record, so it is there without a picture.
    EXPECT_EQ(source.GetImageName(), L"PPR_2024_05_01_10_30[17]");
    // 0x7E850A9E, frame 17, selector 3.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{std::string("\x9E\x0A\x85\x7E\x11\x00\x03\x00", 8)});
}

// A failed exchange is logged, leaves no picture and never leaves the constructor.
TEST_F(ImageSourceTest, TheLiveFormLogsAFailedReadWithinTheBound)
{
    VTestPeer server({8, false}, [](const std::string&) { return VReply{std::string(), VReply::SILENT}; });
    const VServerOptions options(L"PPR_SERVER_ADDRESS", L"PPR_SERVER_PORT", server.GetPort());
    const VDebugLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    // The server takes the request and never answers, so the 300 ms limit ends the read. Two lines
    // are logged, a general one and the error's own text, where the trip form logs the error's
    // text alone.
    VImageSourcePPR source(boost::make_shared<VLiveRecord>(), 0, 300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(source.GetImageSize(), 0u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Ошибка чтения", L"read: Connection timed out"}));
}

} // namespace

namespace {

// Without these the joint kind could not read its settings at all.
TEST(ImageSourceOptions, TheJointServerKeysAreRegistered)
{
    // Nothing is set on these options, and the values compared below are the registered defaults.
    const VCalcOptions options;
    const struct
    {
        const wchar_t* key;
        const wchar_t* value;
    } keys[] = {
        {L"LEFT_JOINT_SERVER_ADDRESS", L"localhost"}, {L"LEFT_JOINT_SERVER_PORT", L"7000"},
        {L"LEFT_JOINT_SHIFT_POSITIVE", L"0"},         {L"LEFT_JOINT_SHIFT_NEGATIVE", L"0"},
        {L"RIGHT_JOINT_SERVER_ADDRESS", L"localhost"}, {L"RIGHT_JOINT_SERVER_PORT", L"7000"},
        {L"RIGHT_JOINT_SHIFT_POSITIVE", L"0"},        {L"RIGHT_JOINT_SHIFT_NEGATIVE", L"0"},
    };
    // Address and port exist once for each side, the shift for each side and sign. A shift
    // defaults to 0, so a joint source asks for its own frame's counter until another value is
    // set.
    for (const auto& key : keys)
    {
        EXPECT_EQ(options.GetOption(key.key).GetDefault(), key.value) << WStringToUtf8(key.key);
        EXPECT_EQ(options.GetOption(key.key).GetGroup(), L"Ступенька в стыке");
    }
}

} // namespace
