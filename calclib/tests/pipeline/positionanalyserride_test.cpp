// The position analyser on a ride's bound frames: the directions of a frame, the route-change
// test, and the coordinate packet, whose expected bytes each test writes field by field.

#include "calclib/pipeline/positionanalyser.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/expectedrecord.h"
#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// CP1251 texts of the fixture way.
const std::string ALPHA_BETA = "\xC0\xEB\xFC\xF4\xE0 - \xC1\xE5\xF2\xE0";
const std::string BETA_ALPHA = "\xC1\xE5\xF2\xE0 - \xC0\xEB\xFC\xF4\xE0";
const std::string STATION_ALPHA = "\xD1\xF2. \xC0\xEB\xFC\xF4\xE0";

// A stage of the fixture way (between Альфа and Бета), km 11 of which starts at 11001.
constexpr double STAGE = 12000.7;

class RideAnalyserTest : public VAprinfoDbTest
{
protected:
    // The fixture way, read once from a copy of the test database.
    void SetUp() override
    {
        static VAprinfoTestDatabaseCopy copy;
        if (!way)
        {
            way = std::make_unique<VAprinfo>();
            ASSERT_TRUE(Load(*way, *copy.Connect()));
        }
    }
    static const VAprinfo& Way() { return *way; }

    // A bound frame at the measuring computer's coordinate `computerCoord` and the binder's
    // coordinate `coord`, not corrected. The distance travelled stays 0.
    static VLiveParameter Bound(double computerCoord, double coord)
    {
        VLiveParameter frame;
        frame.filled = 1;
        frame.absCoord = computerCoord;
        frame.measuredCoord = coord;
        frame.coord = coord;
        frame.wayCoord = Way().GetRealCoord(coord);
        return frame;
    }

    // One frame through the ride thread's steps before the packet and the answers.
    void Step(const VLiveParameter& frame, const VAprinfo& aprinfo = Way())
    {
        analyser->SetFrame(frame);
        analyser->SetRideIdentifiers(identifiers);
        analyser->UpdateDirections();
        analyser->UpdateLocation(aprinfo);
    }
    // A new ride: no frame before.
    void Restart() { analyser = std::make_unique<VPositionAnalyser>(); }

    static std::unique_ptr<VAprinfo> way;
    VHostInfo identifiers;
    std::unique_ptr<VPositionAnalyser> analyser = std::make_unique<VPositionAnalyser>();
};

std::unique_ptr<VAprinfo> RideAnalyserTest::way;

TEST_F(RideAnalyserTest, PacketHoldsTheBoundFrameAndItsPlaceAtTheirOffsets)
{
    Step(Bound(500, STAGE + 10));
    VLiveParameter frame = Bound(490, STAGE);
    frame.coord = STAGE + 0.5;
    frame.wayCoord = VWayCoord(11, 999.7f);
    frame.coordCorrected = 1;
    frame.kurs.ReplaceValue(1.25f);
    frame.speed = -42.5f;
    frame.width.ReplaceValue(1521.5f);
    frame.level.ReplaceValue(3.5f);
    frame.kren.ReplaceValue(0.25f);
    frame.tangage.ReplaceValue(-0.5f);
    frame.dpp = 123456;
    Step(frame);

    const ExchangePacket packet = analyser->BuildExchangePacket(1718450000);
    VExpectedRecord expected(157);
    expected.Text(0, "ExChAnGe")
        .At(8, std::int32_t(11))
        .At(12, std::int32_t(999))
        .At(16, std::int32_t(90001))
        .Text(20, "1")
        // Both coordinates fell: the car runs down the way, and the stage is named so.
        .Text(28, BETA_ALPHA)
        .At(108, STAGE + 0.5)
        .At(116, 999.7f)
        .At(120, 1.25f)
        .At(124, -42.5f)
        .At(128, 1521.5f)
        .At(132, 3.5f)
        .At(136, 0.25f)
        .At(140, -0.5f)
        .At(144, std::uint32_t(123456))
        .At(148, std::uint8_t(1))
        .At(149, std::int64_t(1718450000));
    EXPECT_EQ(expected.Differences(packet.bytes), std::vector<std::size_t>());
    EXPECT_EQ(packet.GetSendSize(false), 149u);
    EXPECT_EQ(packet.GetSendSize(true), 157u);
}

