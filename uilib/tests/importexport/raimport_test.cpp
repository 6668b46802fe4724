/*
 * Checks the import of beacon-mark shifts and sleepers from XML into trip files, along with the
 * helpers for numbers, binding texts, file names and progress scaling. The helpers are called
 * directly. The fixture writes synthetic trips and their XML files, sets the options, runs a batch
 * and compares the journal, the log, the progress calls, the message boxes and the trip files read
 * back from disk. The options are one object for the whole process, so the fixture copies the ones
 * it touches and puts them back at the end. Progress calls, windows and log lines add up over the
 * batches of a test.
 */
#include "uilib/importexport/rabeaconimport.h"
#include "uilib/importexport/raimportframe.h"
#include "uilib/importexport/rasleeperimport.h"

#include "baselib/core/singleton.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The trips start at 11 km 0 m (absolute 11000 m) and run 1000 m: km 12 of the a-priori
// information, a frame every 0.25 m, so metre m of km 12 is frame 4 m.
constexpr double TRIP_START = 11000;

// The text of the latest history record of the trip file; empty when there is none.
std::wstring LastHistory(const std::wstring& trip)
{
    const std::vector<std::wstring> texts = StoredHistoryTexts(trip);
    // Calling back() on an empty vector is undefined, hence the check.
    return texts.empty() ? std::wstring() : texts.back();
}

std::string SysKoor(std::size_t frame)
{
    // The value comes from the generator's own function, so a test can name a frame and need not
    // know how system coordinates are numbered.
    return std::to_string(VSyntheticTripSpec::RaSysCoordAt(frame));
}

// A record element with the attributes as given, in order.
std::string Record(const std::vector<std::pair<std::string, std::string>>& attributes)
{
    // Values are not escaped; a test that needs special XML writes its text by hand.
    std::string text = "<r";
    for (const auto& [name, value] : attributes)
        text += " " + name + "=\"" + value + "\"";
    return text + "/>";
}

std::string Document(const std::vector<std::string>& records, const std::string& root = "Proezd")
{
    // The root name is a parameter so that a document with sound records and a wrong root can be
    // made.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n";
    for (const std::string& record : records)
        text += "  " + record + "\n";
    return text + "</" + root + ">\n";
}

// A beacon record at metre m of km 12 (frame 4 m) with the system coordinate of another frame.
std::string Beacon(const std::string& m, const std::string& thread, const std::string& value = "1.5",
                   std::size_t sysFrame = 3000)
{
    // Unless told otherwise the system coordinate names frame 3000, which is metre 750. A record
    // at metre 100 then shows how it was bound: frame 400 by way, 3000 by system coordinate.
    return Record({{"km", "12"}, {"m", m}, {"syskoor", SysKoor(sysFrame)}, {"thread", thread}, {"Val", value}});
}

// A sleeper has no rail and no value, but its place has a third part: the centimetres in sm, which
// are added to the metre.
std::string Sleeper(const std::string& m, const std::string& sm, std::size_t sysFrame = 3000)
{
    return Record({{"km", "12"}, {"m", m}, {"sm", sm}, {"syskoor", SysKoor(sysFrame)}});
}

// Picks the entry point in Import, so one scenario can be run over both kinds of record.
enum class Kind
{
    BEACONS,
    SLEEPERS,
};

// Reads a trip back from disk with a fresh data set, so the checks see what was saved.
struct VOpenedTrip
{
    boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();

    explicit VOpenedTrip(const std::wstring& path) { dataSet->Open(VFileName(path), 1); }

    std::vector<std::uint64_t> Frames(std::int32_t code)
    {
        std::vector<std::uint64_t> frames;
        // A list that can't be loaded gives the same empty result as a list without entries, so an
        // empty vector means that no frames were found, whatever the cause.
        if (!dataSet->Load(code))
            return frames;
        const VUgonList& list = dataSet->GetUgonList(code);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            frames.push_back(list.GetItem(i).frameIndex);
        return frames;
    }
};

class RaImportTest : public VTestFolder
{
protected:
    RaImportTest()
    {
        // The options are copied before the first SetOption below; the other way round the
        // destructor would put the test's values back.
        for (const wchar_t* key : {L"RA_ZAZ_XML_FOLDER", L"RA_SLEEPERS_XML_FOLDER", L"RA_BEACONS_XML_FOLDER",
                                   L"RA_XMLNAME_GUID", L"RA_COORD_TYPE", L"RA_XML_MAX_SIZE"})
            saved.emplace(key, Options().GetOption(key));
        std::filesystem::create_directories(folder / "xml");
        // The option value is a folder with its trailing slash. Keeping the XML files in a folder
        // of their own lets a test place a file just outside it.
        const std::wstring xmlFolder = Path("xml") + L"/";
        for (const wchar_t* key : {L"RA_ZAZ_XML_FOLDER", L"RA_SLEEPERS_XML_FOLDER", L"RA_BEACONS_XML_FOLDER"})
            SetOption(key, xmlFolder);
        SetOption(L"RA_XMLNAME_GUID", L"Нет");
        SetOption(L"RA_COORD_TYPE", L"Путевая координата");
    }
    ~RaImportTest() override
    {
        // Whole options are assigned, not only their values, so an option that a test replaced
        // outright is undone too. The destructor also runs when an ASSERT has ended the test
        // early.
        for (const auto& [key, option] : saved)
            Options().GetOption(key) = option;
    }

    static VCalcOptions& Options() { return VSingleton<VCalcOptions>::Instance(); }
    static void SetOption(const std::wstring& key, const std::wstring& value)
    {
        // SetValue refuses a text outside an option's choice; the test of an unknown binding
        // therefore assigns a whole option instead.
        Options().GetOption(key).SetValue(value);
    }

