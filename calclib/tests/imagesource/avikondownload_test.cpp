#include "calclib/imagesource/avikondownload.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/fuzz/jpeg12topngfuzz.h"
#include "calclib/imagesource/avikonclient.h"
#include "calclib/options/option.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/avikonpeer.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the dialog would show: the rows, the download texts and the save button's changes.
class VRecordingSink : public VAvikonDownloadSink
{
public:
    struct VRow
    {
        std::wstring text;
        bool error = false;
        bool operator==(const VRow&) const = default;
    };

    void AddMessage(const std::wstring& text, bool error) override { rows.push_back({text, error}); }
    void SetDownloadText(const std::wstring& text) override { downloadTexts.push_back(text); }
    void EnableSave(bool enable) override { saveStates.push_back(enable); }
    // With stopAfter empty the run is never asked to stop. Otherwise the answer turns true once
    // that many download texts have come: with 2 it is false after the 0% text and true after the
    // 16% one, so a test picks the moment without any timing.
    bool IsStopAsked() override { return stopAfter && downloadTexts.size() >= *stopAfter; }

    std::vector<VRow> rows;
    std::vector<std::wstring> downloadTexts;
    std::vector<bool> saveStates;
    std::optional<std::size_t> stopAfter;
};

void PrintTo(const VRecordingSink::VRow& row, std::ostream* out)
{
    *out << (row.error ? "error: " : "") << WStringToUtf8(row.text);
}

// An unknown name is reported as a failure and not just answered with an empty string, because an
// empty picture has a meaning of its own for the run: it counts as nothing fetched.
std::string Seed(const std::string& name)
{
    for (const VFuzzSeed& seed : MakeJpeg12ToPngSeeds())
        if (seed.name == name)
            return seed.bytes;
    ADD_FAILURE() << name;
    return std::string();
}

struct VStoredPicture
{
    std::int32_t frame;
    std::int32_t camera;
    std::int32_t dpp;
    bool png;
    bool operator==(const VStoredPicture&) const = default;
};

std::ostream& operator<<(std::ostream& out, const VStoredPicture& p)
{
    return out << "{frame " << p.frame << ", camera " << p.camera << ", dpp " << p.dpp << ", png " << p.png << "}";
}

std::vector<VStoredPicture> Stored(const VPictureList& list)
{
    std::vector<VStoredPicture> stored;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VPicture& picture = list.GetItem(i);
        // The size is tested first, since the two index reads need that many bytes; asking for
        // more than 8 also rules out a bare PNG signature. Bytes and name must agree, so a picture
        // stored unconverted, or under another name, shows as false.
        const bool png = picture.image.size() > 8 && picture.image[0] == 0x89 && picture.image[1] == 'P' &&
                         picture.name == L"image/png";
        stored.push_back({picture.frameIndex, picture.GetType(), picture.id, png});
    }
    return stored;
}

// The counter follows from the frame: DppAt is 1000 + 4 * frame, so New(12, 1) expects 1048, just
// as frame 3 in OLD has 1012.
VStoredPicture New(std::int32_t frame, std::int32_t camera)
{
    return {frame, camera, static_cast<std::int32_t>(VSyntheticTripSpec::DppAt(frame)), true};
}

// The pictures the trip holds from before: cameras 1, 5 and 2 with bytes that are no PNG.
const std::vector<VStoredPicture> OLD = {{3, 1, 1012, false}, {4, 5, 1016, false}, {6, 2, 1024, false}};
// After a run against the bounds 10 to 20: camera 5 as before, then the four new ones in gap order.
const std::vector<VStoredPicture> REPLACED = {{4, 5, 1016, false}, New(5, 1), New(12, 1), New(5, 2), New(9, 2)};

class AvikonDownloadTest : public ::testing::Test
{
protected:
    // The path is the same in every call, and the new trip is made before the assignment lets the
    // old data set go. A test that opens again therefore resets dataSet first, so that no earlier
    // one is still held on that path.
    void Open(const VSyntheticTripSpec& spec = VAvikonTrip::Spec(), int carOrientation = 1)
    {
        dataSet = VAvikonTrip::Open((folder / "avikon.t6f").wstring(), spec, carOrientation);
    }

