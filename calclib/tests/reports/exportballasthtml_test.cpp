#include "calclib/reports/exportballasthtml.h"

#include "baselib/text/strlib.h"
#include "calclib/lists/ballast.h"
#include "calclib/lists/ugon.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/coords/tracktexts.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using VRows = std::vector<std::vector<std::wstring>>;

// A run of two samples, at from and at to (the overstep rounds its ends to whole metres).
VExcess SampleRun(double from, double to, double first, double last)
{
    return VExcess({VPoint(from, first), VPoint(to, last)}, {});
}

// A 1000 m trip whose ballast lists are put in as a section that computed them left them. The
// oversteps are found on the hand-made way at 120 km/h with a passport curve of radius 650 over
// [1150, 1450] (arc [1180, 1420]), sleepers of the unknown type 7 over [1000, 1150) and of type 3
// from 1150 on.
class ExportBallastHtmlTest : public VSectionTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        ASSERT_TRUE(dataSet.Open(VFileName(WriteTrip("trip.t6f", spec)), 1)) << dataSet.GetLastError();

        way = VSituationTestWay::MakeKmsAtSpeed(120);
        VAprinfoPlanCurve curve;
        curve.base = 1150;
        curve.end = 1450;
        curve.isThere = 1;
        curve.orientation = -1;
        for (const auto& [x, value] : std::vector<std::pair<double, float>>{{1150, 0}, {1180, 100}, {1420, 100}, {1450, 0}})
        {
            VAprinfoCrvLabel mark;
            mark.coord = x;
            mark.value = value;
            curve.label.push_back(mark);
        }
        VAprinfoPlanRadius element;
        element.radius = 650;
        curve.radius.push_back(element);
        way.crvPassport.curvePlanList.Add(curve);
        way.spalaList.Add(VSituationTestWay::IndexRecord<VAprinfoSpalaRecord>(1000, 1150, 7));
        way.spalaList.Add(VSituationTestWay::IndexRecord<VAprinfoSpalaRecord>(1150, 3000, 3));
    }

    void Put(std::int32_t code, const std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps)
    {
        VOverstepList& list = dataSet.GetOverstepList(code);
        list.Unload();
        for (const auto& overstep : oversteps)
            list.Add(overstep);
        list.SetLoaded();
        dataSet.SetLoaded(code);
    }

    boost::shared_ptr<VBasicOverstep> Arm(double from, double to, double value, std::int32_t side) const
    {
        return boost::make_shared<VBallastArmOverstep>(SampleRun(from, to, value, value), side, way);
    }
    boost::shared_ptr<VBasicOverstep> Box(double from, double to, double first, double last) const
    {
        return boost::make_shared<VBallastDepthOverstep>(SampleRun(from, to, first, last), way);
    }

    using VExport = std::function<std::wstring(VDataSet&, const VFileName&, const std::shared_ptr<VIBDatabase>&)>;

    // The only table of the page the section wrote.
    VHtmlTable Export(const VExport& section, const std::string& name)
    {
        const std::wstring output = Path(name);
        EXPECT_EQ(section(dataSet, VFileName(output), nullptr), L"");
        page = ReadBytes(output);
        const std::vector<VHtmlTable> tables = ReadHtmlTables(page);
        EXPECT_EQ(tables.size(), 1u);
        return tables.empty() ? VHtmlTable() : tables[0];
    }

    static void ExpectRows(const VHtmlTable& table, std::size_t headerRows, const VRows& header, const VRows& body)
    {
        ASSERT_EQ(table.size(), headerRows + body.size());
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(table[i].Texts(), i < headerRows ? header[i] : body[i - headerRows]);
            EXPECT_EQ(table[i].group, i < headerRows ? 0u : 1u) << "head rows in thead, the rest in tbody";
        }
    }

    VDataSet dataSet;
    VAprinfo way;
    std::string page;
};

const VRows ARM_HEADER = {{L"Км", L"М", L"Скорость", L"Шпалы", L"Прямая/Кривая,R,м", L"Наружный рельс",
                           L"Мин. ширина плеча балластной призмы, мм", L"Длина", L"Сторона"}};
