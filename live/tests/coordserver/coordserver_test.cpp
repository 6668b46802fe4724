/*
 * Checks the coordinate server at three levels: the static builders that lay out the binary
 * answers, the reference points that map pulse counts (DPP) to coordinates, and a running server
 * reached over loopback connections. Expected records are built byte by byte with VExpectedRecord
 * and compared whole with what the server built or sent. The ride tests put data into the server's
 * shared values while a client stays connected, so an answer depends on what is set when the
 * request is served. The link tests cover framing, limits, timeouts, logging, stopping and
 * restarting.
 */
#include "live/coordserver/coordserver.h"

#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/expectedrecord.h"
#include "live/tests/fixtures/coordclient.h"
#include "live/tests/fixtures/measuringcomputer.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using VBytes = std::vector<std::uint8_t>;

// Copies the bytes out because fields are packed without alignment, such as the double at offset
// 13; reading through a cast pointer would be undefined. T must be trivially copyable and the
// field must lie within the record, as nothing here checks it.
template <class T>
T At(const VBytes& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Reads up to the first zero byte, so the field has to be terminated before the record ends.
std::string TextAt(const VBytes& bytes, std::size_t offset)
{
    return reinterpret_cast<const char*>(bytes.data() + offset);
}

// The size picks the form: 313 bytes is the short answer, and any other size is treated as the
// long one of 1024. The signature gets nine bytes for its eight letters and the DPP begins at byte
// 8, so the DPP is written second and wins the shared byte.
VExpectedRecord NoData(std::size_t size, std::uint32_t dpp, const char* failure)
{
    VExpectedRecord expected(size);
    if (size == 313)
        expected.Text(0, 9, std::string("CXANSWER")).At<std::uint32_t>(8, dpp).Text(41, 80, std::string(failure))
            .Text(269, 16, std::string("0")).Text(297, 16, std::string("0"));
    else
        expected.Text(0, 9, std::string("CXANSWRX")).At<std::uint32_t>(8, dpp).Text(29, 16, std::string("0"))
            .Text(45, 80, std::string(failure)).Text(541, 32, GetVersionWithBuildNarrow());
    return expected;
}

VLiveCoordServerSettings LocalSettings(std::int32_t verbose = 0)
{
    VLiveCoordServerSettings settings;
    settings.address = L"127.0.0.1";
    // Port 0 lets the system choose a free port, so tests can run side by side; clients learn it
    // from GetPort() after Start().
    settings.port = 0;
    settings.verbose = verbose;
    return settings;
}

class CoordServerTest : public VAprinfoDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Load(aprinfo, *database));
        // Km 12, metre 350 is the place the computed answers are checked against; it lies inside
        // the direction, so names and codes can be looked up for it.
        coord = aprinfo.GetAbsCoord(VWayCoord(12, 350.0f));
    }

    VAprinfo aprinfo;
    double coord = 0.0;
    VDebugLogCapture log;
};

} // namespace

TEST_F(CoordServerTest, ComputedShortAnswerHoldsThePlaceOfTheCoordinate)
{
    const CoordAnswer answer = VLiveCoordServer::BuildAnswer(4321, coord, 1718444400, -1, aprinfo);
    // The expected metre is taken from the coordinate converted back, not from the literal 350, so
    // the float in the record is compared with the same arithmetic.
    const VWayCoord way = aprinfo.GetRealCoord(coord);
    ASSERT_EQ(way.km, 12);
    VExpectedRecord expected(313);
    expected.Text(0, 9, std::string("CXANSWER"))
        .At<std::uint32_t>(8, 4321)
        .At<std::uint8_t>(12, 1)
        .At<double>(13, coord)
        .At<std::int32_t>(21, 12)
        .At<float>(25, way.m)
        .At<std::int32_t>(29, 90001)
        .Text(33, 8, std::string("1"))
        .Text(41, 80, aprinfo.dirName)
        .Text(121, 80, aprinfo.GetPntName(coord, 1, false))
        .At<std::int32_t>(201, WStringToInt(aprinfo.GetPchCode(coord)))
        .Text(205, 60, aprinfo.GetPchName(coord))
        .Text(269, 16, aprinfo.GetPchShortName(coord))
        .At<std::int64_t>(285, 1718444400)
        .At<std::int32_t>(293, -1)
        .Text(297, 16, std::string("90001"));
    // The whole record is compared, including bytes that belong to no field written above, such as
    // 265 to 268 between the name ending at 265 and the next text at 269.
    EXPECT_EQ(RecordBytesOf(answer), expected.bytes);
    // The fixture's texts are Cyrillic: they must arrive as CP1251, one byte a letter.
    EXPECT_FALSE(aprinfo.GetPchName(coord).empty());
    EXPECT_EQ(TextAt(expected.bytes, 205).size(), aprinfo.GetPchName(coord).size());
}

