/*
 * Pins down, text for text, the XML document that WriteKmXml makes from an export record and the
 * file names that MakeKmXmlFileName and MakeCleanKmXmlFileName derive from it. Most tests start
 * from the record of MakeRecord, change a few fields or the overstep, and compare the result as a
 * whole text or by the lines that Lines cuts from it. The fixture sets the time zone and the
 * detect options that the expected values rest on, and some tests lay another option over them.
 * Two tests read the document back as XML, to check escaping and the replacement of forbidden
 * characters.
 */
#include "live/limexport/restrictionxml.h"

#include "baselib/tests/fixtures/scopedtimezone.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/xmlelements.h"
#include "live/limexport/limexportrecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// An overstep whose restriction counts as one however empty it is, as some kinds report.
class VAlwaysRestrictingOverstep : public VKmTestOverstep
{
public:
    using VKmTestOverstep::VKmTestOverstep;
    // Forces the restricted case even when no speed is set, which is how SpeedLimit comes to be
    // "-1" rather than an empty value.
    bool HasRestriction() const override { return true; }
};

// Takes plain ints so that callers need no casts. Nothing is range checked: each part is narrowed
// to 16 bits, so the caller must pass values that fit.
VTime MakeTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    VTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    time.second = static_cast<std::uint16_t>(second);
    time.millisecond = static_cast<std::uint16_t>(millisecond);
    return time;
}

// Gauge widening of degree 3 at km 123 m 456.7: 1548 against 1520 over 12 m, twice, restricting
// 120/80 to 60/60.
VKmTestOverstep MakeWidening()
{
    VKmTestOverstep overstep(1, 3, 1000);
    // Value less norm gives the expected Amplitude, 1548 - 1520 = 28, and the position 456.7 is
    // expected as metre 456, so the fraction also tests the cut to whole metres.
    overstep.Value(1548).Norma(1520).Length(12).Way({123, 456.7f}).Amount(2).Restrict(VSpeeds(60, 60));
    return overstep;
}

// Base record of the tests. Every call builds a new one, so a test can change its own freely. The
// expected texts repeat these values literally; a change here means changing them too.
VLiveLimExportRecord MakeRecord()
{
    VLiveLimExportRecord record;
    // The creation time and the ride date lie a day apart, so a mix-up shows: recID, time and the
    // file name take 05.03.2024, while nsiver and runDate take 04.03.2024.
    record.created = MakeTime(2024, 3, 5, 7, 8, 9, 45);
    record.rideDate = MakeTime(2024, 3, 4, 0, 0, 0, 0);
    record.directionCode = L"12345";
    record.directionName = L"Лесная - Озёрная";
    record.wayName = L"1";
    record.roadCode = L"17";
    record.roadName = L"Северная";
    record.vektonWayCode = L"17-90001-1";
    record.overstep = MakeWidening().Share();
    record.latitude = 55.75;
    record.longitude = 37.617;
    // Both flags must be set for Lat and Lon to be written; with either one false, both lines are
    // expected to be left out.
    record.latitudeSet = record.longitudeSet = true;
    record.number = 42;
    return record;
}

// Gives the current local date in the form of decodeDate, such as 05.03.2024. It goes through
// localtime_r, so it depends on the time zone the fixture sets.
std::wstring Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Ten characters and the terminating null take 11 of the 16 places. wcsftime counts wide
    // characters here, not bytes.
    wchar_t text[16];
    std::wcsftime(text, 16, L"%d.%m.%Y", &local);
    return text;
}

// The document with the date it was decoded on: made again when the day turned meanwhile.
std::wstring WriteWithDate(const VLiveLimExportRecord& record, std::wstring& today)
{
    for (;;)
    {
        // Read before the write and again after it. If both readings agree, the document was
        // written on that day; otherwise a run across midnight would compare yesterday's date with
        // today's, so the loop starts over.
        today = Today();
        const std::wstring text = WriteKmXml(record);
        if (Today() == today)
            return text;
    }
}

// Cuts the text at line feeds and drops them; blank lines stay as empty strings, which keeps the
// indexes used by the tests in step with the document. Empty text gives no lines.
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find(L'\n'); end != std::wstring::npos; end = text.find(L'\n', from))
    {
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    // After the loop, from stands just past the last line feed. It equals the size when nothing
    // follows; a tail without a line feed is missing from the result and fails the calling test
    // here.
    EXPECT_EQ(from, text.size()) << "the last line ends with a line feed";
    return lines;
}

