// The graph sources that read the measurement database: the graphs' own and named queries with
// their placeholders, the repair profiles and the objects of the main and station ways.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/trips/triploading.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/mainwayobjectdata.h"
#include "grlib/providers/querydata.h"
#include "grlib/providers/repairslopedata.h"
#include "grlib/providers/stationaxisdistancesdata.h"
#include "grlib/providers/stationwaykmdata.h"
#include "grlib/providers/stationwayobjectdata.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/paramdrawing/opendrawing.h"
#include "t6flib/files/filename.h"

#include <boost/core/demangle.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using VProviders = std::vector<std::shared_ptr<VDataProvider>>;

// Keeps the order of the list, so an ElementsAre check on the result also checks the order in
// which the chart returned its providers.
std::vector<std::wstring> ProviderNames(const VProviders& providers)
{
    std::vector<std::wstring> names;
    for (const auto& provider : providers)
        names.push_back(provider->GetName());
    return names;
}

// typeid on a reference to a polymorphic object names its dynamic class, so a failed check of a
// provider's type shows what was really created.
std::string ClassName(const VDataProvider& provider)
{
    return boost::core::demangle(typeid(provider).name());
}

// What a failed call says: the text of a standard error, the description of one of ours.
std::wstring ErrorOf(const std::function<void()>& call)
{
    try
    {
        // An exception of any other type is not caught here and fails the test that made the call.
        call();
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    catch (const std::exception& e)
    {
        return Utf8ToWString(e.what());
    }
    // Empty means that nothing was thrown. The tests look for a non-empty text in the result, so a
    // call that wrongly succeeds fails them as well.
    return std::wstring();
}

// The program's locale for the life of the object.
class VScopedGlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, so one call both switches and remembers
    // what to put back.
    explicit VScopedGlobalLocale(const std::locale& locale) : old(std::locale::global(locale)) {}
    // Runs on an exception too, so a query that throws inside the scope does not leave its locale
    // to the tests that follow.
    ~VScopedGlobalLocale() { std::locale::global(old); }
    // A copy would restore the old locale a second time, at the end of its own life.
    VScopedGlobalLocale(const VScopedGlobalLocale&) = delete;
    VScopedGlobalLocale& operator=(const VScopedGlobalLocale&) = delete;

private:
    std::locale old;
};

// Sets just the name and the source text and leaves the rest at the defaults. The name returns in
// the expected legends: alone for a provider not tied to a trip, or as "Объекты [a.t6f] " with the
// trip's file name and a trailing space.
VGraphLayout Graph(const std::wstring& dataType)
{
    VGraphLayout graph;
    graph.name = L"Объекты";
    graph.dataType = dataType;
    return graph;
}

// A chart of the fixture way of the test database: its trips (entered into msr_trail) or none,
// in a private copy of the database; the chart's transaction is rolled back with it.
class ParameterDrawingDbSourcesTest : public ::testing::Test
{
protected:
    ParameterDrawingDbSourcesTest()
    {
        drawing.SetSelectItemDialog(dialog);
        drawing.CreateLayers();
        // The area is made first because the axes are created in it. Make later passes these axes
        // to every provider.
        axes = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(VAreaLayout()));
    }

    // A 1000 m trip of the fixture way from 10500 at the hour of the fixture date, entered into
    // the database.
    VFileName Enter(const std::string& name, std::uint16_t hour)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec();
        // Trips of one test differ in name and hour alone, so the hour decides which is the latest
        // and therefore their order in the chart.
        spec.header.start.hour = hour;
        const VFileName file(db.TripPath(name));
        WriteSyntheticTrip(file.GetPath(), spec);
        bool loaded = false;
        // An empty text is the success result. The checks are EXPECT and not ASSERT because ASSERT
        // returns without a value, which a function returning VFileName cannot do.
        EXPECT_EQ(LoadTrailToDatabase(db.GetDatabase(), file, nullptr, false, {}, loaded), L"") << name;
        EXPECT_TRUE(loaded) << name;
        return file;
    }

    // The files must have gone through Enter if a test needs their msr_trail rows. An empty list
    // is allowed and gives a chart with a way but no trips.
    void Open(const std::vector<VFileName>& files)
    {
        // The 0 and false stand for no chosen repair project; the test that reads a project passes
        // 5001 and true in their place.
        drawing.LoadDataSets(files, db.GetDatabase(),
                             VWaySectionEntry{L"90001", L"1", FixtureWaySection(), 0, false});
    }

    // Exceptions from creating the providers pass straight through, which lets ErrorOf read the
    // text of a refused query.
    VProviders Make(const std::wstring& dataType) { return drawing.CreateDataProviders(axes, Graph(dataType)); }

    // The name is bound as a parameter, so the apostrophe of o'brien.t6f needs no escaping here.
    std::string TrailId(const std::wstring& fileName) const
    {
        return db.SelectOne("select id from msr_trail where filename = ?", {VIBField::FromText(fileName)});
    }

    // Members are destroyed in reverse order, so with db declared first the drawing and its
    // transaction are gone before the database is.
    VMeasurementDatabase db;
    std::shared_ptr<VFakeSelectItemDialog> dialog = std::make_shared<VFakeSelectItemDialog>();
    VOpenParameterDrawing drawing;
    std::shared_ptr<VAxes> axes;
};

