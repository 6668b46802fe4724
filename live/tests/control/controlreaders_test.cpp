/*
 * Checks how the two control readers turn an imported message into a ride, settings, a request and
 * detection options, and which lines they log while doing so. ReadXml and ReadTree build a
 * VMultiData store from text and hand it to the shared Read, which runs the reader under a log
 * capture and leaves results and log lines in one VReading. Tests then compare fields, options and
 * lines, mostly through tables of small changes to a complete message. Further tests pin down that
 * the readers work on a copy of the options, never on the shared instance or its file.
 */
#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "live/control/controlreaders.h"
#include "t6flib/coords/tracktexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// What one reading gave.
struct VReading
{
    VLiveRideDescr ride;
    VLiveRideSettings settings;
    VControlRequest request;
    // A separate object for each reading, so that one case cannot influence the next and the
    // singleton stays out of it.
    VDetectOptions options;
    // Log lines split by level and copied out of the capture, so they stay usable after it is
    // gone.
    std::vector<std::wstring> debug;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> errors;
};

using VFields = std::map<std::wstring, std::wstring>;

// Being a map, this is written out in key order, not in the order shown here. Zero_line is left
// out on purpose of the table: a case that needs it adds it, and its absence stands for the "факт"
// default.
const VFields XML_COMPLETE = {{L"direction", L"90001"}, {L"putNumber", L"1"},     {L"startCOORD_KM", L"124"},
                              {L"startCOORD_M", L"0"},  {L"startType", L"1"},     {L"kmChange", L"1"},
                              {L"Inst_num", L"2"},      {L"rideType", L"1"},      {L"RegStart", L"1"},
                              {L"roadBaseID", L"base"}, {L"seansID", L"S-1"},     {L"seansFragID", L"F-1"},
                              {L"chief", L"Иванов"},    {L"dfxPath", L"/data"},   {L"dfxFilename", L"ride.dfx"}};

// Takes the base set by value, so the shared constant stays as it is and cases may run in any
// order.
VFields With(VFields fields, const VFields& changes, const std::vector<std::wstring>& without = {})
{
    for (const auto& [key, value] : changes)
        fields[key] = value;
    // Removal comes after the changes, so a key named in both lists ends up absent.
    for (const std::wstring& key : without)
        fields.erase(key);
    return fields;
}

using VReader = void (*)(const VMultiData&, VLiveRideDescr&, VLiveRideSettings&, VControlRequest&, VDetectOptions&,
                        VLog&);

// Reads the imported message into the reading; the options start at "ГН-617", so that a value
// left unchanged shows.
void Read(VReading& reading, bool imported, const VMultiData& store, VReader reader)
{
    // A fatal assertion returns from this function alone, which is why it has to return void and
    // why the reading is passed in by reference. After a failed import the caller goes on with a
    // reading that still holds its initial values. The streamed text is the import's own error
    // message.
    ASSERT_TRUE(imported) << store.GetString(L"<errorMessage>", L"");
    reading.options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    // Starts after the import and after the option was preset, so the captured lines are those of
    // the reader.
    const VDebugLogCapture log;
    reader(store, reading.ride, reading.settings, reading.request, reading.options, VLog::Instance());
    reading.debug = log.LinesOf(LOG_LEVEL_DEBUG);
    reading.warnings = log.LinesOf(LOG_LEVEL_WARN);
    reading.errors = log.LinesOf(LOG_LEVEL_ERROR);
}

// Values are pasted in without escaping, so a case that used & or < in a value would fail at the
// import instead of testing the reader.
void ReadXml(VReading& reading, const VFields& fields)
{
    std::wstring text = L"<registrationStart>";
    for (const auto& [key, value] : fields)
        text += L"<" + key + L">" + value + L"</" + key + L">";
    text += L"</registrationStart>";
    VMultiData store;
    const bool imported = store.ImportXml(text);
    Read(reading, imported, store, ReadXmlControl);
}

void ReadTree(VReading& reading, const std::wstring& json)
{
    VMultiData store;
    const bool imported = store.ImportJson(json);
    Read(reading, imported, store, ReadTreeControl);
}