    // A trip file <name>.t6f with its a-priori information and, unless asked otherwise, RA_SYSCOORD.
    std::wstring MakeTrip(const std::string& name, bool sysCoord = true,
                          const std::map<std::wstring, std::wstring>& properties = {})
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = TRIP_START;
        // 1000 m at a frame every 0.25 m are 4000 frames.
        spec.length = 1000;
        spec.codes = {ABS_COORD};
        // Leaving the code out gives a trip that has no system coordinate to load.
        if (sysCoord)
            spec.codes.push_back(RA_SYSCOORD);
        spec.aprinfoBlocks = {10};
        spec.tripProperties = properties;
        const std::wstring path = Path(name + ".t6f");
        // Tests that loop over both kinds write the same names again, which gives each pass a trip
        // without imported lists.
        WriteSyntheticTrip(path, spec);
        return path;
    }

    // The journal and log messages quote this path, so the checks build their expected text from
    // it.
    std::wstring XmlPath(const std::string& name) const { return Path("xml/" + name + ".xml"); }
    void WriteXml(const std::string& name, const std::string& text) const { WriteBytes(XmlPath(name), text); }

    bool Import(Kind kind, const std::vector<std::wstring>& paths)
    {
        std::vector<VFileName> trips;
        for (const std::wstring& path : paths)
            trips.emplace_back(path);
        // Called by the import when it wants a progress window. What was asked for is noted in
        // windows, and the progress object, which the import owns, records into calls, so both can
        // be read after it is gone.
        const VTripProgressFactory factory = [this](unsigned levels, const std::wstring& title, bool allowCancel)
        {
            windows.push_back({levels, title, allowCancel});
            return std::make_unique<VKeptRecordingProgress>(calls);
        };
        return kind == Kind::BEACONS ? ImportRaBeaconShifts(trips, journal, factory)
                                     : ImportRaSleepers(trips, journal, factory);
    }

    // The texts of the messages of a bar, in order.
    std::vector<std::wstring> Messages(unsigned level) const
    {
        // Level 0 is the bar of records and level 1 the bar of files.
        std::vector<std::wstring> texts;
        for (const VProgressCall& call : calls)
            if (call.operation == "SetMessage" && call.level == level)
                texts.push_back(call.text);
        return texts;
    }

    // Records of exactly this text and level written since the test began.
    std::size_t CountLine(const std::wstring& text, int level) const
    {
        const VLog& log = VLog::Instance();
        std::size_t count = 0;
        // Starting at the first record of this test keeps lines of earlier tests out. Lines of
        // earlier batches in the same test still count.
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).GetText() == text && log.GetRecord(i).GetLevel() == level)
                ++count;
        return count;
    }

    struct VWindowAsked
    {
        unsigned levels;
        std::wstring title;
        bool allowCancel;
    };
    std::vector<VWindowAsked> windows;
    std::vector<VProgressCall> calls;
    std::wstring journal;
    VMessageBoxRecorder boxes{wxOK};

private:
    std::map<std::wstring, VOption> saved;
};

TEST(RaImportNumbers, DecimalsAndIntegersAreTheWholeTextInTheCForm)
{
    // The whole text must be a number in plain form. "1e3" fails since the fixed format knows no
    // exponent, "+1" since a leading plus is not taken, and "2.5x" or "1 " since something is left
    // over. The words inf and nan are refused too.
    const std::vector<std::pair<std::string, std::optional<double>>> decimals = {
        {"2.5", 2.5}, {"-2.5", -2.5}, {"345", 345.0}, {"0.25", 0.25}, {"2,5", std::nullopt},
        {"2.5x", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"", std::nullopt},
        {"+1", std::nullopt}, {"1e3", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x10", std::nullopt}, {"L", std::nullopt},
    };
    for (const auto& [text, expected] : decimals)
        EXPECT_EQ(ReadClassicReal(text, std::chars_format::fixed), expected) << text;
    // Leading zeros are allowed, so "007" is 7 and not an octal number or an error. The last text
    // is above the largest 64-bit value, about 9.2e18, and gives nothing instead of a clipped
    // number.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> integers = {
        {"12", 12}, {"-3", -3}, {"0", 0}, {"007", 7}, {"12.0", std::nullopt}, {"x", std::nullopt},
        {"", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt}, {"+12", std::nullopt},
        {"0x1F", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : integers)
        EXPECT_EQ(ReadRaInteger(text), expected) << text;
}

TEST(RaImportNumbers, TheDecimalPointHoldsUnderACommaLocale)
{
    // The C library's numeric locale and the global C++ one both read "," as the separator here.
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    // When setlocale returns null it has changed nothing, so the test can be skipped here without
    // putting anything back.
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr)
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    const std::locale oldGlobal = std::locale::global(std::locale("ru_RU.UTF-8"));
    // Both texts are read under the comma locale but compared after it is gone, so no check runs
    // with it in force.
    const std::optional<double> point = ReadClassicReal("2.5", std::chars_format::fixed);
    const std::optional<double> comma = ReadClassicReal("2,5", std::chars_format::fixed);
    // The C++ locale goes back first, because setting a named global locale also sets the C
    // library's locale. The numeric category is then put back last and can't be overwritten.
    std::locale::global(oldGlobal);
    std::setlocale(LC_NUMERIC, oldC.c_str());
    EXPECT_EQ(point, 2.5);
    EXPECT_EQ(comma, std::nullopt);
}

TEST(RaImportNumbers, ABindingIsOneOfTheThreeTextsExactly)
{
    // The text must match in full and in letter case; any other text, the empty one included,
    // gives no binding rather than a default.
    EXPECT_EQ(ParseRaBinding(L"Путевая координата"), VRaBinding::WAY);
    EXPECT_EQ(ParseRaBinding(L"Системная координата"), VRaBinding::SYSTEM);
    EXPECT_EQ(ParseRaBinding(L"Системная координата после 120 м"), VRaBinding::SYSTEM_AFTER_120);
    EXPECT_EQ(ParseRaBinding(L"системная координата"), std::nullopt);
    EXPECT_EQ(ParseRaBinding(L""), std::nullopt);
}

TEST(RaImportNumbers, AFileNameFromTripDataIsOnePlainComponent)
{
    // Braces, spaces, Cyrillic letters and a leading ".." followed by more text are fine. Refused
    // are the empty name, "." and "..", both kinds of slash wherever they stand, and control
    // characters such as a line break.
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true}, {L"0x1a2b", true}, {L"поездка 1", true},
        {L"..x", true}, {L"", false}, {L".", false}, {L"..", false}, {L"../x", false}, {L"a/b", false},
        {L"/etc/passwd", false}, {L"a\\b", false}, {L"a\nb", false}, {std::wstring(L"a\x01"), false},
    };
    // A failure prints the length, since a wide string is not readable in the narrow output.
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(IsPlainFileName(name), plain) << name.size();
}

