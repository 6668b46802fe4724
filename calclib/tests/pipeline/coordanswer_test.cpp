/*
 * Pins the byte layout of the two coordinate answer records, a short one of 313 bytes and a long
 * one of 1024. FullValues supplies one set of inputs, the writers turn it into records, and the
 * results are compared byte by byte with records built from literal offsets. The remaining tests
 * cover cutting and replacing texts, reading the position back and parsing code numbers.
 */
#include "calclib/pipeline/coordanswer.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/expectedrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

VCoordAnswerValues FullValues()
{
    VCoordAnswerValues values;
    // The four bytes differ, so a wrong byte order or a shifted offset shows up in the comparison.
    values.dpp = 0x01020304;
    values.status = 1;
    // The fractions used here are exact in binary (.625 is 5/8), so the tests can compare without
    // a tolerance.
    values.absCoord = 12345.625;
    values.km = 13;
    values.metres = 345.5f;
    // The direction code is given as a number and as text: the short form stores both, at 29 and
    // 297, the long form only the text, at 29.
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

// Fields are packed without alignment: the one-byte status at 12 puts the coordinate at 13, and
// its 8 bytes put the kilometre at 21. The last text starts at 297 and takes 16 bytes, which gives
// the size of 313.
TEST(CoordAnswerTest, ShortFormHoldsEachFieldAtItsOffset)
{
    const VCoordAnswerValues values = FullValues();
    VExpectedRecord expected(313);
    // The signature's nine bytes reach offset 8, where the next number begins, so the signature
    // goes in first and the number overwrites that byte.
    expected.Text(0, 9, std::string("CXANSWER"))
        .At<std::uint32_t>(8, 0x01020304)
        .At<std::uint8_t>(12, 1)
        .At<double>(13, 12345.625)
        .At<std::int32_t>(21, 13)
        .At<float>(25, 345.5f)
        .At<std::int32_t>(29, 90001)
        .Text(33, 8, std::string("1"))
        .Text(41, 80, std::string("Direction"))
        .Text(121, 80, std::string("Stage"))
        .At<std::int32_t>(201, 7)
        .Text(205, 60, std::string("PCH name"))
        .At<float>(265, -42.5f)
        .Text(269, 16, std::string("PCH-7"))
        .At<std::int64_t>(285, 0x0102030405060708)
        .At<std::int32_t>(293, -1)
        .Text(297, 16, std::string("90001"));
    EXPECT_EQ(RecordBytesOf(WriteCoordAnswer(values)), expected.bytes);
}

// Both forms agree up to offset 29 except for the signature; after that the order differs, for
// example the way name is at 125 here and at 33 in the short form. The road name ends at 433 but
// the next text starts at 445, and the last field ends at 653.
TEST(CoordAnswerTest, LongFormHoldsEachFieldAtItsOffset)
{
    const VCoordAnswerValues values = FullValues();
    VExpectedRecord expected(1024);
    expected.Text(0, 9, std::string("CXANSWRX"))
        .At<std::uint32_t>(8, 0x01020304)
        .At<std::uint8_t>(12, 1)
        .At<double>(13, 12345.625)
        .At<std::int32_t>(21, 13)
        .At<float>(25, 345.5f)
        .Text(29, 16, std::string("90001"))
        .Text(45, 80, std::string("Direction"))
        .Text(125, 8, std::string("1"))
        .Text(133, 80, std::string("Stage"))
        .Text(213, 16, std::string("PCH-7"))
        .Text(229, 60, std::string("PCH name"))
        .At<float>(289, -42.5f)
        .At<std::int64_t>(293, 0x0102030405060708)
        .At<std::int32_t>(301, -1)
        .At<double>(305, 55.75)
        .At<double>(313, 37.5)
        .At<double>(321, 150.25)
        .At<double>(329, 43200.5)
        .Text(337, 16, std::string("17"))
        .Text(353, 80, std::string("Road"))
        .Text(445, 32, std::string("VPS-1"))
        .Text(477, 32, std::string("VK-2"))
        .Text(509, 32, std::string("VR"))
        .Text(541, 32, std::string("1.2.3.4"))
        .At<std::int32_t>(573, 4)
        .At<std::int32_t>(577, 2)
        .Text(581, 32, std::string("host"))
        .Text(613, 32, std::string("ride"))
        .At<std::int32_t>(645, 11)
        .At<std::int32_t>(649, 12);
    // Comparing the whole record also covers the 12 bytes between those texts and the tail up to
    // 1024, so a stray write there fails the test.
    EXPECT_EQ(RecordBytesOf(WriteCoordAnswerX(values)), expected.bytes);
}

// A text field keeps its last byte for the terminating zero: the 10 letters of the way keep 7 in a
// field of 8, and the 100 of the station keep 79 in a field of 80.
TEST(CoordAnswerTest, TextsAreCutToTheFieldLessOneByte)
{
    VCoordAnswerValues values;
    const std::string way = "ABCDEFGHIJ";
    const std::string station(100, 'S');
    values.wayName = way;
    values.pointName = station;
    const CoordAnswer answer = WriteCoordAnswer(values);
    VExpectedRecord expected(313);
    expected.Text(0, 9, std::string("CXANSWER")).Text(33, 8, std::string("ABCDEFG")).Text(121, 80, std::string(79, 'S'));
    EXPECT_EQ(RecordBytesOf(answer), expected.bytes);
    // These are the last bytes of the two fields, 33 + 8 - 1 and 121 + 80 - 1, checked directly so
    // that the rule does not rest on how the expected record is built.
    EXPECT_EQ(answer.bytes[40], 0);
    EXPECT_EQ(answer.bytes[200], 0);
}

// The new text is much shorter than the old one, so anything left of the old text behind "V2"
// would break the byte comparison.
TEST(CoordAnswerTest, ReplacedTextClearsTheWholeField)
{
    VCoordAnswerValues values;
    values.vps = "LONGER VPS TEXT";
    CoordAnswerX answer = WriteCoordAnswerX(values);
    WriteAnswerText(answer, VAnswerField::VPS, "V2");
    // A field that is no text is left alone.
    WriteAnswerText(answer, VAnswerField::DPP, "XXXX");
    VExpectedRecord expected(1024);
    expected.Text(0, 9, std::string("CXANSWRX")).Text(445, 32, std::string("V2"));
    EXPECT_EQ(RecordBytesOf(answer), expected.bytes);
}

// One reader serves both forms because these four fields share their offsets: 8, 13, 21 and 25.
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

// Reading takes the leading digits and stops at the first other character, so "12a" gives 12. A
// leading space, sign or letter gives 0, which callers cannot tell from a real zero. "012" and
// "08" would come out as 10 and 0 if a leading zero meant octal.
TEST(CoordAnswerTest, CodeNumbersAreDecimal)
{
    const std::pair<std::wstring, std::int32_t> cases[] = {
        {L"012", 12}, {L"08", 8}, {L"90001", 90001}, {L"ПЧ-0", 0}, {L"", 0}, {L" 12", 0}, {L"-5", 0}, {L"12a", 12},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ReadCodeNumber(text), number) << WStringToUtf8(text);
}
