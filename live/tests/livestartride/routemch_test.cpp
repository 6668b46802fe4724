/*
 * Tests the text form of a route: writing it, reading it back against the way list, and the save
 * and load dialogs around both. A file holds a header, a count and one line of fields separated by
 * semicolons per section, in CP1251. Reading looks up ways and points in a list loaded from the
 * test database, so the sections it makes share the list's objects, and the coordinate of a free
 * point is written into that shared object. In the dialog tests recorders supply the chosen file
 * and the answers and keep what was shown.
 */
#include "live/livestartride/routemch.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/filechooserrecorder.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <wx/filedlg.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The fixture's ride day 2024-06-15 stands for today.
VDirWayList LoadWays(VIBDatabase& database)
{
    VDirWayList ways;
    if (!LoadObjects(database, ways, true, FixtureRideDate(), nullptr))
        throw std::runtime_error("the way list does not load");
    return ways;
}

// The counter rises only when both codes have matched, because && stops earlier. So index counts
// the stretches of one way: Entry(ways, L"2", 1) is the second stretch of way 2.
const VDirWayEntry& Entry(const VDirWayList& ways, const std::wstring& way, std::size_t index = 0)
{
    std::size_t seen = 0;
    for (const VDirWayEntry& entry : ways)
        if (entry.way->directionCode == L"90001" && entry.way->wayNumber == way && seen++ == index)
            return entry;
    throw std::runtime_error("no such entry");
}

// Returns the list's own pointer and not a copy, so a test can check that reading finds the same
// object.
std::shared_ptr<VWayPoint> PointAt(const VDirWayEntry& entry, std::int32_t kind, const VWayCoord& coord)
{
    for (const auto& point : entry.points)
        if (point->kind == kind && point->coord == coord)
            return point;
    throw std::runtime_error("no such point");
}

// CP1251 bytes decoded by iconv itself, not by the program's conversion.
std::wstring IconvCp1251(const std::string& bytes)
{
    const iconv_t converter = iconv_open("WCHAR_T", "CP1251");
    // CP1251 has one byte per character, so a buffer of as many wide characters as there are bytes
    // is enough.
    std::wstring text(bytes.size(), L'\0');
    // The iconv interface takes a pointer to non-const input, although it does not change the
    // bytes.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(text.data());
    std::size_t outLeft = text.size() * sizeof(wchar_t);
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("not CP1251");
    // Cuts off the part of the buffer that iconv left unused.
    text.resize(text.size() - outLeft / sizeof(wchar_t));
    return text;
}

// Reads in binary mode, so the CR LF ends stay visible to the comparison. A file that does not
// open gives an empty string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Drops each CR, which turns a written file into the same text with LF ends.
std::string Lf(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// A route file of the lines (UTF-8 here): CP1251, CR LF ends.
std::string File(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += WStringToCp1251(Utf8ToWString(line)) + "\r\n";
    return bytes;
}

// The head holds the number of the line and what it asked for, such as "1 (99999-1; 10.1 - 11.0)";
// a blank line separates it from the reason.
std::string Refused(const std::string& head, const std::wstring& reason)
{
    return "Участок #" + head + " не добавлен в маршрут.\n\n" + WStringToUtf8(reason);
}

const std::wstring UNKNOWN_WAY = L"Неизвестные направление-путь.";
const std::wstring OUTSIDE = L"Участок маршрута не укладывается в пределы участка пути.";

class VRouteMchTest : public ::testing::Test
{
protected:
    // Members are set up in the order they are declared, so database has to stay declared before
    // ways: the list is loaded through it.
    VRouteMchTest() : database(VAprinfoTestDatabase::Get().Connect()), ways(LoadWays(*database)) {}

    // Free point at 12 km 345.7 m to the switch "5" at 13 km 601 m; the axis of Бета to the way
    // end; on the second stretch of way 2 its start to the free point at 31 km 900.9 m.
    std::vector<VLiveRouteFragment> SampleRoute() const
    {
        // Although const, this changes the free points of the shared list. A test that sets their
        // coordinates itself has to do so after its last call of this method.
        const VDirWayEntry& first = Entry(ways, L"1");
        const VDirWayEntry& second = Entry(ways, L"2", 1);
        // The fractions show that metres are cut and not rounded: 345.7 is written as 345 and
        // 900.9 as 900.
        first.freePoint->coord = {12, 345.7f};
        second.freePoint->coord = {31, 900.9f};
        // This binding appears in the file as the 1 before the point's name; the other points of
        // the route give 0.
        first.freePoint->binding = WAY_POINT_BINDING_OPERATOR_MARK;
        return {VLiveRouteFragment(first.way, first.freePoint, PointAt(first, WAY_POINT_SWITCH, {13, 601})),
                VLiveRouteFragment(first.way, PointAt(first, WAY_POINT_OBJECT_AXIS, {13, 251}), first.wayEnd),
                VLiveRouteFragment(second.way, second.wayStart, second.freePoint)};
    }

    std::shared_ptr<VIBDatabase> database;
    VDirWayList ways;
};

// In UTF-8 the messages compare directly with the literals of this file and print readably on
// failure.
std::vector<std::string> Messages(const VRouteMchReading& reading)
{
    std::vector<std::string> texts;
    for (const std::wstring& message : reading.messages)
        texts.push_back(WStringToUtf8(message));
    return texts;
}

} // namespace