    // Can be called again within a test: emplace destroys the old peer before it makes the new
    // one. The peer comes before the option because its port number is known only once it exists.
    // A script without a picture function gets a JPEG that converts.
    void Serve(VAvikonPeerScript script)
    {
        if (!script.picture)
            script.picture = [](std::uint32_t) { return Seed("colour-8"); };
        peer.emplace(std::move(script));
        port.emplace(L"AVIKON_SERVER_PORT", std::to_wstring(peer->GetPort()));
    }

    bool Run() { return DownloadAvikonPictures(*dataSet, client, sink); }

    std::vector<VStoredPicture> Pictures()
    {
        EXPECT_TRUE(dataSet->Load(RA_PICTURES));
        return Stored(dataSet->GetPictureList(RA_PICTURES));
    }

    // Neither the pictures nor their changed mark moved.
    void ExpectTripUnchanged()
    {
        // The mark is read before Pictures() loads the list, so it shows what the run left and not
        // what this check did.
        EXPECT_FALSE(dataSet->IsChanged(RA_PICTURES));
        EXPECT_EQ(Pictures(), OLD);
    }

    VScratchFolder folder;
    boost::shared_ptr<VDataSet> dataSet;
    VScopedCalcOption address{L"AVIKON_SERVER_ADDRESS", L"127.0.0.1"};
    std::optional<VAvikonTestPeer> peer;
    std::optional<VScopedCalcOption> port;
    // A short limit, since the case with a silent server has to wait it out.
    VAvikonClient client{300ms};
    VRecordingSink sink;
};

TEST_F(AvikonDownloadTest, AWholeRunReplacesTheGapCamerasPictures)
{
    Open();
    Serve({VAvikonTrip::BEGIN, VAvikonTrip::END});
    const VDebugLogCapture log;
    ASSERT_TRUE(Run());
    const std::wstring session = VAvikonTrip::SESSION;
    ASSERT_EQ(dataSet->GetSessionId(), session);
    const std::vector<VRecordingSink::VRow> rows = {
        {L"Соединение с сервером: 127.0.0.1:" + std::to_wstring(peer->GetPort())},
        {L"Установка сессии " + session},
        {L"Запрос индексов границы сессии"},
        {L"Границы сессии: 10 - 20"},
        {L"Пропущено 2 измерений вне границ сессии"},
        {L"Добавлено 4 изображений"},
        {L"Всего выгружено изображений: 4"},
    };
    EXPECT_EQ(sink.rows, rows);
    // Six gaps: 0, 16, ... 83 %, never 100.
    const std::vector<std::wstring> texts = {
        L"Загрузка изображений: 0%",  L"Загрузка изображений: 16%", L"Загрузка изображений: 33%",
        L"Загрузка изображений: 50%", L"Загрузка изображений: 66%", L"Загрузка изображений: 83%",
        L"Операция завершена"};
    // The percentage is the gap's index * 100 / 6, cut to a whole number: 1 gives 16 and 5 gives
    // 83. Gaps outside the bounds have their text too, which makes six texts for four pictures.
    EXPECT_EQ(sink.downloadTexts, texts);
    EXPECT_EQ(sink.saveStates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.Contains(L"Используются стандартные каналы зазоров"));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Пропущено 2 измерений вне границ сессии"});
    EXPECT_TRUE(log.Contains(L"Загрузка изображений: SC Req 17; Ans 1017; Image " +
                             std::to_wstring(Seed("colour-8").size()) + L" bytes"));

    // The session by its UTF-8 bytes; FMRK with selector 2 of orientation 1 and each gap's
    // coordinate, GFRM with the channel and frame FMRK gave. Both gaps at frame 5 ask the same.
    std::vector<std::string> expected = {std::string("\0\0\0\0SSET", 8) + WStringToUtf8(session) + '\0',
                                         std::string("\x08\0\0\0SBEG", 8), std::string("\x08\0\0\0SEND", 8)};
    // The length field counts the whole message, itself included: 4 + 4 + 1 + 4 = 13 for FMRK and
    // GFRM alike, hence 0x0D. The string constructors are given explicit lengths because the zero
    // bytes would otherwise end the text early.
    for (std::size_t frame : {5, 12, 5, 9})
    {
        const std::uint32_t coordinate = VAvikonTrip::SysCoord(frame);
        std::string fmrk("\x0D\0\0\0FMRK\x02", 9);
        AppendLittle(fmrk, coordinate, 4);
        std::string gfrm("\x0D\0\0\0GFRM", 8);
        AppendLittle(gfrm, VAvikonTestPeer::ChannelOf(coordinate), 1);
        AppendLittle(gfrm, VAvikonTestPeer::FrameOf(coordinate), 4);
        expected.push_back(fmrk);
        expected.push_back(gfrm);
    }
    // Fills the four zero bytes left at the front of SSET with 8 + the session's bytes + 1 for the
    // closing zero. Just the low byte is set, which is right for a message below 256 bytes.
    expected[0][0] = static_cast<char>(expected[0].size());
    EXPECT_EQ(peer->Requests(), expected);

    EXPECT_TRUE(dataSet->IsChanged(RA_PICTURES));
    EXPECT_EQ(Stored(dataSet->GetPictureList(RA_PICTURES)), REPLACED);
    const VPicture& first = dataSet->GetPictureList(RA_PICTURES).GetItem(1);
    EXPECT_FALSE(first.time.IsEmpty());

    // Saved and opened again, the trip holds them.
    ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
    auto reopened = boost::make_shared<VDataSet>();
    ASSERT_TRUE(reopened->Open(VFileName((folder / "avikon.t6f").wstring()), 1));
    ASSERT_TRUE(reopened->Load(RA_PICTURES));
    EXPECT_EQ(Stored(reopened->GetPictureList(RA_PICTURES)), REPLACED);
    // Item 2 is frame 12 of camera 1. Stored() reduces the image to a yes or no, so the bytes are
    // compared here.
    EXPECT_EQ(reopened->GetPictureList(RA_PICTURES).GetItem(2).image,
              dataSet->GetPictureList(RA_PICTURES).GetItem(2).image);

    // A second run replaces cameras 1 and 2 again instead of adding to them.
    sink = VRecordingSink();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Stored(dataSet->GetPictureList(RA_PICTURES)), REPLACED);
    // A run sends eleven messages: three for the session and its bounds, then two for each of the
    // four gaps. The second run repeats the session steps too, which makes 22.
    EXPECT_EQ(peer->Commands().size(), 2 * expected.size());
}