// GoogleTest builds a new fixture for each test, so these settings are in place before the test
// body runs. They supply Manufacture, carID, decodePlaceID and decoder, and the zone in which
// Today works out the date.
class RestrictionXmlTest : public ::testing::Test
{
protected:
    VScopedTimeZone zone{"UTC0"};
    VScopedDetectOption vendor{L"VPS_VENDOR", L"РАДИОАВИОНИКА"};
    VScopedDetectOption vekton{L"VPS_VEKTON", L"ВК-17"};
    VScopedDetectOption chief{L"CHIEF", L"Петров И.И."};
};

} // namespace

TEST_F(RestrictionXmlTest, DocumentWithPositionLineForLine)
{
    std::wstring today;
    const std::wstring text = WriteWithDate(MakeRecord(), today);
    // The whole text is compared, so attribute order, tabs and the blank line after the header
    // count as well. The date from WriteWithDate is spliced in because decodeDate changes from day
    // to day.
    EXPECT_EQ(text, L"<?xml version=\"1.0\"?>\n"
                    L"<OutFile nsiver=\"04.03.2024\">\n"
                    L"<header Manufacture=\"5\"\n"
                    L"\tPackageID=\"9b7d401d9dca\"\n"
                    L"\tPackageNum=\"42\"\n"
                    L"\tSiteID=\"17\"\n"
                    L"\tcarID=\"ВК-17\"\n"
                    L"\tsoft=\"ПО Бортлайна\"\n"
                    L"\trunDate=\"04.03.2024\"\n"
                    L"\tdecodeDate=\"" +
                        today +
                        L"\"\n"
                        L"\tdecoder=\"Петров И.И.\"\n"
                        L"\tdecodePlaceID=\"ВК-17\"\n"
                        L"\tpathType=\"1\"\n"
                        L"\tpathID=\"17-90001-1\"\n"
                        L"\tpathText=\"1\">\n"
                        L"</header>\n"
                        L"\n"
                        L"<Incident recID=\"202403050708090045\"\n"
                        L"\ttime=\"05.03.2024 07:08:09\"\n"
                        L"\tstartKM=\"123\"\n"
                        L"\tstartM=\"456\"\n"
                        L"\tspan=\"0\"\n"
                        L"\tdefectID=\"090004012176\"\n"
                        L"\tDegree=\"3\"\n"
                        L"\tSpeedLimit=\"60\"\n"
                        L"\tLength=\"12\"\n"
                        L"\tAmplitude=\"28\"\n"
                        L"\tAbsolute=\"1548\"\n"
                        L"\tCount=\"2\"\n"
                        L"\tIgnore=\"0\"\n"
                        L"\tSpecialization=\"0\"\n"
                        L"\tLat=\"55.750000\"\n"
                        L"\tLon=\"37.617000\"\n"
                        L"\tBase64=\"\">\n"
                        L"</Incident>\n"
                        L"</OutFile>\n");
    // Counts the blank line between header and Incident; other tests pick lines by index and rely
    // on this layout.
    EXPECT_EQ(Lines(text).size(), 36u);
}