// The place comes from the database while the last four arguments are the server's own texts, at
// 445, 477, 581 and 613. The way code at 509 is derived from the road code at 337, so the two must
// come from the same coordinate.
TEST_F(CoordServerTest, ComputedLongAnswerHoldsThePlaceAndTheServersTexts)
{
    const CoordAnswerX answer = VLiveCoordServer::BuildAnswerX(4321, coord, 1718444400, 1, aprinfo, L"ВПС-042",
                                                               L"VK77", L"host36", L"fragment-1");
    const VWayCoord way = aprinfo.GetRealCoord(coord);
    const std::wstring roadCode = aprinfo.GetRoadCode(coord);
    VExpectedRecord expected(1024);
    expected.Text(0, 9, std::string("CXANSWRX"))
        .At<std::uint32_t>(8, 4321)
        .At<std::uint8_t>(12, 1)
        .At<double>(13, coord)
        .At<std::int32_t>(21, 12)
        .At<float>(25, way.m)
        .Text(29, 16, std::string("90001"))
        .Text(45, 80, aprinfo.dirName)
        .Text(125, 8, std::string("1"))
        .Text(133, 80, aprinfo.GetPntName(coord, 1, false))
        .Text(213, 16, aprinfo.GetPchShortName(coord))
        .Text(229, 60, aprinfo.GetPchName(coord))
        .At<std::int64_t>(293, 1718444400)
        .At<std::int32_t>(301, 1)
        .Text(337, 16, roadCode)
        .Text(353, 80, aprinfo.GetRoadName(coord))
        .Text(445, 32, L"ВПС-042")
        .Text(477, 32, std::string("VK77"))
        .Text(509, 32, aprinfo.GetVektonWayCode(roadCode))
        .Text(541, 32, GetVersionWithBuildNarrow())
        .At<std::int32_t>(573, aprinfo.GetPk(coord).pk)
        .At<std::int32_t>(577, aprinfo.dirType)
        .Text(581, 32, std::string("host36"))
        .Text(613, 32, std::string("fragment-1"));
    EXPECT_EQ(RecordBytesOf(answer), expected.bytes);
    // Pickets are 100 m long and counted from one, so metre 350 falls into the fourth.
    EXPECT_EQ(At<std::int32_t>(expected.bytes, 573), 4);
    EXPECT_EQ(static_cast<unsigned char>(RecordBytesOf(answer)[445]), 0xC2); // "В" in CP1251
}

TEST_F(CoordServerTest, OutsideTheDirectionTheAnswerSaysSo)
{
    // Five kilometres past metre 500 of km 15, to be well beyond the last kilometre of the
    // direction.
    const double outside = aprinfo.GetAbsCoord(VWayCoord(15, 500.0f)) + 5000.0;
    const VBytes bytes = RecordBytesOf(VLiveCoordServer::BuildAnswer(1, outside, 0, 0, aprinfo));
    // The notice takes the place of the name in the ordinary record, so a receiver still gets a
    // full answer of the usual size, with number 0 at 201.
    EXPECT_EQ(Cp1251ToWString(TextAt(bytes, 205)), L"Выход за пределы направления");
    EXPECT_EQ(Cp1251ToWString(TextAt(bytes, 269)), L"ПЧ-0");
    EXPECT_EQ(At<std::int32_t>(bytes, 201), 0);
}