// The FMRK selector follows the car orientation; an unknown one is logged and taken as 1.
TEST_F(AvikonDownloadTest, TheSelectorFollowsTheCarOrientation)
{
    struct Case
    {
        int orientation;
        char selector;
        bool logged;
    };
    for (const Case& c : {Case{1, 2, false}, Case{-1, 3, false}, Case{0, 2, true}})
    {
        SCOPED_TRACE(c.orientation);
        Open(VAvikonTrip::Spec(), c.orientation);
        // Orientation 0 has to reach the run as 0; if it were changed on the way, the third case
        // would not test an unknown orientation.
        ASSERT_EQ(dataSet->GetCarOrientation(), c.orientation);
        Serve({VAvikonTrip::BEGIN, VAvikonTrip::END});
        const VDebugLogCapture log;
        EXPECT_TRUE(Run());
        std::vector<std::string> selectors;
        // The length takes bytes 0 to 3, so the command starts at 4 and the selector of FMRK is
        // byte 8. The comparison with four equal strings also checks the number of FMRK requests.
        for (const std::string& request : peer->Requests())
            if (request.substr(4, 4) == "FMRK")
                selectors.push_back(request.substr(8, 1));
        EXPECT_EQ(selectors, std::vector<std::string>(4, std::string(1, c.selector)));
        const std::wstring unknown = L"Не удалось определить знак скорости, измерения левого и правого каналов "
                                     L"могут быть перепутаны местами";
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.logged ? std::vector<std::wstring>{unknown}
                                                         : std::vector<std::wstring>{});
        dataSet.reset();
    }
}