const VRows DEPTH_HEADER = {{L"Км", L"М", L"ШЯ, %", L"Прямая/Кривая, R, м", L"Длина", L"Тип шпал"}};
const VRows SLEEPER_HEADER = {
    {L"Координата", L"Процент заполнения шпальных ящиков", L"Плечо балластной призмы", L"Зазор для неподбитых шпал"},
    {L"км", L"м", L"см", L"до шпалы", L"после шпалы", L"левая нить", L"правая нить"}};

TEST_F(ExportBallastHtmlTest, ShouldersOfBothSidesComeInCoordinateOrder)
{
    const std::wstring outer = SideShortName(way.GetThread(1200));
    ASSERT_NE(outer, L"неопр.");
    Put(BALLAST_ARM_LEFT_OVERSTEPS, {Arm(1195, 1205, 312.4, -1), Arm(1296, 1304, 300, -1)});
    Put(BALLAST_ARM_RIGHT_OVERSTEPS, {Arm(1096.25, 1103.75, 250, 1), Arm(1248, 1252, 280.5, 1)});
    const VHtmlTable table = Export(ExportBallastArmHtml, "ballast_arm.html");
    ExpectRows(table, 1, ARM_HEADER,
               {{L"13", L"100", L"120", L"неопр.", L"-", L"-", L"250", L"8", L"прав."},
                {L"13", L"200", L"120", L"ЖБШ до 2005 (К)", L"650", outer, L"312", L"10", L"лев."},
                {L"13", L"250", L"120", L"ЖБШ до 2005 (К)", L"650", outer, L"281", L"4", L"прав."},
                {L"13", L"300", L"120", L"ЖБШ до 2005 (К)", L"650", outer, L"300", L"8", L"лев."}});
    // The bounds line ends with a break of its own before the paragraph closes.
    const std::string head = HeadOf(page);
    const std::string tail = "<br>\r\n</p>\r\n\r\n";
    ASSERT_GE(head.size(), tail.size());
    EXPECT_EQ(head.substr(head.size() - tail.size()), tail);
}

TEST_F(ExportBallastHtmlTest, SleeperBoxesKeepTheOrderOfTheList)
{
    Put(BALLAST_DEPTH_OVERSTEP, {Box(1300, 1310, 62, 63), Box(1000, 1010, 70, 70), Box(1160, 1170.5, 10, 20.5)});
    const VHtmlTable table = Export(ExportBallastDepthHtml, "ballast_depth.html");
    ExpectRows(table, 1, DEPTH_HEADER,
               {{L"13", L"305", L"63", L"650", L"10", L"ЖБШ до 2005 (К)"},
                {L"13", L"5", L"70", L"-", L"10", L"неопр."},
                {L"13", L"165", L"15", L"650", L"11", L"ЖБШ до 2005 (К)"}});
}

TEST_F(ExportBallastHtmlTest, SleepersShowTheirCoordinateFillingShouldersAndGap)
{
    // Marks at the frames 0 to 3: the rows are those of the inner marks 1 and 2.
    VUgonList marks;
    marks.Assign({VUgon{0, 0, false}, VUgon{1, 0, false}, VUgon{2, 0, false}, VUgon{3, 0, false}}, 4);
    VTemplateParameter<unsigned int> dpp;
    dpp.Create(4, 1, 7u);
    VTemplateParameter<double> coordinate;
    coordinate.Create(std::vector<double>{345, 345.678, 700.25, 701}, 1);
    VParameter fill, armLeft, armRight, gap;
    fill.Create(std::vector<float>{62.5f, 62.5f, 62.5f, 62.5f}, 1);
    armLeft.Create(std::vector<float>{0, 350.5f, 410, 0}, 1);
    armRight.Create(std::vector<float>{0, 420, 388.25f, 0}, 1);
    gap.Create(std::vector<float>{0, -3.4f, 2.5f, 0}, 1);
    VSleeperInputs inputs;
    inputs.sleepers = &marks;
    inputs.dpp = &dpp;
    inputs.coordinate = &coordinate;
    inputs.aprinfo = &way;
    inputs.fillPercent = &fill;
    inputs.armLeft = &armLeft;
    inputs.armRight = &armRight;
    inputs.zshp = &gap;
    ASSERT_TRUE(dataSet.GetSleeperStates().Build(inputs)) << dataSet.GetSleeperStates().GetStatus();
    dataSet.SetLoaded(SLEEPER_LIST);

    const VHtmlTable table = Export(ExportSleepersHtml, "sleepers.html");
    ExpectRows(table, 2, SLEEPER_HEADER,
               {{L"12", L"345", L"68", L"63", L"63", L"350.5", L"420", L"3"},
                {L"12", L"700", L"25", L"63", L"63", L"410", L"388.25", L"3"}});
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].cells[0].columnSpan, 3u);
    EXPECT_EQ(table[0].cells[1].columnSpan, 2u);
    EXPECT_EQ(table[0].cells[2].columnSpan, 2u);
    EXPECT_EQ(table[0].cells[3].rowSpan, 2u);
}

