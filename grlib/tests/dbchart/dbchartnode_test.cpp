// Chart nodes of report templates, written by the tests, read into what the report chart is
// built from.

#include "grlib/dbchart/dbchartnode.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

struct VDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// A parsed template whose root element is the chart node.
class VTemplate
{
public:
    explicit VTemplate(const std::string& text)
        : doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", XML_PARSE_NONET))
    {
        if (!doc)
            throw std::runtime_error("test template does not parse: " + text);
    }

    const xmlNode* Root() const { return xmlDocGetRootElement(doc.get()); }
    VDBChartNode Read() const { return ReadDBChartNode(Root()); }

private:
    std::unique_ptr<xmlDoc, VDocFree> doc;
};

const std::string SELECT = "select 1 as x, 2 as y from rdb$database";

} // namespace

TEST(DBChartNodeTest, MissingAttributesTakeTheDefaults)
{
    const VDBChartNode node = VTemplate("<chart><graph sql=\"" + SELECT + "\"/></chart>").Read();
    EXPECT_EQ(node.title, L"");
    EXPECT_EQ(node.width, 800);
    EXPECT_EQ(node.height, 600);
    EXPECT_FALSE(node.showXLines.has_value());
    EXPECT_FALSE(node.showXCoordinates.has_value());
    EXPECT_FALSE(node.showYLines.has_value());
    EXPECT_FALSE(node.showYCoordinates.has_value());
    ASSERT_EQ(node.graphs.size(), 1u);
    const VDBChartGraph& graph = node.graphs[0];
    EXPECT_EQ(graph.sql, L"select 1 as x, 2 as y from rdb$database");
    EXPECT_EQ(graph.type, L"SQUARE");
    EXPECT_EQ(graph.legend, L"");
    EXPECT_EQ(graph.color, 0x00ff00ffu);
    EXPECT_EQ(graph.fillColor, 0x00ff0050u);
}

TEST(DBChartNodeTest, ReadsEveryAttributeAsWritten)
{
    const VDBChartNode node =
        VTemplate("<chart title=\"Скорости по км\" width=\"400\" height=\"300.5\" show_x_lines=\"1\" show_x_coord=\"0\""
                  " show_y_lines=\"1\" show_y_coord=\"1\">"
                  "<graph sql=\"select km as x, &quot;Скорость&quot; as y from t where a &lt; 3\" type=\"line\""
                  " legend=\"Допускаемая\" color=\"0xff0000ff\" fill_color=\"0x0000ff80\"/>"
                  "</chart>")
            .Read();
    EXPECT_EQ(node.title, L"Скорости по км");
    EXPECT_EQ(node.width, 400);
    EXPECT_EQ(node.height, 300.5);
    EXPECT_EQ(node.showXLines, std::optional<bool>(true));
    EXPECT_EQ(node.showXCoordinates, std::optional<bool>(false));
    EXPECT_EQ(node.showYLines, std::optional<bool>(true));
    EXPECT_EQ(node.showYCoordinates, std::optional<bool>(true));
    ASSERT_EQ(node.graphs.size(), 1u);
    const VDBChartGraph& graph = node.graphs[0];
    EXPECT_EQ(graph.sql, L"select km as x, \"Скорость\" as y from t where a < 3");
    // The type stays as written: the chart compares it without case.
    EXPECT_EQ(graph.type, L"line");
    EXPECT_EQ(graph.legend, L"Допускаемая");
    EXPECT_EQ(graph.color, 0xff0000ffu);
    EXPECT_EQ(graph.fillColor, 0x0000ff80u);
}

TEST(DBChartNodeTest, ASwitchIsOnOnlyForExactlyOne)
{
    struct Case
    {
        const char* value;
        bool expected;
    };
    const Case cases[] = {{"1", true},      {"0", false},  {"true", false}, {"yes", false}, {"", false},
                          {" 1", false},    {"1 ", false}, {"01", false},   {"11", false},  {"Да", false}};
    const char* const attributes[] = {"show_x_lines", "show_x_coord", "show_y_lines", "show_y_coord"};
    for (const char* attribute : attributes)
    {
        for (const Case& c : cases)
        {
            const VDBChartNode node = VTemplate(std::string("<chart ") + attribute + "=\"" + c.value + "\"/>").Read();
            const std::optional<bool> switches[] = {node.showXLines, node.showXCoordinates, node.showYLines,
                                                    node.showYCoordinates};
            for (std::size_t i = 0; i < std::size(attributes); ++i)
            {
                if (std::string(attributes[i]) == attribute)
                    EXPECT_EQ(switches[i], std::optional<bool>(c.expected)) << attribute << "=\"" << c.value << "\"";
                else
                    EXPECT_FALSE(switches[i].has_value()) << attributes[i] << " after " << attribute;
            }
        }
    }
}