// Matches the whole line, not a part of it; a test that needs a prefix has to compare by itself.
bool Has(const std::vector<std::wstring>& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::wstring Option(const VReading& reading, const wchar_t* key)
{
    return reading.options.GetOption(key).GetValue();
}

// The session and fragment IDs must arrive twice, in the request and in the route fragment.
// Inst_num 2 selects the same instruction that Read presets, so the debug line "Инструкция:
// ГН-617" is what shows that the reader handled the key.
TEST(ReadXmlControl, CompleteMessageFillsTheRideAndTheRequest)
{
    VReading r;
    ReadXml(r, XML_COMPLETE);
    EXPECT_TRUE(r.request.sufficient);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.request.command, 1);
    EXPECT_EQ(r.request.databaseId, L"base");
    EXPECT_EQ(r.request.ids.secondText, L"S-1");
    EXPECT_EQ(r.request.ids.thirdText, L"F-1");
    EXPECT_EQ(r.ride.shiftChief, L"Иванов");
    EXPECT_EQ(r.ride.rideKind, 1);
    // Fatal, because the reference taken next would be invalid for an empty route.
    ASSERT_EQ(r.ride.route.size(), 1u);
    const VLiveRouteFragment& fragment = r.ride.route[0];
    EXPECT_EQ(fragment.way->directionCode, L"90001");
    EXPECT_EQ(fragment.way->wayNumber, L"1");
    EXPECT_EQ(fragment.ids.secondText, L"S-1");
    EXPECT_EQ(fragment.ids.thirdText, L"F-1");
    // An XML message gives a start coordinate but no kind of point, unlike the key tree with its
    // start_type.
    EXPECT_EQ(fragment.start->kind, WAY_POINT_NONE);
    EXPECT_EQ(Option(r, L"INSTRUCTION"), L"ГН-617");
    EXPECT_EQ(Option(r, L"PASSPORT"), L"факт");
    for (const wchar_t* line : {L"Направление 90001", L"Путь 1", L"Точка старта, км: 124", L"Точка старта, м: 0.00",
                                L"Подтверждение точки старта: да", L"Инструкция: ГН-617", L"Нулевая линия: факт",
                                L"Управление проездом: старт", L"ID базы: base", L"ID сеанса: S-1", L"ID фрагмента: F-1",
                                L"Начальник смены: Иванов", L"Папка DFX: /data", L"Файл DFX: ride.dfx"})
        EXPECT_TRUE(Has(r.debug, line)) << line;
}

// The XML form has no end of the route, so the end is derived: one kilometre from the start,
// metres kept. From km 124, kmChange 1 gives 125, while 0 and 2 both give 123, so anything here
// but 1 counts as descending.
TEST(ReadXmlControl, StartAndEndFollowTheKilometreDirection)
{
    const struct
    {
        const wchar_t* kmChange;
        int direction;
        int endKm;
    } cases[] = {{L"1", 1, 125}, {L"0", -1, 123}, {L"2", -1, 123}};
    for (const auto& c : cases)
    {
        VReading r;
        // The fraction is cut, not rounded: 350.7 becomes 350 in the coordinates and 350.00 in the
        // log.
        ReadXml(r, With(XML_COMPLETE, {{L"kmChange", c.kmChange}, {L"startCOORD_M", L"350.7"}}));
        EXPECT_EQ(r.ride.kmDirection, c.direction) << c.kmChange;
        EXPECT_EQ(r.ride.startPoint, VWayCoord(124, 350)) << c.kmChange;
        // at() throws on an empty route, which ends the test with a reported failure instead of
        // undefined behaviour.
        const VLiveRouteFragment& fragment = r.ride.route.at(0);
        EXPECT_EQ(fragment.start->coord, VWayCoord(124, 350));
        EXPECT_EQ(fragment.end->coord, VWayCoord(c.endKm, 350)) << c.kmChange;
        EXPECT_EQ(fragment.way->section.size, 20u);
        EXPECT_EQ(fragment.way->section.start, VWayCoord(124, 350));
        // Both ends of the section are the start point; the derived end exists in fragment.end
        // alone.
        EXPECT_EQ(fragment.way->section.end, VWayCoord(124, 350));
        EXPECT_TRUE(Has(r.debug, L"Точка старта, м: 350.00"));
    }
}