// With both parts absent the two texts are joined by a bar, the pulse pair first. The request's
// DPP, 777, is echoed in either form so that the client can match the answer to its request.
TEST(CoordServerAnswerTest, NoDataAnswersNameWhatIsMissing)
{
    struct VCase
    {
        bool pair;
        bool loaded;
        const char* failure;
    };
    for (const VCase& each : {VCase{false, true, "NO DPP"}, VCase{true, false, "NO APRINFO"},
                              VCase{false, false, "NO DPP|NO APRINFO"}})
    {
        SCOPED_TRACE(each.failure);
        EXPECT_EQ(RecordBytesOf(VLiveCoordServer::BuildNoDataAnswer(777, each.pair, each.loaded)),
                  NoData(313, 777, each.failure).bytes);
        EXPECT_EQ(RecordBytesOf(VLiveCoordServer::BuildNoDataAnswerX(777, each.pair, each.loaded)),
                  NoData(1024, 777, each.failure).bytes);
    }
}

// The receivers take the code as the database holds it: decimal, never octal.
TEST(CoordServerAnswerTest, DirectionCodesAreReadInDecimal)
{
    // Read as octal, "012" would give 10 and "08" would stop at the zero. A code that does not
    // start with a digit gives 0 in the number field, while the text field at 297 still carries it
    // unchanged.
    const std::pair<std::wstring, std::int32_t> cases[] = {{L"012", 12}, {L"08", 8}, {L"90001", 90001}, {L"A12", 0}};
    for (const auto& [code, number] : cases)
    {
        VAprinfo aprinfo(1);
        aprinfo.SetWay(code, L"1");
        // One kilometre from 0 to 1000 m is enough for the coordinate 500 used below, with no
        // database involved.
        aprinfo.SetKmList({VAprinfoKmRecord(1, 0.0, 1000.0)});
        const VBytes bytes = RecordBytesOf(VLiveCoordServer::BuildAnswer(1, 500.0, 0, 0, aprinfo));
        EXPECT_EQ(At<std::int32_t>(bytes, 29), number) << WStringToUtf8(code);
        EXPECT_EQ(TextAt(bytes, 297), WStringToUtf8(code));
    }
}

// Add() tells whether the point was stored as the second one. After 1050 is stored, 1149 is 99 m
// away and ignored, while 1151 is 101 m away and replaces it. The first point, 1000 at pulse 5000,
// stays for good.
TEST(DppReferencePointsTest, TheSecondPointIsStoredOnceAndReplacedOnlyBeyond100m)
{
    VDppReferencePoints points;
    EXPECT_FALSE(points.Add(1000.0, 5000));
    EXPECT_FALSE(points.Add(1000.5, 5000));
    EXPECT_TRUE(points.Add(1050.0, 6000));
    EXPECT_FALSE(points.Add(1149.0, 7000));
    EXPECT_TRUE(points.Add(1151.0, 8000));
    const VDppPointPair pair = points.GetPair();
    EXPECT_EQ(pair.dpp1, 5000.0);
    EXPECT_EQ(pair.abs1, 1000.0);
    EXPECT_EQ(pair.dpp2, 8000.0);
    EXPECT_EQ(pair.abs2, 1151.0);
}