TEST(RaImportProgress, TheRecordBarNeverHasARangeAboveAThousand)
{
    // The data set is never opened; the progress arithmetic needs just the number of records.
    VDataSet dataSet;
    // The shift is the smallest one that brings the count down to 1000 or less. 2001 >> 1 is 1000
    // and stays there, but 2002 >> 1 is 1001, so it takes a shift of 2 and gives 500.
    const std::vector<std::tuple<std::size_t, int, int>> cases = {
        {1, 1, 0}, {99, 99, 0}, {1000, 1000, 0}, {1001, 500, 1}, {2500, 625, 2}, {5000, 625, 3}, {2001, 1000, 1}, {2002, 500, 2},
    };
    for (const auto& [records, range, shift] : cases)
    {
        const VRaImportFile file(dataSet, L"a.xml", VRaBinding::WAY, false, records);
        EXPECT_EQ(file.GetProgressRange(), range) << records;
        EXPECT_EQ(file.GetProgressShift(), shift) << records;
    }
    // 2500 records: record 1300 is at 1300 >> 2 = 325 of 625, 52 %.
    const VRaImportFile file(dataSet, L"a.xml", VRaBinding::WAY, false, 2500);
    EXPECT_EQ(file.GetProgressPosition(1300), 325);
    EXPECT_EQ(file.GetProgressPercent(1300), 52);
    // The last record must reach the end of the bar: 2500 >> 2 = 625 of 625.
    EXPECT_EQ(file.GetProgressPercent(2500), 100);
}

TEST(RaImportProgress, CountersNameTheSkippedOnlyWhenThereAreSome)
{
    // The skipped count is not passed in; it is the total less the added ones, here 2 - 1 = 1, and
    // is left out when it is zero.
    EXPECT_EQ(RaCountersText(2, 1), L"всего 2; доб 1; проп 1");
    EXPECT_EQ(RaCountersText(1500, 1500), L"всего 1500; доб 1500");
    EXPECT_EQ(RaCountersText(3, 0), L"всего 3; доб 0; проп 3");
}

TEST_F(RaImportTest, AHundredRecordsShowTheRunningTextOnceAndNinetyNineOnlyTheEnds)
{
    const std::wstring trip = MakeTrip("t");
    // A hundred metres in a row give a hundred different frames, 400 to 796, so no record is
    // dropped as a duplicate.
    std::vector<std::string> records;
    for (int i = 0; i < 100; ++i)
        records.push_back(Beacon(std::to_string(100 + i), "0"));
    WriteXml("t", Document(records));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    // The third text is the running one, shown at record 100, and the fourth is the closing one.
    // They read the same here because the hundredth record is also the last.
    EXPECT_EQ(Messages(0), (std::vector<std::wstring>{L"Подготовка к импорту...",
                                                      L"Импорт сдвижек маячных меток: 0% (0 из 100)",
                                                      L"Импорт сдвижек маячных меток: 100% (100 из 100)",
                                                      L"Импорт сдвижек маячных меток: 100% (100 из 100)"}));
    EXPECT_EQ(Messages(1), std::vector<std::wstring>{L"Импорт сдвижек маячных меток из файла t.xml"});
    ASSERT_EQ(windows.size(), 1u);
    // Two bars are asked for, one for the records and one for the files, and the window has no
    // cancel button.
    EXPECT_EQ(windows[0].levels, 2u);
    EXPECT_EQ(windows[0].title, L"Импорт сдвижек маячных меток от Радиоавионики");
    EXPECT_FALSE(windows[0].allowCancel);
    // Bar 1 counts the one file and steps once after its save.
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 1, 1, L""}) != calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), VProgressCall{"Step", 1, 0, L""}), 1);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 0, 100, L""}) != calls.end());

    // Without this the messages of the first batch would still be in the list compared below.
    calls.clear();
    records.pop_back();
    WriteXml("t", Document(records));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    // Record 100 is never reached, so the running text is missing and the two ends remain.
    EXPECT_EQ(Messages(0), (std::vector<std::wstring>{L"Подготовка к импорту...",
                                                      L"Импорт сдвижек маячных меток: 0% (0 из 99)",
                                                      L"Импорт сдвижек маячных меток: 100% (99 из 99)"}));
}

TEST_F(RaImportTest, TheSleeperTextsRunAtEveryHundredthRecordOfTheScaledBar)
{
    const std::wstring trip = MakeTrip("t");
    // 1001 records of which only the first binds: the bar runs to 500 with shift 1.
    std::vector<std::string> records = {Sleeper("100", "0")};
    // The other 1000 records repeat the same place and are duplicates, but they move the bar all
    // the same.
    for (int i = 1; i < 1001; ++i)
        records.push_back(Sleeper("100", "0"));
    WriteXml("t", Document(records));
    ASSERT_TRUE(Import(Kind::SLEEPERS, {trip}));
    const std::vector<std::wstring> messages = Messages(0);
    // Thirteen texts: the preparation, the start, ten running ones at records 100 to 1000, and the
    // closing one.
    ASSERT_EQ(messages.size(), 13u);
    EXPECT_EQ(messages[1], L"Импорт шпал: 0% (0 из 1001)");
    // Record 100 is at 100 >> 1 = 50 of 500, which is 10%.
    EXPECT_EQ(messages[2], L"Импорт шпал: 10% (100 из 1001)");
    EXPECT_EQ(messages[6], L"Импорт шпал: 50% (500 из 1001)");
    // Record 1000 already fills the scaled bar, since 1000 >> 1 = 500, and so shows 100% with one
    // record still to come.
    EXPECT_EQ(messages[11], L"Импорт шпал: 100% (1000 из 1001)");
    EXPECT_EQ(messages[12], L"Импорт шпал: 100% (1001 из 1001)");
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 0, 500, L""}) != calls.end());
    // Position 250 is reached by record 500, as 500 >> 1 = 250.
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), VProgressCall{"SetPosition", 0, 250, L""}) != calls.end());
}