// Shows the fallbacks. A rideType of 5 or none at all gives kind 4; an Inst_num that is no number
// gives the same instruction as 1; a Zero_line of 4 or none gives "факт". None of these costs a
// warning or makes the request insufficient.
TEST(ReadXmlControl, RideKindInstructionAndZeroLines)
{
    const struct
    {
        VFields changes;
        std::vector<std::wstring> without;
        int kind;
        const wchar_t* instruction;
        const wchar_t* passport;
    } cases[] = {
        {{{L"rideType", L"3"}, {L"Inst_num", L"0"}, {L"Zero_line", L"0"}}, {}, 3, L"ГН-515", L"кривые ОИ"},
        {{{L"rideType", L"5"}, {L"Inst_num", L"2"}, {L"Zero_line", L"1"}}, {}, 4, L"ГН-617", L"кривые ВЕКТОН"},
        {{{L"Inst_num", L"1"}, {L"Zero_line", L"2"}}, {L"rideType"}, 4, L"УТН-436/р", L"кривые ТОРВ-6"},
        {{{L"Inst_num", L"x"}, {L"Zero_line", L"3"}}, {}, 1, L"УТН-436/р", L"автоматический выбор"},
        {{{L"Zero_line", L"4"}}, {}, 1, L"ГН-617", L"факт"},
        {{}, {}, 1, L"ГН-617", L"факт"},
    };
    for (const auto& c : cases)
    {
        VReading r;
        ReadXml(r, With(XML_COMPLETE, c.changes, c.without));
        EXPECT_EQ(r.ride.rideKind, c.kind) << c.instruction;
        EXPECT_EQ(Option(r, L"INSTRUCTION"), c.instruction);
        EXPECT_EQ(Option(r, L"PASSPORT"), c.passport);
        EXPECT_TRUE(Has(r.debug, std::wstring(L"Инструкция: ") + c.instruction));
        EXPECT_TRUE(Has(r.debug, std::wstring(L"Нулевая линия: ") + c.passport));
        // The ride kind is logged when the message carried rideType, even if its value was
        // replaced by 4. The comparison with without.empty() holds because the one row that
        // removes a key removes rideType; a new row removing some other key would need its own
        // flag.
        EXPECT_EQ(Has(r.debug, std::wstring(L"Тип проезда: ") + RideKindName(c.kind)), c.without.empty());
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_TRUE(r.request.sufficient);
    }
}

TEST(ReadXmlControl, StartTypeSetsTheSettingsCopy)
{
    for (const bool confirm : {false, true})
    {
        VReading r;
        // The settings start out opposite to what is expected, so a reader that left them alone
        // would fail: the four other start items must be cleared, and startKms must flip in both
        // runs.
        r.settings.startStation = r.settings.startSwitch = r.settings.startPicket = r.settings.startBridge = true;
        r.settings.startKms = !confirm;
        ReadXml(r, With(XML_COMPLETE, {{L"startType", confirm ? L"1" : L"0"}}));
        const VLiveRideSettings& s = r.settings;
        EXPECT_EQ(s.confirmCoord, confirm);
        EXPECT_EQ(s.startFromButton, confirm);
        EXPECT_EQ(s.startKms, confirm);
        EXPECT_EQ(s.sensorCoord, !confirm);
        EXPECT_EQ(s.extraChrouteKeepGoing, !confirm);
        EXPECT_FALSE(s.startStation || s.startSwitch || s.startPicket || s.startBridge);
        EXPECT_TRUE(Has(r.debug, std::wstring(L"Подтверждение точки старта: ") + (confirm ? L"да" : L"нет")));
    }
}