TEST_F(RideAnalyserTest, PacketCarriesTheWholeMetresTowardZero)
{
    struct VCase
    {
        float metres;
        std::int32_t whole;
    };
    const VCase cases[] = {{999.7f, 999}, {0.4f, 0}, {-3.7f, -3}, {std::numeric_limits<float>::quiet_NaN(), 0},
                           {3e9f, 0}};
    for (const VCase& c : cases)
    {
        VLiveParameter frame = Bound(10, STAGE);
        frame.wayCoord = VWayCoord(11, c.metres);
        Step(frame);
        const ExchangePacket packet = analyser->BuildExchangePacket(0);
        VExpectedRecord expected(4);
        expected.At(0, c.whole);
        EXPECT_EQ(expected.Differences(packet.bytes, 12),
                  std::vector<std::size_t>())
            << c.metres;
    }
}

TEST_F(RideAnalyserTest, PacketTextsAreCp1251CutToTheirFieldLessOneByte)
{
    // Ten characters, of which one CP1251 lacks: seven bytes and a NUL.
    VAprinfo way = Way();
    way.SetWay(L"012", L"Путь-1中abc");
    Step(Bound(10, 11500), way);
    ExchangePacket packet = analyser->BuildExchangePacket(0);
    VExpectedRecord text(8 + 80);
    text.Text(0, "\xCF\xF3\xF2\xFC-1?").Text(8, STATION_ALPHA);
    EXPECT_EQ(text.Differences(packet.bytes, 20),
              std::vector<std::size_t>());

    // A station name beyond its field.
    ExchangePacket::VFields fields;
    const std::string longName(100, 'N');
    fields.pointName = longName;
    packet = ExchangePacket::Make(fields);
    VExpectedRecord cut(80);
    cut.Text(0, std::string(79, 'N'));
    EXPECT_EQ(cut.Differences(packet.bytes, 28),
              std::vector<std::size_t>());
}

TEST_F(RideAnalyserTest, DirectionCodeIsReadAsADecimalNumber)
{
    struct VCase
    {
        const wchar_t* code;
        std::int32_t number;
    };
    const VCase cases[] = {{L"012", 12}, {L"08", 8}, {L"90001", 90001}, {L"Н12", 0}, {L"", 0}};
    for (const VCase& c : cases)
    {
        // Each way a new ride, as the analyser knows a-priori information by its address.
        Restart();
        VAprinfo way = Way();
        way.SetWay(c.code, L"1");
        Step(Bound(10, STAGE), way);
        const ExchangePacket packet = analyser->BuildExchangePacket(0);
        VExpectedRecord expected(4);
        expected.At(0, c.number);
        EXPECT_EQ(expected.Differences(packet.bytes, 16),
                  std::vector<std::size_t>())
            << WStringToUtf8(c.code);
    }
}

TEST_F(RideAnalyserTest, FrameIsTurnedOverWhenItsTwoDirectionsDiffer)
{
    struct VCase
    {
        const char* name;
        double computerCoord;
        double coord;
        std::int32_t pathDirection;
        std::int32_t moveDirection;
        bool turned;
        std::string stage;
    };
    // The frame before lies at the measuring computer's coordinate 500 and coordinate 12500. The
    // distance travelled runs against the measuring computer's coordinate, so that a direction
    // taken from it shows.
    const VCase cases[] = {
        {"computer's smaller, coordinate greater", 499, 12501, -1, 1, true, ALPHA_BETA},
        {"both smaller", 499, 12499, -1, -1, false, BETA_ALPHA},
        {"both greater", 501, 12501, 1, 1, false, ALPHA_BETA},
        {"computer's greater, coordinate smaller", 501, 12499, 1, -1, true, BETA_ALPHA},
        {"both equal", 500, 12500, 1, 1, false, ALPHA_BETA},
    };
    for (const VCase& c : cases)
    {
        Restart();
        VLiveParameter before = Bound(500, 12500);
        before.path = 500;
        Step(before);
        VLiveParameter frame = Bound(c.computerCoord, c.coord);
        frame.path = 1000 - c.computerCoord;
        frame.level.ReplaceValue(3.5f);
        frame.pitLeft.ReplaceValue(1);
        frame.pitRight.ReplaceValue(2);
        Step(frame);
        const VLiveParameter& bound = analyser->GetCurrentBoundFrame();
        EXPECT_EQ(bound.pathDirection, c.pathDirection) << c.name;
        EXPECT_EQ(bound.moveDirection, c.moveDirection) << c.name;
        EXPECT_EQ(bound.level.GetValue(), c.turned ? -3.5f : 3.5f) << c.name;
        EXPECT_EQ(bound.pitLeft.GetValue(), c.turned ? 2 : 1) << c.name;
        EXPECT_EQ(analyser->GetCurrentFrame().moveDirection, c.moveDirection) << c.name;
        const ExchangePacket packet = analyser->BuildExchangePacket(0);
        VExpectedRecord expected(4);
        expected.At(0, bound.level.GetValue());
        EXPECT_EQ(expected.Differences(packet.bytes, 132),
                  std::vector<std::size_t>())
            << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.bytes.data() + 28)), c.stage) << c.name;
    }
}