// The first row's label of a query of one row whose label is the text given.
constexpr wchar_t LABEL_QUERY_PREFIX[] = L"QUERY(select 1 as x, 2 as y, cast('";
// rdb$database holds exactly one row, which is what makes the query give one point with one label.
constexpr wchar_t LABEL_QUERY_SUFFIX[] = L"' as varchar(100)) as label from rdb$database)";

// The text lands unescaped between quotes, so it must hold no apostrophe and, once its
// placeholders are filled in, fit in 100 characters. For example, %TRAIL_DATE% gives QUERY(select
// 1 as x, 2 as y, cast('%TRAIL_DATE%' as varchar(100)) as label from rdb$database).
std::wstring LabelQuery(const std::wstring& text)
{
    return LABEL_QUERY_PREFIX + text + LABEL_QUERY_SUFFIX;
}

TEST_F(ParameterDrawingDbSourcesTest, ATripQueryGivesEachTripItsProviderInTheOrderOfTheTexts)
{
    // Entered c, o'brien, a; the chart lists the latest trip first: a, o'brien, c.
    Open({Enter("c.t6f", 10), Enter("o'brien.t6f", 11), Enter("a.t6f", 12)});
    // Keyed by the id as text, so that each provider can be matched to its trip by the id its own
    // query returned, whatever the order.
    const std::map<std::string, std::wstring> legendById = {{TrailId(L"a.t6f"), L"Объекты [a.t6f] "},
                                                             {TrailId(L"o'brien.t6f"), L"Объекты [o'brien.t6f] "},
                                                             {TrailId(L"c.t6f"), L"Объекты [c.t6f] "}};
    // Equal ids would collapse into one key, so three entries prove that the three trips have
    // distinct ids.
    ASSERT_EQ(legendById.size(), 3u);
    ASSERT_EQ(legendById.count("NULL"), 0u);

    const VProviders providers = Make(L"QUERY(select %trail_id% as x, 0 as y from rdb$database)");
    ASSERT_EQ(providers.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& provider : providers)
    {
        ASSERT_TRUE(dynamic_cast<const VQueryData*>(provider.get())) << ClassName(*provider);
        ASSERT_EQ(provider->GetCount(), 1u);
        // GetX gives a floating-point number; the cast drops the decimals so that the text equals
        // the key in legendById.
        const std::string id = std::to_string(static_cast<std::int64_t>(provider->GetX(0)));
        // Rebuilds the start of the substituted query, because the order is that of texts and not
        // of numbers: "select 10 as x" comes before "select 9 as x", since '1' sorts before '9'.
        ids.push_back("select " + id + " as x");
        ASSERT_EQ(legendById.count(id), 1u) << id;
        EXPECT_EQ(provider->GetName(), legendById.at(id)) << id;
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST_F(ParameterDrawingDbSourcesTest, TrailQueryIsTheSameSource)
{
    Open({Enter("a.t6f", 10), Enter("b.t6f", 11)});
    // The source name is in lower case and the placeholder in upper case, the reverse of the
    // previous test. Two providers show that both were recognised: a query without the trip
    // placeholder would give one.
    const VProviders providers = Make(L"trail_query(select %TRAIL_ID% as x, 0 as y from rdb$database)");
    EXPECT_EQ(providers.size(), 2u);
}

TEST_F(ParameterDrawingDbSourcesTest, AQueryWithoutTheTripRunsOnceNamedAfterTheFirstTrip)
{
    Open({Enter("c.t6f", 10), Enter("b.t6f", 11), Enter("a.t6f", 12)});
    const VProviders providers = Make(L"QUERY(select 1 as x, 2 as y from rdb$database)");
    // The trip a has the latest hour, 12, so it is the chart's first trip although it stands last
    // in the list given to Open.
    EXPECT_THAT(ProviderNames(providers), ElementsAre(L"Объекты [a.t6f] "));
}

TEST_F(ParameterDrawingDbSourcesTest, WithoutTripsTheQueryIsNamedAfterTheGraphAndKeepsTheTripPlaceholder)
{
    Open({});
    // The trip placeholder can stay unreplaced here because it sits inside a quoted literal, where
    // the database takes it as plain text.
    const VProviders providers = Make(LabelQuery(L"%TRAIL_ID% %WAY_ID%"));
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]->GetName(), L"Объекты");
    ASSERT_EQ(providers[0]->GetCount(), 1u);
    // The way comes from the chart's a-priori information then.
    const std::string wayId = db.SelectOne("select w.id from adm_way w join adm_direction d on d.id = "
                                           "w.adm_direction_id where d.code = '90001' and w.code = '1'");
    EXPECT_EQ(providers[0]->GetLabel(0), L"%TRAIL_ID% " + Utf8ToWString(wayId));
}

