/*
 * Reads a chart node of a template into a plain structure and later applies that structure to a
 * chart. Reading touches no database, so a bad size is reported before any query runs. The helpers
 * keep a missing attribute apart from an empty one: only a missing one gets the fallback or leaves
 * a switch unset.
 */
#include "grlib/dbchart/dbchartnode.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/colorlist.h"

#include <libxml/tree.h>

#include <charconv>
#include <memory>

namespace {
const wchar_t BAD_SIZE[] = L"Неверный размер графика в шаблоне отчёта";

// Both as 0xRRGGBBAA: opaque green, and the same green at alpha 0x50, that is 80 of 255 or about
// 31 percent.
constexpr std::uint32_t DEFAULT_COLOR = 0x00ff00ff;
constexpr std::uint32_t DEFAULT_FILL_COLOR = 0x00ff0050;

// Attribute texts are allocated by libxml2 and belong to the caller, who must release them with
// xmlFree.
struct VXmlFree
{
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// The attribute's text, none when the node has no such attribute.
std::optional<std::string> Attribute(const xmlNode* node, const char* name)
{
    // Finds only attributes without a namespace. The smart pointer frees the text even if copying
    // it into the string throws.
    const std::unique_ptr<xmlChar, VXmlFree> text(xmlGetNoNsProp(node, BAD_CAST name));
    if (!text)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text.get()));
}

// An attribute that is present but empty gives an empty string, not the fallback: type="" does not
// become SQUARE and makes Build raise its unsupported-type error.
std::wstring Text(const xmlNode* node, const char* name, const wchar_t* fallback)
{
    const std::optional<std::string> text = Attribute(node, name);
    return text ? Utf8ToWString(*text) : std::wstring(fallback);
}

std::uint32_t Color(const xmlNode* node, const char* name, std::uint32_t fallback)
{
    const std::optional<std::string> text = Attribute(node, name);
    return text ? ParseColor(Utf8ToWString(*text)) : fallback;
}

// Has three results: "1" is on, any other text such as "true" or " 1" is off, and a missing
// attribute is unset. Off and unset differ, since off overrides the chart's own value.
std::optional<bool> Switch(const xmlNode* node, const char* name)
{
    const std::optional<std::string> text = Attribute(node, name);
    if (!text)
        return std::nullopt;
    return *text == "1";
}

// A decimal number with a point, from 1 to the bound; the fallback when the attribute is missing.
double Size(const xmlNode* node, const char* name, double fallback)
{
    const std::optional<std::string> text = Attribute(node, name);
    if (!text)
        return fallback;
    double value = 0;
    const char* const end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, value);
    // The whole text must be used up, so "800px" and "800 " fail, as does an empty text, while
    // "1e3" passes as 1000. The range is written as a negated test so that "nan", for which every
    // comparison is false, is refused too.
    if (error != std::errc() || last != end || !(value >= 1 && value <= MAX_DBCHART_SIZE))
        throw VSimpleException(BAD_SIZE,
                               L"элемент " + Utf8ToWString(reinterpret_cast<const char*>(node->name)) + L", строка " +
                                   std::to_wstring(xmlGetLineNo(node)) + L", атрибут " + Utf8ToWString(name) +
                                   L" = \"" + Utf8ToWString(*text) + L"\" (допустимо от 1 до " +
                                   std::to_wstring(static_cast<int>(MAX_DBCHART_SIZE)) + L")",
                               V_SOURCE);
    return value;
}
} // namespace

VDBChartNode ReadDBChartNode(const xmlNode* node)
{
    if (!node)
        throw NULL_POINTER_ERROR;
    VDBChartNode chart;
    chart.title = Text(node, "title", L"");
    chart.width = Size(node, "width", chart.width);
    chart.height = Size(node, "height", chart.height);
    chart.showXLines = Switch(node, "show_x_lines");
    chart.showXCoordinates = Switch(node, "show_x_coord");
    chart.showYLines = Switch(node, "show_y_lines");
    chart.showYCoordinates = Switch(node, "show_y_coord");
    for (const xmlNode* child = node->children; child; child = child->next)
    {
        // Children also include the text and comments between the tags, which are skipped here.
        if (child->type != XML_ELEMENT_NODE || xmlStrcasecmp(child->name, BAD_CAST "graph") != 0)
            continue;
        const std::optional<std::string> sql = Attribute(child, "sql");
        // A graph without sql is dropped without an error, while sql="" is kept and goes on to the
        // chart.
        if (!sql)
            continue;
        VDBChartGraph graph;
        graph.sql = Utf8ToWString(*sql);
        graph.type = Text(child, "type", L"SQUARE");
        graph.legend = Text(child, "legend", L"");
        graph.color = Color(child, "color", DEFAULT_COLOR);
        graph.fillColor = Color(child, "fill_color", DEFAULT_FILL_COLOR);
        chart.graphs.push_back(std::move(graph));
    }
    return chart;
}

void BuildDBChart(VDBChart& chart, const VDBChartNode& node)
{
    // Tests whether the switch is set, not whether it is on; the value itself is passed by the
    // dereference.
    if (node.showXLines)
        chart.SetShowXLines(*node.showXLines);
    if (node.showXCoordinates)
        chart.SetShowXCoordinates(*node.showXCoordinates);
    if (node.showYLines)
        chart.SetShowYLines(*node.showYLines);
    if (node.showYCoordinates)
        chart.SetShowYCoordinates(*node.showYCoordinates);
    // The graphs are appended, so any the chart already holds are drawn as well, and before these.
    for (const VDBChartGraph& graph : node.graphs)
        chart.AddGraph(graph);
    chart.Build(node.title, node.width, node.height);
}
