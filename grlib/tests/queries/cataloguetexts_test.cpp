// Every text of the named query catalogue as a chart runs it: filled by the chart's substitution
// and run by the query provider on the fixture database.

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "grlib/providers/querydata.h"
#include "grlib/queries/namedquery.h"
#include "grlib/queries/querycatalogue.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The placeholders that the chart replaces before it runs a text.
const std::vector<std::wstring> placeholders = {L"%WAY_ID%",    L"%TRAIL_DATE%", L"%START_ABS%",
                                                L"%END_ABS%",   L"%TRAIL_ID%",   L"%REPAIR_ID%"};

// The texts whose %TRAIL_ID% is a station-way trip; every other text takes a main-way trip.
const std::set<std::wstring> stationTexts = {L"STATION_AXIS_DISTANCES", L"STATION_PROFILE_HEADER"};

std::vector<std::wstring> CatalogueNames()
{
    std::vector<std::wstring> names;
    for (const auto& entry : GetQueryCatalogue())
        names.push_back(entry.first);
    return names;
}

// The chart's side of the fixture way '1' of direction '90001' on the ride date over the whole
// way, with a repair project, its connection and its editing transaction.
class CatalogueTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = VAprinfoTestDatabase::Get().Connect();
        editing = std::make_shared<VIBTransaction>();
        database->StartTransaction(*editing);
    }

    void TearDown() override
    {
        if (editing->handle)
            database->Rollback(*editing);
    }

    VNamedQueryValues Values(const std::wstring& dirCode, const std::wstring& wayCode, const std::wstring& mainTrip,
                             const std::wstring& stationTrip, const std::wstring& name)
    {
        VNamedQueryValues values;
        values.wayId = FindWayIdText(*database, *editing, dirCode, wayCode);
        values.date = FixtureRideDate();
        values.startAbs = 10001;
        values.endAbs = 15599;
        values.substitutions = {{L"%REPAIR_ID%", L"5001"}};
        const bool station = stationTexts.count(name) > 0;
        values.trailIds = {FindTrailIdText(*database, *editing, station ? stationTrip : mainTrip, station)};
        return values;
    }

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> editing;
};

} // namespace

TEST_F(CatalogueTextsTest, NoPlaceholderIsLeftInAnyTextAfterTheChartsSubstitution)
{
    // The lower-case placeholders of one text are replaced too.
    const std::wstring level = GetQueryCatalogue().at(L"VEKTON_LEVEL");
    ASSERT_NE(level.find(L"%trail_date%"), std::wstring::npos);
    ASSERT_NE(level.find(L"%way_id%"), std::wstring::npos);

    const std::wregex anyMacro(L"%[A-Za-z_][A-Za-z0-9_]*%");
    const std::vector<std::wstring> names = CatalogueNames();
    ASSERT_EQ(names.size(), 84u);
    for (const std::wstring& name : names)
    {
        SCOPED_TRACE(WStringToUtf8(name));
        const std::vector<std::wstring> texts =
            BuildNamedQueries(name, Values(L"90001", L"1", L"markers-4003.c4f", L"w1_down.r6f", name));
        ASSERT_EQ(texts.size(), 1u);
        for (const std::wstring& placeholder : placeholders)
            EXPECT_FALSE(boost::algorithm::icontains(texts[0], placeholder)) << WStringToUtf8(placeholder);
        EXPECT_FALSE(std::regex_search(texts[0], anyMacro)) << WStringToUtf8(texts[0]);
    }
}

// The fixture way, the second way of its direction and the ways of the passport curves with
// system curves, zero lines and imported points, so that the texts also run over rows of those
// tables.
TEST_F(CatalogueTextsTest, EveryTextRunsOverTheFixtureWaysAndAFixtureTrip)
{
    const std::pair<std::wstring, std::wstring> ways[] = {
        {L"90001", L"1"}, {L"90001", L"2"}, {L"90030", L"1"}, {L"90030", L"2"}, {L"90030", L"4"}};
    for (const auto& way : ways)
        for (const std::wstring& name : CatalogueNames())
        {
            SCOPED_TRACE(WStringToUtf8(way.first + L" way " + way.second + L": " + name));
            const VNamedQueryValues values = Values(way.first, way.second, L"markers-4003.c4f", L"w1_down.r6f", name);
            ASSERT_NE(values.wayId, L"NULL");
            ASSERT_NE(values.trailIds[0], L"NULL");
            for (const std::wstring& text : BuildNamedQueries(name, values))
                EXPECT_NO_THROW(VQueryData(database, editing, text)) << WStringToUtf8(text);
        }
}

// A chart whose way and trips the database does not hold runs every text with NULL in their
// place: nothing fails and nothing of another way shows, only the grid's closing row, whose
// cells are all NULL.
TEST_F(CatalogueTextsTest, EveryTextRunsForAWayAndTripsThatTheDatabaseDoesNotHold)
{
    const std::set<std::wstring> closingRowOnly = {L"COORDINATES", L"COORDINATES_OLD"};
    for (const std::wstring& name : CatalogueNames())
    {
        SCOPED_TRACE(WStringToUtf8(name));
        VNamedQueryValues values = Values(L"90001", L"9", L"no-such-trip.c4f", L"no-such-trip.r6f", name);
        ASSERT_EQ(values.wayId, L"NULL");
        ASSERT_EQ(values.trailIds[0], L"NULL");
        values.substitutions = {{L"%REPAIR_ID%", L"999999"}};
        for (const std::wstring& text : BuildNamedQueries(name, values))
        {
            std::unique_ptr<VQueryData> rows;
            ASSERT_NO_THROW(rows = std::make_unique<VQueryData>(database, editing, text)) << WStringToUtf8(text);
            if (closingRowOnly.count(name) == 0)
            {
                EXPECT_EQ(rows->GetCount(), 0u);
                continue;
            }
            ASSERT_EQ(rows->GetCount(), 1u);
            EXPECT_EQ(rows->GetX(0), 0);
            EXPECT_EQ(rows->GetLabel(0), L"");
            EXPECT_EQ(rows->GetFlags(0), 0u);
        }
    }
}