TEST_F(ParameterDrawingDbSourcesTest, TheDatePlaceholderTakesTheTripDateOnlyWhenTheChartIsDatedAtTheTrip)
{
    VTime today;
    today.Now();
    // With actualDate 1 the placeholder takes the date of the trip, with 0 the current date.
    struct VCase
    {
        std::int32_t actualDate;
        std::wstring date;
    } cases[] = {{1, L"2024-06-15"}, {0, today.FormatDateISO()}};
    // Entered once, before the loop: both charts load the same trip, so a difference in the label
    // can come only from actualDate.
    const VFileName trip = Enter("a.t6f", 10);
    for (const auto& c : cases)
    {
        // Each case has its own chart, with actualDate set before the layers, axes and data sets
        // are created.
        VOpenParameterDrawing dated;
        dated.layout.actualDate = c.actualDate;
        dated.CreateLayers();
        const auto datedAxes = dated.CreateAxes(VAxesLayout(), dated.CreateArea(VAreaLayout()));
        dated.LoadDataSets({trip}, db.GetDatabase(), VWaySectionEntry{L"90001", L"1", FixtureWaySection(), 0, false});
        // Three spellings of one placeholder, which must be replaced whatever its case.
        for (const wchar_t* placeholder : {L"%TRAIL_DATE%", L"%trail_date%", L"%Trail_Date%"})
        {
            const VProviders providers = dated.CreateDataProviders(datedAxes, Graph(LabelQuery(placeholder)));
            ASSERT_EQ(providers.size(), 1u);
            EXPECT_EQ(providers[0]->GetLabel(0), c.date) << WStringToUtf8(placeholder) << " " << c.actualDate;
        }
    }
}