// The whole text must be an int: "0x" fails on its trailing letter, "1.5" on its fraction and
// "99999999999" on exceeding 2147483647. Whether a ride starts depends on being non-zero, so 2 and
// -1 are both logged as a start.
TEST(ReadXmlControl, CommandMustBeAWholeNumber)
{
    const struct
    {
        const wchar_t* text;
        bool sufficient;
        int command;
    } cases[] = {{L"0", true, 0}, {L"2", true, 2}, {L"-1", true, -1}, {L"x", false, -1}, {L"1.5", false, -1},
                 {L"0x", false, -1}, {L"99999999999", false, -1}};
    for (const auto& c : cases)
    {
        VReading r;
        ReadXml(r, With(XML_COMPLETE, {{L"RegStart", c.text}}));
        EXPECT_EQ(r.request.sufficient, c.sufficient) << c.text;
        // A refused command leaves -1, the same number a message may legally send, so callers must
        // consult sufficient before they use command.
        EXPECT_EQ(r.request.command, c.command) << c.text;
        if (c.sufficient)
            EXPECT_TRUE(Has(r.debug, std::wstring(L"Управление проездом: ") + (c.command ? L"старт" : L"остановка")));
        else
            EXPECT_EQ(r.errors, std::vector<std::wstring>{L"В управляющем файле XML не найдено поле: registrationStart/RegStart"});
    }
}

// Without roadBaseID the ID stays empty and the request remains sufficient; the key tree form
// gives "default" in its place.
TEST(ReadXmlControl, MissingDatabaseIsAWarningOnly)
{
    VReading r;
    ReadXml(r, With(XML_COMPLETE, {}, {L"roadBaseID"}));
    EXPECT_TRUE(r.request.sufficient);
    EXPECT_TRUE(r.request.databaseId.empty());
    EXPECT_EQ(r.warnings, std::vector<std::wstring>{L"В управляющем файле XML не найдено поле: registrationStart/roadBaseID"});
}

TEST(ReadXmlControl, EveryMissingRequiredKeyIsLoggedAndNoneStopsTheReading)
{
    VReading r;
    ReadXml(r, {{L"chief", L"Петров"}});
    EXPECT_FALSE(r.request.sufficient);
    std::vector<std::wstring> expected;
    // The order is the one in which the reader asks for its keys, and it is part of the check.
    // roadBaseID, startCOORD_M and rideType are absent from the message too but are not expected
    // among the errors.
    for (const wchar_t* key : {L"direction", L"putNumber", L"startCOORD_KM", L"startType", L"kmChange", L"Inst_num",
                               L"RegStart", L"seansID", L"seansFragID"})
        expected.push_back(std::wstring(L"В управляющем файле XML не найдено поле: registrationStart/") + key);
    EXPECT_EQ(r.errors, expected);
    // Read on past every refusal: the instruction unchanged, the passport set, the chief taken.
    EXPECT_EQ(Option(r, L"INSTRUCTION"), L"ГН-617");
    EXPECT_EQ(Option(r, L"PASSPORT"), L"факт");
    EXPECT_EQ(r.ride.shiftChief, L"Петров");
    // The fallback kind for a missing rideType, as in the table above; a fragment is added as
    // well, although neither its way nor its start was given.
    EXPECT_EQ(r.ride.rideKind, 4);
    EXPECT_EQ(r.ride.route.size(), 1u);
}

