/*
 * Drives a chart layout through its XML form: texts written to a scratch folder are loaded,
 * layouts are saved or turned to text, and the results are compared as whole objects, as attribute
 * lists or as bytes. Some tests cover defaults, round trips and accepted spellings; others provoke
 * errors and check their descriptions. Several failure tests start from a filled layout or an old
 * file, since a half-done load or save shows only against a known state. Loading appends areas, so
 * a layout object loaded twice carries its earlier areas into the later checks.
 */
#include "grlib/layout/chartlayout.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// googletest builds a new fixture object for each test, so no test sees the files of another.
class ChartLayoutTest : public ::testing::Test
{
protected:
    // Without a name, a second call in the same test replaces the first file. Binary mode keeps
    // line ends and length exact, on which the checks of line number and size rely. The stream is
    // a temporary, closed at the end of its statement, so the file is complete before its path is
    // returned.
    std::wstring Write(const std::string& text, const std::string& name = "layout.xml")
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return Utf8ToWString(path.string());
    }

    // A file that cannot be opened gives an empty string rather than an error, so a lost file
    // shows up as a mismatch with the expected bytes.
    static std::string ReadBytes(const std::wstring& path)
    {
        std::ifstream in(WStringToUtf8(path), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // A layout of one area, its axes, a graph and a tool, each field away from its default.
    static VChartLayout FullLayout()
    {
        VChartLayout layout;
        layout.SetName(L"Ширина колеи");
        layout.SetGroup(L"Основные");
        layout.SetFilter(L"extra");
        layout.leftMargin = 20;
        layout.topMargin = 5;
        layout.rightMargin = 3;
        layout.bottomMargin = 4;
        layout.aprinfoSource = 1;
        layout.SetScaleX(L"50");
        layout.pathBounds = 1;
        layout.actualDate = 0;
        VGraphLayout graph;
        graph.name = L"Шаблон";
        // Holds what an attribute value has to escape, both kinds of quote and letters outside
        // ASCII, so that a round trip tests escaping and encoding at once.
        graph.legend = L"$n <ш> & \"к\" 'ф'";
        graph.SetColors(L"0xff0000ff;0x00ff00ff");
        graph.SetFillColors(L"0x0000ffff");
        graph.width = 0.5;
        graph.type = L"BAR";
        graph.dataType = L"PARAMETER(LEVEL)";
        // 15 and 12 are the two clip values that the file form can express, as "1" and "0";
        // another number would not survive the round trip.
        graph.clip = 15;
        graph.showLabels = true;
        graph.showLegend = false;
        graph.trackMouse = false;
        VToolLayout tool;
        tool.name = L"Метки";
        tool.color = L"0x112233ff";
        tool.fillColor = L"0x445566ff";
        tool.width = 1.5;
        tool.dataType = L"OP_MARKS(1)";
        tool.clip = 15;
        VAreaLayout area;
        area.SetName(L"Уровень");
        area.relSize = 40;
        area.relPos = 60;
        area.showFrame = false;
        area.showName = true;
        VAxesLayout& axes = area.axes;
        // The braces copy the graph and the tool into the axes, so their fields have to be set
        // before this point. The same goes for the area, copied into the layout at the end; 'axes'
        // refers to the local area and not to that copy.
        axes.graphs = {graph};
        axes.tools = {tool};
        axes.name = L"Оси";
        axes.showXLines = false;
        axes.showXCoord = false;
        axes.showYLines = false;
        axes.showYCoord = false;
        axes.showXScale = true;
        axes.showYScale = true;
        axes.showYLegend = true;
        axes.showLocator = false;
        axes.legendY = L"мм";
        axes.scaleMethod = L"Масштаб";
        axes.maxY = L"25";
        axes.minY = L"-12.5";
        axes.scaleY = L"2";
        axes.availScaleY = L"1;2;5";
        axes.relative = true;
        layout.areas = {area};
        return layout;
    }

    // Tests that count directory entries rely on nothing else being written here.
    VScratchFolder folder;
};

// The names of an element's attributes in document order.
std::vector<std::string> AttributeNames(const xmlNode* node)
{
    std::vector<std::string> names;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
        names.emplace_back(reinterpret_cast<const char*>(attribute->name));
    return names;
}

// Looks at the given node first and then at its following siblings, passing over the text nodes
// that indentation leaves between elements. To get the element after a known one, pass its 'next'.
// A null or exhausted list gives null.
const xmlNode* FirstElement(const xmlNode* node)
{
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            return node;
    return nullptr;
}

// Only a VException is caught; any other exception leaves the helper and fails the test through
// googletest. Because the description is returned, the caller can put process state or permissions
// back before checking it.
std::wstring DescriptionOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    // ADD_FAILURE does not stop the test, so the empty text goes back to the caller, whose
    // comparison with the expected message then fails as well.
    ADD_FAILURE() << "no VException";
    return L"";
}
} // namespace

