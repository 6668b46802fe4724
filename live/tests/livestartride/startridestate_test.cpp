/*
 * Table-driven checks of the logic behind the start-ride dialog: text search over ways, the state
 * check, the folder for the INM chooser, and the step that turns a confirmed choice into a ride.
 * The state tests describe an input as a VStateCase, split it into a ride and a set of choices,
 * and pass both to CheckStartRideState, which returns the status and enabled controls and also
 * writes the start point and direction into the ride. The ApplyStartRide tests begin where that
 * check ends: they put the start point and direction into the ride themselves, then look at the
 * route, settings, options and side-track flag. That flag lives outside the fixture, so the
 * fixture resets it around each test.
 */
#include "live/livestartride/startridestate.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The kind tells whether the point is an end of the way, a typed point or still undefined
// (WAY_POINT_NONE); the binding keeps its default until a test or ApplyStartRide sets it.
std::shared_ptr<VWayPoint> Point(std::int32_t kind, const VWayCoord& coord)
{
    auto point = std::make_shared<VWayPoint>();
    point->kind = kind;
    point->coord = coord;
    return point;
}

// The fixture's way 90001-1 from km 10 m 1 to km 15 m 500.
std::shared_ptr<VDirWay> FixtureWay()
{
    // These bounds decide the expected results of the range cases: 10 km 1 m and 15 km 500 m are
    // the first and last accepted points, 10 km 0 m and 15 km 501 m the nearest refused ones.
    auto way = std::make_shared<VDirWay>();
    way->directionCode = L"90001";
    way->wayNumber = L"1";
    way->section.start = {10, 1};
    way->section.end = {15, 500};
    return way;
}

// Makes new end points on each call, while the way itself is shared. Two fragments built here
// therefore have equal coordinates but different point pointers, which matters where a test
// compares points by pointer.
VLiveRouteFragment WholeWay(const std::shared_ptr<VDirWay>& way)
{
    return VLiveRouteFragment(way, Point(WAY_POINT_WAY_START, way->section.start),
                              Point(WAY_POINT_WAY_END, way->section.end));
}