TEST_F(RaImportTest, AfterTheFirst120MetresRecordsGoBySystemCoordinate)
{
    SetOption(L"RA_COORD_TYPE", L"Системная координата после 120 м");
    // File a starts at 12 km 100.35 m: 220.25 m lies 119.9 m on, bound by way coordinate
    // (frame 881), not by its system coordinate (frame 3000).
    const std::wstring a = MakeTrip("a");
    WriteXml("a", Document({Beacon("100.35", "0", "1", 100), Beacon("220.25", "1", "2", 3000)}));
    // File b starts at 12 km 100.5 m: 220.5 m lies exactly 120 m on, bound by system coordinate.
    const std::wstring b = MakeTrip("b");
    // The limit itself belongs to the system coordinate: exactly 120 m on is already bound that
    // way, 119.9 m is not.
    WriteXml("b", Document({Beacon("100.5", "0", "1", 100), Beacon("220.5", "1", "2", 3000)}));
    ASSERT_TRUE(Import(Kind::BEACONS, {a, b}));
    EXPECT_EQ(journal, L"");
    VOpenedTrip tripA(a);
    // 100.35 * 4 = 401.4 is cut to frame 401. The record's own system coordinate names frame 100,
    // so 401 shows that the first record went by way coordinate.
    EXPECT_EQ(tripA.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{401});
    EXPECT_EQ(tripA.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{881});
    VOpenedTrip tripB(b);
    // The distance is counted from the first record of each file, not from the start of the batch
    // or of the trip.
    EXPECT_EQ(tripB.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{402});
    EXPECT_EQ(tripB.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{3000});
}