// Two points under 200 pulses apart are too close to give a scale, so the pair gets a made-up
// second point 2000 pulses and 96 m from the first. It lies ahead, 500 + 96 = 596, when the second
// point was ahead, and otherwise behind, 500 - 96 = 404, also with one point alone. At exactly 200
// pulses the stored point is used.
TEST(DppReferencePointsTest, CloseOrMissingSecondPointIsSynthetic)
{
    struct VCase
    {
        const char* name;
        std::vector<std::pair<double, std::uint32_t>> points;
        VDppPointPair pair;
    };
    const VCase cases[] = {
        {"one point", {{500.0, 100}}, {100, 500, 2100, 404}},
        {"forward, 199 pulses", {{500.0, 100}, {510.0, 299}}, {100, 500, 2100, 596}},
        {"backward, 10 pulses", {{500.0, 100}, {490.0, 110}}, {100, 500, 2100, 404}},
        {"200 pulses as stored", {{500.0, 100}, {510.0, 300}}, {100, 500, 300, 510}},
        {"the unsigned wrap", {{500.0, 4294967200u}, {510.0, 50}}, {4294967200.0, 500, 1904, 596}},
    };
    for (const VCase& each : cases)
    {
        SCOPED_TRACE(each.name);
        VDppReferencePoints points;
        for (const auto& [abs, dpp] : each.points)
            points.Add(abs, dpp);
        const VDppPointPair pair = points.GetPair();
        EXPECT_EQ(pair.dpp1, each.pair.dpp1);
        EXPECT_EQ(pair.abs1, each.pair.abs1);
        EXPECT_EQ(pair.dpp2, each.pair.dpp2);
        EXPECT_EQ(pair.abs2, each.pair.abs2);
    }
    VDppReferencePoints one;
    one.Add(500.0, 100);
    // 96 m over 2000 pulses.
    EXPECT_NEAR(one.GetPair().CoordinateAt(1100.0), 500.0 - 48.0, 1e-9);
    // A default pair counts as missing, whereas one stored point is already enough for a usable
    // pair.
    EXPECT_TRUE(VDppPointPair().IsMissing());
    EXPECT_FALSE(one.GetPair().IsMissing());
}

// DPP 0 without an offset asks for the latest place. Before a ride there is none, so the answer is
// zeros without even a signature, except that the long form still carries the VPS texts. A request
// with a real DPP gets the worded failure instead.
TEST_F(CoordServerTest, NowRequestsBeforeAnyRideGetZeroBytes)
{
    VLiveCoordServer server(LocalSettings());
    server.vpsTexts.Set({L"ВПС-1", L"VK1"});
    ASSERT_TRUE(server.Start());
    VCoordClient client(server.GetPort());
    EXPECT_EQ(client.Ask(CoordRequestI(0), 313), VBytes(313, 0));
    VExpectedRecord withVps(1024);
    withVps.Text(445, 32, L"ВПС-1").Text(477, 32, std::string("VK1"));
    EXPECT_EQ(client.Ask(CoordRequestJ(0, 0.0f), 1024), withVps.bytes);
    EXPECT_EQ(client.Ask(CoordRequestI(1000), 313), NoData(313, 1000, "NO DPP|NO APRINFO").bytes);
}

