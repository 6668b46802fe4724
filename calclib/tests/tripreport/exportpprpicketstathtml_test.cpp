/*
 * Checks the picket statistics page of ExportPprPicketStatHtml cell by cell against records that
 * GetPPRStatPickets computes from the same data set. A test shapes a trip specification, Open
 * writes it and opens it in a fresh data set, and Table runs the export, fills pickets and returns
 * the parsed table, so pickets is empty until Table has run. The list from Channels drives the
 * expected headers and cells alike and fixes their order. The tests that need a database or expect
 * a failure call the export directly.
 */
#include "calclib/tripreport/exportpprpicketstathtml.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/statistics/pprstatpickets.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/tripreport/sectiontest.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring Fixed(double value, int decimals)
{
    std::wostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The rail-profile channels in the order of the page's groups, with the record's statistics of
// each: a wear or gauge channel its mean and maximum, a cant or inclination channel its minimum,
// maximum, mean and deviation.
struct VChannel
{
    std::int32_t code;
    // Pointers to members, applied to a record with .* in the order of the columns. Their count
    // also picks the layout: two stand for mean and maximum, four for minimum, maximum, mean and
    // deviation, so a list of another length would be given the wrong headers.
    std::vector<float VPPRStatPk::*> fields;
};

// Nine channels with two figures and four with four make 34 columns, 36 with the kilometre and the
// picket. The static list is built on the first call and shared by the tests.
const std::vector<VChannel>& Channels()
{
    static const std::vector<VChannel> channels = {
        {PPR_IZN_VERT_LEFT, {&VPPRStatPk::wear_vert_avg_l, &VPPRStatPk::wear_vert_max_l}},
        {PPR_IZN_VERT_RIGHT, {&VPPRStatPk::wear_vert_avg_r, &VPPRStatPk::wear_vert_max_r}},
        {PPR_IZN_EXT_LEFT, {&VPPRStatPk::wear_ext_avg_l, &VPPRStatPk::wear_ext_max_l}},
        {PPR_IZN_EXT_RIGHT, {&VPPRStatPk::wear_ext_avg_r, &VPPRStatPk::wear_ext_max_r}},
        {PPR_IZN_INT_LEFT, {&VPPRStatPk::wear_int_avg_l, &VPPRStatPk::wear_int_max_l}},
        {PPR_IZN_INT_RIGHT, {&VPPRStatPk::wear_int_avg_r, &VPPRStatPk::wear_int_max_r}},
        {PPR_IZN_LEFT, {&VPPRStatPk::wear_sum_avg_l, &VPPRStatPk::wear_sum_max_l}},
        {PPR_IZN_RIGHT, {&VPPRStatPk::wear_sum_avg_r, &VPPRStatPk::wear_sum_max_r}},
        {PPR_WIDTH, {&VPPRStatPk::width_avg, &VPPRStatPk::width_max}},
        {PPR_POD_LEFT, {&VPPRStatPk::pr_min_l, &VPPRStatPk::pr_max_l, &VPPRStatPk::pr_mo_l, &VPPRStatPk::pr_sko_l}},
        {PPR_POD_RIGHT, {&VPPRStatPk::pr_min_r, &VPPRStatPk::pr_max_r, &VPPRStatPk::pr_mo_r, &VPPRStatPk::pr_sko_r}},
        {PPR_NAK_LEFT,
         {&VPPRStatPk::ngr_min_l, &VPPRStatPk::ngr_max_l, &VPPRStatPk::ngr_mo_l, &VPPRStatPk::ngr_sko_l}},
        {PPR_NAK_RIGHT,
         {&VPPRStatPk::ngr_min_r, &VPPRStatPk::ngr_max_r, &VPPRStatPk::ngr_mo_r, &VPPRStatPk::ngr_sko_r}},
    };
    return channels;
}

class ExportPprPicketStatHtmlTest : public VSectionTest
{
protected:
    // A 1000 m trip from the absolute 100500 over the stored kms 101 and 102 with their 100 m
    // pickets.
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = 100500;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        spec.kmPickets = true;
        return spec;
    }
    // Adding 0.5 before the cast rounds to the nearest count, so a quotient a hair below a whole
    // number does not lose a frame. With a step of 0.25 m, 1000 m give 4000 frames.
    static std::size_t Frames(const VSyntheticTripSpec& spec)
    {
        return static_cast<std::size_t>(spec.length / syntheticFrameStep + 0.5);
    }

    void Open(const VSyntheticTripSpec& spec)
    {
        dataSet = boost::make_shared<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet->GetLastError();
    }

    // The section's table, and the statistics the page shows computed for the same data set.
    VHtmlTable Table()
    {
        // The checks here are EXPECT because gtest's ASSERT cannot be used in a function that
        // returns a value. After a failed export an empty table comes back, and the size
        // assertions of the callers stop the test.
        const std::wstring result = ExportPprPicketStatHtml(dataSet, VFileName(output), nullptr);
        EXPECT_EQ(result, L"");
        if (!result.empty())
            return {};
        // Runs after the export, so the section cannot lean on anything that this call loads.
        EXPECT_EQ(GetPPRStatPickets(dataSet, pickets), L"");
        const std::vector<VHtmlTable> tables = Tables(output);
        EXPECT_EQ(tables.size(), 1u);
        return tables.empty() ? VHtmlTable() : tables[0];
    }

    boost::shared_ptr<VDataSet> dataSet;
    std::vector<VPPRStatPk> pickets;
    const std::wstring output = Path("ppr_stat.html");
};

