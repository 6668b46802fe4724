// Charts of report templates over a private copy of the schema database: where the presentation
// goes, the picture kinds and references, one picture counter with BLOB files, graph queries bound
// and run in the build's snapshot, and the errors of bad chart nodes.

#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/helpers/base64.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/reports/htmltransform.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The same ten bytes as the BLOB literal of row 1. The length is given because of the zero byte
// among them.
const std::string PNG_BYTES("\x89PNG\r\n\x1a\n\x00\x01", 10);
const std::string DATA_PNG = "data:image/png;base64,";
const std::string DATA_SVG = "data:image/svg+xml;base64,";

// A file that cannot be opened gives an empty string, so a missing picture shows up as a failed
// comparison.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// A preview that commits a row of its own while the build runs, or only looks.
class VInsertingPreview : public VPreview
{
public:
    VInsertingPreview(const VMeasurementDatabase& db, bool insert) : db(db), insert(insert) {}
    bool ShowPreview(const std::wstring&, const VIBDataHandlerParameter&, const std::wstring&) override
    {
        // The new point lies far from the others, whose x ends at 3 and y at 30, so a chart that
        // included it would look clearly different.
        if (insert)
            db.Run({"insert into rep_point (id, name, x, y) values (4, 'поздняя', 50, 500)"});
        return true;
    }
    std::vector<bool> GetSelection() override { return {}; }

private:
    // Only a reference, so the preview must not be used after the database of the fixture is gone.
    const VMeasurementDatabase& db;
    bool insert;
};

// Charts are mostly compared as pictures: the same rows have to give the same bytes, different
// rows different ones. The helpers therefore return the decoded picture and not the report.
class ReportChartTest : public ::testing::Test
{
protected:
    ReportChartTest()
    {
        db.Run({"create table rep_point (id integer primary key, name varchar(100), x double precision,"
                " y double precision, photo blob sub_type 0, mime_type varchar(64))"});
        // The y values 10, 30 and 20 do not lie on one line, so leaving out a point changes the
        // line drawn. The names hold an apostrophe and braces for the tests of bound values.
        db.Run({"insert into rep_point values (1, 'Дорога', 1, 10, x'89504e470d0a1a0a0001', 'image/png')",
                "insert into rep_point values (2, 'O''Brien', 2, 30, null, null)",
                "insert into rep_point values (3, '{1+1}', 3, 20, null, null)"});
    }

    std::unique_ptr<VXMLReportBuilder> Load(const std::string& text)
    {
        auto builder = std::make_unique<VXMLReportBuilder>(false);
        builder->Load(WriteTemplate(folder, text));
        return builder;
    }
    std::string Build(VXMLReportBuilder& builder)
    {
        return builder.BuildReport(Utf8ToWString(outFolder.string()), L"", db.GetDatabase(), nullptr);
    }
    std::string BuildText(const std::string& text) { return Build(*Load(text)); }
    // The picture of the report's only img, decoded from its data URI.
    std::string Picture(const std::string& built, const std::string& prefix = DATA_PNG)
    {
        const std::vector<std::wstring> sources = XPathTexts(built, "//img/@src");
        // The count is checked first, as there may be no first element to look at. The search from
        // position 0 only succeeds if the source begins with the prefix.
        if (sources.size() != 1 || WStringToUtf8(sources[0]).rfind(prefix, 0) != 0)
        {
            ADD_FAILURE() << "no single picture of " << prefix << " in " << built;
            return "";
        }
        return Base64Decode(WStringToUtf8(sources[0]).substr(prefix.size()));
    }
    // The picture of a chart of one LINE graph with the query, the user parameter p set.
    std::string LinePicture(const std::string& sql, const std::wstring& p = L"")
    {
        // The query goes into a double-quoted attribute as it is: apostrophes are fine, but a
        // double quote, an ampersand or a less-than sign would break the template.
        const auto builder = Load("<report><CHART width='200' height='150'><graph type='LINE' sql=\"" + sql +
                                  "\"/><img src='%chart%'/></CHART></report>");
        builder->SetParameter(L"p", p);
        return Picture(Build(*builder));
    }
    // Gives the text of either kind of exception, so that one table of cases can hold errors of
    // both.
    std::wstring BuildError(const std::string& text)
    {
        try
        {
            BuildText(text);
        }
        catch (const VException& e)
        {
            return e.GetDescription();
        }
        catch (const std::runtime_error& e)
        {
            return Utf8ToWString(e.what());
        }
        // Contains none of the messages that BadChartsEndTheBuildWithoutFiles looks for, so a
        // build that succeeds fails the check there.
        return L"no error";
    }