TEST_F(RideAnalyserTest, SpeedSignIsThatOfANumberAndZeroOtherwise)
{
    struct VCase
    {
        float speed;
        std::int32_t sign;
    };
    const VCase cases[] = {{5, 1}, {-5, -1}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const VCase& c : cases)
    {
        VLiveParameter frame = Bound(10, STAGE);
        frame.speed = c.speed;
        Step(frame);
        EXPECT_EQ(analyser->GetCurrentBoundFrame().speedSign, c.sign) << c.speed;
    }
}

// The ride thread pops each frame into the analyser's next bound frame and sets it from there;
// a test or a caller may set a frame of its own. Either way the frame before stays the previous
// one, and filling the next frame changes neither the current nor the previous one.
TEST_F(RideAnalyserTest, FramesSetFromTheNextFrameOrByCopyKeepTheirOrder)
{
    const bool fromNext[] = {false, true, true, false, true, false, false, true, true, true};
    for (std::size_t i = 0; i < std::size(fromNext); ++i)
    {
        const double computerCoord = 10 + double(i);
        VLiveParameter own;
        VLiveParameter& frame = fromNext[i] ? analyser->GetNextBoundFrame() : own;
        frame = Bound(computerCoord, STAGE + double(i));
        if (i > 0)
        {
            EXPECT_EQ(analyser->GetCurrentBoundFrame().absCoord, computerCoord - 1) << i;
            if (i > 1)
                EXPECT_EQ(analyser->GetPreviousBoundFrame().absCoord, computerCoord - 2) << i;
        }
        Step(frame);
        EXPECT_EQ(analyser->GetCurrentBoundFrame().absCoord, computerCoord) << i;
        EXPECT_EQ(analyser->GetCurrentBoundFrame().coord, STAGE + double(i)) << i;
        if (i > 0)
            EXPECT_EQ(analyser->GetPreviousBoundFrame().absCoord, computerCoord - 1) << i;
        // The directions are those against the frame before.
        EXPECT_EQ(analyser->GetCurrentBoundFrame().moveDirection, 1) << i;
    }
}

TEST_F(RideAnalyserTest, RouteChangeIsAheadWhereTheMarkChangesWithinOneSection)
{
    struct VCase
    {
        const char* name;
        std::uint8_t validBefore, valid;
        std::int32_t sectionBefore, section;
        std::int32_t markBefore, mark;
        bool ahead;
    };
    const VCase cases[] = {
        {"mark changes in the section", 1, 1, 2, 2, 0, 1, true},
        {"mark stays", 1, 1, 2, 2, 1, 1, false},
        {"another section", 1, 1, 2, 3, 0, 1, false},
        {"frame before not valid", 0, 1, 2, 2, 0, 1, false},
        {"frame not valid", 1, 0, 2, 2, 0, 1, false},
    };
    for (const VCase& c : cases)
    {
        Restart();
        VLiveParameter before = Bound(10, STAGE);
        before.filled = c.validBefore;
        before.routeSection = c.sectionBefore;
        before.routeChangeMark = c.markBefore;
        VLiveParameter frame = Bound(11, STAGE + 1);
        frame.filled = c.valid;
        frame.routeSection = c.section;
        frame.routeChangeMark = c.mark;
        analyser->SetFrame(before);
        analyser->SetFrame(frame);
        EXPECT_EQ(analyser->IsRouteChangeAhead(), c.ahead) << c.name;
    }
    // Before a second frame there is nothing to compare.
    Restart();
    EXPECT_FALSE(analyser->IsRouteChangeAhead());
}

TEST_F(RideAnalyserTest, LocationGivesTheRouteChangeValueOfTheWay)
{
    VAprinfo way = Way();
    VAprinfoIndexRecord change;
    change.base = 12000;
    change.end = 12100;
    change.value = 1;
    way.chrouteList.Clear();
    way.chrouteList.Add(change);
    Step(Bound(10, 11990), way);
    EXPECT_EQ(analyser->GetCurrentBoundFrame().routeChangeMark, 0);
    Step(Bound(20, 12010), way);
    EXPECT_EQ(analyser->GetCurrentBoundFrame().routeChangeMark, 1);
}