// The fields are direction, way, two zeros, start km and m, end km and m, then a binding and a
// point key for the start and the same for the end. The switch is written by its key 3 and not by
// its number 5.
TEST_F(VRouteMchTest, TheFileHoldsTwelveFieldsPerSectionInCp1251WithCrLf)
{
    const auto bytes = FormatRouteMch(SampleRoute());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(IconvCp1251(*bytes), L"MARCHROUTE\r\n3\r\n"
                                   L"90001;1;0;0;12;345;13;601;1;<Произвольная точка>;0;<Стрелка/3>\r\n"
                                   L"90001;1;0;0;13;251;15;500;0;<Бета/ось>;0;<Конец напр.>\r\n"
                                   L"90001;2;0;0;30;0;31;900;0;<Нач.напр.>;0;<Произвольная точка>\r\n");
    EXPECT_NE(bytes->find("\xC1\xE5\xF2\xE0"), std::string::npos); // "Бета" in CP1251
}

TEST_F(VRouteMchTest, ARouteReadsBackOverTheSharedPointsOfTheWayList)
{
    const std::vector<VLiveRouteFragment> saved = SampleRoute();
    // Has to be formatted before the free points are set to zero below, because the saved route
    // shares them.
    const std::string bytes = *FormatRouteMch(saved);
    const VDirWayEntry& first = Entry(ways, L"1");
    const VDirWayEntry& second = Entry(ways, L"2", 1);
    // Wipes the coordinates, so the values expected below can come only from the file.
    first.freePoint->coord = {0, 0};
    second.freePoint->coord = {0, 0};

    // The reader must accept CR LF and plain LF line ends alike.
    for (const std::string& form : {bytes, Lf(bytes)})
    {
        const VRouteMchReading reading = ReadRouteMch(form, ways);
        EXPECT_TRUE(reading.routeFile);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(reading.messages.empty()) << Messages(reading).front();
        ASSERT_EQ(reading.route.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i)
        {
            EXPECT_EQ(reading.route[i].way, saved[i].way) << i;
            EXPECT_EQ(reading.route[i].start, saved[i].start) << i;
            EXPECT_EQ(reading.route[i].end, saved[i].end) << i;
            EXPECT_EQ(reading.route[i].direction, 0) << i;
        }
        // The file keeps whole metres, so 345.7 comes back as 345.
        EXPECT_EQ(first.freePoint->coord, (VWayCoord{12, 345}));
        EXPECT_EQ(second.freePoint->coord, (VWayCoord{31, 900}));
        EXPECT_EQ(reading.route[1].start->coord, (VWayCoord{13, 251}));
    }
}