    VMeasurementDatabase db;
    VScratchFolder folder;
    // Not created by the fixture: several tests take its absence as the sign that a build wrote no
    // file.
    std::filesystem::path outFolder = folder / "вывод с пробелом";
};

TEST_F(ReportChartTest, ThePresentationFollowsTheParentsChildren)
{
    const std::string built = BuildText(
        "<report><div><old>1</old><CHART width='400' height='300' title='Пути'>"
        "<graph type='LINE' color='0x3333ffff' legend='Линия' sql='select x, y from rep_point order by id'>g</graph>"
        "<img src='%chart%'>3</img></CHART><after>2</after></div></report>");
    // The children of the chart go behind all children of the div, after 2 as well, although the
    // chart stands before it in the template. The CHART element itself disappears.
    EXPECT_EQ(XPathTexts(built, "//div/*"), (std::vector<std::wstring>{L"1", L"2", L"g", L"3"}));
    EXPECT_EQ(XPathTexts(built, "//CHART"), std::vector<std::wstring>{});
    // The copy of the graph keeps its description but not its query.
    EXPECT_EQ(XPathTexts(built, "//div/graph/@legend"), std::vector<std::wstring>{L"Линия"});
    EXPECT_EQ(XPathTexts(built, "//div/graph/@sql"), std::vector<std::wstring>{});
    // For a PNG the width and height of the chart are its size in pixels.
    const VPngSize size = PngSize(Picture(built));
    EXPECT_EQ(size.width, 400);
    EXPECT_EQ(size.height, 300);
}

TEST_F(ReportChartTest, ValuesInTheCopiesArePrintedNotEvaluatedByXslt)
{
    // The parameter is used in both copied elements, graph and img, so both ways into the result
    // are covered.
    const std::string chart = "<CHART width='200' height='150'><graph type='LINE' legend='%p%' sql='select x, y from rep_point'/>"
                              "<img src='%chart%' alt='%p%'/></CHART>";
    struct Case
    {
        std::string text;
        std::wstring attribute;
    };
    // In a stylesheet XSLT evaluates braces in an attribute of the result, and {1+1} would be
    // printed as 2. There the braces are doubled; in a plain report nothing evaluates them and
    // they stay single.
    const Case cases[] = {
        {"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><report service='1'/>"
         "<xsl:template match='/'><td>" + chart + "</td></xsl:template></xsl:stylesheet>",
         L"{{1+1}}"},
        {"<report><td>" + chart + "</td></report>", L"{1+1}"},
    };
    for (const Case& c : cases)
    {
        const auto builder = Load(c.text);
        builder->SetParameter(L"p", L"{1+1}");
        const std::string built = Build(*builder);
        EXPECT_EQ(XPathTexts(built, "//td/graph/@legend"), std::vector<std::wstring>{c.attribute}) << c.text;
        EXPECT_EQ(XPathTexts(built, "//td/img/@alt"), std::vector<std::wstring>{c.attribute}) << c.text;
    }
    // As its own stylesheet the report prints the value where it stands.
    const auto builder = Load(cases[0].text);
    builder->SetParameter(L"p", L"{1+1}");
    const std::string built = Build(*builder);
    // The report serves as stylesheet and as source at once. The transformation turns the doubled
    // braces back into single ones.
    const std::string html = TransformToHtml(built, built);
    EXPECT_NE(html.find("legend=\"{1+1}\""), std::string::npos) << html;
    EXPECT_NE(html.find("alt=\"{1+1}\""), std::string::npos) << html;
    EXPECT_NE(html.find("src=\"" + DATA_PNG), std::string::npos);
}