TEST_F(RaImportTest, SystemBindingByTheFlawDetectorsCoordinateTruncated)
{
    SetOption(L"RA_COORD_TYPE", L"Системная координата");
    const std::wstring trip = MakeTrip("t");
    // No way coordinate is needed; a fraction of the system coordinate is cut off; one outside
    // the trip's values finds no frame.
    WriteXml("t", Document({
                      Record({{"syskoor", SysKoor(1234) + ".9"}, {"thread", "0"}, {"Val", "1"}}),
                      Record({{"syskoor", "12"}, {"thread", "1"}, {"Val", "1"}}),
                      Record({{"syskoor", "x"}, {"thread", "1"}, {"Val", "1"}}),
                  }));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    VOpenedTrip opened(trip);
    // With the ".9" cut off the value is exactly that of frame 1234.
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{1234});
    EXPECT_EQ(opened.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{});
    // A readable coordinate that is not in the trip and an unreadable one are told apart: the
    // first is logged as a number with two decimals, the second as its own text with the XML path.
    EXPECT_EQ(CountLine(L"Не удалось найти индекс кадра по системной координате 12.00", LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(CountLine(L"Неверная системная координата [x] (" + XmlPath("t") + L")", LOG_LEVEL_ERROR), 1u);
}

TEST_F(RaImportTest, AFirstTripWithoutSystemCoordinatesTurnsTheBatchToWayCoordinates)
{
    SetOption(L"RA_COORD_TYPE", L"Системная координата");
    for (Kind kind : {Kind::BEACONS, Kind::SLEEPERS})
    {
        journal.clear();
        // The first trip has no system coordinate, the second one has.
        const std::wstring first = MakeTrip("first", false);
        const std::wstring second = MakeTrip("second");
        // 12 km 100 m is frame 400; the system coordinate names frame 3000.
        const std::string record = kind == Kind::BEACONS ? Beacon("100", "0") : Sleeper("100", "0");
        WriteXml("first", Document({record}));
        WriteXml("second", Document({record}));
        ASSERT_TRUE(Import(kind, {first, second}));
        const std::int32_t code = kind == Kind::BEACONS ? BEACONS_LEFT : SLEEPERS;
        EXPECT_EQ(VOpenedTrip(first).Frames(code), std::vector<std::uint64_t>{400});
        // The second trip could have been bound by system coordinate, to frame 3000. Frame 400
        // shows that the switch made at the first trip holds for the rest of the batch.
        EXPECT_EQ(VOpenedTrip(second).Frames(code), std::vector<std::uint64_t>{400});
        const std::wstring failure = L"Не удалось загрузить системную координату из файла " + first;
        // The beacon shifts keep it out of the journal.
        EXPECT_EQ(journal, kind == Kind::BEACONS ? L"" : failure + L"\n");
        // At least once, not exactly once: the log is not emptied between the two kinds, and the
        // second pass may write the same line again.
        EXPECT_GE(CountLine(failure, LOG_LEVEL_ERROR), 1u);
        EXPECT_GE(CountLine(L"Включен режим привязки к путевой координате!", LOG_LEVEL_WARN), 1u);
    }
}

TEST_F(RaImportTest, AnUnknownBindingOnlyLogs)
{
    // The options refuse a text outside the choice; an option file of another version may not.
    const VOption& choice = Options().GetOption(L"RA_COORD_TYPE");
    // The new option is built in full from choice before the assignment overwrites the very option
    // that choice refers to.
    Options().GetOption(L"RA_COORD_TYPE") =
        VOption(choice.GetKind(), choice.GetKey(), L"По GPS", choice.GetGroup(), choice.GetDescription());
    // Makes sure that the unknown text really is in place; if it had been refused, the checks
    // below would test an ordinary import.
    ASSERT_EQ(Options().GetOption(L"RA_COORD_TYPE").GetValue(), L"По GPS");
    const std::wstring trip = MakeTrip("t");
    WriteXml("t", Document({Beacon("100", "0")}));
    const std::string before = ReadBytes(trip);
    // The text is checked before anything else happens: no window is opened, the trip file is not
    // touched and the journal stays empty. Only the log tells why.
    EXPECT_FALSE(Import(Kind::BEACONS, {trip}));
    EXPECT_EQ(journal, L"");
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(CountLine(L"Неизвестный тип привязки координат.", LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(ReadBytes(trip), before);
}

TEST_F(RaImportTest, AMissingXmlSkipsOnlyItsTrip)
{
    for (Kind kind : {Kind::BEACONS, Kind::SLEEPERS})
    {
        journal.clear();
        const std::wstring a = MakeTrip("a");
        const std::wstring b = MakeTrip("b");
        const std::wstring c = MakeTrip("c");
        const std::string record = kind == Kind::BEACONS ? Beacon("100", "0") : Sleeper("100", "0");
        WriteXml("a", Document({record}));
        // Makes certain that trip b has no XML. Removing a file that is not there is no error.
        std::filesystem::remove(ToFsPath(XmlPath("b")));
        WriteXml("c", Document({record}));
        const std::string before = ReadBytes(b);
        // The batch counts as a success although one of its trips was passed over; in these tests
        // the result is false when no trip was imported.
        EXPECT_TRUE(Import(kind, {a, b, c}));
        EXPECT_EQ(journal, L"Отсутствует XML-файл " + XmlPath("b") + L"\n");
        const std::int32_t code = kind == Kind::BEACONS ? BEACONS_LEFT : SLEEPERS;
        EXPECT_EQ(VOpenedTrip(a).Frames(code), std::vector<std::uint64_t>{400});
        EXPECT_EQ(VOpenedTrip(c).Frames(code), std::vector<std::uint64_t>{400});
        EXPECT_EQ(ReadBytes(b), before);
    }
}

TEST_F(RaImportTest, ABadStartCoordinateSkipsOnlyItsTripInEveryKind)
{
    // The start of the file is read from its first record in this mode, so one bad record there
    // decides over the whole trip.
    SetOption(L"RA_COORD_TYPE", L"Системная координата после 120 м");
    for (Kind kind : {Kind::BEACONS, Kind::SLEEPERS})
    {
        journal.clear();
        const std::wstring a = MakeTrip("a");
        const std::wstring b = MakeTrip("b");
        const std::wstring c = MakeTrip("c");
        const std::string good = kind == Kind::BEACONS ? Beacon("100", "0") : Sleeper("100", "0");
        const std::string bad = kind == Kind::BEACONS
                                    ? Record({{"km", "x"}, {"m", "100"}, {"thread", "0"}, {"Val", "1"}})
                                    : Record({{"km", "x"}, {"m", "100"}, {"sm", "0"}});
        WriteXml("a", Document({good}));
        // The good record after the bad one is not tried as a substitute for the start, and the
        // trip is left without any import.
        WriteXml("b", Document({bad, good}));
        WriteXml("c", Document({good}));
        const std::string before = ReadBytes(b);
        EXPECT_TRUE(Import(kind, {a, b, c}));
        EXPECT_EQ(journal, L"Неверная координата начала файла XML: неверный километр: x(" + XmlPath("b") + L")\n");
        const std::int32_t code = kind == Kind::BEACONS ? BEACONS_LEFT : SLEEPERS;
        // The single record of this file is also its start, 0 m on, and so goes by way coordinate
        // to frame 400 instead of by system coordinate to 3000.
        EXPECT_EQ(VOpenedTrip(a).Frames(code), std::vector<std::uint64_t>{400});
        EXPECT_EQ(VOpenedTrip(c).Frames(code), std::vector<std::uint64_t>{400});
        EXPECT_EQ(ReadBytes(b), before);
    }
}

TEST_F(RaImportTest, TheRideIdentifierNamesTheXmlWhenItIsAPlainName)
{
    // With this option on, the XML is looked up under the trip's RIDE_ID property instead of the
    // trip file's name.
    SetOption(L"RA_XMLNAME_GUID", L"Да");
    const std::wstring named = MakeTrip("named", true, {{L"RIDE_ID", L"{A1B2}"}});
    WriteXml("{A1B2}", Document({Beacon("100", "0")}));
    // An XML with the trip's own name does exist, but an empty identifier does not fall back to
    // it: the trip is skipped with a message.
    const std::wstring empty = MakeTrip("empty", true, {{L"RIDE_ID", L""}});
    WriteXml("empty", Document({Beacon("100", "0")}));
    // A name that would leave the folder: the XML beside the folder is never read.
    const std::wstring escaping = MakeTrip("escaping", true, {{L"RIDE_ID", L"../outside"}});
    WriteBytes(Path("outside.xml"), Document({Beacon("100", "0")}));
    const std::wstring dots = MakeTrip("dots", true, {{L"RIDE_ID", L".."}});
    const std::string emptyBefore = ReadBytes(empty);
    const std::string escapingBefore = ReadBytes(escaping);

    EXPECT_TRUE(Import(Kind::BEACONS, {named, empty, escaping, dots}));
    // The journal has one line for each failed trip in the order of the batch. An identifier that
    // is missing its text and one that is no plain file name have different messages.
    EXPECT_EQ(journal, L"Не удалось загрузить GUID из файла " + empty + L"\n" +
                           L"Недопустимое имя XML-файла: ../outside\n" + L"Недопустимое имя XML-файла: ..\n");
    EXPECT_EQ(VOpenedTrip(named).Frames(BEACONS_LEFT), std::vector<std::uint64_t>{400});
    EXPECT_EQ(ReadBytes(empty), emptyBefore);
    EXPECT_EQ(ReadBytes(escaping), escapingBefore);
    // The bar of files names just the one XML that was accepted; the refused trips never get that
    // far.
    EXPECT_EQ(Messages(1), std::vector<std::wstring>{L"Импорт сдвижек маячных меток из файла {A1B2}.xml"});
}

TEST_F(RaImportTest, TheRootIsComparedWithoutLetterCaseAndOnlyElementsAreRecords)
{
    const std::wstring trip = MakeTrip("t");
    WriteXml("t", "<?xml version=\"1.0\"?>\n<PROEZD>\n  <!-- проезд -->\n  " + Beacon("100", "0") +
                      "\n  text between\n  <!-- второй -->\n  " + Beacon("200", "1") + "\n</PROEZD>\n");
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    VOpenedTrip opened(trip);
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{400});
    EXPECT_EQ(opened.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{800});
    EXPECT_EQ(LastHistory(trip), L"Импорт сдвижек маячных меток от Радиоавионики (всего 2; доб 2)");
    // The message box is kept for imports with skipped records; a complete one ends with a history
    // note and a log line.
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(CountLine(L"Импорт файла \"t.xml\" завершен. (всего 2; доб 2)", LOG_LEVEL_INFO), 1u);
}

TEST_F(RaImportTest, FileLevelFailuresLeaveTheTripAsItWas)
{
    struct Case
    {
        // The name serves as trip name, XML name and trace text.
        const char* name;
        std::string xml;
        // The beginning of the journal line; the XML path follows it.
        std::wstring failure;
    };
    // Each text fails at another stage: it can't be parsed, its root has the wrong name, or it has
    // no record elements. In the last case the entity reference makes the loading fail, although
    // the record around it is otherwise complete.
    const std::vector<Case> cases = {
        {"broken", "<Proezd><r km=\"12\"", L"Ошибка загрузки XML "},
        {"root", Document({Beacon("100", "0")}, "Trip"), L"Неверный корневой тэг XML "},
        {"empty", "<Proezd>\n  <!-- nothing -->\n</Proezd>", L"XML не содержит сдвижек маячных меток "},
        {"external", "<?xml version=\"1.0\"?><!DOCTYPE Proezd [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                     "<Proezd><r km=\"12\" m=\"100\" thread=\"0\" Val=\"&e;\"/></Proezd>",
         L"Ошибка загрузки XML "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        const std::wstring trip = MakeTrip(c.name);
        WriteXml(c.name, c.xml);
        const std::string before = ReadBytes(trip);
        // The batch has this one trip, so its failure is the result of the whole call.
        EXPECT_FALSE(Import(Kind::BEACONS, {trip}));
        EXPECT_EQ(journal, c.failure + XmlPath(c.name) + L"\n");
        EXPECT_EQ(ReadBytes(trip), before);
        // The entity that names a local file is never read.
        EXPECT_FALSE(Logged(L"root:"));
    }
}

TEST_F(RaImportTest, ATripThatDoesNotOpenOrHasNoAprioriInformationIsSkipped)
{
    const std::wstring notTrip = Path("text.t6f");
    WriteBytes(notTrip, "not a trip file");
    VSyntheticTripSpec spec;
    spec.startCoordinate = TRIP_START;
    spec.length = 1000;
    spec.codes = {ABS_COORD};
    // The a-priori information is written damaged, so this trip opens but its kilometres can't be
    // loaded. The first file fails one step earlier, when it is opened.
    spec.damagedAprinfoBlocks = {10};
    const std::wstring damaged = Path("damaged.t6f");
    WriteSyntheticTrip(damaged, spec);
    const std::wstring good = MakeTrip("good");
    // All three have a sound XML, so what stops the first two is the trip file itself.
    for (const char* name : {"text", "damaged", "good"})
        WriteXml(name, Document({Beacon("100", "0")}));
    const std::string before = ReadBytes(damaged);
    EXPECT_TRUE(Import(Kind::BEACONS, {notTrip, damaged, good}));
    EXPECT_EQ(journal, L"Не удалось открыть файл проезда " + notTrip + L"\n" +
                           L"Не удалось загрузить априорную информацию из файла " + damaged + L"\n");
    EXPECT_EQ(ReadBytes(damaged), before);
    EXPECT_EQ(VOpenedTrip(good).Frames(BEACONS_LEFT), std::vector<std::uint64_t>{400});
}

TEST_F(RaImportTest, AnXmlAboveTheSizeBoundIsRefusedUnread)
{
    SetOption(L"RA_XML_MAX_SIZE", L"1");
    const std::wstring trip = MakeTrip("t");
    const std::string record = Beacon("100", "0");
    // The comment alone is 1048576 characters, so with the tags and the record the file is a
    // little over one mebibyte: too big for a limit of 1 and well below a limit of 2.
    std::string text = "<Proezd>" + record + "<!--" + std::string(1024 * 1024, 'x') + "--></Proezd>";
    WriteXml("t", text);
    const std::string before = ReadBytes(trip);
    EXPECT_FALSE(Import(Kind::BEACONS, {trip}));
    EXPECT_EQ(journal, L"Ошибка загрузки XML " + XmlPath("t") + L"\n");
    EXPECT_EQ(ReadBytes(trip), before);

    journal.clear();
    // The same file passes once the limit is raised, so it was the size and nothing in the text
    // that stopped it.
    SetOption(L"RA_XML_MAX_SIZE", L"2");
    EXPECT_TRUE(Import(Kind::BEACONS, {trip}));
    EXPECT_EQ(journal, L"");
}

TEST_F(RaImportTest, ADuplicateIsCountedInTheHistoryAndTheBox)
{
    const std::wstring trip = MakeTrip("t");
    // 100.1 m is frame 400 as well as 100 m.
    WriteXml("t", Document({Beacon("100", "0"), Beacon("100.1", "0")}));
    // Skipped records do not make the import a failure; they change the texts and bring up the
    // box.
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    VOpenedTrip opened(trip);
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{400});
    EXPECT_EQ(LastHistory(trip), L"Импорт сдвижек маячных меток от Радиоавионики (всего 2; доб 1; проп 1)");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Импорт файла \"t.xml\" завершен с ошибками.\n\n"
                                        L"Всего сдвижек маячных меток: 2\nДобавлено: 1\nПропущено: 1\n\n"
                                        L"Подробности см. в журнале ошибок");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Импорт сдвижек маячных меток завершен с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_EXCLAMATION);
    // The message rounds the place to whole metres, so the record at 100.1 m is named as metre
    // 100.
    EXPECT_EQ(CountLine(L"Уже был импортирована левая свижка маячной метки с координатой 12 км 100 м", LOG_LEVEL_ERROR),
              1u);
    EXPECT_EQ(CountLine(L"Импорт файла \"t.xml\" завершен с ошибками. (всего 2; доб 1; проп 1)", LOG_LEVEL_INFO), 1u);
}