// A trip the download cannot use is refused before any connection, with one error row, the save
// button untouched and the pictures as they were.
TEST_F(AvikonDownloadTest, ATripWithoutWhatTheRunReadsIsRefusedBeforeConnecting)
{
    struct Case
    {
        const char* name;
        std::function<void(VSyntheticTripSpec&)> change;
        std::wstring row;
    };
    // Each change takes one thing out of a fresh copy of the full spec, so a refusal has a single
    // cause. DPP goes by listing the codes without it.
    const Case cases[] = {
        {"no system coordinate", [](VSyntheticTripSpec& s) { s.counterChannels.erase(RA_SYSCOORD); },
         L"В файле отсутствует системная координата"},
        {"no DPP", [](VSyntheticTripSpec& s) { s.codes = {ABS_COORD, SPEED}; }, L"В файле отсутствует ДПП"},
        {"no left gaps", [](VSyntheticTripSpec& s) { s.channelBlocks.erase(113); },
         L"В файле отсутствует параметр: Зазор левый"},
        {"no right gaps", [](VSyntheticTripSpec& s) { s.channelBlocks.erase(117); },
         L"В файле отсутствует параметр: Зазор правый"},
    };
    Serve({VAvikonTrip::BEGIN, VAvikonTrip::END});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VSyntheticTripSpec spec = VAvikonTrip::Spec();
        c.change(spec);
        Open(spec);
        sink = VRecordingSink();
        EXPECT_FALSE(Run());
        EXPECT_EQ(sink.rows, (std::vector<VRecordingSink::VRow>{{c.row, true}}));
        EXPECT_TRUE(sink.saveStates.empty());
        ExpectTripUnchanged();
        dataSet.reset();
    }
    EXPECT_TRUE(peer->Requests().empty());
}

TEST_F(AvikonDownloadTest, AnUnknownGapSourceAGapBeyondTheTripOrDamagedPicturesAreRefusedBeforeConnecting)
{
    Serve({VAvikonTrip::BEGIN, VAvikonTrip::END});
    // A gap past the trip's last frame, as a stored gap list read against a longer trip keeps it.
    Open();
    ASSERT_TRUE(dataSet->Load(ZAZOR_RIGHT));
    // Frames run from 0 to FRAMES - 1, so FRAMES itself, 200, is the first one outside. This one
    // gap refuses the whole run, although the trip's own gaps are usable.
    dataSet->GetZazorList(ZAZOR_RIGHT).Add(VZazor(VImageSourceTrip::FRAMES, 7, false));
    EXPECT_FALSE(Run());
    EXPECT_EQ(sink.rows, (std::vector<VRecordingSink::VRow>{{L"Зазор правый: кадр 200 вне файла", true}}));
    ExpectTripUnchanged();
    dataSet.reset();

    Open();
    sink = VRecordingSink();
    // A value no source stands for, as an options text of another version may hold.
    dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE") =
        VOption(1, L"ZAZOR_SOURCE", L"нет", L"Источники данных", L"Зазоры");
    ASSERT_EQ(dataSet->GetZazorSourceCode(-1), 0);
    EXPECT_FALSE(Run());
    EXPECT_EQ(sink.rows, (std::vector<VRecordingSink::VRow>{{L"Некорректная настройка Источник зазоров", true}}));
    dataSet.reset();

    // Stored pictures that do not read would be lost by the replacement.
    WriteSyntheticTrip((folder / "damaged.t6f").wstring(), VAvikonTrip::Spec());
    // The damage has to come between writing and opening, so the trip is opened by hand and not
    // through Open(). Opening still succeeds; the bad checksum shows when the run loads the
    // pictures.
    DamageTripBlock((folder / "damaged.t6f").wstring(), 299, VBlockDamage::Checksum);
    dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName((folder / "damaged.t6f").wstring()), 1));
    sink = VRecordingSink();
    EXPECT_FALSE(Run());
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_TRUE(sink.rows[0].error);
    EXPECT_NE(sink.rows[0].text.find(L"Изображения подвагонных камер"), std::wstring::npos)
        << WStringToUtf8(sink.rows[0].text);
    // Pictures() would not do here, as it expects the load to succeed.
    EXPECT_FALSE(dataSet->IsChanged(RA_PICTURES));
    EXPECT_TRUE(peer->Requests().empty());
}