TEST_F(ReportChartTest, TheReferenceFollowsTheFormatAndTheEmbedding)
{
    struct Case
    {
        const wchar_t* format;
        bool embed;
        bool raw;
        // The reference begins so; a file reference is followed by the file's path.
        std::string prefix;
        const char* file;
        bool svg;
    };
    // Raw data is the picture in Base64 without a data prefix. The last case sets it with
    // embedding off, where it changes nothing: the reference still names a file.
    const Case cases[] = {
        {L"PNG", true, false, DATA_PNG, nullptr, false},
        {L"SVG", true, false, DATA_SVG, nullptr, true},
        {L"PNG", true, true, "", nullptr, false},
        {L"SVG", true, true, "", nullptr, true},
        {L"PNG", false, false, "file:///", "blob0.png", false},
        {L"SVG", false, true, "file:///", "blob0.svg", true},
    };
    for (const Case& c : cases)
    {
        const VScopedSystemOption format(L"CHART_IMAGE_FORMAT", c.format);
        // Removes what an earlier case wrote, so an old picture cannot pass for the new one and
        // the check for a missing folder means something.
        std::filesystem::remove_all(outFolder);
        const auto builder = Load(std::string("<report>") +
                                  (c.embed ? "" : "<parameter name='embed_pictures' value='Нет'/>") +
                                  "<CHART width='400' height='300'><graph type='LINE' sql='select x, y from rep_point'/>"
                                  "<img src='%chart%'/></CHART></report>");
        builder->SetRawImageData(c.raw);
        const std::vector<std::wstring> sources = XPathTexts(Build(*builder), "//img/@src");
        ASSERT_EQ(sources.size(), 1u) << WStringToUtf8(c.format);
        const std::string source = WStringToUtf8(sources[0]);
        ASSERT_EQ(source.rfind(c.prefix, 0), 0u) << source.substr(0, 40);
        std::string bytes;
        if (c.file)
        {
            // The folder was made for the file, which lies in it directly.
            const std::filesystem::path file = outFolder / c.file;
            EXPECT_EQ(PercentDecode(source.substr(7)), file.string());
            EXPECT_EQ(source.find_first_of(" \x80\x81\xd0\xd1"), std::string::npos) << source;
            bytes = ReadFile(file);
        }
        else
        {
            // An embedded picture needs no folder, so none may have been made.
            EXPECT_FALSE(std::filesystem::exists(outFolder)) << source.substr(0, 40);
            bytes = Base64Decode(source.substr(c.prefix.size()));
        }
        if (c.svg)
        {
            const auto root = SvgRootAttributes(bytes);
            // The SVG states the same numbers in points. The count is asked first because at would
            // throw if the attribute were missing.
            EXPECT_EQ(root.count("width") ? root.at("width") : "", "400pt") << WStringToUtf8(c.format);
            EXPECT_EQ(root.count("height") ? root.at("height") : "", "300pt") << WStringToUtf8(c.format);
        }
        else
        {
            const VPngSize size = PngSize(bytes);
            EXPECT_EQ(size.width, 400);
            EXPECT_EQ(size.height, 300);
        }
    }
}