TEST_F(CoordServerTest, RequestsDuringARideGetTheLatestOrAComputedAnswer)
{
    VLiveCoordServer server(LocalSettings());
    server.vpsTexts.Set({L"V-9", L"VK9"});
    ASSERT_TRUE(server.Start());
    const double abs1 = aprinfo.GetAbsCoord(VWayCoord(11, 0.0f));
    server.aprinfo.Set(aprinfo);
    // 20000 pulses cover 1000 m, or 0.05 m per pulse: pulse 20000 lies 500 m from the start of the
    // line and 15000 lies 250 m from it. The expected coordinates below rest on this.
    server.referencePair.Set({10000, abs1, 30000, abs1 + 1000.0});
    server.rideTime.Set(1718444400);
    server.rideDirection.Set(1);
    VHostInfo ids;
    ids.secondText = L"guid";
    ids.thirdText = L"frag";
    server.rideIds.Set(ids);
    // The place of the ride thread's latest frame, here of its own texts; the VPS fields and the
    // version of the long answer are the server's to fill, whatever the place was taken with.
    VCoordAnswerValues latest;
    // Also the pulse count used for a request with DPP 0 and an offset.
    latest.dpp = 20000;
    latest.status = 1;
    latest.dirName = "latest";
    latest.vps = "ride thread";
    latest.version = "ride thread";
    std::shared_ptr<const VCoordAnswerTexts> texts;
    server.latestPlace.Set(VCoordAnswerPlace::Take(latest, texts));

    VCoordClient client(server.GetPort());
    VExpectedRecord latestX(1024);
    // The VPS texts and version must be the server's values, not the "ride thread" texts stored
    // with the place.
    latestX.Text(0, 9, std::string("CXANSWRX")).At<std::uint32_t>(8, 20000).At<std::uint8_t>(12, 1)
        .Text(45, 80, std::string("latest")).Text(445, 32, std::string("V-9")).Text(477, 32, std::string("VK9"))
        .Text(541, 32, GetVersionWithBuildNarrow());
    EXPECT_EQ(client.Ask(CoordRequestJ(0, 0.0f), 1024), latestX.bytes);
    VExpectedRecord latestShort(313);
    latestShort.Text(0, 9, std::string("CXANSWER")).At<std::uint32_t>(8, 20000).At<std::uint8_t>(12, 1)
        .Text(41, 80, std::string("latest"));
    // A short request for the latest place returns the same stored values, cut down to the short
    // layout.
    EXPECT_EQ(client.Ask(CoordRequestI(0), 313), latestShort.bytes);

    // DPP 0 with an offset: the latest DPP (the middle of the line) plus 10 m, the DPP field 0.
    const double expectedCoord = abs1 + 500.0 + 10.0;
    EXPECT_EQ(client.Ask(CoordRequestJ(0, 10.0f), 1024),
              RecordBytesOf(VLiveCoordServer::BuildAnswerX(0, expectedCoord, 1718444400, 1, aprinfo, L"V-9", L"VK9",
                                                    ids.adapterId, L"frag")));
    const auto computed = client.Ask(CoordRequestJ(0, 10.0f), 1024);
    ASSERT_TRUE(computed);
    EXPECT_EQ(At<std::uint32_t>(*computed, 8), 0u);
    EXPECT_EQ(At<double>(*computed, 13), expectedCoord);
    EXPECT_EQ(TextAt(*computed, 613), "frag");

    // A NaN offset is no "now".
    const auto nan = client.Ask(CoordRequestJ(0, std::numeric_limits<float>::quiet_NaN()), 1024);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(At<double>(*nan, 13)));

    // The switch chooses the form; bytes 20 to 63 change nothing.
    const auto shortForm = client.Ask(CoordRequest2(15000, 0.0f, 0), 313);
    ASSERT_TRUE(shortForm);
    EXPECT_EQ(*shortForm, RecordBytesOf(VLiveCoordServer::BuildAnswer(15000, abs1 + 250.0, 1718444400, 1, aprinfo)));
    // A negative switch selects the short form just as 0 does, and 7 selects the long form just as
    // 1 does; the last argument fills the bytes that must not matter.
    EXPECT_EQ(client.Ask(CoordRequest2(15000, 0.0f, -3, 0xff), 313), shortForm);
    const auto longForm = client.Ask(CoordRequest2(15000, 0.0f, 1), 1024);
    ASSERT_TRUE(longForm);
    EXPECT_EQ(TextAt(*longForm, 0).substr(0, 8), "CXANSWRX");
    EXPECT_EQ(client.Ask(CoordRequest2(15000, 0.0f, 7, 0x5a), 1024), longForm);

    // The end of the ride.
    server.Reset();
    EXPECT_EQ(client.Ask(CoordRequestI(1000), 313), NoData(313, 1000, "NO DPP|NO APRINFO").bytes);
    EXPECT_EQ(client.Ask(CoordRequestJ(0, 0.0f), 1024), VBytes(1024, 0));
    // An answer counts once its write completed, which can follow the client's read.
    EXPECT_TRUE(WaitUntil([&] { return server.GetAnsweredCount() == 11; }, std::chrono::seconds(5)));
}

TEST_F(CoordServerTest, MissingPartsGiveTheirFailureText)
{
    VLiveCoordServer server(LocalSettings());
    ASSERT_TRUE(server.Start());
    VCoordClient client(server.GetPort());
    // Set after the client connected: the parts are looked up for each request, not when the
    // connection is made.
    server.referencePair.Set({100, 1000, 2100, 1096});
    EXPECT_EQ(client.Ask(CoordRequestI(1000), 313), NoData(313, 1000, "NO APRINFO").bytes);
    // An empty pair counts as missing, so this withdraws the pulse pair, and the failure text
    // moves to the other part.
    server.referencePair.Set({});
    server.aprinfo.Set(aprinfo);
    EXPECT_EQ(client.Ask(CoordRequest2(1000, 1.0f, 1), 1024), NoData(1024, 1000, "NO DPP").bytes);
}