// Defaults are checked in two steps: a bare root for the layout's own fields, then elements
// without attributes for areas, axes, graphs and tools.
TEST_F(ChartLayoutTest, RootOnlyFileGivesTheDefaults)
{
    VChartLayout layout;
    layout.Load(Write("<graphics/>"));
    EXPECT_TRUE(layout.areas.empty());
    EXPECT_EQ(layout.name, L"");
    EXPECT_EQ(layout.group, L"");
    EXPECT_EQ(layout.filter, L"main");
    EXPECT_EQ(layout.leftMargin, 15);
    EXPECT_EQ(layout.topMargin, 10);
    EXPECT_EQ(layout.rightMargin, 0);
    EXPECT_EQ(layout.bottomMargin, 0);
    EXPECT_EQ(layout.aprinfoSource, 0u);
    EXPECT_EQ(layout.scaleX, L"100");
    EXPECT_EQ(layout.pathBounds, 0u);
    EXPECT_EQ(layout.actualDate, 1u);

    // The same object is loaded again. The count of 2 below holds because the first file brought
    // no areas.
    layout.Load(Write("<graphics><area/><area><axes><static_graph/><tool/></axes></area></graphics>"));
    ASSERT_EQ(layout.areas.size(), 2u);
    const VAreaLayout& area = layout.areas[1];
    EXPECT_EQ(area.name, L"");
    EXPECT_EQ(area.relSize, 100u);
    EXPECT_EQ(area.relPos, 0u);
    EXPECT_TRUE(area.showFrame);
    EXPECT_FALSE(area.showName);
    const VAxesLayout& axes = area.axes;
    EXPECT_TRUE(axes.showXLines && axes.showXCoord && axes.showYLines && axes.showYCoord && axes.showLocator);
    EXPECT_FALSE(axes.showXScale || axes.showYScale || axes.showYLegend || axes.relative);
    EXPECT_EQ(axes.legendY, L"");
    EXPECT_EQ(axes.scaleMethod, L"Предельные значения");
    EXPECT_EQ(axes.maxY, L"auto");
    EXPECT_EQ(axes.minY, L"auto");
    EXPECT_EQ(axes.scaleY, L"1");
    EXPECT_EQ(axes.availScaleY, L"0.1/100/0.1");
    ASSERT_EQ(axes.graphs.size(), 1u);
    const VGraphLayout& graph = axes.graphs[0];
    EXPECT_EQ(graph.legend, L"$n [$f] $c");
    EXPECT_EQ(graph.GetColors().GetColors(), DefaultGraphColors().GetColors());
    EXPECT_EQ(graph.GetColors().GetColors().front(), 0x3333ffffu);
    // The default fill list repeats one colour ten times, unlike the line colours.
    EXPECT_EQ(graph.GetFillColors().GetColors(), std::vector<std::uint32_t>(10, 0xff0000ffu));
    EXPECT_EQ(graph.width, 0.2);
    EXPECT_EQ(graph.type, L"LINE");
    EXPECT_EQ(graph.dataType, L"PARAMETER(WIDTH)");
    EXPECT_EQ(graph.clip, 12);
    EXPECT_FALSE(graph.showLabels);
    EXPECT_TRUE(graph.showLegend);
    EXPECT_TRUE(graph.trackMouse);
    ASSERT_EQ(axes.tools.size(), 1u);
    const VToolLayout& tool = axes.tools[0];
    EXPECT_EQ(tool.color, L"0x0000ffff");
    EXPECT_EQ(tool.fillColor, L"0x000000ff");
    EXPECT_EQ(tool.width, 0.2);
    EXPECT_EQ(tool.dataType, L"OP_MARKS()");
    EXPECT_EQ(tool.clip, 12);
}