// Takes the opposite branches of the previous test: no position, type code 0, degree 0, no
// restriction, an excluded overstep and a station way.
TEST_F(RestrictionXmlTest, DocumentWithoutPositionLineForLine)
{
    VLiveLimExportRecord record = MakeRecord();
    record.latitudeSet = record.longitudeSet = false;
    VKmTestOverstep overstep(0, 0, 1000);
    // No norm is set, so Amplitude is expected to equal Absolute, 0.125. The length 1e6 brings out
    // the exponent form "1e+06", and metre 0.5 is cut to 0.
    overstep.Value(0.125).Length(1e6).Way({7, 0.5f}).Excluded();
    record.overstep = overstep.Share();
    record.number = 0;
    record.wayKind = 2;
    record.rideKind = 3;
    record.vektonWayCode.clear();
    std::wstring today;
    const std::wstring text = WriteWithDate(record, today);
    // Three lines fewer than with a position: defectID, Lat and Lon are gone, whereas Degree and
    // SpeedLimit stay with empty values. PackageID ends in a0 for number 0 and in ca for number
    // 42, since 42 is hexadecimal 2a and a0 + 2a = ca.
    EXPECT_EQ(text, L"<?xml version=\"1.0\"?>\n"
                    L"<OutFile nsiver=\"04.03.2024\">\n"
                    L"<header Manufacture=\"5\"\n"
                    L"\tPackageID=\"9b7d401d9da0\"\n"
                    L"\tPackageNum=\"0\"\n"
                    L"\tSiteID=\"17\"\n"
                    L"\tcarID=\"ВК-17\"\n"
                    L"\tsoft=\"ПО Бортлайна\"\n"
                    L"\trunDate=\"04.03.2024\"\n"
                    L"\tdecodeDate=\"" +
                        today +
                        L"\"\n"
                        L"\tdecoder=\"Петров И.И.\"\n"
                        L"\tdecodePlaceID=\"ВК-17\"\n"
                        L"\tpathType=\"0\"\n"
                        L"\tpathID=\"\"\n"
                        L"\tpathText=\"1\">\n"
                        L"</header>\n"
                        L"\n"
                        L"<Incident recID=\"202403050708090045\"\n"
                        L"\ttime=\"05.03.2024 07:08:09\"\n"
                        L"\tstartKM=\"7\"\n"
                        L"\tstartM=\"0\"\n"
                        L"\tspan=\"0\"\n"
                        L"\tDegree=\"\"\n"
                        L"\tSpeedLimit=\"\"\n"
                        L"\tLength=\"1e+06\"\n"
                        L"\tAmplitude=\"0.125\"\n"
                        L"\tAbsolute=\"0.125\"\n"
                        L"\tCount=\"1\"\n"
                        L"\tIgnore=\"1\"\n"
                        L"\tSpecialization=\"2\"\n"
                        L"\tBase64=\"\">\n"
                        L"</Incident>\n"
                        L"</OutFile>\n");
}