TEST_F(RaImportTest, AFailedSaveIsAFailureAndCountsNothing)
{
    const std::wstring trip = MakeTrip("t");
    WriteXml("t", Document({Beacon("100", "0")}));
    const std::string before = ReadBytes(trip);
    // Starts as true, so that the false expected below can only come from the import.
    bool result = true;
    {
        // The copy of the trip file cannot be written, as on a full disk.
        const VFileSizeLimit limit(1000);
        // The block ends the size limit right after the import, before the checks and any output
        // of theirs.
        result = Import(Kind::BEACONS, {trip});
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(journal, L"Не удалось сохранить файл: " + trip + L"\n");
    // The save goes through a copy of the trip, so a write that fails halfway does not touch the
    // original.
    EXPECT_EQ(ReadBytes(trip), before);
    // The file bar steps after a successful save, and the line about the finished import is
    // likewise not written.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), VProgressCall{"Step", 1, 0, L""}), 0);
    EXPECT_FALSE(Logged(L"Импорт файла \"t.xml\" завершен"));
}

TEST_F(RaImportTest, RecordsOutsideTheTripAreSkippedWithTheirCoordinate)
{
    const std::wstring trip = MakeTrip("t");
    // The second record is well formed but km 40 is not in the trip. The third fails since the km
    // must be an integer, the fourth since the metre has a comma. Each is skipped by itself and
    // the first one is still imported.
    WriteXml("t", Document({Beacon("100", "0"), Record({{"km", "40"}, {"m", "5"}, {"thread", "0"}, {"Val", "1"}}),
                            Record({{"km", "1.5"}, {"m", "5"}, {"thread", "0"}, {"Val", "1"}}),
                            Record({{"km", "12"}, {"m", "5,5"}, {"thread", "0"}, {"Val", "1"}})}));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    EXPECT_EQ(VOpenedTrip(trip).Frames(BEACONS_LEFT), std::vector<std::uint64_t>{400});
    EXPECT_EQ(CountLine(L"40 km, 5 m", LOG_LEVEL_DEBUG), 1u);
    EXPECT_EQ(CountLine(L"Привязка к путевой координате не удалась: неверный километр: 1.5(" + XmlPath("t") + L")",
                        LOG_LEVEL_ERROR),
              1u);
    EXPECT_EQ(CountLine(L"Привязка к путевой координате не удалась: неверный метр: 5,5(" + XmlPath("t") + L")",
                        LOG_LEVEL_ERROR),
              1u);
    // Only the beginning is looked for, because the coordinate that follows is a computed number.
    EXPECT_TRUE(Logged(L"Не удалось определить индекс кадра для абс. координаты "));
}

// Beacon-mark shifts.

TEST_F(RaImportTest, ABothRailsShiftGoesIntoBothListsAndCountsOnce)
{
    const std::wstring trip = MakeTrip("t");
    // Thread "2" stands for both rails. The shift keeps its sign, and -3.25 is exact in a float,
    // so it can be compared directly.
    WriteXml("t", Document({Beacon("100", "2", "-3.25")}));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    VOpenedTrip opened(trip);
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{400});
    EXPECT_EQ(opened.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{400});
    EXPECT_EQ(opened.dataSet->GetUgonList(BEACONS_LEFT).GetItem(0).value, -3.25f);
    EXPECT_FALSE(opened.dataSet->GetUgonList(BEACONS_RIGHT).GetItem(0).corrupt);
    // One record in two lists is still one added record; the counters follow the XML, not the list
    // entries.
    EXPECT_EQ(LastHistory(trip), L"Импорт сдвижек маячных меток от Радиоавионики (всего 1; доб 1)");
}