// Reads one message in each form with values that change the options, then compares the singleton
// with what it held before. Both messages are incomplete, the first without seansID and the second
// without a route, so this also shows that options are applied to the copy when a request turns
// out insufficient.
TEST(ControlReaders, WorkOnTheCopyOnly)
{
    VDetectOptions& shared = VSingleton<VDetectOptions>::Instance();
    const std::wstring instruction = shared.GetOption(L"INSTRUCTION").GetValue();
    const std::wstring passport = shared.GetOption(L"PASSPORT").GetValue();
    VReading xml;
    ReadXml(xml, With(XML_COMPLETE, {{L"Inst_num", L"0"}, {L"Zero_line", L"2"}}, {L"seansID"}));
    VReading tree;
    ReadTree(tree, L"{\"common\": {\"guid\": \"G\", \"regStatus\": 1}, \"lumora\": {\"Instr\": \"0\"}}");
    EXPECT_EQ(xml.options.GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    EXPECT_EQ(tree.options.GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    EXPECT_EQ(shared.GetOption(L"INSTRUCTION").GetValue(), instruction);
    EXPECT_EQ(shared.GetOption(L"PASSPORT").GetValue(), passport);
}

TEST(ControlReaders, CopyOfTheOptionsNeverWritesTheirFile)
{
    const std::wstring path = Utf8ToWString(::testing::TempDir()) + L"control.detectoptions";
    // A file left by an earlier run would make the later check for its absence fail for the wrong
    // reason.
    std::remove(WStringToUtf8(path).c_str());
    VDetectOptions shared(path);
    // Switched on so that there is a setting the copy could inherit: the copy keeps the file name,
    // and would write to that file on destruction if it took over this flag too.
    shared.SetSaveOnDestroy(true);
    {
        VDetectOptions copy = CopyControlOptions(shared);
        EXPECT_EQ(copy.GetFileName(), path);
        SetControlOption(copy, L"INSTRUCTION", L"ГН-515", VLog::Instance());
        EXPECT_EQ(copy.GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    }
    // Runs after the block above has destroyed the copy, the moment at which a save would have
    // happened. An open that fails means no file was created.
    EXPECT_FALSE(std::ifstream(WStringToUtf8(path)).good());
    EXPECT_EQ(shared.GetOption(L"INSTRUCTION").GetValue(), L"УТН-436/р");
    // Without this the shared object would write the file itself when the test ends.
    shared.SetSaveOnDestroy(false);
}

// The default value stays in force after a refusal, and the warning names both it and the refused
// one.
TEST(ControlReaders, RefusedOptionValueIsLoggedWithTheValueInForce)
{
    VDetectOptions options;
    const VDebugLogCapture log;
    SetControlOption(options, L"PASSPORT", L"кривые ИНЫЕ", VLog::Instance());
    EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), L"автоматический выбор");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              std::vector<std::wstring>{L"Значение \"кривые ИНЫЕ\" параметра PASSPORT не допускается; действует "
                                        L"\"автоматический выбор\""});
    SetControlOption(options, L"PASSPORT", L"факт", VLog::Instance());
    EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), L"факт");
    // The capture spans both calls, so a count still at one proves that the accepted value added
    // no warning.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), 1u);
}

// A key-tree start message with the lumora part and the route given.
std::wstring TreeStart(const std::wstring& lumora, const std::wstring& route)
{
    // The lumora argument is a list of members without braces, while the route must be a whole
    // JSON value, so that a test can pass one object or an array.
    return L"{\"common\": {\"guid\": \"G-1\", \"regStatus\": 1, \"route\": " + route + L"}, \"lumora\": {" + lumora + L"}}";
}

// The extra text is placed before the closing brace and has to bring its own leading comma.
std::wstring Fragment(int startKm, int startM, int endKm, int endM, const std::wstring& extra = L"")
{
    return L"{\"siteid\": \"17\", \"upnom\": \"90001\", \"putnom\": \"1\", \"start_km\": " + std::to_wstring(startKm) +
           L", \"start_m\": " + std::to_wstring(startM) + L", \"end_km\": " + std::to_wstring(endKm) +
           L", \"end_m\": " + std::to_wstring(endM) + L", \"start_type\": 1, \"end_type\": 0" + extra + L"}";
}

// Members for a start that needs no fallback; they include repway, so the exit button test writes
// its own list.
const std::wstring LUMORA = L"\"ride\": 2, \"start\": 1, \"Instr\": 2, \"zeroLiner\": 1, \"repway\": 2";