// The chart comes first and takes number 0, directly in the output folder; the BLOB then takes 1,
// in the subfolder blob. With counters of their own both would be number 0.
TEST_F(ReportChartTest, ChartAndBlobFilesShareOneCounter)
{
    // With SVG the chart differs from the PNG of the BLOB by its suffix, so the two files cannot
    // be mistaken for each other.
    const VScopedSystemOption format(L"CHART_IMAGE_FORMAT", L"SVG");
    const std::string built = BuildText(
        "<report><parameter name='embed_pictures' value='Нет'/>"
        "<CHART><graph sql='select x, y from rep_point'/><img src='%chart%'/></CHART>"
        "<QUERY sql='select photo, mime_type from rep_point where id = 1'><p>%photo%</p></QUERY></report>");
    EXPECT_TRUE(IsSvg(ReadFile(outFolder / "blob0.svg")));
    EXPECT_EQ(ReadFile(outFolder / "blob" / "blob1.png"), PNG_BYTES);
    EXPECT_EQ(XPathTexts(built, "//p").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(outFolder / "blob" / "blob0.png"));
    EXPECT_FALSE(std::filesystem::exists(outFolder / "blob1.svg"));
}

TEST_F(ReportChartTest, GraphValuesAreBoundNeverSpliced)
{
    const std::string onlySecond = LinePicture("select x, y from rep_point where id = 2");
    const std::string secondAndThird = LinePicture("select x, y from rep_point where id in (2, 3) order by id");
    const std::string all = LinePicture("select x, y from rep_point order by id");
    // The pictures tell the row sets apart.
    ASSERT_NE(onlySecond, all);
    ASSERT_NE(secondAndThird, all);
    struct Case
    {
        std::string sql;
        std::wstring p;
        // Refers to one of the pictures above, which live longer than the cases.
        const std::string& expected;
    };
    // Row 2 is selected in every case, so there is always something to draw. Spliced into the
    // quoted form, the first value would give name = 'x' OR '1'='1' and draw all three points. The
    // value {1+1} is the name of row 3, which is why that point joins in the last case.
    const Case cases[] = {
        {"select x, y from rep_point where name = %p% or id = 2 order by id", L"x' OR '1'='1", onlySecond},
        {"select x, y from rep_point where name = '%p%' or id = 2 order by id", L"x' OR '1'='1", onlySecond},
        {"select x, y from rep_point where name = %p% or id = 2 order by id", L"1 OR 1=1", onlySecond},
        {"select x, y from rep_point where name = '%p%' or id = 2 order by id", L"O'Brien", onlySecond},
        {"select x, y from rep_point where name = '%p%' or id = 2 order by id", L"{1+1}", secondAndThird},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinePicture(c.sql, c.p), c.expected) << c.sql << " / " << WStringToUtf8(c.p);

    // A chart in a row template is bound to that row's values.
    const std::vector<std::wstring> nested = XPathTexts(
        BuildText("<report><QUERY sql='select id, name from rep_point where id = 3'><CHART width='200' height='150'>"
                  "<graph type='LINE' sql=\"select x, y from rep_point where name = '%name%' or id = 2 order by id\"/>"
                  "<img src='%chart%'/></CHART></QUERY></report>"),
        "//img/@src");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(Base64Decode(WStringToUtf8(nested[0]).substr(DATA_PNG.size())), secondAndThird);
}