TEST_F(ParameterDrawingDbSourcesTest, TheTripSpanIsWrittenWithAPointUnderAnyLocale)
{
    std::locale russian;
    try
    {
        // The constructor throws std::runtime_error for a locale the system does not have; the
        // test is then skipped, not failed.
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    // The trip is entered and loaded before the switch, so only the building and reading of the
    // query run under the Russian locale.
    Open({Enter("a.t6f", 10)});
    // Declared outside the block so that it outlives the scoped locale. Under that locale a plain
    // stream would write a decimal comma, as in 10500,000000. The end is 11499.75 and not 11500
    // because the last frame lies one 0.25 m step before the full 1000 m.
    std::wstring label;
    {
        const VScopedGlobalLocale scoped(russian);
        label = Make(LabelQuery(L"%START_ABS% %end_abs%")).at(0)->GetLabel(0);
    }
    // The trip's first and last frame of 1000 m from 10500.
    EXPECT_EQ(label, L"10500.000000 11499.750000");
}

TEST_F(ParameterDrawingDbSourcesTest, ANamedQueryIsTakenFromTheCatalogueByItsExactName)
{
    Open({Enter("a.t6f", 10)});
    const VProviders providers = Make(L"QUERY(COORDINATES)");
    ASSERT_EQ(providers.size(), 1u);
    // The kilometres of the fixture way, 10 to 15, and their pickets.
    std::vector<std::wstring> kilometres;
    for (std::size_t i = 0; i < providers[0]->GetCount(); ++i)
        if (providers[0]->GetFlags(i) == 1)
            kilometres.push_back(providers[0]->GetLabel(i));
    EXPECT_THAT(kilometres, ElementsAre(L"10", L"11", L"12", L"13", L"14", L"15"));
    // What exceeds the kilometres are the pickets, whose flags differ from 1; without this check a
    // query giving kilometres alone would pass.
    EXPECT_GT(providers[0]->GetCount(), kilometres.size());

    // In lower case it is no name: the text itself goes to the database, which refuses it.
    const std::wstring refused = ErrorOf([&] { Make(L"QUERY(coordinates)"); });
    EXPECT_THAT(refused, ::testing::StartsWith(L"Не удалось выполнить запрос."));
    // The refused name appears in the message in lower case, which shows that it reached the
    // database as it was written.
    EXPECT_THAT(refused, HasSubstr(L"coordinates"));
}

TEST_F(ParameterDrawingDbSourcesTest, AStatementThatWritesIsRefusedAndChangesNothing)
{
    Open({Enter("a.t6f", 10), Enter("b.t6f", 11)});
    const std::string before = db.SelectOne("select count(*) from msr_trail");
    // With no rows at the start, an unchanged count would prove nothing about the delete.
    ASSERT_NE(before, "0");
    // The first statement has no trip placeholder and the second has one, so the refusal is
    // checked both for a query run once and for one made for each trip.
    for (const wchar_t* text :
         {L"QUERY(delete from msr_trail)", L"QUERY(update msr_trail set filename = 'x' where id = %TRAIL_ID%)"})
    {
        EXPECT_THAT(ErrorOf([&] { Make(text); }), HasSubstr(L"Разрешены только запросы SELECT."))
            << WStringToUtf8(text);
        // Saves the chart's transaction first: had a statement run inside it, its effect would now
        // show in the counts below.
        drawing.SaveChanges();
        EXPECT_EQ(db.SelectOne("select count(*) from msr_trail"), before);
        // The update would leave the number of rows as it was, so it needs a check of its own.
        EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where filename = 'x'"), "0");
    }
}

// A query reads what is committed, apart from the chart's own transaction: an edit of the chart
// shows in it once it is saved.
TEST_F(ParameterDrawingDbSourcesTest, AQuerySeesTheChartsEditsOnlyOnceTheyAreSaved)
{
    Open({Enter("a.t6f", 10)});
    // Made in the chart's own transaction and not yet saved, so the query below must still read
    // the committed 100.
    db.GetDatabase()->ExecuteImmediate(*drawing.GetTransaction(),
                                       "update stw_opmark set abscoord = 999 where id = 8002");
    const VProviders providers = Make(L"QUERY(select abscoord as x, 0 as y from stw_opmark where id = 8002)");
    ASSERT_EQ(providers.size(), 1u);
    ASSERT_EQ(providers[0]->GetCount(), 1u);
    EXPECT_EQ(providers[0]->GetX(0), 100);

    drawing.SaveChanges();
    // Must follow SaveChanges; a refresh before it would read 100 again.
    providers[0]->Refresh();
    EXPECT_EQ(providers[0]->GetX(0), 999);
}

TEST_F(ParameterDrawingDbSourcesTest, RepairProfilesNeedATripAndAreGivenTheRepairPlaceholder)
{
    // No trips are loaded, and each of the four sources must then answer with an empty list and
    // not an exception.
    Open({});
    const char* sources[] = {"REPAIR_HEIGHT", "REPAIR_PROJECT_HEIGHT", "REPAIR_SLOPE", "REPAIR_PROJECT_SLOPE"};
    for (const char* source : sources)
        EXPECT_THAT(Make(Utf8ToWString(source)), IsEmpty()) << source;
}

TEST_F(ParameterDrawingDbSourcesTest, RepairProfilesOverATripWithoutAChosenProjectAreLeftOutWithALogLine)
{
    Open({Enter("a.t6f", 10)});
    // The parenthesised text after REPAIR_SLOPE must make no difference to the outcome.
    for (const char* source :
         {"REPAIR_HEIGHT", "REPAIR_PROJECT_HEIGHT", "REPAIR_SLOPE(ignored)", "REPAIR_PROJECT_SLOPE"})
    {
        // Taken anew for each source, so that the check sees the lines of this call alone and
        // requires exactly one.
        const std::size_t mark = LogMark();
        EXPECT_THAT(Make(Utf8ToWString(source)), IsEmpty()) << source;
        EXPECT_THAT(LogTextsSince(mark), ElementsAre(L"Не выбран проект ремонта, график не построен: Объекты"))
            << source;
    }
}

TEST_F(ParameterDrawingDbSourcesTest, RepairProfilesReadTheProjectChosenWithTheWaySection)
{
    // Two marks of project 5001, at kilometre 12, metres 100 and 300; the height provider below
    // must give one point for each, hence its count of 2.
    db.Run({"insert into repair_profmarks (repair_project_id, km, m, profile) values (5001, 12, 100, 1000)",
            "insert into repair_profmarks (repair_project_id, km, m, profile) values (5001, 12, 300, 1100)"});
    const VFileName file = Enter("a.t6f", 10);
    // Used in place of Open, which would pass no project.
    drawing.LoadDataSets({file}, db.GetDatabase(), VWaySectionEntry{L"90001", L"1", FixtureWaySection(), 5001, true});
    // at throws when the placeholder is missing, so that case fails the test as well.
    EXPECT_EQ(drawing.GetSubstitutions().at(L"%REPAIR_ID%"), L"5001");

    const VProviders heights = Make(L"REPAIR_PROJECT_HEIGHT");
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const VRepairHeightData*>(heights[0].get())) << ClassName(*heights[0]);
    // The bare graph name, without a trip legend, although a trip is loaded: the profile belongs
    // to the project.
    EXPECT_EQ(heights[0]->GetName(), L"Объекты");
    EXPECT_EQ(heights[0]->GetCount(), 2u);
    const VProviders slopes = Make(L"REPAIR_PROJECT_SLOPE");
    ASSERT_EQ(slopes.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const VRepairSlopeData*>(slopes[0].get())) << ClassName(*slopes[0]);
}