TEST(ReadTreeControl, OneFragmentStart)
{
    VReading r;
    ReadTree(r, TreeStart(LUMORA, Fragment(120, 300, 118, 0)));
    EXPECT_TRUE(r.request.sufficient);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.request.command, 1);
    // The message names no database, which here yields "default" and no warning.
    EXPECT_EQ(r.request.databaseId, L"default");
    EXPECT_EQ(r.request.ids.secondText, L"G-1");
    EXPECT_EQ(r.ride.rideKind, 2);
    EXPECT_EQ(r.ride.startPoint, VWayCoord(120, 300));
    // Derived from the two ends of the fragment: from km 120 to km 118 the kilometres fall, hence
    // -1.
    EXPECT_EQ(r.ride.kmDirection, -1);
    ASSERT_EQ(r.ride.route.size(), 1u);
    const VLiveRouteFragment& f = r.ride.route[0];
    EXPECT_EQ(f.way->roadNumber, L"17");
    EXPECT_EQ(f.way->directionCode, L"90001");
    EXPECT_EQ(f.way->wayNumber, L"1");
    EXPECT_EQ(f.way->section.start, VWayCoord(120, 300));
    // Here the section spans the real ends of the fragment, because the key tree sends both.
    EXPECT_EQ(f.way->section.end, VWayCoord(118, 0));
    // start_type 1 and end_type 0 from Fragment() become these two kinds.
    EXPECT_EQ(f.start->kind, WAY_POINT_SWITCH);
    EXPECT_EQ(f.end->kind, WAY_POINT_USER);
    EXPECT_EQ(f.ids.secondText, L"G-1");
    EXPECT_TRUE(r.settings.startFromButton);
    EXPECT_FALSE(r.settings.sensorCoord);
    EXPECT_FALSE(r.settings.immediateChroute);
    EXPECT_EQ(r.settings.chrouteButton, 2);
    EXPECT_EQ(Option(r, L"INSTRUCTION"), L"ГН-617");
    EXPECT_EQ(Option(r, L"PASSPORT"), L"кривые ВЕКТОН");
    for (const wchar_t* line : {L"GUID: G-1", L"Управление проездом: старт", L"Старт от кнопки: да",
                                L"Кнопка точки съезда: 2", L"Инструкция: ГН-617", L"Нулевая линия: кривые ВЕКТОН"})
        EXPECT_TRUE(Has(r.debug, line)) << line;
    EXPECT_TRUE(Has(r.debug, L"Тип проезда: " + RideKindName(2)));
}

TEST(ReadTreeControl, EqualPositionsRunForward)
{
    VReading r;
    ReadTree(r, TreeStart(LUMORA, Fragment(120, 300, 120, 300)));
    EXPECT_EQ(r.ride.kmDirection, 1);
}

// The middle fragment runs from km 20 down to km 18, yet the ride's direction is 1: it comes from
// the first fragment, 10 to 12, as does the start point. The later fragments keep their own
// coordinates.
TEST(ReadTreeControl, ThreeFragmentsTheFirstSettingTheStart)
{
    VReading r;
    ReadTree(r, TreeStart(LUMORA, L"[" + Fragment(10, 100, 12, 0) + L", " + Fragment(20, 0, 18, 0) + L", " +
                                      Fragment(30, 0, 31, 0) + L"]"));
    EXPECT_TRUE(r.request.sufficient);
    ASSERT_EQ(r.ride.route.size(), 3u);
    EXPECT_EQ(r.ride.startPoint, VWayCoord(10, 100));
    EXPECT_EQ(r.ride.kmDirection, 1);
    EXPECT_EQ(r.ride.route[1].start->coord, VWayCoord(20, 0));
    EXPECT_EQ(r.ride.route[2].end->coord, VWayCoord(31, 0));
}

TEST(ReadTreeControl, FragmentMembersMissing)
{
    VReading r;
    ReadTree(r, TreeStart(LUMORA, L"{\"start_km\": 1}"));
    EXPECT_FALSE(r.request.sufficient);
    // The four boundary members share one line although start_km was given; the other members have
    // a line each. The order is compared too.
    EXPECT_EQ(r.errors, (std::vector<std::wstring>{
                            L"В управляющей посылке не указаны границы участка (start_km, start_m, end_km, end_m)",
                            L"В управляющей посылке не указан номер дороги (siteid)",
                            L"В управляющей посылке не указан код направления (upnom)",
                            L"В управляющей посылке не указан номер пути (putnom)",
                            L"В управляющей посылке не указан тип точки начала участка (start_type)",
                            L"В управляющей посылке не указан тип точки конца участка (end_type)"}));
    // The incomplete fragment is still added to the route, with no kind for its start.
    EXPECT_EQ(r.ride.route.at(0).start->kind, WAY_POINT_NONE);
}