// Each case changes one aspect of the base record and names the lines that must or must not
// appear. Lat and Lon are expected nine characters wide: " 9.500000" gets a blank, "-3.250000"
// fills the field. In the variant case (1 << 24) | 2 must be looked up as code 2. Number 1234567
// is hexadecimal 12d687, and 1d9da0 + 12d687 = 307427, the end of its PackageID.
TEST_F(RestrictionXmlTest, AttributeLinesByRecord)
{
    const struct
    {
        const char* name;
        // Gets the record and, apart from it, the overstep to alter. Changes to the overstep must
        // go through the second argument, because the record's own pointer is replaced after the
        // call.
        std::function<void(VLiveLimExportRecord&, VKmTestOverstep&)> change;
        // Compared with whole lines, so an entry needs its leading tab and closing quote but no
        // line feed.
        std::vector<std::wstring> present;
        // Also matched as whole lines, so each exact line that must not occur has to be listed
        // with its value.
        std::vector<std::wstring> absent;
    } cases[] = {
        {"degree 0 leaves the degree empty",
         [](auto&, auto& o) { o = VKmTestOverstep(1, 0, 1000); },
         {L"\tDegree=\"\""},
         {}},
        {"type code 0 has no classifier line", [](auto&, auto& o) { o = VKmTestOverstep(0, 3, 1000); }, {},
         {L"\tdefectID=\"нк\"", L"\tdefectID=\"\""}},
        {"a code without a classifier code", [](auto&, auto& o) { o = VKmTestOverstep(7, 3, 1000); },
         {L"\tdefectID=\"нк\""}, {}},
        {"the variant bits are not part of the code",
         [](auto&, auto& o) { o = VKmTestOverstep((1u << 24) | 2u, 3, 1000); },
         {L"\tdefectID=\"090004012174\""}, {}},
        {"latitude below 10 degrees gets one blank", [](auto& r, auto&) { r.latitude = 9.5; },
         {L"\tLat=\" 9.500000\"", L"\tLon=\"37.617000\""}, {}},
        {"a negative longitude fills the field", [](auto& r, auto&) { r.longitude = -3.25; },
         {L"\tLon=\"-3.250000\""}, {}},
        {"latitude alone is no position", [](auto& r, auto&) { r.longitudeSet = false; }, {},
         {L"\tLat=\"55.750000\"", L"\tLon=\"37.617000\""}},
        {"longitude alone is no position", [](auto& r, auto&) { r.latitudeSet = false; }, {},
         {L"\tLat=\"55.750000\"", L"\tLon=\"37.617000\""}},
        {"the lowest restricted speed", [](auto&, auto& o) { o.Restrict(VSpeeds(70, 40)); },
         {L"\tSpeedLimit=\"40\""}, {}},
        {"no restriction leaves the limit empty", [](auto&, auto& o) { o.Speeds(VSpeeds(120, 80)); },
         {L"\tSpeedLimit=\"\""}, {}},
        {"a main way", [](auto& r, auto&) { r.wayKind = 0; }, {L"\tpathType=\"1\""}, {}},
        {"a route", [](auto& r, auto&) { r.wayKind = 1; }, {L"\tpathType=\"1\""}, {}},
        {"a station way", [](auto& r, auto&) { r.wayKind = 2; }, {L"\tpathType=\"0\""}, {}},
        {"a working ride", [](auto& r, auto&) { r.rideKind = 0; }, {L"\tSpecialization=\"0\""}, {}},
        {"a control ride", [](auto& r, auto&) { r.rideKind = 1; }, {L"\tSpecialization=\"1\""}, {}},
        {"a checking ride", [](auto& r, auto&) { r.rideKind = 2; }, {L"\tSpecialization=\"2\""}, {}},
        {"a debugging ride", [](auto& r, auto&) { r.rideKind = 4; }, {L"\tSpecialization=\"2\""}, {}},
        {"metres are cut toward zero", [](auto&, auto& o) { o.Way({5, 999.99f}); },
         {L"\tstartKM=\"5\"", L"\tstartM=\"999\""}, {}},
        {"an excluded overstep", [](auto&, auto& o) { o.Excluded(); }, {L"\tIgnore=\"1\""}, {}},
        {"the amplitude is value less norm",
         [](auto&, auto& o) { o.Value(12.5).Norma(20); },
         {L"\tAmplitude=\"-7.5\"", L"\tAbsolute=\"12.5\""}, {}},
        {"six significant digits", [](auto&, auto& o) { o.Value(1234567.0).Length(0.1234567); },
         {L"\tAbsolute=\"1.23457e+06\"", L"\tLength=\"0.123457\""}, {}},
        {"the record number in the package id", [](auto& r, auto&) { r.number = 1234567; },
         {L"\tPackageID=\"9b7d40307427\"", L"\tPackageNum=\"1234567\""}, {}},
        {"the milliseconds fill four digits", [](auto& r, auto&) { r.created.millisecond = 999; },
         {L"<Incident recID=\"202403050708090999\""}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VLiveLimExportRecord record = MakeRecord();
        // A new overstep for each case, so no change carries over. It already restricts to 60/60;
        // the case that calls Speeds(120, 80) therefore also expects that restriction to be gone.
        VKmTestOverstep overstep = MakeWidening();
        c.change(record, overstep);
        // Must follow the change, since a case may assign an entirely new overstep, and this is
        // what puts it into the record.
        record.overstep = overstep.Share();
        const std::vector<std::wstring> lines = Lines(WriteKmXml(record));
        for (const std::wstring& line : c.present)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << WStringToUtf8(line);
        for (const std::wstring& line : c.absent)
            EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << WStringToUtf8(line);
    }
}

// Separates two cases: an overstep without a restriction leaves SpeedLimit empty, while one that
// reports a restriction but holds no speeds gives "-1".
TEST_F(RestrictionXmlTest, EmptyRestrictionSetGivesMinusOne)
{
    VLiveLimExportRecord record = MakeRecord();
    VAlwaysRestrictingOverstep overstep(1, 3, 1000);
    overstep.Restrict(VSpeeds());
    // The shared object is made with the derived type so that the record's pointer reaches the
    // overridden HasRestriction. A copy made as VKmTestOverstep would lose the override.
    record.overstep = boost::make_shared<VAlwaysRestrictingOverstep>(overstep);
    const std::vector<std::wstring> lines = Lines(WriteKmXml(record));
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"\tSpeedLimit=\"-1\""), lines.end());
}