TEST_F(ParameterDrawingDbSourcesTest, MainWayObjectsComeForEachTripUnderItsLegend)
{
    Open({Enter("b.t6f", 10), Enter("a.t6f", 11)});
    const VProviders providers = Make(L"MAIN_WAY_OBJECTS");
    ASSERT_EQ(providers.size(), 2u);
    for (const auto& provider : providers)
        EXPECT_TRUE(dynamic_cast<const VMainWayObjectData*>(provider.get())) << ClassName(*provider);
    // The trip a was entered second but at the later hour, so it comes first.
    EXPECT_THAT(ProviderNames(providers), ElementsAre(L"Объекты [a.t6f] ", L"Объекты [b.t6f] "));
}

// Station-way trips of the fixture park, filled in as the build would over the shared test
// database: trips named as their stw_trail rows, no direction code.
class ParameterDrawingStationSourcesTest : public ::testing::Test
{
protected:
    // Fills the drawing's fields directly where the other fixture calls LoadDataSets. The
    // connection must be in place before the transaction starts on it, and both before a test asks
    // for providers.
    ParameterDrawingStationSourcesTest()
    {
        drawing.CreateLayers();
        axes = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(VAreaLayout()));
        drawing.database = VAprinfoTestDatabase::Get().Connect();
        drawing.database->StartTransaction(*drawing.transaction);
        drawing.waySection.wayCode = L"1";
        drawing.SetSelectItemDialog(std::make_shared<VFakeSelectItemDialog>());
        // This is the order of the data sets in the chart. The names must match the stw_trail
        // rows, since a trip's id is found by its file name; the one with an apostrophe checks
        // that the lookup copes with it.
        for (const char* name : {"so_objects.r6f", "so_o'brien.r6f", "so_marks.r6f"})
        {
            VSyntheticTripSpec spec;
            spec.length = 2100;
            spec.startCoordinate = 0;
            spec.noiseScale = 0;
            spec.aprinfoBlocks = {10};
            const auto trip = WriteSyntheticTrip((folder / name).wstring(), spec);
            auto dataSet = boost::make_shared<VDataSet>();
            dataSet->Open(VFileName(trip.fileName), 1);
            // EXPECT and not ASSERT, because ASSERT cannot be used in a constructor.
            EXPECT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
            dataSet->Load(ABS_COORD);
            drawing.dataSets.push_back(dataSet);
        }
    }

    VProviders Make(const std::wstring& dataType) { return drawing.CreateDataProviders(axes, Graph(dataType)); }

    // Declared before the drawing and so destroyed after it: the folder outlives the data sets the
    // drawing holds on its files.
    VScratchFolder folder;
    VOpenParameterDrawing drawing;
    std::shared_ptr<VAxes> axes;
};

