#include "calclib/pipeline/coordanswer.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The expected record, built by hand: zeros, then each value copied at its offset in the host's
// (little-endian) order.
class VExpected
{
public:
    explicit VExpected(std::size_t size) : bytes(size, 0) {}

    template <class T>
    VExpected& At(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    VExpected& Text(std::size_t offset, const std::string& text)
    {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

VCoordAnswerValues FullValues()
{
    VCoordAnswerValues values;
    values.dpp = 0x01020304;
    values.status = 1;
    values.absCoord = 12345.625;
    values.km = 13;
    values.metres = 345.5f;
    values.dirCodeNumber = 90001;
    values.pchNumber = 7;
    values.speed = -42.5f;
    values.rideTime = 0x0102030405060708;
    values.rideDirection = -1;
    values.gpsLatitude = 55.75;
    values.gpsLongitude = 37.5;
    values.gpsAltitude = 150.25;
    values.gpsTime = 43200.5;
    values.picket = 4;
    values.dirType = 2;
    values.pprFileCode = 11;
    values.pprFrameCode = 12;
    values.dirCode = "90001";
    values.wayName = "1";
    values.dirName = "Direction";
    values.pointName = "Stage";
    values.pchName = "PCH name";
    values.pchShortName = "PCH-7";
    values.roadCode = "17";
    values.roadName = "Road";
    values.vps = "VPS-1";
    values.vpsVekton = "VK-2";
    values.vektonRoadCode = "VR";
    values.version = "1.2.3.4";
    values.hostId = "host";
    values.rideId = "ride";
    return values;
}

} // namespace

TEST(CoordAnswerTest, ShortFormHoldsEachFieldAtItsOffset)
{
    const VCoordAnswerValues values = FullValues();
    VExpected expected(313);
    expected.Text(0, "CXANSWER")
        .At<std::uint32_t>(8, 0x01020304)
        .At<std::uint8_t>(12, 1)
        .At<double>(13, 12345.625)
        .At<std::int32_t>(21, 13)
        .At<float>(25, 345.5f)
        .At<std::int32_t>(29, 90001)
        .Text(33, "1")
        .Text(41, "Direction")
        .Text(121, "Stage")
        .At<std::int32_t>(201, 7)
        .Text(205, "PCH name")
        .At<float>(265, -42.5f)
        .Text(269, "PCH-7")
        .At<std::int64_t>(285, 0x0102030405060708)
        .At<std::int32_t>(293, -1)
        .Text(297, "90001");
    EXPECT_EQ(Bytes(WriteCoordAnswer(values).bytes), expected.bytes);
}

TEST(CoordAnswerTest, LongFormHoldsEachFieldAtItsOffset)
{
    const VCoordAnswerValues values = FullValues();
    VExpected expected(1024);
    expected.Text(0, "CXANSWRX")
        .At<std::uint32_t>(8, 0x01020304)
        .At<std::uint8_t>(12, 1)
        .At<double>(13, 12345.625)
        .At<std::int32_t>(21, 13)
        .At<float>(25, 345.5f)
        .Text(29, "90001")
        .Text(45, "Direction")
        .Text(125, "1")
        .Text(133, "Stage")
        .Text(213, "PCH-7")
        .Text(229, "PCH name")
        .At<float>(289, -42.5f)
        .At<std::int64_t>(293, 0x0102030405060708)
        .At<std::int32_t>(301, -1)
        .At<double>(305, 55.75)
        .At<double>(313, 37.5)
        .At<double>(321, 150.25)
        .At<double>(329, 43200.5)
        .Text(337, "17")
        .Text(353, "Road")
        .Text(445, "VPS-1")
        .Text(477, "VK-2")
        .Text(509, "VR")
        .Text(541, "1.2.3.4")
        .At<std::int32_t>(573, 4)
        .At<std::int32_t>(577, 2)
        .Text(581, "host")
        .Text(613, "ride")
        .At<std::int32_t>(645, 11)
        .At<std::int32_t>(649, 12);
    EXPECT_EQ(Bytes(WriteCoordAnswerX(values).bytes), expected.bytes);
}

TEST(CoordAnswerTest, TextsAreCutToTheFieldLessOneByte)
{
    VCoordAnswerValues values;
    const std::string way = "ABCDEFGHIJ";
    const std::string station(100, 'S');
    values.wayName = way;
    values.pointName = station;
    const CoordAnswer answer = WriteCoordAnswer(values);
    VExpected expected(313);
    expected.Text(0, "CXANSWER").Text(33, "ABCDEFG").Text(121, std::string(79, 'S'));
    EXPECT_EQ(Bytes(answer.bytes), expected.bytes);
    EXPECT_EQ(answer.bytes[40], 0);
    EXPECT_EQ(answer.bytes[200], 0);
}

TEST(CoordAnswerTest, ReplacedTextClearsTheWholeField)
{
    VCoordAnswerValues values;
    values.vps = "LONGER VPS TEXT";
    CoordAnswerX answer = WriteCoordAnswerX(values);
    WriteAnswerText(answer, VAnswerField::VPS, "V2");
    // A field that is no text is left alone.
    WriteAnswerText(answer, VAnswerField::DPP, "XXXX");
    VExpected expected(1024);
    expected.Text(0, "CXANSWRX").Text(445, "V2");
    EXPECT_EQ(Bytes(answer.bytes), expected.bytes);
}

TEST(CoordAnswerTest, PositionIsReadBackFromBothForms)
{
    const VCoordAnswerValues values = FullValues();
    for (const VAnswerPosition& position : {ReadAnswerPosition(WriteCoordAnswer(values)), ReadAnswerPosition(WriteCoordAnswerX(values))})
    {
        EXPECT_EQ(position.dpp, 0x01020304u);
        EXPECT_EQ(position.absCoord, 12345.625);
        EXPECT_EQ(position.km, 13);
        EXPECT_EQ(position.metres, 345.5f);
    }
}

TEST(CoordAnswerTest, CodeNumbersAreDecimal)
{
    const std::pair<std::wstring, std::int32_t> cases[] = {
        {L"012", 12}, {L"08", 8}, {L"90001", 90001}, {L"ПЧ-0", 0}, {L"", 0}, {L" 12", 0}, {L"-5", 0}, {L"12a", 12},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ReadCodeNumber(text), number) << WStringToUtf8(text);
}