// One button, alone or as an array of one, replaces the selection, so StartStation goes off. Two
// buttons add to it: 0 and 3 switch on StartKMS and StartPicket and StartStation survives. A plain
// value works like one button, and 9, which matches no item, clears all five.
TEST(ReadTreeControl, BindingButtons)
{
    const struct
    {
        const wchar_t* bindpk;
        // StartKMS, StartStation, StartSwitch, StartPicket, StartBridge afterwards; the settings
        // had StartStation on.
        std::vector<bool> items;
        const wchar_t* line;
    } cases[] = {
        {L"[{\"button\": 0}, {\"button\": 3}]", {true, true, false, true, false}, L"Кнопка привязки координат [2/2]: 3"},
        {L"{\"button\": 3}", {false, false, false, true, false}, L"Кнопка привязки координат: 3"},
        {L"[{\"button\": 3}]", {false, false, false, true, false}, L"Кнопка привязки координат: 3"},
        {L"\"4\"", {false, false, false, false, true}, L"Кнопка привязки координат: 4"},
        {L"\"9\"", {false, false, false, false, false}, L"Кнопка привязки координат: 9"},
    };
    for (const auto& c : cases)
    {
        VReading r;
        r.settings.startStation = true;
        ReadTree(r, TreeStart(LUMORA + L", \"bindpk\": " + c.bindpk, Fragment(1, 0, 2, 0)));
        const VLiveRideSettings& s = r.settings;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<bool>{s.startKms, s.startStation, s.startSwitch, s.startPicket, s.startBridge}), c.items)
            << c.bindpk;
        EXPECT_TRUE(Has(r.debug, c.line)) << c.bindpk;
    }
    // With no bindpk in the message the selection is left exactly as it was, the switched-off item
    // included.
    VReading none;
    none.settings.startStation = true;
    none.settings.startKms = false;
    ReadTree(none, TreeStart(LUMORA, Fragment(1, 0, 2, 0)));
    EXPECT_TRUE(none.settings.startStation);
    EXPECT_FALSE(none.settings.startKms);
}

// The values 5 and -1, or no repway at all, mean leaving without a button: the flag goes on and
// chrouteButton keeps its earlier 7. Text that is no number is taken as button 0, not as an absent
// parameter.
TEST(ReadTreeControl, ExitButton)
{
    const struct
    {
        const wchar_t* repway;
        bool immediate;
        int button;
        const wchar_t* line;
    } cases[] = {{L"5", true, 7, L"Съезд без кнопки [lumora/repway=5]"},
                 {L"-1", true, 7, L"Съезд без кнопки [lumora/repway=-1]"},
                 {L"0", false, 0, L"Кнопка точки съезда: 0"},
                 {L"\"нет\"", false, 0, L"Кнопка точки съезда: 0"},
                 {nullptr, true, 7, L"Съезд без кнопки [отсутствует параметр lumora/repway]"}};
    for (const auto& c : cases)
    {
        VReading r;
        r.settings.chrouteButton = 7;
        // Preset to the opposite of the expected flag, so an untouched setting cannot pass.
        r.settings.immediateChroute = !c.immediate;
        ReadTree(r, TreeStart(L"\"ride\": 2, \"start\": 0" + (c.repway ? std::wstring(L", \"repway\": ") + c.repway : L""),
                              Fragment(1, 0, 2, 0)));
        EXPECT_EQ(r.settings.immediateChroute, c.immediate) << c.line;
        EXPECT_EQ(r.settings.chrouteButton, c.button) << c.line;
        EXPECT_TRUE(Has(r.debug, c.line)) << c.line;
        EXPECT_FALSE(r.settings.startFromButton);
        EXPECT_TRUE(r.settings.sensorCoord);
    }
}