// A line with too few fields ends the reading, while a line whose way or points do not fit is
// reported and the next line is still read.
TEST_F(VRouteMchTest, LinesThatDoNotMakeASectionAreReportedAndTheNextOnesRead)
{
    const std::string good = "90001;1;0;0;10;1;15;500;0;<Нач.напр.>;0;<Конец напр.>";
    struct VCase
    {
        const char* name;
        std::string bytes;
        // Depends on the header alone: it stays true for a file that yields no section.
        bool routeFile;
        std::size_t sections;
        std::vector<std::string> messages;
    };
    // The count is taken from its leading digits, so "1 участок" reads one section, while "x1",
    // "0" and a missing count read none and report nothing. Eleven fields in the first of two
    // lines leave the good second line unread, and a count of 3 over one line gives that section
    // and then the message. After the unknown way 99999 the good line still makes a section. The
    // limits are exact to the metre: the way is 10.1 - 15.500, so 15.501 and 10.0 are both
    // refused. Way 2 also matches by its second stretch, 30.0 - 32.0.
    const std::vector<VCase> cases = {
        {"another header", File({"MARCHROUTE2", "1", good}), false, 0, {}},
        {"lower case header", File({"marchroute", "1", good}), false, 0, {}},
        {"empty file", "", false, 0, {}},
        {"no count", File({"MARCHROUTE"}), true, 0, {}},
        {"count 0", File({"MARCHROUTE", "0", good}), true, 0, {}},
        {"count no number", File({"MARCHROUTE", "x1", good}), true, 0, {}},
        {"count with text after it", File({"MARCHROUTE", "1 участок", good}), true, 1, {}},
        {"eleven fields", File({"MARCHROUTE", "2", "90001;1;0;0;10;1;15;500;0;<Нач.напр.>;0", good}), true, 0,
         {WStringToUtf8(MCH_NOT_A_ROUTE_FILE)}},
        {"count beyond the lines", File({"MARCHROUTE", "3", good}), true, 1, {WStringToUtf8(MCH_NOT_A_ROUTE_FILE)}},
        {"unknown way", File({"MARCHROUTE", "2", "99999;1;0;0;10;1;11;0;0;<Нач.напр.>;0;<Конец напр.>", good}), true,
         1, {Refused("1 (99999-1; 10.1 - 11.0)", UNKNOWN_WAY)}},
        {"beyond its way", File({"MARCHROUTE", "2", good, "90001;1;0;0;10;1;15;501;0;<Нач.напр.>;0;<Конец напр.>"}),
         true, 1, {Refused("2 (90001-1; 10.1 - 15.501)", OUTSIDE)}},
        {"start before its way", File({"MARCHROUTE", "1", "90001;1;0;0;10;0;12;0;0;<Нач.напр.>;0;<Конец напр.>"}),
         true, 0, {Refused("1 (90001-1; 10.0 - 12.0)", OUTSIDE)}},
        {"a free point beyond its way by its start", File({"MARCHROUTE", "1",
                                                   "90001;1;0;0;16;0;12;0;0;<Произвольная точка>;0;<Конец напр.>"}),
         true, 0, {Refused("1 (90001-1; 16.0 - 12.0)", OUTSIDE)}},
        {"a key the way lacks", File({"MARCHROUTE", "1", "90001;1;0;0;10;1;12;0;0;<Нач.напр.>;0;<Альфа/край>"}),
         true, 0, {Refused("1 (90001-1; 10.1 - 12.0)", OUTSIDE)}},
        {"an unspecified end", File({"MARCHROUTE", "1", "90001;1;0;0;10;1;0;0;0;<Нач.напр.>;0;<Неуказанная точка>"}),
         true, 0, {Refused("1 (90001-1; 10.1 - 0.0)", OUTSIDE)}},
        {"free point metres no number", File({"MARCHROUTE", "1",
                                              "90001;1;0;0;12;3x;15;500;0;<Произвольная точка>;0;<Конец напр.>"}),
         true, 0, {Refused("1 (90001-1; 12.3x - 15.500)", OUTSIDE)}},
        {"the second stretch of a way", File({"MARCHROUTE", "1", "90001;2;0;0;30;0;32;0;0;<Нач.напр.>;0;<Конец напр.>"}),
         true, 1, {}},
        {"a station in Cyrillic", File({"MARCHROUTE", "1",
                                        "90001;1;0;0;13;401;13;701;0;<Гамма/начало>;0;<Гамма/конец>"}),
         true, 1, {}},
    };
    for (const VCase& c : cases)
    {
        const VRouteMchReading reading = ReadRouteMch(c.bytes, ways);
        EXPECT_EQ(reading.routeFile, c.routeFile) << c.name;
        EXPECT_EQ(reading.route.size(), c.sections) << c.name;
        EXPECT_EQ(Messages(reading), c.messages) << c.name;
    }
}

// A way has one free point, so both ends are the same object and can hold just one coordinate. The
// line gives 11.5 and 12.7, and the end's 12.7 is what stays.
TEST_F(VRouteMchTest, AFreePointOnBothEndsTakesTheEndCoordinates)
{
    const VRouteMchReading reading = ReadRouteMch(
        File({"MARCHROUTE", "1", "90001;1;0;0;11;5;12;7;0;<Произвольная точка>;0;<Произвольная точка>"}), ways);
    ASSERT_EQ(reading.route.size(), 1u);
    EXPECT_EQ(reading.route[0].start, reading.route[0].end);
    EXPECT_EQ(Entry(ways, L"1").freePoint->coord, (VWayCoord{12, 7}));
}