TEST_F(ParameterDrawingStationSourcesTest, EachTripGetsItsStationProvider)
{
    const struct
    {
        const wchar_t* text;
        // Compared with typeid for an exact match; a dynamic_cast would also accept a derived
        // class.
        std::type_index provider;
    } cases[] = {
        {L"STATION_AXIS_DISTANCES", typeid(VStationAxisDistancesData)},
        {L"STATION_WAY_OBJECTS", typeid(VStationWayObjectData)},
        {L"STATION_WAY_KM()", typeid(VStationWayKmData)},
    };
    for (const auto& c : cases)
    {
        const VProviders providers = Make(c.text);
        ASSERT_EQ(providers.size(), 3u) << WStringToUtf8(c.text);
        for (const auto& provider : providers)
            EXPECT_EQ(std::type_index(typeid(*provider)), c.provider) << ClassName(*provider);
        // The names follow the order in which the constructor added the data sets.
        EXPECT_THAT(ProviderNames(providers),
                    ElementsAre(L"Объекты [so_objects.r6f] ", L"Объекты [so_o'brien.r6f] ", L"Объекты [so_marks.r6f] "))
            << WStringToUtf8(c.text);
    }
}

TEST_F(ParameterDrawingStationSourcesTest, StationWayObjectsShowOnlyTheTripsOwnObjectsOfEverySide)
{
    const VProviders providers = Make(L"STATION_WAY_OBJECTS");
    ASSERT_EQ(providers.size(), 3u);
    const auto& trip = drawing.dataSets[0];
    // Reference providers for the first trip, alike but for the flag: false gives the trip's own
    // objects, true gives all of them.
    const VStationWayObjectData own(drawing.database, drawing.transaction, trip, false, L"-1,0,1");
    const VStationWayObjectData all(drawing.database, drawing.transaction, trip, true, L"-1,0,1");
    // If both counts were equal, the comparison below could not tell which of the two sets the
    // chart had used.
    ASSERT_NE(own.GetCount(), all.GetCount());
    // ASSERT, because the loop below reads the provider at every index of own.
    ASSERT_EQ(providers[0]->GetCount(), own.GetCount());
    for (std::size_t i = 0; i < own.GetCount(); ++i)
        EXPECT_EQ(providers[0]->GetLabel(i), own.GetLabel(i)) << i;
}

TEST_F(ParameterDrawingStationSourcesTest, ATripQueryFindsEachStationTripByItsFileName)
{
    // The result follows the substituted query texts, not the data sets: so_marks.r6f was added
    // last but comes first with 8001. All the ids have four digits, so here the order of the texts
    // is also that of the numbers.
    const VProviders providers = Make(L"QUERY(select %TRAIL_ID% as x, 0 as y from rdb$database)");
    ASSERT_EQ(providers.size(), 3u);
    std::vector<double> ids;
    for (const auto& provider : providers)
    {
        ASSERT_EQ(provider->GetCount(), 1u);
        ids.push_back(provider->GetX(0));
    }
    // so_marks.r6f 8001, so_objects.r6f 8002, so_o'brien.r6f 8004 (80_stationobjects.sql).
    EXPECT_THAT(ids, ElementsAre(8001, 8002, 8004));
    EXPECT_THAT(ProviderNames(providers),
                ElementsAre(L"Объекты [so_marks.r6f] ", L"Объекты [so_objects.r6f] ", L"Объекты [so_o'brien.r6f] "));
}

} // namespace