TEST_F(ExportPprPicketStatHtmlTest, EveryChannelHasItsGroupAndEveryCellTheStatisticOfItsPicket)
{
    VSyntheticTripSpec spec = Spec();
    for (const std::vector<std::int32_t>& codes :
         {VSyntheticTripSpec::RailProfileCodes(), VSyntheticTripSpec::RailWearCodes()})
        spec.codes.insert(spec.codes.end(), codes.begin(), codes.end());
    std::vector<float> gauge(Frames(spec));
    // The gauge climbs from 1520 to 1523 in steps of 0.25 and starts again every 13 frames. A 100
    // m picket spans many such rounds, so its maximum is exactly 1523.
    for (std::size_t i = 0; i < gauge.size(); ++i)
        gauge[i] = 1520 + 0.25f * float(i % 13);
    spec.channelBlocks[GetParameterBlockType(PPR_WIDTH)] = gauge;
    Open(spec);
    const VHtmlTable table = Table();
    ASSERT_EQ(pickets.size(), 10u);
    ASSERT_EQ(table.size(), 2 + pickets.size());

    std::vector<std::wstring> groups = {L"км", L"пк"};
    // The second header row is expected to begin with the first channel's figures, as the
    // kilometre and the picket are named only in the row above.
    std::vector<std::wstring> columns;
    for (const VChannel& channel : Channels())
    {
        groups.push_back(GetParameterTitle(channel.code));
        const std::vector<std::wstring> names = channel.fields.size() == 4
                                                    ? std::vector<std::wstring>{L"мин", L"макс", L"МО", L"СКО"}
                                                    : std::vector<std::wstring>{L"сред", L"макс"};
        columns.insert(columns.end(), names.begin(), names.end());
    }
    EXPECT_EQ(table[0].Texts(), groups);
    EXPECT_EQ(table[1].Texts(), columns);
    for (std::size_t i = 0; i < pickets.size(); ++i)
    {
        SCOPED_TRACE(i);
        const VPPRStatPk& record = pickets[i];
        std::vector<std::wstring> expected = {std::to_wstring(record.pkDescr.km), std::to_wstring(record.pkDescr.pk)};
        for (const VChannel& channel : Channels())
        {
            // Only the maximum of a two-figure channel, index 1, is written without decimals; the
            // other figures have two.
            for (std::size_t f = 0; f < channel.fields.size(); ++f)
                expected.push_back(Fixed(record.*channel.fields[f], channel.fields.size() == 2 && f == 1 ? 0 : 2));
        }
        EXPECT_EQ(table[2 + i].Texts(), expected);
        EXPECT_TRUE(table[2 + i].cells.at(0).header);
        EXPECT_TRUE(table[2 + i].cells.at(1).header);
        EXPECT_FALSE(table[2 + i].cells.at(2).header);
    }
    // The gauge's maximum is a whole number while its neighbours' figures have decimals.
    EXPECT_EQ(table[2].cells.at(2 + 2 * 8 + 1).text, L"1523");
    const std::string page = ReadBytes(output);
    EXPECT_EQ(page.find("Незагруженные параметры"), std::string::npos);
    EXPECT_NE(page.find("<br>\r\n<strong>Границы файла:</strong> 101 км 500 м - 102 км 500 м\r\n\r\n<table><thead>"),
              std::string::npos);
    EXPECT_EQ(windows.GetWindows().at(0).title,
              L"Экспорт статистики измерений ППР на участках типов рельсов/скреплений");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Получение априорной информации из базы", L"Экспорт данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportPprPicketStatHtmlTest, WithoutChannelsAllThirteenAreNamedAndOnlyThePicketsRemain)
{
    // The plain specification adds no rail-profile channel. The export must still succeed, with
    // the absent channels listed in the head and their columns left out of the table.
    Open(Spec());
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 2 + pickets.size());
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"км", L"пк"}));
    for (std::size_t i = 0; i < pickets.size(); ++i)
        EXPECT_EQ(table[2 + i].Texts(), (std::vector<std::wstring>{std::to_wstring(pickets[i].pkDescr.km),
                                                                    std::to_wstring(pickets[i].pkDescr.pk)}));
    // The titles are joined in the order of Channels, each closed by a line break, and turned into
    // UTF-8 because the page is compared as bytes.
    std::string missing;
    for (const VChannel& channel : Channels())
        missing += WStringToUtf8(GetParameterTitle(channel.code)) + "<br>";
    // The paragraph of the head is ended by the next one.
    EXPECT_NE(ReadBytes(output).find("<strong>Границы файла:</strong> 101 км 500 м - 102 км 500 м\r\n"
                                     "<p><strong>Незагруженные параметры:</strong><br>" +
                                     missing +
                                     "</p>\r\n\r\n\r\n<table><thead>"),
              std::string::npos);
}