// The start is a valid free point at 11.5, but the way lacks the key of the end. The refusal must
// not leave 11.5 in the shared point, so it is still at 11.11.
TEST_F(VRouteMchTest, ARefusedLineLeavesTheFreePointAsItWas)
{
    Entry(ways, L"1").freePoint->coord = {11, 11};
    const VRouteMchReading reading = ReadRouteMch(
        File({"MARCHROUTE", "1", "90001;1;0;0;11;5;12;7;0;<Произвольная точка>;0;<Альфа/край>"}), ways);
    EXPECT_TRUE(reading.route.empty());
    EXPECT_EQ(Entry(ways, L"1").freePoint->coord, (VWayCoord{11, 11}));
}

// A semicolon would add a field and a line feed would add a line, so formatting returns no bytes
// at all for such a way number.
TEST_F(VRouteMchTest, ATextThatWouldSplitTheLineIsNotWritten)
{
    std::vector<VLiveRouteFragment> route = SampleRoute();
    // The way belongs to the shared list, so a copy is changed. The route holds that copy, and the
    // second change below reaches it without a new assignment.
    auto way = std::make_shared<VDirWay>(*route[0].way);
    way->wayNumber = L"1;2";
    route[0].way = way;
    EXPECT_FALSE(FormatRouteMch(route));
    way->wayNumber = L"1\n";
    EXPECT_FALSE(FormatRouteMch(route));
}

// The switch of the file is named by its row in the switches query, which a new switch before it
// moves: the written coordinate keeps the file's switch.
TEST(RouteMchSwitchKeyTest, ASwitchKeyCountsOnlyAtItsWrittenCoordinate)
{
    // The test edits the switches, so it works on a database copy of its own and not on the shared
    // one.
    const VAprinfoTestDatabaseCopy copy;
    VDirWayList before = LoadWays(*copy.Connect());
    const VDirWayEntry& entry = Entry(before, L"1");
    const auto saved = PointAt(entry, WAY_POINT_SWITCH, {13, 601});
    ASSERT_EQ(saved->objectCode, L"3");
    const std::string bytes = *FormatRouteMch({VLiveRouteFragment(entry.way, entry.wayStart, saved)});

    // The new switch at 10.500 comes before the saved one at 13.601 and moves it from row 3 to row
    // 4.
    copy.Run({"INSERT INTO tpl_switch (id, tpl_switch_period_id, enu_side_id, enu_switch_dir_id, km, m, num) "
              "VALUES (9501, 2001, 1, 1, 10, 500, '99')"});
    VDirWayList after = LoadWays(*copy.Connect());
    const VRouteMchReading moved = ReadRouteMch(bytes, after);
    ASSERT_EQ(moved.route.size(), 1u) << Messages(moved).front();
    // The file still says 3, which now counts to another switch. The switch at 13.601 is found all
    // the same and has the key 4.
    EXPECT_EQ(moved.route[0].end->coord, (VWayCoord{13, 601}));
    EXPECT_EQ(moved.route[0].end->objectCode, L"4");
    EXPECT_EQ(moved.route[0].end->switchText, L"5 (Л/пш)");

    // Now no switch is left at 13.601, and the line is refused instead of being given the switch
    // that key 3 names.
    copy.Run({"DELETE FROM tpl_switch WHERE id = 2003"});
    VDirWayList gone = LoadWays(*copy.Connect());
    const VRouteMchReading refused = ReadRouteMch(bytes, gone);
    EXPECT_TRUE(refused.route.empty());
    EXPECT_EQ(Messages(refused), (std::vector<std::string>{Refused("1 (90001-1; 10.1 - 13.601)", OUTSIDE)}));
}