// The match is by the exact text: another letter case or a trailing blank already falls back to
// code 1, as any other vendor in the table does.
TEST_F(RestrictionXmlTest, MakerCodeByVendorExactly)
{
    const struct
    {
        const wchar_t* vendor;
        const wchar_t* line;
    } cases[] = {
        {L"РАДИОАВИОНИКА", L"<header Manufacture=\"5\""},
        {L"ЛАД МИРАЛЕКС", L"<header Manufacture=\"1\""},
        {L"радиоавионика", L"<header Manufacture=\"1\""},
        {L"РАДИОАВИОНИКА ", L"<header Manufacture=\"1\""},
        {L"", L"<header Manufacture=\"1\""},
    };
    for (const auto& c : cases)
    {
        // Laid over the fixture's vendor for one pass of the loop; it has to exist before
        // WriteKmXml is called.
        const VScopedDetectOption option(L"VPS_VENDOR", c.vendor);
        // Index 2 is the header line, after the XML declaration and OutFile.
        EXPECT_EQ(Lines(WriteKmXml(MakeRecord())).at(2), c.line) << WStringToUtf8(c.vendor);
    }
}

TEST_F(RestrictionXmlTest, OptionsAreReadAtEachCall)
{
    // Differs from the fixture's value, so a value kept from an earlier call would show up as the
    // old one. The same option feeds two attributes, and both are checked.
    const VScopedDetectOption changed(L"VPS_VEKTON", L"ВК-99");
    const std::vector<std::wstring> lines = Lines(WriteKmXml(MakeRecord()));
    EXPECT_EQ(lines.at(6), L"\tcarID=\"ВК-99\"");
    EXPECT_EQ(lines.at(11), L"\tdecodePlaceID=\"ВК-99\"");
}

// A value holding markup must neither break the document nor come back changed.
TEST_F(RestrictionXmlTest, ValuesWithMarkupReadBackEqual)
{
    VLiveLimExportRecord record = MakeRecord();
    record.wayName = L"1 \"Главный\" & <запасной> 'б'";
    record.roadCode = L"1\"7";
    // Tab, line feed and carriage return are the hard part: an XML parser turns them into blanks
    // when they stand literally in an attribute, so they come back unchanged only if written as
    // character references.
    record.vektonWayCode = L"a&b\tc\nd\re";
    const VScopedDetectOption chiefWithMarkup(L"CHIEF", L"Петров & <Сидоров>");
    const std::wstring text = WriteKmXml(record);
    // The values stand in double quotes, so the double quote must be escaped, whereas the
    // apostrophe may stay as it is.
    EXPECT_NE(text.find(L"\tpathText=\"1 &quot;Главный&quot; &amp; &lt;запасной&gt; 'б'\">\n"), std::wstring::npos);

    // The XML declaration names no encoding, which makes UTF-8 the default for a parser, so the
    // text is converted before it is read or saved.
    const std::string bytes = WStringToUtf8(text);
    const std::vector<VXmlElement> elements = ReadXmlElements(bytes);
    // An assertion that ends the test, because the lines below index the elements.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].name, "OutFile");
    EXPECT_EQ(elements[1].name, "header");
    EXPECT_EQ(elements[2].name, "Incident");
    EXPECT_EQ(elements[1].At("pathText"), WStringToUtf8(record.wayName));
    EXPECT_EQ(elements[1].At("SiteID"), WStringToUtf8(record.roadCode));
    EXPECT_EQ(elements[1].At("pathID"), WStringToUtf8(record.vektonWayCode));
    EXPECT_EQ(elements[1].At("decoder"), "Петров & <Сидоров>");
    // Compares the names in document order, so a moved, added or dropped attribute fails too.
    EXPECT_EQ(elements[1].Names(),
              (std::vector<std::string>{"Manufacture", "PackageID", "PackageNum", "SiteID", "carID", "soft", "runDate",
                                        "decodeDate", "decoder", "decodePlaceID", "pathType", "pathID", "pathText"}));
    EXPECT_EQ(elements[2].Names(),
              (std::vector<std::string>{"recID", "time", "startKM", "startM", "span", "defectID", "Degree",
                                        "SpeedLimit", "Length", "Amplitude", "Absolute", "Count", "Ignore",
                                        "Specialization", "Lat", "Lon", "Base64"}));

    const VScratchFolder folder;
    const std::filesystem::path path = folder / "incident.xml";
    // The stream is a temporary that is closed at the end of this statement, so the bytes are in
    // the file before xmllint opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    // A second opinion from an independent parser; --noout checks that the document is well formed
    // without printing it. The test needs xmllint on the machine.
    EXPECT_NO_THROW(RunProgram({"xmllint", "--noout", path.string()}));
}