// A server that refuses, fails or falls silent stops the run with the client's text as the last
// row; from the connection on "Сохранить" stays disabled, and the pictures are as they were.
TEST_F(AvikonDownloadTest, AServerFailureStopsTheRunAndStoresNothing)
{
    struct Case
    {
        const char* name;
        std::string command;
        // Counted from 0 among the requests of that command: FMRK 1 is the second gap's frame
        // request, GFRM 3 the last of four picture requests.
        std::size_t at;
        std::optional<std::int32_t> code;
        std::wstring row;
    };
    const Case cases[] = {
        {"session refused", "SSET", 0, -6, L"SSET Answer: Сервер вернул ошибку DATA_NOT_FOUND (-6)"},
        // Without bounds every gap would be skipped and the run look complete.
        {"no session start", "SBEG", 0, -5, L"SBEG Answer: Сервер вернул ошибку SET_REQUIRED (-5)"},
        {"no session end", "SEND", 0, -10, L"SEND Answer: Сервер вернул ошибку INTERNAL (-10)"},
        {"second frame not found", "FMRK", 1, -6, L"FMRK Answer: Сервер вернул ошибку DATA_NOT_FOUND (-6)"},
        {"last picture refused", "GFRM", 3, -7, L"GFRM Answer: Сервер вернул ошибку WRONG_REQUEST (-7)"},
        {"silent in the middle", "GFRM", 2, std::nullopt, L"GFRM Answer: Ошибка ввода/вывода. Connection timed out"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open();
        VAvikonPeerScript script{VAvikonTrip::BEGIN, VAvikonTrip::END};
        script.failCommand = c.command;
        script.failAt = c.at;
        script.failCode = c.code;
        Serve(script);
        sink = VRecordingSink();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Run());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        ASSERT_FALSE(sink.rows.empty());
        EXPECT_EQ(sink.rows.back(), (VRecordingSink::VRow{c.row, true}));
        EXPECT_EQ(sink.saveStates, std::vector<bool>{false});
        // A failure in the session steps comes before the first text, so the list may be empty;
        // that is tested before back() is used.
        EXPECT_TRUE(sink.downloadTexts.empty() || sink.downloadTexts.back() != L"Операция завершена");
        // In the later cases pictures had already arrived, three of them before GFRM 3 was
        // refused. They are dropped: the list is replaced by a run that gets to its end, not
        // picture by picture.
        ExpectTripUnchanged();
        dataSet.reset();
    }
}

TEST_F(AvikonDownloadTest, AConnectionThatFailsLeavesSaveEnabled)
{
    Open();
    struct Case
    {
        const wchar_t* address;
        std::wstring port;
        std::wstring rowStart;
    };
    // What follows the start of an input/output row is the system's own error text, so the rest is
    // not compared. Names under .invalid are reserved and do not resolve.
    const Case cases[] = {
        {L"127.0.0.1", std::to_wstring(VTestPeer::ClosedPort()), L"Соединение с сервером: Ошибка ввода/вывода. "},
        // A name that does not resolve makes the client throw: it is a row like any other.
        {L"no-such-host.invalid", L"17750", L"Соединение с сервером: Ошибка ввода/вывода. "},
        {L"127.0.0.1", L"", L"Соединение с сервером: Не указан порт сервера"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.address));
        // The client was made with the fixture, before these values existed, so the run has to
        // read both options afresh in each round.
        const VScopedCalcOption host(L"AVIKON_SERVER_ADDRESS", c.address);
        const VScopedCalcOption number(L"AVIKON_SERVER_PORT", c.port);
        sink = VRecordingSink();
        EXPECT_FALSE(Run());
        ASSERT_EQ(sink.rows.size(), 2u);
        EXPECT_EQ(sink.rows[0].text, std::wstring(L"Соединение с сервером: ") + c.address + L":" + c.port);
        EXPECT_TRUE(sink.rows[1].error);
        EXPECT_EQ(sink.rows[1].text.rfind(c.rowStart, 0), 0u) << WStringToUtf8(sink.rows[1].text);
        EXPECT_TRUE(sink.saveStates.empty());
    }
    ExpectTripUnchanged();
}