// Covers a written file, a file that cannot be opened and a cancelled choice, which shows no
// message.
TEST_F(VRouteMchTest, SavingAsksForTheFileAndWritesItWhole)
{
    const VScratchFolder folder;
    VFileChooserRecorder files;
    VMessageBoxRecorder boxes;
    // The chosen name has no extension, and the file is then found as маршрут.MCH.
    files.answers.push_back(VChosenFile{FromFsPath(folder / "маршрут"), 0});
    SaveRouteMch(SampleRoute(), L"/mch/", nullptr);
    ASSERT_EQ(files.choices.size(), 1u);
    EXPECT_EQ(files.choices[0].message, L"Укажите имя файла MCH");
    EXPECT_EQ(files.choices[0].folder, L"/mch/");
    EXPECT_EQ(files.choices[0].fileTypes, L"*.MCH|*.MCH");
    EXPECT_EQ(files.choices[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(FileBytes(folder / "маршрут.MCH"), *FormatRouteMch(SampleRoute()));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    // The folder "нет" does not exist, so the file cannot be created.
    files.answers.push_back(VChosenFile{FromFsPath(folder / "нет" / "r.MCH"), 0});
    SaveRouteMch(SampleRoute(), L"/mch/", nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не открыть для записи выбранный файл");

    // No answer is left in the recorder, which stands for a cancelled dialog: the third choice is
    // recorded, but no second box appears.
    SaveRouteMch(SampleRoute(), L"/mch/", nullptr);
    EXPECT_EQ(files.choices.size(), 3u);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

// One section is already built, so loading asks first. On "no" it returns false, keeps the route
// and does not open the file dialog.
TEST_F(VRouteMchTest, LoadingGivesUpABuiltRouteOnlyWhenAsked)
{
    const VScratchFolder folder;
    const auto path = folder / "r.MCH";
    std::ofstream(path, std::ios::binary) << *FormatRouteMch(SampleRoute());
    VFileChooserRecorder files;
    VMessageBoxRecorder boxes(wxNO);
    std::vector<VLiveRouteFragment> route = {SampleRoute()[1]};
    std::wstring mchFolder = L"/old/";

    EXPECT_FALSE(LoadRouteMch(route, ways, mchFolder, nullptr));
    EXPECT_EQ(route.size(), 1u);
    EXPECT_TRUE(files.choices.empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Набранный маршрут будет утерян");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"");

    boxes.SetAnswer(wxYES);
    boxes.Clear();
    files.answers.push_back(VChosenFile{FromFsPath(path), 0});
    EXPECT_TRUE(LoadRouteMch(route, ways, mchFolder, nullptr));
    // The three sections of the file replace the one that was there instead of being added to it.
    EXPECT_EQ(route.size(), 3u);
    // The folder of the chosen file is kept with a closing slash, for the next dialog.
    EXPECT_EQ(mchFolder, FromFsPath(folder.GetPath()) + L"/");
    ASSERT_EQ(files.choices.size(), 1u);
    EXPECT_EQ(files.choices[0].message, L"Выберите файл MCH");
    EXPECT_EQ(files.choices[0].folder, L"/old/");
    EXPECT_EQ(files.choices[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

// Loading returns true in all these cases, and also when the file dialog is cancelled. A true
// result therefore does not mean that a route was read.
TEST_F(VRouteMchTest, AFileThatDoesNotLoadLeavesAnEmptyRouteAndTheFolder)
{
    const VScratchFolder folder;
    std::ofstream(folder / "text.MCH", std::ios::binary) << "ROUTE\r\n";
    // The header is right, but the first line has two fields instead of twelve.
    std::ofstream(folder / "short.MCH", std::ios::binary) << File({"MARCHROUTE", "2", "90001;1"});
    struct VCase
    {
        std::filesystem::path path;
        std::wstring box;
        // The folder is remembered once the header has been recognised, even if no section
        // follows; an unreadable file or another header leaves the old one.
        bool folderStored;
    };
    // The second path is the folder itself, which exists but cannot be read as a file.
    const std::vector<VCase> cases = {{folder / "none.MCH", L"Не удалось прочитать выбранный файл", false},
                                      {folder.GetPath(), L"Не удалось прочитать выбранный файл", false},
                                      {folder / "text.MCH", MCH_NOT_A_ROUTE_FILE, false},
                                      {folder / "short.MCH", MCH_NOT_A_ROUTE_FILE, true}};
    for (const VCase& c : cases)
    {
        VFileChooserRecorder files;
        VMessageBoxRecorder boxes;
        files.answers.push_back(VChosenFile{FromFsPath(c.path), 0});
        std::vector<VLiveRouteFragment> route;
        std::wstring mchFolder = L"/old/";
        EXPECT_TRUE(LoadRouteMch(route, ways, mchFolder, nullptr));
        EXPECT_TRUE(route.empty());
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.path;
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.box) << c.path;
        EXPECT_EQ(mchFolder != L"/old/", c.folderStored) << c.path;
    }

    // With no answer prepared the dialog counts as cancelled: it was shown once, no message
    // follows and the folder stays.
    VFileChooserRecorder cancelled;
    VMessageBoxRecorder boxes;
    std::vector<VLiveRouteFragment> route;
    std::wstring mchFolder = L"/old/";
    EXPECT_TRUE(LoadRouteMch(route, ways, mchFolder, nullptr));
    EXPECT_EQ(cancelled.choices.size(), 1u);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(mchFolder, L"/old/");
}