TEST_F(ReportChartTest, GraphsSeeTheBuildsSnapshot)
{
    // The query with the preview stands before the chart, so the preview can commit its row while
    // the build is under way and the graph has not yet been read.
    const std::string text = "<report><QUERY sql='select id from rep_point where id = 1' preview='id=N'><r/></QUERY>"
                             "<CHART width='200' height='150'><graph type='LINE' sql='select x, y from rep_point order by id'/>"
                             "<img src='%chart%'/></CHART></report>";
    const auto picture = [&](bool insert) {
        const auto builder = Load(text);
        builder->SetPreviewHandler(std::make_shared<VInsertingPreview>(db, insert));
        return Picture(Build(*builder));
    };
    const std::string before = picture(false);
    // The row committed during the build is not in the chart of that build, but in the next one.
    EXPECT_EQ(picture(true), before);
    // Shows that the row really was committed during that build; otherwise the equal pictures
    // would prove nothing.
    EXPECT_EQ(db.SelectOne("select count(*) from rep_point"), "4");
    EXPECT_NE(picture(false), before);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(ReportChartTest, SwitchesAndGraphsWithoutSql)
{
    // The caller passes the opening CHART tag, with a graph if it wants one, and the closing tag
    // is added here.
    const auto picture = [&](const std::string& chart) {
        return Picture(BuildText("<report>" + chart + "<img src='%chart%'/></CHART></report>"));
    };
    const std::string plain = picture("<CHART width='200' height='150'>");
    const std::string lines = picture("<CHART width='200' height='150' show_x_lines='1' show_y_lines='1'>");
    // The lines have to be visible in the picture, or the comparisons with plain below would hold
    // for any value.
    ASSERT_NE(plain, lines);
    // Only the exact text 1 switches the lines on: true and yes do not, nor does a 1 with a blank
    // or a zero before it.
    EXPECT_EQ(picture("<CHART width='200' height='150' show_x_lines='true' show_y_lines='yes'>"), plain);
    EXPECT_EQ(picture("<CHART width='200' height='150' show_x_lines=' 1' show_y_lines='01'>"), plain);
    // A graph without a query is accepted and adds nothing to the picture, not even through its
    // colour.
    EXPECT_EQ(picture("<CHART width='200' height='150'><graph type='LINE' color='0xff0000ff'/>"), plain);
}

TEST_F(ReportChartTest, BadChartsEndTheBuildWithoutFiles)
{
    struct Case
    {
        std::string chart;
        std::wstring error;
    };
    // The cases are an unknown graph type, a size that is no number, one that is too large, a
    // query with one column where x and y are needed, and a statement that writes.
    const Case cases[] = {
        {"<CHART><graph type='PIE' sql='select x, y from rep_point'/>", L"Тип графика PIE не поддерживается"},
        {"<CHART width='8x0'>", L"Неверный размер графика в шаблоне отчёта"},
        {"<CHART height='100000'>", L"Неверный размер графика в шаблоне отчёта"},
        {"<CHART><graph sql='select x from rep_point'/>", L"Ошибка в запросе"},
        {"<CHART><graph sql='delete from rep_point'/>", L"Разрешены только запросы SELECT."},
    };
    for (const Case& c : cases)
    {
        const std::wstring error = BuildError("<report><parameter name='embed_pictures' value='Нет'/>" + c.chart +
                                              "<img src='%chart%'/></CHART></report>");
        EXPECT_NE(error.find(c.error), std::wstring::npos) << c.chart << ": " << WStringToUtf8(error);
        // Embedding is off, so a chart that was drawn would have left a file. A missing folder
        // shows that the build failed before it wrote anything.
        EXPECT_FALSE(std::filesystem::exists(outFolder)) << c.chart;
    }
    // All three points are still there, so the delete of the last case was not carried out.
    EXPECT_EQ(db.SelectOne("select count(*) from rep_point"), "3");
}

TEST_F(ReportChartTest, AChartNeedsADatabase)
{
    const auto builder = Load("<report><CHART><graph sql='select x, y from rep_point where name = %p%'/></CHART></report>");
    builder->SetParameter(L"p", L"Дорога");
    try
    {
        // The first null stands where the other tests pass the database. Loading the template
        // needs none; the error comes when the graph's query is to run.
        builder->BuildReport(Utf8ToWString(outFolder.string()), L"", nullptr, nullptr);
        ADD_FAILURE() << "built without a database";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Для запроса шаблона ведомости нет соединения с базой данных");
        // The statement as it would have run, not the marks of its bound values.
        EXPECT_EQ(e.GetDetails(), L"select x, y from rep_point where name = ?");
    }
}

} // namespace