TEST_F(ChartLayoutTest, EveryAttributeRoundTrips)
{
    const VChartLayout saved = FullLayout();
    const std::wstring path = Utf8ToWString((folder / "full.xml").string());
    saved.Save(path);
    VChartLayout loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded, saved);
    ASSERT_EQ(loaded.areas.size(), 1u);
    // These checks go by value and do not depend on which fields the layout's operator== compares.
    const VGraphLayout& graph = loaded.areas[0].axes.graphs.at(0);
    EXPECT_EQ(graph.legend, L"$n <ш> & \"к\" 'ф'");
    EXPECT_EQ(graph.GetColors().GetColors(), (std::vector<std::uint32_t>{0xff0000ffu, 0x00ff00ffu}));
    EXPECT_EQ(graph.GetFillColors().GetColors(), std::vector<std::uint32_t>{0x0000ffffu});
    EXPECT_EQ(loaded.name, L"Ширина колеи");
}

TEST_F(ChartLayoutTest, ElementNamesIgnoreCaseAndTheLastAxesCounts)
{
    VChartLayout layout;
    // The second axes element replaces the first as a whole: g1 and t1 must vanish and not be
    // merged with g2 and t2. The unknown elements 'other' and 'areas' are passed over without an
    // error, and 'areas' must not count as an area.
    const std::wstring path = Write("<graphics><AREA name='a'><Axes name='first'><Static_Graph name='g1'/><TOOL name='t1'/></Axes>"
                                    "<axes name='second'><static_graph name='g2'/><tool name='t2'/></axes><other/></AREA>"
                                    "<areas/></graphics>");
    layout.Load(path);
    ASSERT_EQ(layout.areas.size(), 1u);
    const VAxesLayout& axes = layout.areas[0].axes;
    EXPECT_EQ(axes.name, L"second");
    ASSERT_EQ(axes.graphs.size(), 1u);
    EXPECT_EQ(axes.graphs[0].name, L"g2");
    ASSERT_EQ(axes.tools.size(), 1u);
    EXPECT_EQ(axes.tools[0].name, L"t2");

    // A second load of the same file adds to the areas already there, 1 + 1 = 2, and does not
    // clear them.
    layout.Load(path);
    ASSERT_EQ(layout.areas.size(), 2u);
    EXPECT_EQ(layout.areas[1], layout.areas[0]);
}