// A picture that does not convert is left out with an error row, and the run goes on; a run that
// fetches nothing leaves the pictures as they were and still ends.
TEST_F(AvikonDownloadTest, OnlyConvertedPicturesAreStored)
{
    Open();
    Serve({VAvikonTrip::BEGIN, VAvikonTrip::END, [](std::uint32_t coordinate) {
               return Seed(coordinate == VAvikonTrip::SysCoord(12) ? "arithmetic" : "colour-8");
           }});
    EXPECT_TRUE(Run());
    EXPECT_EQ(Stored(dataSet->GetPictureList(RA_PICTURES)),
              (std::vector<VStoredPicture>{{4, 5, 1016, false}, New(5, 1), New(5, 2), New(9, 2)}));
    // Fetched and added part ways here: four pictures came from the server, but the one for frame
    // 12 did not convert, so three were added.
    const std::vector<VRecordingSink::VRow> tail = {
        {L"Изображение кадра 12 не удалось преобразовать, оно не добавлено", true},
        {L"Пропущено 2 измерений вне границ сессии"},
        {L"Добавлено 3 изображений"},
        {L"Всего выгружено изображений: 4"},
    };
    EXPECT_EQ(std::vector<VRecordingSink::VRow>(sink.rows.end() - 4, sink.rows.end()), tail);
    dataSet.reset();

    Open();
    // An empty picture counts as not fetched. With none fetched the list is not replaced at all,
    // and even the old pictures of cameras 1 and 2 stay.
    Serve({VAvikonTrip::BEGIN, VAvikonTrip::END, [](std::uint32_t) { return std::string(); }});
    sink = VRecordingSink();
    EXPECT_TRUE(Run());
    EXPECT_EQ(sink.rows.back(), (VRecordingSink::VRow{L"Всего выгружено изображений: 0"}));
    EXPECT_EQ(sink.downloadTexts.back(), L"Операция завершена");
    EXPECT_EQ(sink.saveStates, (std::vector<bool>{false, true}));
    ExpectTripUnchanged();
}

// Coordinates of the equipment above the signed range are compared unsigned, as the server's
// fields hold them.
TEST_F(AvikonDownloadTest, BoundsAboveTheSignedRangeAreComparedUnsigned)
{
    VSyntheticTripSpec spec = VAvikonTrip::Spec();
    spec.counterChannels.erase(RA_SYSCOORD);
    spec.codes.push_back(RA_SYSCOORD);
    Open(spec);
    // The bounds are the coordinates of frames 5 and 12, which have gaps themselves. Both are
    // stored below, so the bounds belong to the range.
    const auto begin = static_cast<std::int32_t>(VSyntheticTripSpec::RaSysCoordAt(5));
    const auto end = static_cast<std::int32_t>(VSyntheticTripSpec::RaSysCoordAt(12));
    // If the coordinate fitted the signed range, signed and unsigned comparison could agree and
    // the test would prove nothing.
    ASSERT_LT(begin, 0);
    Serve({begin, end});
    EXPECT_TRUE(Run());
    EXPECT_EQ(Stored(dataSet->GetPictureList(RA_PICTURES)), REPLACED);
    // The comparison is unsigned, yet the row prints the signed numbers.
    EXPECT_EQ(sink.rows[3].text, L"Границы сессии: " + std::to_wstring(begin) + L" - " + std::to_wstring(end));
}

// A stop asked between gaps (the dialog being closed) ends the run as a failure.
TEST_F(AvikonDownloadTest, AStopAskedBetweenGapsStoresNothing)
{
    Open();
    Serve({VAvikonTrip::BEGIN, VAvikonTrip::END});
    // The 0% and 16% texts come, then the stop. A third text would mean that another gap had been
    // started.
    sink.stopAfter = 2;
    EXPECT_FALSE(Run());
    EXPECT_EQ(sink.rows.back(), (VRecordingSink::VRow{L"Загрузка прервана", true}));
    EXPECT_EQ(sink.downloadTexts.size(), 2u);
    EXPECT_EQ(sink.saveStates, std::vector<bool>{false});
    ExpectTripUnchanged();
}

} // namespace