TEST_F(ExportPprPicketStatHtmlTest, AWearMeanHasTwoDecimalsAndItsMaximumNone)
{
    VSyntheticTripSpec spec = Spec();
    std::vector<float> wear(Frames(spec), 3.0f);
    // One frame in 100 is raised to 4, so at 0.25 m a frame each picket of 400 frames holds four
    // of them and has the maximum 4.
    for (std::size_t i = 0; i < wear.size(); i += 100)
        wear[i] = 4;
    spec.channelBlocks[GetParameterBlockType(PPR_IZN_VERT_LEFT)] = wear;
    Open(spec);
    const VHtmlTable table = Table();
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[0].Texts(), (std::vector<std::wstring>{L"км", L"пк", L"ППР: Износ вертикальный левый"}));
    EXPECT_EQ(table[0].cells.at(2).columnSpan, 2u);
    EXPECT_EQ(table[1].Texts(), (std::vector<std::wstring>{L"сред", L"макс"}));
    for (std::size_t row = 2; row < table.size(); ++row)
    {
        SCOPED_TRACE(row);
        const std::vector<std::wstring> cells = table[row].Texts();
        EXPECT_EQ(std::vector<std::wstring>(cells.begin() + 2, cells.end()),
                  (std::vector<std::wstring>{L"3.00", L"4"}));
    }
}

TEST_F(ExportPprPicketStatHtmlTest, WithTheDatabaseThePicketsAreThoseOfItsInformation)
{
    // The trip file's copy has no pickets; the fixture way of the database counts 100 m pickets
    // of km 10 from the absolute 10001, so the trip from 10500 begins in its picket 5.
    Open(MeasurementTripSpec(1000));
    // Called directly because Table passes no connection.
    ASSERT_EQ(ExportPprPicketStatHtml(dataSet, VFileName(output), VAprinfoTestDatabase::Get().Connect()), L"");
    // Shows that the information came from the database and not from the trip's own copy, so a
    // fallback to the copy cannot go unnoticed.
    EXPECT_EQ(dataSet->GetAprinfo().GetLoadMode(), VAprinfo::FromDatabaseRideDate);
    ASSERT_EQ(GetPPRStatPickets(dataSet, pickets), L"");
    const std::vector<VHtmlTable> tables = Tables(output);
    ASSERT_EQ(tables.size(), 1u);
    const VHtmlTable& table = tables[0];
    // With no pickets the size check would pass on the header rows alone, and the access to
    // table[2] below would run past the end.
    ASSERT_FALSE(pickets.empty());
    ASSERT_EQ(table.size(), 2 + pickets.size());
    for (std::size_t i = 0; i < pickets.size(); ++i)
        EXPECT_EQ(table[2 + i].Texts(), (std::vector<std::wstring>{std::to_wstring(pickets[i].pkDescr.km),
                                                                    std::to_wstring(pickets[i].pkDescr.pk)}));
    // The trip starts 10500 - 10001 = 499 m into the kilometre, after four whole pickets and 99 m
    // of the fifth.
    EXPECT_EQ(table[2].Texts(), (std::vector<std::wstring>{L"10", L"5"}));
}

TEST_F(ExportPprPicketStatHtmlTest, ATripWithoutPicketsGivesNoDataAndNoFile)
{
    VSyntheticTripSpec spec = Spec();
    // Without pickets there is nothing to make rows from, so a message comes back and the folder
    // must hold nothing but the trip file.
    spec.kmPickets = false;
    Open(spec);
    EXPECT_EQ(ExportPprPicketStatHtml(dataSet, VFileName(output), nullptr), L"Нет данных");
    EXPECT_TRUE(OnlyTheTripIsThere());
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

} // namespace