// Ten requests go out before any answer is read, so several may reach the server in one piece and
// have to be cut apart by their length. The numbers 101 to 105 and 201 to 205 would expose an
// answer that was swapped, lost or sent to the other client.
TEST(CoordServerLinkTest, ClientsGetTheirOwnAnswersInOrder)
{
    VLiveCoordServer server(LocalSettings());
    ASSERT_TRUE(server.Start());
    VCoordClient first(server.GetPort());
    VCoordClient second(server.GetPort());
    // Several requests written at once on each connection, interleaved between the two.
    VBytes firstRequests, secondRequests;
    for (std::uint32_t k = 1; k <= 5; ++k)
    {
        const VBytes a = CoordRequestI(100 + k), b = CoordRequest2(200 + k, 0.0f, 1);
        firstRequests.insert(firstRequests.end(), a.begin(), a.end());
        secondRequests.insert(secondRequests.end(), b.begin(), b.end());
    }
    ASSERT_TRUE(first.Send(firstRequests));
    ASSERT_TRUE(second.Send(secondRequests));
    for (std::uint32_t k = 1; k <= 5; ++k)
    {
        EXPECT_EQ(first.Receive(313), NoData(313, 100 + k, "NO DPP|NO APRINFO").bytes);
        EXPECT_EQ(second.Receive(1024), NoData(1024, 200 + k, "NO DPP|NO APRINFO").bytes);
    }
}

TEST(CoordServerLinkTest, AWrongSignatureDropsThatClientOnly)
{
    VDebugLogCapture log;
    VLiveCoordServer server(LocalSettings());
    ASSERT_TRUE(server.Start());
    VCoordClient good(server.GetPort());
    VCoordClient bad(server.GetPort());
    // The last letter matches none of the signatures used here, which end in I, J or 2. With no
    // known kind the length of the request is unknown too, so the stream cannot be resumed and the
    // connection is closed.
    ASSERT_TRUE(bad.Send({'C', 'X', 'Q', 'U', 'E', 'S', 'T', 'X', 0, 0, 0, 0}));
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_EQ(good.Ask(CoordRequestI(5), 313), NoData(313, 5, "NO DPP|NO APRINFO").bytes);
    // The text after the colon is the message of a success code, as the read itself went well; it
    // is fetched at run time because its wording depends on the platform.
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Некорректная сигнатура: " + Utf8ToWString(boost::system::error_code().message())));
}

TEST(CoordServerLinkTest, AClientClosingInsideARequestIsDroppedWithoutAnAnswer)
{
    VDebugLogCapture log;
    VLiveCoordServer server(LocalSettings());
    ASSERT_TRUE(server.Start());
    {
        VCoordClient client(server.GetPort());
        // A complete signature with the rest of the request missing, so the failure is expected in
        // reading the body and not the signature.
        ASSERT_TRUE(client.Send({'C', 'X', 'Q', 'U', 'E', 'S', 'T', 'I'}));
        client.Close();
    }
    // The server notices the close on its own thread, so the line may come a moment later.
    ASSERT_TRUE(WaitUntil([&] {
        return log.Has(LOG_LEVEL_DEBUG, L"Сообщение Сервера Координат: Ошибка чтения запроса: соединение закрыто");
    }, std::chrono::seconds(5)));
    EXPECT_EQ(server.GetAnsweredCount(), 0u);
}

// The two per-request lines appear at level 2 and are absent at level 0, while the line stating
// the level itself is logged in both runs.
TEST(CoordServerLinkTest, VerboseLevelsDecideThePerRequestLines)
{
    for (const std::int32_t verbose : {0, 2})
    {
        SCOPED_TRACE(verbose);
        VDebugLogCapture log;
        {
            VLiveCoordServer server(LocalSettings(verbose));
            ASSERT_TRUE(server.Start());
            VCoordClient client(server.GetPort());
            ASSERT_TRUE(client.Ask(CoordRequestI(1000), 313));
        }
        // Counted after the inner block has destroyed client and server, so a line written late is
        // not missed.
        std::size_t incoming = 0, answered = 0;
        for (const std::wstring& line : log.Lines())
        {
            // Compared by its beginning, as the rest of the line is not fixed by the test.
            incoming += line.starts_with(L"Сообщение Сервера Координат: входящий запрос: DPP=1000; IP=127.0.0.1; ");
            // With no ride data there is no coordinate to report, hence the zeros.
            answered += line == L"Сообщение Сервера Координат: DPP=1000; координата 0km0.00m (0.00)";
        }
        EXPECT_EQ(incoming, verbose == 0 ? 0u : 1u);
        EXPECT_EQ(answered, verbose == 0 ? 0u : 1u);
        EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Сообщение Сервера Координат: COORDSRV_VERBOSE=" + std::to_wstring(verbose)));
    }
}