TEST(DBChartNodeTest, TakesGraphChildrenOfAnyCaseThatHaveSqlInDocumentOrder)
{
    const VDBChartNode node = VTemplate("<chart>"
                                        "<graph sql=\"select 1\" legend=\"first\"/>"
                                        "<!-- <graph sql=\"select 0\"/> -->"
                                        "<graph legend=\"no sql\"/>"
                                        "<GRAPH sql=\"select 2\" legend=\"upper\"/>"
                                        "<graphs sql=\"select 0\" legend=\"other name\"/>"
                                        "<group><graph sql=\"select 0\" legend=\"grandchild\"/></group>"
                                        "text"
                                        "<Graph sql=\"\" legend=\"empty sql\"/>"
                                        "<gRaPh sql=\"select 3\" type=\"BARCHART\"/>"
                                        "</chart>")
                                   .Read();
    ASSERT_EQ(node.graphs.size(), 4u);
    EXPECT_EQ(node.graphs[0].legend, L"first");
    EXPECT_EQ(node.graphs[1].sql, L"select 2");
    EXPECT_EQ(node.graphs[1].legend, L"upper");
    // An empty text is still an attribute: the chart runs it and reports the server's error.
    EXPECT_EQ(node.graphs[2].sql, L"");
    EXPECT_EQ(node.graphs[2].legend, L"empty sql");
    EXPECT_EQ(node.graphs[3].sql, L"select 3");
    EXPECT_EQ(node.graphs[3].type, L"BARCHART");
}

TEST(DBChartNodeTest, ColoursAreReadAsPackedHexadecimalTexts)
{
    struct Case
    {
        const char* text;
        std::uint32_t expected;
    };
    // ParseColor's own rules: prefix optional, trailing text ignored, no number gives 0.
    const Case cases[] = {{"0xff000080", 0xff000080u}, {"00ff00ff", 0x00ff00ffu}, {"0x10", 0x10u},
                          {"red", 0u},                 {"", 0u},                  {"0x123456789", 0xffffffffu}};
    for (const Case& c : cases)
    {
        const VDBChartNode node =
            VTemplate(std::string("<chart><graph sql=\"select 1\" color=\"") + c.text + "\" fill_color=\"" + c.text +
                      "\"/></chart>")
                .Read();
        ASSERT_EQ(node.graphs.size(), 1u) << c.text;
        EXPECT_EQ(node.graphs[0].color, c.expected) << c.text;
        EXPECT_EQ(node.graphs[0].fillColor, c.expected) << c.text;
    }
}

TEST(DBChartNodeTest, SizesFromOneToTheBoundAreTaken)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case cases[] = {{"1", 1}, {"20000", 20000}, {"400.25", 400.25}, {"1e3", 1000}, {"19999.999", 19999.999}};
    for (const char* attribute : {"width", "height"})
    {
        for (const Case& c : cases)
        {
            const VDBChartNode node = VTemplate(std::string("<chart ") + attribute + "=\"" + c.text + "\"/>").Read();
            EXPECT_EQ(std::string(attribute) == "width" ? node.width : node.height, c.expected) << attribute << c.text;
            EXPECT_EQ(std::string(attribute) == "width" ? node.height : node.width,
                      std::string(attribute) == "width" ? 600 : 800)
                << attribute << c.text;
        }
    }
}

TEST(DBChartNodeTest, SizesOutOfRangeOrNotNumbersAreRefusedNamingTheNode)
{
    const char* const texts[] = {"0",   "0.5", "-800", "20000.5", "20001", "100000", "1e9", "abc", "",
                                 "800px", " 800", "800 ", "8,5", "nan", "inf", "-inf", "0x320"};
    for (const char* attribute : {"width", "height"})
    {
        for (const char* text : texts)
        {
            const VTemplate tmpl(std::string("<report>\n<chart title=\"t\" ") + attribute + "=\"" + text + "\"/></report>");
            const xmlNode* chart = tmpl.Root()->children->next;
            ASSERT_NE(chart, nullptr);
            try
            {
                ReadDBChartNode(chart);
                ADD_FAILURE() << attribute << "=\"" << text << "\" was taken";
            }
            catch (const VException& e)
            {
                EXPECT_EQ(e.GetMessage(), L"Неверный размер графика в шаблоне отчёта");
                const std::wstring expected = L"элемент chart, строка 2, атрибут " +
                                              std::wstring(attribute, attribute + std::strlen(attribute)) + L" = \"" +
                                              std::wstring(text, text + std::strlen(text)) +
                                              L"\" (допустимо от 1 до 20000)";
                EXPECT_EQ(e.GetDetails(), expected);
            }
        }
    }
}

TEST(DBChartNodeTest, NullNodeIsRefused)
{
    EXPECT_THROW(ReadDBChartNode(nullptr), std::runtime_error);
}