TEST_F(RaImportTest, AThreadOtherThanTheThreeTextsSkipsTheRecord)
{
    const std::wstring trip = MakeTrip("t");
    // The thread must be exactly "0", "1" or "2": a leading space, a letter and a missing
    // attribute all fail. The next two have a good thread but a Val that is empty or has a letter
    // at its end. Just the last one is added, at 105 * 4 = 420.
    WriteXml("t", Document({Beacon("100", " 1"), Beacon("101", "L"),
                            Record({{"km", "12"}, {"m", "102"}, {"Val", "1"}}), Beacon("103", "0", ""),
                            Beacon("104", "1", "2.5x"), Beacon("105", "1")}));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    EXPECT_EQ(CountLine(L"Ошибочное значение параметра thread:  1", LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(CountLine(L"Ошибочное значение параметра thread: L", LOG_LEVEL_ERROR), 1u);
    // A missing attribute is logged as an empty text. The lines are compared in full, so this one
    // does not also count the two above.
    EXPECT_EQ(CountLine(L"Ошибочное значение параметра thread: ", LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(CountLine(L"Ошибочное значение Val: ", LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(CountLine(L"Ошибочное значение Val: 2.5x", LOG_LEVEL_ERROR), 1u);
    VOpenedTrip opened(trip);
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{});
    EXPECT_EQ(opened.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{420});
    EXPECT_EQ(LastHistory(trip), L"Импорт сдвижек маячных меток от Радиоавионики (всего 6; доб 1; проп 5)");
}

TEST_F(RaImportTest, ABothRailsShiftAtARightShiftsFrameIsSkippedAndTheFrameStaysUsedOnTheLeft)
{
    const std::wstring trip = MakeTrip("t");
    // The right shift takes frame 400. The record for both rails then claims 400 on the left,
    // finds it taken on the right and is dropped whole. The claim on the left remains, so the
    // third record, a plain left shift, is refused as a duplicate although no left shift is stored
    // there. Metre 150 is free and becomes frame 600.
    WriteXml("t", Document({Beacon("100", "1"), Beacon("100", "2"), Beacon("100", "0"), Beacon("150", "0")}));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    EXPECT_EQ(CountLine(L"Уже был импортирована правая свижка маячной метки с координатой 12 км 100 м",
                        LOG_LEVEL_ERROR),
              1u);
    EXPECT_EQ(CountLine(L"Уже был импортирована левая свижка маячной метки с координатой 12 км 100 м",
                        LOG_LEVEL_ERROR),
              1u);
    VOpenedTrip opened(trip);
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), std::vector<std::uint64_t>{600});
    EXPECT_EQ(opened.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{400});
}

TEST_F(RaImportTest, TheImportedShiftsReplaceTheStoredOnes)
{
    const std::wstring trip = MakeTrip("t");
    {
        VOpenedTrip stored(trip);
        // The helper opened the trip with mode 1; it is closed and opened again with mode 2 before
        // the lists are changed and saved.
        stored.dataSet->CloseFile();
        stored.dataSet->Open(VFileName(trip), 2);
        ASSERT_TRUE(stored.dataSet->Load(ABS_COORD));
        std::vector<VUgon> shifts;
        // Fifty shifts at frames 10, 30 and so on up to 990, none of them at a frame that the XML
        // uses.
        for (std::uint64_t i = 0; i < 50; ++i)
            shifts.push_back({10 + 20 * i, 1.0f, false});
        stored.dataSet->GetUgonList(BEACONS_LEFT).Assign(shifts, 4000);
        stored.dataSet->GetUgonList(BEACONS_RIGHT).Assign({{30, 2.0f, false}}, 4000);
        // Both lists are marked as changed before the save that is to write them.
        stored.dataSet->MarkChanged(BEACONS_LEFT);
        stored.dataSet->MarkChanged(BEACONS_RIGHT);
        ASSERT_TRUE(stored.dataSet->Save());
        // Checked through another data set, so the old shifts are known to be in the file before
        // the import has to replace them.
        ASSERT_EQ(VOpenedTrip(trip).Frames(BEACONS_LEFT).size(), 50u);
    }
    WriteXml("t", Document({Beacon("300", "0"), Beacon("100", "0"), Beacon("200", "0")}));
    ASSERT_TRUE(Import(Kind::BEACONS, {trip}));
    VOpenedTrip opened(trip);
    // The XML has metres 300, 100 and 200; the list comes out in frame order with none of the
    // fifty old entries.
    EXPECT_EQ(opened.Frames(BEACONS_LEFT), (std::vector<std::uint64_t>{400, 800, 1200}));
    // No record was for the right rail, and still its stored shift is gone: both lists are
    // replaced, even by an empty one.
    EXPECT_EQ(opened.Frames(BEACONS_RIGHT), std::vector<std::uint64_t>{});
}

// Sleepers.

TEST_F(RaImportTest, TheCentimetresAddToTheMetre)
{
    const std::wstring trip = MakeTrip("t");
    // 12 km 345 m 50 cm is 11345.5 m, frame 1382; 25 cm further is the next frame.
    WriteXml("t", Document({Sleeper("345", "50"), Sleeper("345", "75"), Sleeper("345", "60")}));
    ASSERT_TRUE(Import(Kind::SLEEPERS, {trip}));
    VOpenedTrip opened(trip);
    EXPECT_EQ(opened.Frames(SLEEPERS), (std::vector<std::uint64_t>{1382, 1383}));
    EXPECT_EQ(opened.dataSet->GetUgonList(SLEEPERS).GetItem(0).value, 0.0f);
    // The third sleeper is at 345.6 m, which is 1382.4 and so frame 1382 again. The message rounds
    // that place to metre 346.
    EXPECT_EQ(CountLine(L"Уже был импортирована шпала с координатой 12 км 346 м", LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(LastHistory(trip), L"Импорт шпал от Радиоавионики (всего 3; доб 2; проп 1)");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Импорт файла \"t.xml\" завершен с ошибками.\n\nВсего шпал: 3\nДобавлено: 2"
                                        L"\nПропущено: 1\n\nПодробности см. в журнале ошибок");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Импорт шпал завершен с ошибками");
}

TEST_F(RaImportTest, TheCentimetreIsNeededOnlyForWayCoordinates)
{
    const std::string noCentimetre = Record({{"km", "12"}, {"m", "100"}, {"syskoor", SysKoor(3000)}});
    const std::wstring trip = MakeTrip("t");
    WriteXml("t", Document({noCentimetre, Sleeper("200", "0")}));
    ASSERT_TRUE(Import(Kind::SLEEPERS, {trip}));
    // The sleeper without centimetres is skipped even though its metre is readable; a missing sm
    // is not taken as zero.
    EXPECT_EQ(VOpenedTrip(trip).Frames(SLEEPERS), std::vector<std::uint64_t>{800});
    EXPECT_EQ(CountLine(L"Привязка к путевой координате не удалась: неверный сантиметр: (" + XmlPath("t") + L")",
                        LOG_LEVEL_ERROR),
              1u);

    SetOption(L"RA_COORD_TYPE", L"Системная координата");
    ASSERT_TRUE(Import(Kind::SLEEPERS, {trip}));
    // By system coordinate both records name frame 3000, so the first is added without its
    // centimetres and the second is a duplicate. Frame 800 of the first import has been replaced.
    EXPECT_EQ(VOpenedTrip(trip).Frames(SLEEPERS), std::vector<std::uint64_t>{3000});
}

TEST_F(RaImportTest, AFirstSleeperWithoutCentimetreSkipsItsTripAfter120Metres)
{
    SetOption(L"RA_COORD_TYPE", L"Системная координата после 120 м");
    const std::wstring a = MakeTrip("a");
    const std::wstring b = MakeTrip("b");
    // The first record has a system coordinate, but the start of the file is a way coordinate and
    // needs all three parts. The complete second record does not save the trip.
    WriteXml("a", Document({Record({{"km", "12"}, {"m", "100"}, {"syskoor", SysKoor(3000)}}), Sleeper("150", "0")}));
    WriteXml("b", Document({Sleeper("100", "0")}));
    const std::string before = ReadBytes(a);
    // Trip b makes the batch a success, while trip a stays as it was, byte for byte.
    EXPECT_TRUE(Import(Kind::SLEEPERS, {a, b}));
    EXPECT_EQ(journal, L"Неверная координата начала файла XML: неверный сантиметр: (" + XmlPath("a") + L")\n");
    EXPECT_EQ(ReadBytes(a), before);
    EXPECT_EQ(VOpenedTrip(b).Frames(SLEEPERS), std::vector<std::uint64_t>{400});
}

} // namespace