// The location record names the registration and the fragment of the ride, as the main frame
// shows them; its machine stays the one the analyser described.
TEST_F(RideAnalyserTest, LocationCarriesTheRideIdentifiers)
{
    const std::wstring machine = analyser->GetCurrentLocation().host.adapterId;
    identifiers.adapterId = L"другая";
    identifiers.secondText = L"{0F3C-77}";
    identifiers.thirdText = L"k2x";
    Step(Bound(10, STAGE));
    EXPECT_EQ(analyser->GetCurrentLocation().host.ToGuidFragString(), L"GUID: {0F3C-77} / FRAG: k2x");
    EXPECT_EQ(analyser->GetCurrentLocation().host.adapterId, machine);

    identifiers.thirdText = L"k2y";
    Step(Bound(20, STAGE + 10));
    EXPECT_EQ(analyser->GetCurrentLocation().host.ToGuidFragString(), L"GUID: {0F3C-77} / FRAG: k2y");
}

TEST(SleeperTypeTextTest, CodesGiveTheirTexts)
{
    const std::vector<std::pair<std::int32_t, std::wstring>> cases = {
        {0, L"ж/б"}, {1, L"ж/б до 96 г."}, {2, L"дерево"}, {7, L"не указано"}, {-1, L"не указано"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(SleeperTypeText(code), text) << code;
}

TEST_F(RideAnalyserTest, DistanceCodeIsTheCodeOfTheDistanceRecord)
{
    EXPECT_EQ(Way().GetPchCode(12500), L"7");
    EXPECT_EQ(Way().GetPchCode(14500), L"8");
    EXPECT_EQ(Way().GetPchCode(5000), L"");
}

// The frame of the answer tests: running down the way on the stage between Альфа and Бета, in
// the distance "Дистанция пути-7" (its code "7"), with satellite values.
class RideAnswerTest : public RideAnalyserTest
{
protected:
    void SetUp() override
    {
        RideAnalyserTest::SetUp();
        identifiers.adapterId = L"host1";
        identifiers.secondText = L"рег-1";
        identifiers.thirdText = L"frag-2";
        Step(Bound(500, STAGE + 10));
        VLiveParameter frame = Bound(490, STAGE);
        frame.coord = STAGE + 0.5;
        frame.wayCoord = VWayCoord(11, 999.5f);
        frame.dpp = 777;
        frame.gpsLatitude.ReplaceValue(55.75);
        frame.gpsLongitude.ReplaceValue(37.5);
        frame.gpsAltitude.ReplaceValue(150.25);
        frame.gpsTime.ReplaceValue(43200.5);
        frame.speed = -60;
        Step(frame);
    }

    // What both forms carry of the frame.
    static void Position(VExpectedRecord& expected)
    {
        expected.At(8, std::uint32_t(777)).At(12, std::uint8_t(1)).At(13, STAGE + 0.5).At(21, std::int32_t(11)).At(25, 999.5f);
    }
};

const std::string DIR_NAME = "\xD2\xE5\xF1\xF2\xEE\xE2\xEE\xE5 \xED\xE0\xEF\xF0\xE0\xE2\xEB\xE5\xED\xE8\xE5";
// "Дистанция пути-7" cut to its 15 bytes.
const std::string PCH_7 = "\xC4\xE8\xF1\xF2\xE0\xED\xF6\xE8\xFF \xEF\xF3\xF2\xE8-";
const std::string PCH_NAME = "\xCF\xE5\xF0\xE2\xE0\xFF";
const std::string ROAD_NAME = "\xD2\xE5\xF1\xF2\xEE\xE2\xE0\xFF \xE6\xE5\xEB\xE5\xE7\xED\xE0\xFF \xE4\xEE\xF0\xEE\xE3\xE0";

TEST_F(RideAnswerTest, ShortAnswerDescribesTheFrame)
{
    const CoordAnswer answer = analyser->BuildAnswer(1718450000, -1, -60);
    VExpectedRecord expected(313);
    expected.Text(0, "CXANSWER");
    Position(expected);
    expected.At(29, std::int32_t(90001))
        .Text(33, "1")
        .Text(41, DIR_NAME)
        // The stage by the frame's direction: the server's answer names it "Альфа - Бета".
        .Text(121, BETA_ALPHA)
        // The number read from the short designation, not the distance's code 7 the server's
        // answer carries.
        .At(201, std::int32_t(0))
        .Text(205, PCH_NAME)
        .At(265, -60.0f)
        .Text(269, PCH_7)
        .At(285, std::int64_t(1718450000))
        .At(293, std::int32_t(-1))
        .Text(297, "90001");
    EXPECT_EQ(expected.Differences(answer.bytes), std::vector<std::size_t>());
}

TEST_F(RideAnswerTest, LongAnswerDescribesTheFrameAndTheRide)
{
    const CoordAnswerX answer =
        analyser->BuildAnswerX(1718450000, -1, -60, L"ВПС-12", L"V12", 31, 4096, Way());
    VExpectedRecord expected(1024);
    expected.Text(0, "CXANSWRX");
    Position(expected);
    expected.Text(29, "90001")
        .Text(45, DIR_NAME)
        .Text(125, "1")
        .Text(133, BETA_ALPHA)
        .Text(213, PCH_7)
        .Text(229, PCH_NAME)
        .At(289, -60.0f)
        .At(293, std::int64_t(1718450000))
        .At(301, std::int32_t(-1))
        .At(305, 55.75)
        .At(313, 37.5)
        .At(321, 150.25)
        .At(329, 43200.5)
        .Text(337, "17")
        .Text(353, ROAD_NAME)
        .Text(445, "\xC2\xCF\xD1-12")
        .Text(477, "V12")
        .Text(509, "V-777")
        .Text(541, GetVersionWithBuildNarrow())
        // The bound coordinate, 12001.2, lies in the first picket of km 12.
        .At(573, std::int32_t(1))
        .At(577, std::int32_t(0))
        .Text(581, "host1")
        // The registration identifier, where the server's answer has the fragment's.
        .Text(613, "\xF0\xE5\xE3-1")
        .At(645, std::int32_t(31))
        .At(649, std::int32_t(4096));
    EXPECT_EQ(expected.Differences(answer.bytes), std::vector<std::size_t>());
}

// A place taken at a frame writes, when asked later, the answers of that frame as they were,
// with the VPS texts and the version of whoever answers; its texts are shared with the next
// place until one of them changes.
TEST_F(RideAnswerTest, AnswerPlaceWritesTheFramesAnswersLater)
{
    const CoordAnswer shortAnswer = analyser->BuildAnswer(1718450000, -1, -60);
    const CoordAnswerX longAnswer = analyser->BuildAnswerX(1718450000, -1, -60, L"ВПС-12", L"V12", 31, 4096, Way());
    const VCoordAnswerPlace place = analyser->GetAnswerPlace(1718450000, -1, -60, 31, 4096, Way());
    const VCoordAnswerPlace again = analyser->GetAnswerPlace(1718450000, -1, -60, 31, 4096, Way());
    EXPECT_EQ(again.texts, place.texts);

    identifiers.secondText = L"рег-2";
    VLiveParameter next = Bound(480, STAGE + 20);
    next.dpp = 999;
    Step(next);
    const VCoordAnswerPlace changed = analyser->GetAnswerPlace(1718450001, 1, 60, 0, 0, Way());
    ASSERT_NE(changed.texts, place.texts);
    const CoordAnswerX changedAnswer = WriteCoordAnswerX(changed.GetValues());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(changedAnswer.bytes.data() + 613)), "\xF0\xE5\xE3-2");

    EXPECT_EQ(WriteCoordAnswer(place.GetValues()).bytes, shortAnswer.bytes);
    VCoordAnswerValues values = place.GetValues();
    EXPECT_TRUE(values.vps.empty() && values.vpsVekton.empty() && values.version.empty());
    const std::string version = GetVersionWithBuildNarrow();
    values.vps = "\xC2\xCF\xD1-12";
    values.vpsVekton = "V12";
    values.version = version;
    EXPECT_EQ(WriteCoordAnswerX(values).bytes, longAnswer.bytes);
}

TEST_F(RideAnswerTest, AnswerTextsAreCutToTheirFieldAndUnknownCharactersAreQuestionMarks)
{
    VAprinfo way = Way();
    way.SetWay(L"012", L"Путь-1中abc");
    way.dirName = std::wstring(100, L'Д');
    Step(Bound(480, STAGE - 10), way);
    const CoordAnswer answer = analyser->BuildAnswer(0, 0, 0);
    VExpectedRecord texts(313);
    texts.At(29, std::int32_t(12)).Text(33, "\xCF\xF3\xF2\xFC-1?").Text(41, std::string(79, '\xC4')).Text(297, "012");
    for (const std::size_t offset : {29, 33, 41, 297})
    {
        const std::size_t size = offset == 41 ? 80 : (offset == 29 ? 4 : (offset == 33 ? 8 : 16));
        EXPECT_TRUE(std::equal(answer.bytes.begin() + offset, answer.bytes.begin() + offset + size,
                               texts.bytes.begin() + offset))
            << offset;
    }
}

} // namespace