TEST(ContainsNoCaseTest, LettersMatchWhateverTheirCase)
{
    struct VCase
    {
        const wchar_t* text;
        const wchar_t* pattern;
        bool contains;
    };
    // Case folding has to cover Cyrillic, Ё included, as well as Latin letters. An empty pattern
    // matches nothing, not even an empty text, unlike a plain substring search, which would find
    // it at position 0.
    const std::vector<VCase> cases = {
        {L"90001-1 (Тестовое направление)", L"тестовое", true},
        {L"90001-1 (Тестовое направление)", L"НАПРАВЛЕНИЕ", true},
        {L"Ёлкино", L"ёлк", true},
        {L"Station Alpha", L"ALPHA", true},
        {L"90001-1", L"90001-1", true},
        {L"90001-1", L"90001-2", false},
        {L"90001", L"900011", false},
        {L"", L"a", false},
        {L"abc", L"", false},
        {L"", L"", false},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(ContainsNoCase(c.text, c.pattern), c.contains) << c.text << " / " << c.pattern;
}

TEST(FindWayTextTest, TheNextMatchAfterTheSelectionWrapsToTheFirst)
{
    const std::vector<std::wstring> texts = {L"90001-1 (Тест)", L"90002-1 (Другое)", L"90001-2 (Тест)",
                                             L"90003-1 (Тест)"};
    struct VCase
    {
        std::optional<std::size_t> selected;
        const wchar_t* pattern;
        std::optional<std::size_t> found;
    };
    // The search begins just after the selected row and wraps. With "тест" matching rows 0, 2 and
    // 3, selection 0 gives 2, selection 3 wraps to 0, and no selection starts at row 0. The
    // selected row is never its own result, so "другое" with row 1 selected finds nothing.
    const std::vector<VCase> cases = {
        {std::nullopt, L"тест", 0}, {0, L"тест", 2},   {2, L"тест", 3},   {3, L"тест", 0},
        {std::nullopt, L"другое", 1}, {1, L"другое", std::nullopt}, // only the selected way matches
        {0, L"нет такого", std::nullopt}, {std::nullopt, L"", std::nullopt}, {1, L"", std::nullopt},
    };
    // A missing selection is printed as -1 in the failure message, which no real index can be.
    for (const VCase& c : cases)
        EXPECT_EQ(FindWayText(texts, c.selected, c.pattern), c.found)
            << (c.selected ? int(*c.selected) : -1) << " " << c.pattern;
    // With no texts at all there is nothing to wrap over, and the search must still end with no
    // result.
    EXPECT_EQ(FindWayText({}, std::nullopt, L"тест"), std::nullopt);
}

enum class VRouteKind
{
    NONE,
    OPEN,
    CLOSED,
    REVERSED,
};

// The defaults describe a valid ride: a main way is chosen, the source is the network and the
// start is 12 km 5 m, inside the fixture's way. A row names just the fields it changes, so its
// status comes from that change. Designated initializers must follow declaration order, so moving
// a field here means reordering the rows that use it.
struct VStateCase
{
    std::int32_t mode = LIVE_SELECT_MAIN_WAY;
    std::int32_t source = LIVE_SOURCE_NETWORK;
    const wchar_t* inm = L"";
    bool inmExists = false;
    double step = 0;
    // Why the file's information was refused.
    const wchar_t* refusal = L"";
    bool unscheduled = false;
    bool sensor = false;
    bool chosen = true;
    VRouteKind route = VRouteKind::NONE;
    const wchar_t* km = L"12";
    const wchar_t* m = L"5";
    const wchar_t* status = L"Ok";
};

// Fills the half of the case that is kept in the ride. The result is handed over as a modifiable
// object because CheckStartRideState writes the start point and direction back into it.
VLiveRideDescr RideOf(const VStateCase& c, const std::shared_ptr<VDirWay>& way)
{
    VLiveRideDescr ride;
    ride.selectionMode = c.mode;
    ride.dataSource = c.source;
    // An empty name leaves the file unset, which is how a row asks for the "no file given" status;
    // otherwise the name gets a folder in front, and whether it exists is told separately by
    // inmExists.
    if (*c.inm)
        ride.inmFile.file = VFileName(std::wstring(L"/data/") + c.inm);
    ride.inmFile.frameStep = c.step;
    // An open route has one fragment whose end is of kind WAY_POINT_NONE; a closed one has both
    // ends set. The reversed route is closed too, but runs from 15 km 500 m down to 10 km 1 m,
    // which makes its direction -1. NONE leaves the route empty.
    if (c.route == VRouteKind::OPEN)
        ride.route.emplace_back(way, Point(WAY_POINT_WAY_START, way->section.start), Point(WAY_POINT_NONE, {}));
    else if (c.route == VRouteKind::CLOSED)
        ride.route.push_back(WholeWay(way));
    else if (c.route == VRouteKind::REVERSED)
        ride.route.emplace_back(way, Point(WAY_POINT_WAY_END, way->section.end),
                                Point(WAY_POINT_WAY_START, way->section.start));
    return ride;
}

// Fills the half that comes from the dialog's controls. The decreasing choice is not part of a
// VStateCase, so a test that needs it sets it on the result.
VStartRideChoices ChoicesOf(const VStateCase& c, const std::shared_ptr<VDirWay>& way)
{
    VStartRideChoices choices;
    choices.unscheduled = c.unscheduled;
    choices.sensorCoord = c.sensor;
    choices.km = c.km;
    choices.m = c.m;
    choices.inmFileExists = c.inmExists;
    choices.inmRefusal = c.refusal;
    // Without a choice the section stays default-constructed, and the check reads that as no way
    // or station selected.
    if (c.chosen)
        choices.section = WholeWay(way);
    return choices;
}

TEST(StartRideStateTest, TheFirstProblemOrOk)
{
    const auto way = FixtureWay();
    constexpr std::int32_t ROUTE = LIVE_SELECT_ROUTE;
    constexpr std::int32_t STATION = LIVE_SELECT_STATION_WAY;
    constexpr std::int32_t FILE = LIVE_SOURCE_FILE;
    // Rows that name no status expect "Ok". A file counts as recognised when its frame step is
    // above zero, as in the 0.25 row; with step 0 the refusal text is appended to the general
    // message, unless it already begins with that message. The range check includes both ends of
    // the section and is not applied to a station way, so 99 km 0 m passes there. In route mode
    // the section choice is not needed, and the range is taken from the route: 11 km 0 m passes
    // and 16 km 0 m does not.
    const std::vector<VStateCase> cases = {
        {.chosen = false, .status = L"Не указано направление/путь"},
        {.mode = STATION, .chosen = false, .status = L"Не указана станция/путь"},
        {.mode = ROUTE, .status = L"Маршрут пуст"},
        {.mode = ROUTE, .route = VRouteKind::OPEN, .status = L"Последний участок маршрута не закрыт"},
        {.source = FILE, .status = L"Не указан файл INM"},
        {.source = 2, .inm = L"ride.inm", .status = L"Файл не существует"},
        {.source = FILE, .inm = L"ride.inm", .inmExists = true, .status = L"Файл не опознан как INM"},
        // The reason of the reading follows, once.
        {.source = FILE, .inm = L"ride.inm", .inmExists = true, .refusal = L"В файле ride.inm нет ни одного кадра",
         .status = L"Файл не опознан как INM: В файле ride.inm нет ни одного кадра"},
        {.source = FILE, .inm = L"ride.inm", .inmExists = true,
         .refusal = L"Файл не опознан как INM: версия кадров 13605 не известна (известны 0-9)",
         .status = L"Файл не опознан как INM: версия кадров 13605 не известна (известны 0-9)"},
        {.source = FILE, .inm = L"ride.inm", .inmExists = true, .step = 0.25},
        // An exit keeps the source of the running ride: no file is asked for.
        {.source = FILE, .unscheduled = true},
        {.km = L"12a", .status = L"Нецифровое значение километров точки старта"},
        {.km = L"", .status = L"Нецифровое значение километров точки старта"},
        {.m = L"", .status = L"Нецифровое значение метров точки старта"},
        {.m = L"5.5", .status = L"Нецифровое значение метров точки старта"},
        {.km = L"10", .m = L"1"},
        {.km = L"15", .m = L"500"},
        {.km = L"10", .m = L"0", .status = L"Точка старта должна лежать внутри участка"},
        {.km = L"15", .m = L"501", .status = L"Точка старта должна лежать внутри участка"},
        {.mode = STATION, .km = L"99", .m = L"0"},
        {.mode = ROUTE, .chosen = false, .route = VRouteKind::CLOSED, .km = L"11", .m = L"0"},
        {.mode = ROUTE, .route = VRouteKind::REVERSED, .km = L"11", .m = L"0"},
        {.mode = ROUTE, .route = VRouteKind::CLOSED, .km = L"16", .m = L"0",
         .status = L"Точка старта должна лежать внутри участка"},
        // The start point is the measuring computer's: the lines are not read.
        {.sensor = true, .km = L"abc", .m = L""},
        {.mode = ROUTE, .sensor = true, .route = VRouteKind::CLOSED, .km = L"16"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const VStateCase& c = cases[i];
        // A new ride for each row, since the check changes the one it is given.
        VLiveRideDescr ride = RideOf(c, way);
        const VStartRideState state = CheckStartRideState(ChoicesOf(c, way), ride);
        EXPECT_EQ(state.status, c.status) << i;
        // Confirming must be possible exactly when the status is "Ok"; any other text has to block
        // it.
        EXPECT_EQ(state.confirm, std::wstring(c.status) == L"Ok") << i;
    }
}

// The INM chooser opens in the last file's folder, else in the database's, else in the user's data
// folder; a folder that is gone is passed over.
// Only a new network ride needs the measuring computer's address; blanks are no address.
TEST(StartRideStateTest, ANetworkRideWithoutTheComputersAddressIsRefused)
{
    struct VCase
    {
        bool unscheduled;
        std::int32_t dataSource;
        std::wstring sensor;
        bool refused;
    };
    // Two spaces are refused just like an empty address. Sources 1 and 2 pass without one, and so
    // does an unscheduled exit even with the network source.
    const std::vector<VCase> cases = {
        {false, LIVE_SOURCE_NETWORK, L"", true},         {false, LIVE_SOURCE_NETWORK, L"  ", true},
        {false, LIVE_SOURCE_NETWORK, L"10.0.0.1", false}, {false, 1, L"", false},
        {false, 2, L"", false},                           {true, LIVE_SOURCE_NETWORK, L"", false},
    };
    for (const VCase& c : cases)
    {
        const std::wstring refusal = CheckNetworkSource(c.unscheduled, c.dataSource, c.sensor);
        EXPECT_EQ(!refusal.empty(), c.refused) << c.unscheduled << " " << c.dataSource << " '" << WStringToUtf8(c.sensor)
                                               << "'";
        if (c.refused)
        {
            // Only the beginning of the message is fixed here, so the wording after it may change
            // without touching this test.
            EXPECT_TRUE(refusal.starts_with(L"Не указан IP-адрес источника (ПЭВМ-1)")) << WStringToUtf8(refusal);
        }
    }
}

// The folders are real ones in a scratch directory because the choice depends on what exists on
// disk. The database file itself is never created: its folder is enough for the fallback to be
// taken.
TEST(InmChooserFolderTest, TheLastFolderElseTheDatabasesElseTheDataFolder)
{
    const VScratchFolder scratch;
    const std::wstring last = FromFsPath(scratch / "records") + L"/";
    const std::wstring sample = FromFsPath(scratch / "sample");
    std::filesystem::create_directories(scratch / "records");
    std::filesystem::create_directories(scratch / "sample");
    const std::wstring database = sample + L"/sample.fdb";
    // This folder is deliberately not created, so a last folder or database path pointing into it
    // must be passed over.
    const std::wstring gone = FromFsPath(scratch / "gone") + L"/";
    // The last resort is returned as given, without a need for it to exist. Like the other
    // expected folders it ends with a slash.
    const std::wstring data = L"/home/user/Sledix3/";
    const struct
    {
        std::wstring last;
        std::wstring database;
        std::wstring folder;
    } cases[] = {
        {last, database, last},
        {L"", database, sample + L"/"},
        {gone, database, sample + L"/"},
        {gone, FromFsPath(scratch / "gone" / "base.fdb"), data},
        {L"", L"", data},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InmChooserFolder(c.last, c.database, data), c.folder)
            << WStringToUtf8(c.last) << " " << WStringToUtf8(c.database);
}

TEST(StartRideStateTest, TheControlsEnabledByTheChoice)
{
    const auto way = FixtureWay();
    struct VCase
    {
        VStateCase choice;
        bool startPoint, binding, kmChange, dataSource, inmFile, removeSections, closedRoute;
    };
    // A coordinate from the measuring computer turns off the start point, the binding and the
    // direction together. The file controls need the file source and a scheduled ride: the fourth
    // row has the file source but is an exit, so source, file and binding are all off. In route
    // mode the direction cannot be changed, because the route's first section decides it; removing
    // sections needs a route, and closedRoute also needs its last section to be closed.
    const std::vector<VCase> cases = {
        {{}, true, true, true, true, false, false, false},
        {{.sensor = true}, false, false, false, true, false, false, false},
        {{.source = LIVE_SOURCE_FILE}, true, true, true, true, true, false, false},
        {{.source = LIVE_SOURCE_FILE, .unscheduled = true}, true, false, true, false, false, false, false},
        {{.mode = LIVE_SELECT_STATION_WAY}, true, true, true, true, false, false, false},
        {{.mode = LIVE_SELECT_ROUTE, .route = VRouteKind::OPEN}, true, true, false, true, false, true, false},
        {{.mode = LIVE_SELECT_ROUTE, .route = VRouteKind::CLOSED}, true, true, false, true, false, true, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const VCase& c = cases[i];
        VLiveRideDescr ride = RideOf(c.choice, way);
        const VStartRideState state = CheckStartRideState(ChoicesOf(c.choice, way), ride);
        EXPECT_EQ(state.startPoint, c.startPoint) << i;
        EXPECT_EQ(state.binding, c.binding) << i;
        EXPECT_EQ(state.kmChange, c.kmChange) << i;
        EXPECT_EQ(state.dataSource, c.dataSource) << i;
        EXPECT_EQ(state.inmFile, c.inmFile) << i;
        EXPECT_EQ(state.removeSections, c.removeSections) << i;
        EXPECT_EQ(state.closedRoute, c.closedRoute) << i;
    }
}

TEST(StartRideStateTest, TheStartPointAndDirectionAreWrittenAsFarAsTheyParse)
{
    const auto way = FixtureWay();
    struct VCase
    {
        VStateCase choice;
        bool decreasing;
        VWayCoord start;
        std::int32_t direction;
    };
    // A start value that no row types, so a coordinate part that was left alone can be told from
    // one that was written.
    const VWayCoord untouched{-7, 7};
    // Parsing stops at the first line that fails. "13" with "x" gives {13, 7}: the kilometre is
    // new and the 7 is left over. "x" with "3" leaves both parts as they were, so the valid 3 is
    // not stored. The direction is written regardless of that, as the -1 in that row shows. 70000
    // km lies outside the way and is stored all the same: the range affects the status, not the
    // writing.
    const std::vector<VCase> cases = {
        {{.km = L"12", .m = L"345"}, false, {12, 345}, 1},
        {{.km = L"12", .m = L"345"}, true, {12, 345}, -1},
        {{.km = L"70000", .m = L"1"}, false, {70000, 1}, 1},
        // The kilometre is kept when the metres do not parse.
        {{.km = L"13", .m = L"x"}, false, {13, 7}, 1},
        {{.km = L"x", .m = L"3"}, true, untouched, -1},
        // A route runs the way its first section does.
        {{.mode = LIVE_SELECT_ROUTE, .route = VRouteKind::REVERSED, .km = L"11", .m = L"0"}, false, {11, 0}, -1},
        {{.mode = LIVE_SELECT_ROUTE, .route = VRouteKind::CLOSED, .km = L"11", .m = L"0"}, true, {11, 0}, 1},
        // Neither is touched while the coordinate comes from the measuring computer.
        {{.sensor = true, .km = L"12", .m = L"345"}, false, untouched, 9},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const VCase& c = cases[i];
        VLiveRideDescr ride = RideOf(c.choice, way);
        // Both are set after RideOf and before the check; 9 is no valid direction, so finding it
        // afterwards proves that the field was not written.
        ride.startPoint = untouched;
        ride.kmDirection = 9;
        VStartRideChoices choices = ChoicesOf(c.choice, way);
        choices.decreasing = c.decreasing;
        // The returned state is ignored here, since only what the call writes into the ride is
        // under test.
        CheckStartRideState(choices, ride);
        EXPECT_EQ(ride.startPoint, c.start) << i;
        EXPECT_EQ(ride.kmDirection, c.direction) << i;
    }
}

// The settings file as key=value lines.
std::map<std::string, std::string> SettingsLines(const std::filesystem::path& file)
{
    std::map<std::string, std::string> lines;
    std::istringstream text(ReadBytes(file));
    std::string line;
    while (std::getline(text, line))
    {
        // Reading stops at the line feed, so a file with CRLF endings would leave a carriage
        // return on each value and spoil the comparisons.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The split is at the first equals sign, so "a=b=c" gives key "a" and value "b=c". Lines
        // without one, such as section headers, are skipped, and a key that occurs twice keeps its
        // last value.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            lines[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return lines;
}

// Collects keys that are new or have another value in the second map. It walks only that map, so a
// key that has disappeared from it is not reported.
std::set<std::string> ChangedKeys(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : after)
    {
        const auto old = before.find(key);
        if (old == before.end() || old->second != value)
            keys.insert(key);
    }
    return keys;
}

// Prepares a confirmation that ApplyStartRide can take as it stands: a database to copy into the
// route, a clock for the stamp and a whole way as the section. Tests then change only the fields
// they are about.
class ApplyStartRideTest : public ::testing::Test
{
protected:
    ApplyStartRideTest()
    {
        SetSidewayFlag(0);
        config.RegisteredDatabase->name = L"Основная";
        config.RegisteredDatabase->databasePath = L"/data/main.fdb";
        config.RegisteredDatabase->backupPeriodDays = 7;
        // Starts as true so that the test can see ApplyStartRide leave it false.
        ride.settings.startedByControl = true;
        confirmation.clock = VTime(std::int64_t(1718438400));
        confirmation.section = WholeWay(way);
    }
    // The flag outlives the fixture, so without this reset a test that sets it would affect
    // whichever test runs next.
    ~ApplyStartRideTest() override { SetSidewayFlag(0); }

    // The state check of a start point typed in main-way mode.
    void TypeStart(const VWayCoord& start, std::int32_t direction)
    {
        ride.startPoint = start;
        ride.kmDirection = direction;
    }

    // Must stay declared before config, whose initializer uses its path. Members are destroyed in
    // reverse order, so the folder also outlasts the configuration that points into it.
    VScratchFolder folder;
    VLiveConfig config{std::make_shared<VFileConfig>(FromFsPath(folder / ".realtime"))};
    VDetectOptions options;
    std::shared_ptr<VDirWay> way = FixtureWay();
    VLiveRideDescr ride;
    VStartRideConfirmation confirmation;
};

TEST_F(ApplyStartRideTest, AMainWayAgainstTheKilometresRunsFromTheTypedPointToTheWaysStart)
{
    // Against the kilometres, the expected ride starts at the typed 12 km 345 m and ends at the
    // way's own start, 10 km 1 m, rather than at 15 km 500 m.
    TypeStart({12, 345}, -1);
    confirmation.binding = WAY_POINT_BINDING_OPERATOR_MARK;
    confirmation.bindingEnabled = true;
    confirmation.rideKind = 3;
    ApplyStartRide(confirmation, ride, config, options);

    ASSERT_EQ(ride.route.size(), 1u);
    const VLiveRouteFragment& fragment = ride.route.front();
    EXPECT_EQ(fragment.way, way);
    EXPECT_EQ(fragment.direction, -1);
    EXPECT_EQ(fragment.start->kind, WAY_POINT_USER);
    EXPECT_EQ(fragment.start->coord, (VWayCoord{12, 345}));
    EXPECT_EQ(fragment.start->binding, WAY_POINT_BINDING_OPERATOR_MARK);
    // This compares pointers: the fragment takes over the section's start point object as its end
    // instead of making an equal one.
    EXPECT_EQ(fragment.end, confirmation.section.start);
    EXPECT_EQ(fragment.end->kind, WAY_POINT_WAY_START);
    EXPECT_EQ(fragment.database.name, L"Основная");
    EXPECT_EQ(fragment.database.databasePath, L"/data/main.fdb");
    EXPECT_EQ(fragment.database.backupPeriodDays, 7);
    EXPECT_EQ(ride.rideKind, 3);
    EXPECT_EQ(config.TypeOfTrail.value, 3);
    EXPECT_EQ(ride.stamp.ToTimeT(), 1718438400);
    EXPECT_FALSE(ride.settings.startedByControl);
}

TEST_F(ApplyStartRideTest, TheBindingOfTheStartPoint)
{
    struct VCase
    {
        std::int32_t direction;
        std::int32_t binding;
        bool enabled;
        std::int32_t kind;      // of the first fragment's start
        std::int32_t endKind;   // of its end
        std::int32_t expected;  // the start's binding
    };
    // The chosen binding counts only while its control is enabled; otherwise the start gets
    // WAY_POINT_BINDING_SECTION_START, as in the second row. With direction 0 no typed point is
    // put in, so the start keeps the kind WAY_POINT_WAY_START and the operator mark is not applied
    // even though it is enabled.
    const std::vector<VCase> cases = {
        {1, WAY_POINT_BINDING_OPERATOR_MARK, true, WAY_POINT_USER, WAY_POINT_WAY_END, WAY_POINT_BINDING_OPERATOR_MARK},
        {1, WAY_POINT_BINDING_OPERATOR_MARK, false, WAY_POINT_USER, WAY_POINT_WAY_END, WAY_POINT_BINDING_SECTION_START},
        {-1, WAY_POINT_BINDING_SECTION_START, true, WAY_POINT_USER, WAY_POINT_WAY_START,
         WAY_POINT_BINDING_SECTION_START},
        // No direction (the coordinate of the measuring computer): the way as chosen.
        {0, WAY_POINT_BINDING_OPERATOR_MARK, true, WAY_POINT_WAY_START, WAY_POINT_WAY_END,
         WAY_POINT_BINDING_SECTION_START},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const VCase& c = cases[i];
        // The previous row left its fragment in the ride, and each row has to build its route from
        // nothing.
        ride.route.clear();
        TypeStart({11, 0}, c.direction);
        confirmation.binding = c.binding;
        confirmation.bindingEnabled = c.enabled;
        ApplyStartRide(confirmation, ride, config, options);
        // Being fatal, this check ends the test before route[0] could be read from an empty route.
        ASSERT_EQ(ride.route.size(), 1u) << i;
        EXPECT_EQ(ride.route[0].start->kind, c.kind) << i;
        EXPECT_EQ(ride.route[0].end->kind, c.endKind) << i;
        EXPECT_EQ(ride.route[0].start->binding, c.expected) << i;
        EXPECT_EQ(ride.route[0].direction, c.direction) << i;
    }
}

TEST_F(ApplyStartRideTest, ARouteKeepsItsEndsAndPassesTheStartBindingOn)
{
    auto other = FixtureWay();
    // A different way number and a separate way object let the test see that the second fragment
    // stays second and keeps its own way.
    other->wayNumber = L"2";
    ride.selectionMode = LIVE_SELECT_ROUTE;
    ride.route = {VLiveRouteFragment(way, Point(WAY_POINT_WAY_END, way->section.end),
                                     Point(WAY_POINT_WAY_START, way->section.start)),
                  WholeWay(other)};
    // Kept before the call so that the check afterwards can prove that the first fragment still
    // holds the same end point object.
    const auto firstEnd = ride.route[0].end;
    TypeStart({14, 0}, -1);
    confirmation.binding = WAY_POINT_BINDING_OPERATOR_MARK;
    confirmation.bindingEnabled = true;
    ApplyStartRide(confirmation, ride, config, options);
    ASSERT_EQ(ride.route.size(), 2u);
    EXPECT_EQ(ride.route[0].start->kind, WAY_POINT_USER);
    EXPECT_EQ(ride.route[0].start->coord, (VWayCoord{14, 0}));
    EXPECT_EQ(ride.route[0].end, firstEnd);
    // In route mode the fragment's direction is left at 0 although the ride's own direction is -1;
    // only a ride on a single way passes it on to its fragment.
    EXPECT_EQ(ride.route[0].direction, 0);
    EXPECT_EQ(ride.route[1].start->kind, WAY_POINT_WAY_START);
    EXPECT_EQ(ride.route[1].start->binding, WAY_POINT_BINDING_OPERATOR_MARK);
    EXPECT_EQ(ride.route[1].way, other);
    EXPECT_EQ(ride.route[1].database.name, L"Основная");
}

TEST_F(ApplyStartRideTest, ARouteChoiceWritesItsSettingsOptionsAndTheSideTrackFlag)
{
    ride.dataSource = 2;
    confirmation.sensorCoord = false;
    confirmation.confirmCoord = true;
    // The order is kilometre posts, station, switch, picket, bridge, as the five settings checks
    // below show. The mixed values would reveal two neighbours swapped.
    confirmation.startObjects = {false, true, false, true, true};
    confirmation.binding = WAY_POINT_BINDING_SECTION_START;
    confirmation.sideway = true;
    confirmation.printGeometry = true;
    confirmation.printExtra2330 = true;
    confirmation.passport = 2;
    confirmation.instruction = 1;
    confirmation.chief = L"Иванов";
    confirmation.accompanied = L"Петров, Сидоров";
    confirmation.rideKind = 1;
    ApplyStartRide(confirmation, ride, config, options);

    EXPECT_FALSE(config.StartKMS.value);
    EXPECT_TRUE(config.StartStation.value);
    EXPECT_FALSE(config.StartSwitch.value);
    EXPECT_TRUE(config.StartPicket.value);
    EXPECT_TRUE(config.StartBridge.value);
    EXPECT_EQ(config.DataSource.value, 2);
    EXPECT_FALSE(config.SensorCoord.value);
    EXPECT_FALSE(config.StartFromButton.value);
    EXPECT_TRUE(config.ConfirmCoord.value);
    // Geometry and the 2330 extra are on and the middle switch, which was not asked for, stays
    // off. The shared print flags must agree with the stored settings, so both are compared.
    EXPECT_EQ(config.GetPrinting(), (VLivePrintSwitches{true, false, true}));
    EXPECT_EQ(config.GetPrintFlags()->Get(), (VLivePrintSwitches{true, false, true}));
    EXPECT_EQ(GetSidewayFlag(), 1);
    // Passport and instruction arrive as list positions, here 2 and 1, but are stored as the text
    // of the entry. Reordering either list would therefore change what a position means.
    EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), L"кривые ТОРВ-6");
    EXPECT_EQ(options.GetOption(L"INSTRUCTION").GetValue(), L"ГН-617");
    EXPECT_EQ(options.GetOption(L"CHIEF").GetValue(), L"Иванов");
    EXPECT_EQ(options.GetOption(L"ACCOMPANIED").GetValue(), L"Петров, Сидоров");
    EXPECT_EQ(config.TypeOfTrail.value, 1);
    // The snapshot is taken after the changes.
    EXPECT_TRUE(ride.settings.confirmCoord);
    EXPECT_FALSE(ride.settings.sensorCoord);
    EXPECT_TRUE(ride.settings.startStation);
}

TEST_F(ApplyStartRideTest, AnExitChangesOnlyItsFourSettings)
{
    // These values are saved first so that the file has a known state to compare with. The ride
    // kind is 2 both here and in the confirmation, which keeps TypeOfTrail out of the changed
    // keys.
    config.TypeOfTrail.value = 2;
    config.ExtraChrouteKeepGoing.value = true;
    config.ChrouteButton.value = 1;
    config.ConfirmCoord.value = false;
    ASSERT_TRUE(config.Save());
    const auto before = SettingsLines(folder / ".realtime");
    // Remembered because the confirmation below carries another passport position, which an exit
    // must not apply.
    const std::wstring passport = options.GetOption(L"PASSPORT").GetValue();

    confirmation.unscheduled = true;
    confirmation.sensorCoord = false;
    confirmation.chrouteButton = 4;
    confirmation.confirmCoord = true;
    confirmation.rideKind = 2; // the disabled radio box shows the old kind
    confirmation.sideway = true;
    confirmation.startObjects = {false, true, true, true, true};
    confirmation.passport = 0;
    confirmation.chief = L"Кто-то";
    ApplyStartRide(confirmation, ride, config, options);
    // The comparison reads the file and not the object in memory, so the changes have to be
    // written out first.
    ASSERT_TRUE(config.Save());

    // Exact equality works both ways: the three keys must change, and no other key in the file
    // may, although the confirmation also carries start objects.
    EXPECT_EQ(ChangedKeys(before, SettingsLines(folder / ".realtime")),
              (std::set<std::string>{"ChrouteButton", "ConfirmCoord", "ExtraChrouteKeepGoing"}));
    EXPECT_EQ(SettingsLines(folder / ".realtime").at("TypeOfTrail"), "2");
    EXPECT_EQ(options.GetOption(L"PASSPORT").GetValue(), passport);
    EXPECT_EQ(options.GetOption(L"CHIEF").GetValue(), L"");
    EXPECT_EQ(GetSidewayFlag(), 0);
}

} // namespace