TEST_F(RestrictionXmlTest, CharactersXmlForbidsBecomeReplacementCharacters)
{
    VLiveLimExportRecord record = MakeRecord();
    // The text is joined from two literals because a hex escape takes all hex digits that follow:
    // "\x012" would be the single character 0x12. U+0001 and U+FFFE are both outside the
    // characters XML 1.0 allows.
    record.wayName = std::wstring(L"1\x01") + L"2\xFFFE";
    record.roadCode = L"\x1B";
    // Must exist before the write in order to catch its warning.
    const VDebugLogCapture log;
    const std::vector<VXmlElement> elements = ReadXmlElements(WStringToUtf8(WriteKmXml(record)));
    ASSERT_EQ(elements.size(), 3u);
    // EF BF BD is U+FFFD in UTF-8. One replacement stands for each bad character and the digits
    // around it stay. The literal is split before the 2 so that the digit does not join the hex
    // escape.
    EXPECT_EQ(elements[1].At("pathText"), "1\xEF\xBF\xBD" "2\xEF\xBF\xBD");
    EXPECT_EQ(elements[1].At("SiteID"), "\xEF\xBF\xBD");
    // Once for the document, however many values held them.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Недопустимые в XML знаки заменены знаком \xFFFD"});

    // A separate capture for the opposite case: a record without forbidden characters must log no
    // warning.
    const VDebugLogCapture clean;
    WriteKmXml(MakeRecord());
    EXPECT_TRUE(clean.LinesOf(LOG_LEVEL_WARN).empty());
}

// An empty overstep pointer is an error for both the document and the file name, reported as
// std::runtime_error rather than as partial output.
TEST_F(RestrictionXmlTest, RecordWithoutOverstepIsRefused)
{
    VLiveLimExportRecord record = MakeRecord();
    record.overstep.reset();
    EXPECT_THROW(WriteKmXml(record), std::runtime_error);
    EXPECT_THROW(MakeKmXmlFileName(record), std::runtime_error);
}

TEST_F(RestrictionXmlTest, FileNameOfOverstepAndTime)
{
    // The parts are direction code and way, kilometre, metre, kind, degree, value, length and
    // creation time. The time is written with dots because a colon is not allowed in Windows file
    // names, and without milliseconds.
    EXPECT_EQ(MakeKmXmlFileName(MakeRecord()), L"12345-1 123KM 456M Уш 3 1548 12 2024-03-05 07.08.09.xml");

    VLiveLimExportRecord record = MakeRecord();
    VKmTestOverstep overstep(0, 0, 1000);
    // Type code 0 has no kind name, but its separator stays, hence the two blanks after 0M. Degree
    // 0 is written as 0 here, although the document leaves Degree empty. Metre 0.9 is cut to 0.
    overstep.Value(0.5).Length(1e6).Way({0, 0.9f});
    record.overstep = overstep.Share();
    EXPECT_EQ(MakeKmXmlFileName(record), L"12345-1 0KM 0M  0 0.5 1e+06 2024-03-05 07.08.09.xml");
}

// Each character that could form a path, is reserved in file names or breaks the line becomes one
// underscore, so the length is kept: the seven signs after C give seven underscores, and a
// carriage return with line feed gives two. Dots and blanks stay, so "..\..\x" becomes ".._.._x",
// a single name without separators.
TEST_F(RestrictionXmlTest, CleanFileNameHoldsNoPath)
{
    const struct
    {
        const wchar_t* wayName;
        const wchar_t* name;
    } cases[] = {
        {L"1", L"12345-1 123KM 456M Уш 3 1548 12 2024-03-05 07.08.09.xml"},
        {L"1/2", L"12345-1_2 123KM 456M Уш 3 1548 12 2024-03-05 07.08.09.xml"},
        {L"..\\..\\x", L"12345-.._.._x 123KM 456M Уш 3 1548 12 2024-03-05 07.08.09.xml"},
        {L"C:*?\"<>|", L"12345-C_______ 123KM 456M Уш 3 1548 12 2024-03-05 07.08.09.xml"},
        {L"1\r\nDELE x", L"12345-1__DELE x 123KM 456M Уш 3 1548 12 2024-03-05 07.08.09.xml"},
    };
    for (const auto& c : cases)
    {
        VLiveLimExportRecord record = MakeRecord();
        record.wayName = c.wayName;
        EXPECT_EQ(MakeCleanKmXmlFileName(record), c.name) << WStringToUtf8(c.wayName);
    }
}