// Fallbacks differ from the XML form: an Instr of 7 gives ГН-617, and a missing one gives
// УТН-436/р with a warning in place of the debug line. A zeroLiner of 5 falls back to "факт"
// without a warning.
TEST(ReadTreeControl, InstructionAndZeroLines)
{
    const struct
    {
        const wchar_t* lumora;
        const wchar_t* instruction;
        const wchar_t* passport;
        bool warning;
    } cases[] = {{L"\"Instr\": 0, \"zeroLiner\": 0", L"ГН-515", L"кривые ОИ", false},
                 {L"\"Instr\": 1, \"zeroLiner\": 3", L"УТН-436/р", L"автоматический выбор", false},
                 {L"\"Instr\": 7, \"zeroLiner\": 2", L"ГН-617", L"кривые ТОРВ-6", false},
                 {L"\"zeroLiner\": 5", L"УТН-436/р", L"факт", true}};
    for (const auto& c : cases)
    {
        VReading r;
        ReadTree(r, TreeStart(std::wstring(L"\"ride\": 0, \"start\": 1, ") + c.lumora, Fragment(1, 0, 2, 0)));
        EXPECT_EQ(Option(r, L"INSTRUCTION"), c.instruction) << c.lumora;
        EXPECT_EQ(Option(r, L"PASSPORT"), c.passport) << c.lumora;
        EXPECT_TRUE(Has(r.debug, std::wstring(L"Нулевая линия: ") + c.passport));
        EXPECT_EQ(r.warnings.size(), c.warning ? 1u : 0u) << c.lumora;
        if (c.warning)
            EXPECT_EQ(r.warnings[0], L"В управляющей посылке не указана инструкция (по умолчанию 436)");
        else
            EXPECT_TRUE(Has(r.debug, std::wstring(L"Инструкция: ") + c.instruction));
    }
}

// The command may come as a number or as text, and a stop leaves the route empty without complaint
// about it. The GUID is needed even for a stop.
TEST(ReadTreeControl, StopNeedsOnlyTheGuidAndTheCommand)
{
    VReading stop;
    ReadTree(stop, L"{\"common\": {\"guid\": \"G\", \"regStatus\": \"0\"}}");
    EXPECT_TRUE(stop.request.sufficient);
    EXPECT_EQ(stop.request.command, 0);
    EXPECT_TRUE(stop.ride.route.empty());
    EXPECT_TRUE(Has(stop.debug, L"Управление проездом: остановка"));

    VReading withoutGuid;
    ReadTree(withoutGuid, L"{\"common\": {\"regStatus\": 0}}");
    EXPECT_FALSE(withoutGuid.request.sufficient);
    EXPECT_EQ(withoutGuid.errors, std::vector<std::wstring>{L"В управляющей посылке не указан GUID"});
}

// The command is still read and reported as 1, but reading ends before the ride: the route in the
// message is ignored, so command alone does not tell that there is something to start.
TEST(ReadTreeControl, StartWithoutGuidReadsNoRide)
{
    VReading r;
    ReadTree(r, L"{\"common\": {\"regStatus\": 1, \"route\": " + Fragment(1, 0, 2, 0) + L"}, \"lumora\": {" + LUMORA + L"}}");
    EXPECT_FALSE(r.request.sufficient);
    EXPECT_EQ(r.request.command, 1);
    EXPECT_TRUE(r.ride.route.empty());
    for (const std::wstring& line : r.debug)
        EXPECT_NE(line.rfind(L"Тип проезда: ", 0), 0u) << line;
    EXPECT_EQ(Option(r, L"INSTRUCTION"), L"ГН-617");
}

// Text with a trailing letter, a fraction and a JSON true are refused alike, and command stays at
// -1. The GUID is present, so the refusal is the one error expected.
TEST(ReadTreeControl, CommandThatIsNoWholeNumberIsRefused)
{
    for (const wchar_t* status : {L"\"x\"", L"\"1x\"", L"1.5", L"true"})
    {
        VReading r;
        ReadTree(r, std::wstring(L"{\"common\": {\"guid\": \"G\", \"regStatus\": ") + status + L"}}");
        EXPECT_FALSE(r.request.sufficient) << status;
        EXPECT_EQ(r.request.command, -1) << status;
        EXPECT_EQ(r.errors, std::vector<std::wstring>{L"В управляющей посылке не найдена команда старт/стоп"}) << status;
    }
    VReading missing;
    ReadTree(missing, L"{\"common\": {\"guid\": \"G\"}}");
    EXPECT_FALSE(missing.request.sufficient);
    EXPECT_EQ(missing.request.command, -1);
}

} // namespace