TEST_F(ExportBallastHtmlTest, EmptyListsGiveTheHeadersAndAnEmptyBody)
{
    for (std::int32_t code : {BALLAST_ARM_LEFT_OVERSTEPS, BALLAST_ARM_RIGHT_OVERSTEPS, BALLAST_DEPTH_OVERSTEP})
        Put(code, {});
    dataSet.GetSleeperStates().Unload();
    dataSet.SetLoaded(SLEEPER_LIST);
    struct Case
    {
        VExport section;
        const char* name;
        std::size_t headerRows;
        const VRows& header;
        std::wstring progressTitle;
        std::wstring title;
    };
    const std::vector<Case> cases = {
        {ExportBallastArmHtml, "ballast_arm.html", 1, ARM_HEADER,
         L"Экспорт плеча балластной призмы в таблицу HTML", L"Плечо балластной призмы"},
        {ExportBallastDepthHtml, "ballast_depth.html", 1, DEPTH_HEADER,
         L"Экспорт глубины заполнения шпальных ящиков в таблицу HTML", L"Глубина заполнения шпальных ящиков"},
        {ExportSleepersHtml, "sleepers.html", 2, SLEEPER_HEADER, L"Экспорт шпал и балласта в таблицу HTML",
         L"Шпалы и балласт"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectRows(Export(c.section, c.name), c.headerRows, c.header, {});
        EXPECT_NE(page.find("</thead><tbody>\r\n</tbody></table>"), std::string::npos);
        ASSERT_FALSE(windows.GetWindows().empty());
        EXPECT_EQ(windows.GetWindows().back().title, c.progressTitle);
        EXPECT_NE(page.find("<title>" + WStringToUtf8(c.title) + "</title>"), std::string::npos);
        EXPECT_NE(page.find("<br>" + WStringToUtf8(c.title) + "</h3>"), std::string::npos);
    }
}

// Lists that the trip's channels cannot give: the section ends with the data set's reason and
// writes nothing.
TEST_F(ExportBallastHtmlTest, AListThatDoesNotLoadLeavesNoFile)
{
    struct Case
    {
        const char* name;
        VExport section;
        bool leftShoulders;
        // What the reason names.
        std::wstring names;
    };
    const std::vector<Case> cases = {
        {"only the left shoulders", ExportBallastArmHtml, true, L"правый"},
        {"no shoulders", ExportBallastArmHtml, false, L"левый"},
        {"no sleeper boxes", ExportBallastDepthHtml, false, L"шпальных ящиков"},
        {"no sleepers", ExportSleepersHtml, false, L"отметки шпал"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.leftShoulders)
            Put(BALLAST_ARM_LEFT_OVERSTEPS, {Arm(1195, 1205, 312, -1)});
        else
            dataSet.Unload(BALLAST_ARM_LEFT_OVERSTEPS);
        const std::wstring result = c.section(dataSet, VFileName(Path("page.html")), nullptr);
        EXPECT_FALSE(result.empty());
        EXPECT_EQ(result, dataSet.GetLastError());
        EXPECT_NE(result.find(c.names), std::wstring::npos);
        EXPECT_TRUE(OnlyTheTripIsThere());
    }
}

} // namespace