TEST_F(ChartLayoutTest, ValuesReadAndWrittenInTheirForms)
{
    struct Case
    {
        std::string area;
        std::string graph;
        bool showFrame;
        std::uint32_t relSize;
        int clip;
    };
    // Flags are read as integers, so '01' and '+1' are true and '-0' is false. A negative unsigned
    // value wraps: -1 becomes 2^32 - 1 = 4294967295. A clip of '1' is read as 15 and '0' as 12.
    const std::vector<Case> cases = {
        {"show_frame='01'", "", true, 100, 12},
        {"show_frame='+1'", "", true, 100, 12},
        {"show_frame='-0'", "", false, 100, 12},
        {"show_frame='0'", "", false, 100, 12},
        {"rel_size='-1'", "", true, 4294967295u, 12},
        {"", "clip='1'", true, 100, 15},
        {"", "clip='0'", true, 100, 12},
    };
    for (const Case& c : cases)
    {
        VChartLayout layout;
        layout.Load(Write("<graphics><area " + c.area + "><axes><static_graph " + c.graph + "/></axes></area></graphics>"));
        ASSERT_EQ(layout.areas.size(), 1u) << c.area << c.graph;
        EXPECT_EQ(layout.areas[0].showFrame, c.showFrame) << c.area;
        EXPECT_EQ(layout.areas[0].relSize, c.relSize) << c.area;
        EXPECT_EQ(layout.areas[0].axes.graphs.at(0).clip, c.clip) << c.graph;
    }

    VChartLayout layout = FullLayout();
    layout.leftMargin = 12.5;
    // 0.2 has no exact binary form. It is written with 17 significant digits, 0.20000000000000001,
    // which read back to the same double; that is why the check after loading can use plain
    // equality.
    layout.areas[0].axes.graphs[0].width = 0.2;
    layout.areas[0].axes.graphs[0].clip = 15;
    // 13 is neither of the two values the file can hold. It is written as "0" and therefore comes
    // back as 12, as the last check of this test shows.
    layout.areas[0].axes.tools[0].clip = 13;
    const std::string text = layout.SaveText();
    EXPECT_NE(text.find("width=\"0.20000000000000001\""), std::string::npos);
    EXPECT_NE(text.find("left_margin=\"12.5\""), std::string::npos);
    // A whole number is written without a decimal point or trailing zeros.
    EXPECT_NE(text.find("top_margin=\"5\""), std::string::npos);
    EXPECT_NE(text.find("clip=\"1\""), std::string::npos);
    EXPECT_NE(text.find("clip=\"0\""), std::string::npos);
    VChartLayout loaded;
    loaded.LoadText(text, L"layout.xml");
    EXPECT_EQ(loaded.leftMargin, 12.5);
    EXPECT_EQ(loaded.areas.at(0).axes.graphs.at(0).width, 0.2);
    EXPECT_EQ(loaded.areas[0].axes.graphs[0].clip, 15);
    EXPECT_EQ(loaded.areas[0].axes.tools.at(0).clip, 12);
}