TEST(CoordServerLinkTest, StoppingClosesTheClientsAndLogsTheTotals)
{
    VDebugLogCapture log;
    VLiveCoordServer server(LocalSettings());
    ASSERT_TRUE(server.Start());
    VCoordClient first(server.GetPort(), "127.0.0.2");
    VCoordClient second(server.GetPort());
    VCoordClient third(server.GetPort(), "127.0.1.1");
    VCoordClient again(server.GetPort(), "127.0.0.2");
    ASSERT_TRUE(first.Ask(CoordRequestI(1), 313));
    ASSERT_TRUE(first.Ask(CoordRequestI(2), 313));
    ASSERT_TRUE(second.Ask(CoordRequestJ(3, 0.0f), 1024));
    ASSERT_TRUE(third.Ask(CoordRequestI(4), 313));
    ASSERT_TRUE(again.Ask(CoordRequestI(5), 313));
    // Answers are counted after their write completed, so stopping at once could log fewer than
    // five.
    ASSERT_TRUE(WaitUntil([&] { return server.GetAnsweredCount() == 5; }, std::chrono::seconds(5)));
    server.Stop();
    EXPECT_TRUE(first.WaitClosed());
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_TRUE(third.WaitClosed());
    EXPECT_TRUE(again.WaitClosed());
    std::vector<std::wstring> totals;
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_INFO))
        if (line.starts_with(L"Сервер Координат: "))
            totals.push_back(line);
    // Ascending by the address with its first octet in the low byte: the last octet weighs most.
    const std::vector<std::wstring> expected = {L"Сервер Координат: обработано 5 запросов от 3 клиентов",
                                                L"Сервер Координат: IP клиента: 127.0.0.1",
                                                L"Сервер Координат: IP клиента: 127.0.1.1",
                                                L"Сервер Координат: IP клиента: 127.0.0.2"};
    EXPECT_EQ(totals, expected);
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Сервер координат завершил цикл"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Успешно остановлен Сервер Координат 0x0000000000000000"));
    // The server starts again after a stop.
    ASSERT_TRUE(server.Start());
    VCoordClient later(server.GetPort());
    EXPECT_TRUE(later.Ask(CoordRequestI(4), 313));
}

// The failure is reported through the return value and the log, with no exception reaching the
// caller. Stop() may follow a failed start and then claims no successful stop.
TEST(CoordServerLinkTest, ATakenPortFailsTheStartAndTheProgramGoesOn)
{
    VDebugLogCapture log;
    boost::asio::io_context io;
    // Holds a port chosen by the system for the whole test, so the server's attempt to listen
    // there must fail.
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::address_v4::loopback(), 0});
    VLiveCoordServerSettings settings = LocalSettings();
    settings.port = taken.local_endpoint().port();
    VLiveCoordServer server(settings);
    EXPECT_FALSE(server.Start());
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Ошибка при запуске сервера координат"));
    server.Stop();
    EXPECT_FALSE(log.Has(LOG_LEVEL_INFO, L"Успешно остановлен Сервер Координат 0x0000000000000000"));
    VLiveCoordServerSettings other = LocalSettings();
    // A text that is no address must fail the start in the same way as a taken port.
    other.address = L"no address";
    VLiveCoordServer unbound(other);
    EXPECT_FALSE(unbound.Start());
}