TEST_F(ChartLayoutTest, WrittenFormReadsBackThroughLibxml2)
{
    // The text is parsed here by libxml2 itself and not by the layout's loader, so a name misspelt
    // alike in saving and loading would still be noticed.
    const std::string text = FullLayout().SaveText();
    // rfind with position 0 can match only at the very start, which makes it a "starts with" test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"", 0), 0u) << text;
    // Each level is indented by one more space: one for area, two for axes, three for graphs and
    // tools.
    EXPECT_NE(text.find("\n <area "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  <axes "), std::string::npos) << text;
    EXPECT_NE(text.find("\n   <static_graph "), std::string::npos) << text;
    EXPECT_NE(text.find("\n   <tool "), std::string::npos) << text;

    // Blank text nodes are kept, as no option drops them, so the walk below has to go through
    // FirstElement.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(xmlStrcasecmp(doc->encoding, BAD_CAST "utf-8"), 0) << doc->encoding;
    const xmlNode* root = xmlDocGetRootElement(doc);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "graphics");
    // Comparing whole lists catches a missing, an extra and a misplaced attribute alike.
    EXPECT_EQ(AttributeNames(root),
              (std::vector<std::string>{"name", "group", "filter", "left_margin", "top_margin", "right_margin", "bottom_margin",
                                        "aprinfo_source", "scale_x", "abscoord_margins", "actual_date"}));
    const xmlNode* area = FirstElement(root->children);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(AttributeNames(area), (std::vector<std::string>{"name", "rel_size", "rel_pos", "show_frame", "show_name"}));
    const xmlNode* axes = FirstElement(area->children);
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(AttributeNames(axes),
              (std::vector<std::string>{"name", "show_x_lines", "show_x_coord", "show_y_lines", "show_y_coord", "show_x_scale",
                                        "show_y_scale", "show_y_legend", "show_locator", "legend_y", "scale_method", "max_y",
                                        "min_y", "scale_y", "avail_scale_y", "relative"}));
    const xmlNode* graph = FirstElement(axes->children);
    ASSERT_NE(graph, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(graph->name), "static_graph");
    EXPECT_EQ(AttributeNames(graph),
              (std::vector<std::string>{"name", "legend", "color", "fill_color", "width", "type", "data_type", "clip",
                                        "show_labels", "show_legend", "track_mouse"}));
    // xmlGetProp returns a new string with the escapes already resolved. The caller owns it and
    // must release it with xmlFree.
    xmlChar* legend = xmlGetProp(graph, BAD_CAST "legend");
    EXPECT_EQ(Utf8ToWString(reinterpret_cast<const char*>(legend)), L"$n <ш> & \"к\" 'ф'");
    xmlFree(legend);
    // The search starts behind the graph, since FirstElement would return the graph itself if
    // given it.
    const xmlNode* tool = FirstElement(graph->next);
    ASSERT_NE(tool, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(tool->name), "tool");
    EXPECT_EQ(AttributeNames(tool), (std::vector<std::string>{"name", "color", "fill_color", "width", "data_type", "clip"}));
    // The document owns the nodes reached above, so it is freed only after their last use.
    xmlFreeDoc(doc);
}

TEST_F(ChartLayoutTest, FileErrorsNameTheFileAndLeaveTheLayout)
{
    const VChartLayout before = FullLayout();
    struct Case
    {
        std::wstring path;
        std::wstring expected;
    };
    const std::wstring missing = Utf8ToWString((folder / "missing.xml").string());
    const std::wstring malformed = Write("<graphics>\n<area name='a'>\n</graphics>\n", "malformed.xml");
    // A declaration without a root element. Only the colon after the path is expected, so the line
    // reported for it is left open.
    const std::wstring empty = Write("<?xml version='1.0'?>\n", "empty.xml");
    const std::vector<Case> cases = {
        {missing, L"Не удалось открыть файл раскладки графиков " + missing},
        {malformed, L"Ошибка разбора файла раскладки графиков " + malformed + L":3: "},
        {empty, L"Ошибка разбора файла раскладки графиков " + empty + L":"},
    };
    for (const Case& c : cases)
    {
        // Starting from a filled layout makes any field that a failed load resets or overwrites
        // visible in the comparison below.
        VChartLayout layout = before;
        const std::wstring description = DescriptionOf([&] { layout.Load(c.path); });
        // Only the beginning is compared, because the parser's own reason follows it.
        EXPECT_EQ(description.rfind(c.expected, 0), 0u) << description;
        EXPECT_EQ(layout, before);
    }
    VChartLayout layout = before;
    const std::wstring description = DescriptionOf([&] { layout.Load(malformed); });
    // The parser's reason for the first fault it met.
    EXPECT_NE(description.find(L"Opening and ending tag mismatch: area line 2 and graphics"), std::wstring::npos)
        << description;
}

TEST_F(ChartLayoutTest, TooLargeFileIsRefusedBeforeParsing)
{
    VChartLayout layout;
    // The name alone is as long as the limit, so the markup around it takes the file over. The XML
    // is well formed, so the size is the only ground for refusal.
    const std::wstring path = Write("<graphics name='" + std::string(VChartLayout::maxFileSize, 'a') + "'/>");
    EXPECT_EQ(DescriptionOf([&] { layout.Load(path); }), L"Файл раскладки графиков слишком велик " + path);
    EXPECT_EQ(layout, VChartLayout());
}

TEST_F(ChartLayoutTest, BadValuesNameElementAndAttributeAndLeaveTheLayout)
{
    struct Case
    {
        std::string file;
        std::wstring details;
    };
    // The first case puts a valid name and a valid area before the bad one: values read before the
    // fault must not reach the layout either. 'nan' and 'inf' are refused although C's number
    // parsing accepts them. For avail_scale_y both the slash form and the semicolon list are
    // tried.
    const std::vector<Case> cases = {
        {"<graphics name='new'><area/><area show_frame='true'/></graphics>", L"элемент area, атрибут show_frame = \"true\""},
        {"<graphics left_margin='12,5'/>", L"элемент graphics, атрибут left_margin = \"12,5\""},
        {"<graphics left_margin='nan'/>", L"элемент graphics, атрибут left_margin = \"nan\""},
        {"<graphics><area rel_pos='x'/></graphics>", L"элемент area, атрибут rel_pos = \"x\""},
        {"<graphics><area><axes><static_graph width=''/></axes></area></graphics>",
         L"элемент static_graph, атрибут width = \"\""},
        {"<graphics><area><axes><tool clip='2'/></axes></area></graphics>", L"элемент tool, атрибут clip = \"2\""},
        {"<graphics><area><axes avail_scale_y='1/3/0'/></area></graphics>", L"элемент axes, атрибут avail_scale_y = \"1/3/0\""},
        {"<graphics><area><axes avail_scale_y='0.0001/1e12/0.0001'/></area></graphics>",
         L"элемент axes, атрибут avail_scale_y = \"0.0001/1e12/0.0001\""},
        {"<graphics><area><axes avail_scale_y='1;x'/></area></graphics>", L"элемент axes, атрибут avail_scale_y = \"1;x\""},
        {"<graphics><area><axes scale_y='0'/></area></graphics>", L"элемент axes, атрибут scale_y = \"0\""},
        {"<graphics><area><axes min_y='low'/></area></graphics>", L"элемент axes, атрибут min_y = \"low\""},
        {"<graphics><area><axes max_y='inf'/></area></graphics>", L"элемент axes, атрибут max_y = \"inf\""},
    };
    const VChartLayout before = FullLayout();
    for (const Case& c : cases)
    {
        VChartLayout layout = before;
        const std::wstring path = Write(c.file);
        // The whole message is compared: it names the file, the element, the attribute and the raw
        // value, the last in quotes even when it is empty.
        EXPECT_EQ(DescriptionOf([&] { layout.Load(path); }),
                  L"Неверное значение атрибута в файле раскладки графиков " + path + L": " + c.details);
        EXPECT_EQ(layout, before) << c.file;
    }
    VChartLayout layout;
    // The counterpart of the refusals: empty limits, 'auto' and an empty scale list pass. A
    // decimal comma, refused in left_margin, is accepted in scale_y and kept as written.
    layout.Load(Write("<graphics><area><axes min_y='' max_y='auto' scale_y='0,5' avail_scale_y=''/></area></graphics>"));
    EXPECT_EQ(layout.areas.at(0).axes.scaleY, L"0,5");
}

TEST_F(ChartLayoutTest, NoExternalEntityIsRead)
{
    const std::filesystem::path secret = folder / "secret.txt";
    std::ofstream(secret) << "secret";
    VChartLayout layout;
    // XML forbids a reference to an external entity inside an attribute value, so this document is
    // not well formed and the load has to fail.
    const std::wstring inAttribute = Write("<?xml version='1.0'?>\n<!DOCTYPE graphics [<!ENTITY e SYSTEM 'file://" +
                                           secret.string() + "'>]>\n<graphics name='&e;'/>", "attribute.xml");
    EXPECT_NE(DescriptionOf([&] { layout.Load(inAttribute); }).find(L"Ошибка разбора файла раскладки графиков"), std::wstring::npos);
    // In element content the same reference is well formed, so this load succeeds. The one area
    // counted below comes from it, as the failed load before left none.
    layout.Load(Write("<?xml version='1.0'?>\n<!DOCTYPE graphics [<!ENTITY e SYSTEM 'file://" + secret.string() +
                      "'>]>\n<graphics><area>&e;</area></graphics>", "content.xml"));
    EXPECT_EQ(layout.areas.size(), 1u);
    EXPECT_EQ(layout.name, L"");
    // The document type names an external DTD at an address on this machine. The load has to
    // succeed without it and give the plain defaults.
    const std::wstring path = Write("<?xml version='1.0'?>\n<!DOCTYPE graphics SYSTEM 'http://127.0.0.1:1/layout.dtd'>\n<graphics/>");
    VChartLayout withDtd;
    withDtd.Load(path);
    EXPECT_EQ(withDtd, VChartLayout());
}

TEST_F(ChartLayoutTest, SaveBelowAFileRaisesAndWritesNothing)
{
    // 'file' is a regular file, so no path below it can be created. This holds for root too,
    // unlike a folder closed by its permissions.
    const std::filesystem::path file = folder / "file";
    std::ofstream(file) << "old";
    const std::wstring path = Utf8ToWString((file / "layout.xml").string());
    EXPECT_EQ(DescriptionOf([&] { FullLayout().Save(path); }), L"Не удалось записать файл раскладки графиков " + path);
    EXPECT_EQ(ReadBytes(Utf8ToWString(file.string())), "old");
    // The single entry is 'file' itself; a temporary left behind would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), std::filesystem::directory_iterator()), 1);
}

TEST_F(ChartLayoutTest, FailedSaveLeavesTheOldFileWhole)
{
    // Permission bits do not hold root back, so the save expected to fail would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const std::filesystem::path locked = folder / "locked";
    std::filesystem::create_directory(locked);
    const std::wstring path = Utf8ToWString((locked / "layout.xml").string());
    VChartLayout old;
    old.Save(path);
    const std::string oldBytes = ReadBytes(path);
    ::chmod(locked.c_str(), 0555);
    // Mode 0555 bars new entries in the folder, while the old file itself stays writable. Writing
    // over it in place would thus still work; the expected failure shows that saving needs to
    // create an entry. EXPECT rather than ASSERT lets the test go on to restore the mode.
    EXPECT_EQ(DescriptionOf([&] { FullLayout().Save(path); }), L"Не удалось записать файл раскладки графиков " + path);
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    // One entry means that only layout.xml is left, with no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), std::filesystem::directory_iterator()), 1);

    // With the mode restored the same save goes through, so the folder's mode was the cause of the
    // failure.
    FullLayout().Save(path);
    VChartLayout loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded, FullLayout());
}

// A write that fails halfway (the file size limit is reached inside the new text) leaves the
// old file as it was and no temporary beside it, whoever runs the test.
TEST_F(ChartLayoutTest, SaveFailingHalfwayLeavesTheOldFileWhole)
{
    const std::wstring path = Utf8ToWString((folder / "layout.xml").string());
    VChartLayout old;
    old.Save(path);
    const std::string oldBytes = ReadBytes(path);
    const std::string newBytes = FullLayout().SaveText();
    // Makes sure that the limit set below falls inside the new text. If the old text took 300
    // bytes, the limit would be 350 and the new text at least 401, so the write stops more than 50
    // bytes short.
    ASSERT_GT(newBytes.size(), oldBytes.size() + 100);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Once it is ignored,
    // the write fails with an error that Save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays, so that an ordinary user may raise the
    // soft limit again afterwards.
    limited.rlim_cur = oldBytes.size() + 50;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The description is stored and checked only after the limit and the handler are restored,
    // since the limit holds for the whole process, including any report googletest writes to a
    // file.
    const std::wstring description = DescriptionOf([&] { FullLayout().Save(path); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(description, L"Не удалось записать файл раскладки графиков " + path);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), std::filesystem::directory_iterator()), 1);
}