TEST(CoordServerLinkTest, AConnectionBeyondTheLimitIsRefused)
{
    VDebugLogCapture log;
    VLiveCoordServerSettings settings = LocalSettings();
    settings.maxConnections = 2;
    VLiveCoordServer server(settings);
    ASSERT_TRUE(server.Start());
    VCoordClient first(server.GetPort());
    VCoordClient second(server.GetPort());
    // An answered request proves that the server has accepted both connections, so the next one is
    // certain to be the third.
    ASSERT_TRUE(first.Ask(CoordRequestI(1), 313));
    ASSERT_TRUE(second.Ask(CoordRequestI(2), 313));
    {
        VCoordClient third(server.GetPort());
        EXPECT_TRUE(third.WaitClosed());
    }
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Сообщение Сервера Координат: входящее соединение 127.0.0.1 отклонено: "
                                         L"обслуживается предельное число соединений (2)"));
    // A place freed is taken again.
    first.Close();
    // The place is free once the server has seen the close, not when the client closes; connecting
    // earlier could be refused.
    ASSERT_TRUE(WaitUntil([&] {
        return log.Has(LOG_LEVEL_DEBUG, L"Сообщение Сервера Координат: Ошибка чтения сигнатуры: соединение закрыто");
    }, std::chrono::seconds(5)));
    VCoordClient fourth(server.GetPort());
    EXPECT_TRUE(fourth.Ask(CoordRequestI(4), 313));
    EXPECT_TRUE(second.Ask(CoordRequestI(5), 313));
}

TEST(CoordServerLinkTest, ABegunRequestMustBeWholeInItsTime)
{
    VDebugLogCapture log;
    VLiveCoordServerSettings settings = LocalSettings();
    // Short enough to keep the test quick; the wait further down must stay longer than this.
    settings.requestTime = std::chrono::milliseconds(300);
    VLiveCoordServer server(settings);
    ASSERT_TRUE(server.Start());
    VCoordClient idle(server.GetPort());
    VCoordClient slow(server.GetPort());
    // Three bytes begin a request and start its time; the idle client has sent none.
    ASSERT_TRUE(slow.Send({'C', 'X', 'Q'}));
    EXPECT_TRUE(slow.WaitClosed());
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Сообщение Сервера Координат: запрос от 127.0.0.1 не получен целиком за "
                                         L"300 мс, соединение закрыто"));
    // A connection silent between requests is no begun request: it stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(idle.Ask(CoordRequestI(1), 313));
}

TEST(CoordServerLinkTest, ARequestSentInPiecesWithinItsTimeIsAnswered)
{
    // The default time of a begun request, far above the pause between the pieces, so a busy
    // machine's delays do not count.
    VLiveCoordServer server(LocalSettings());
    ASSERT_TRUE(server.Start());
    VCoordClient client(server.GetPort());
    const VBytes request = CoordRequestJ(9, 0.5f);
    // Five bytes end inside the eight-letter signature, so the server has to keep a partial
    // signature until the rest arrives.
    ASSERT_TRUE(client.Send(VBytes(request.begin(), request.begin() + 5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(client.Send(VBytes(request.begin() + 5, request.end())));
    EXPECT_EQ(client.Receive(1024), NoData(1024, 9, "NO DPP|NO APRINFO").bytes);
}

// The server is never started: the answerer takes its data from the object alone, so the choice of
// answer can be tested without a connection. A switch of 1 has to give the long form, and without
// ride data that form carries the failure text.
TEST(CoordServerLinkTest, TheAnswererServesWithoutSockets)
{
    VLiveCoordServer server(LocalSettings());
    VLiveCoordServer::VAnswerer answerer(server);
    VCoordRequest request;
    request.kind = VCoordRequestKind::SWITCHED;
    request.dpp = 12;
    request.answerSwitch = 1;
    const VCoordAnswerRecord answer = answerer.Answer(request, L"127.0.0.1");
    // Fatal, because std::get would throw if the variant held the short form.
    ASSERT_TRUE(std::holds_alternative<CoordAnswerX>(answer));
    EXPECT_EQ(RecordBytesOf(std::get<CoordAnswerX>(answer)), NoData(1024, 12, "NO DPP|NO APRINFO").bytes);
}
