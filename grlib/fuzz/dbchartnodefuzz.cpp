/*
 * Parses arbitrary bytes as XML and hands the root element to the chart-node reader, then compares
 * the result with the XML tree itself. A node that was read goes through Check, which recounts
 * graphs and switches from the tree and reads the node a second time. A refusal is accepted only
 * if its details begin with the element's name. The processor time is tested last, so it never
 * hides an earlier failure.
 */
#include "grlib/fuzz/dbchartnodefuzz.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "grlib/dbchart/dbchartnode.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};
// As templates are read: no network, no entities expanded, no DTD loaded.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct VDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Compares the graphs field by field; SameNode uses it for graphs at the same index, so their
// order matters too.
bool SameGraph(const VDBChartGraph& a, const VDBChartGraph& b)
{
    return a.sql == b.sql && a.type == b.type && a.legend == b.legend && a.color == b.color && a.fillColor == b.fillColor;
}

bool SameNode(const VDBChartNode& a, const VDBChartNode& b)
{
    // The graph counts are compared here, before the loop below indexes both lists by the length
    // of the first.
    if (a.title != b.title || a.width != b.width || a.height != b.height || a.showXLines != b.showXLines ||
        a.showXCoordinates != b.showXCoordinates || a.showYLines != b.showYLines ||
        a.showYCoordinates != b.showYCoordinates || a.graphs.size() != b.graphs.size())
        return false;
    for (std::size_t i = 0; i < a.graphs.size(); ++i)
        if (!SameGraph(a.graphs[i], b.graphs[i]))
            return false;
    return true;
}

bool IsSize(double value)
{
    // Both bounds are allowed. NaN and infinities are turned away by the first test.
    return std::isfinite(value) && value >= 1 && value <= MAX_DBCHART_SIZE;
}

// The properties of a node that was read; an empty text when they hold.
std::string Check(const xmlNode* root, const VDBChartNode& node)
{
    // This comes before the repeat reading because NaN is unequal to itself and would otherwise
    // show up there as a node that reads differently.
    if (!IsSize(node.width) || !IsSize(node.height))
        return "a page size out of range was taken";
    std::size_t graphs = 0;
    // Only direct children count, the element name in any case, and an empty sql is enough. In the
    // "other-case" seed Graph and gRaPh count, while GRAPH without sql, graphs and the graph
    // nested in g do not, which gives 2.
    for (const xmlNode* child = root->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcasecmp(child->name, BAD_CAST "graph") == 0 &&
            xmlHasProp(child, BAD_CAST "sql"))
            ++graphs;
    if (node.graphs.size() != graphs)
        return "the graphs are not the children named graph that have sql";
    // The pairs hold references to the node's own switches, so nothing is copied and the node must
    // outlive the table.
    const std::pair<const char*, const std::optional<bool>&> switches[] = {
        {"show_x_lines", node.showXLines},
        {"show_x_coord", node.showXCoordinates},
        {"show_y_lines", node.showYLines},
        {"show_y_coord", node.showYCoordinates},
    };
    for (const auto& [name, value] : switches)
        if (value.has_value() != (xmlHasProp(root, BAD_CAST name) != nullptr))
            return std::string("the switch ") + name + " does not follow its attribute";
    if (!SameNode(node, ReadDBChartNode(root)))
        return "the node reads differently a second time";
    return "";
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const auto start = VThreadCpuClock::now();
    // The document owns the tree that root points into. It is declared outside the try block so
    // that the handler can still read the root's name.
    const std::unique_ptr<xmlDoc, VDocFree> doc(
        xmlReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr, nullptr, PARSE_OPTIONS));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
    {
        outcome.reached.insert("not xml");
        return;
    }
    try
    {
        const VDBChartNode node = ReadDBChartNode(root);
        outcome.reached.insert(node.graphs.empty() ? "read" : "read graphs");
        outcome.failure = Check(root, node);
    }
    catch (const VException& e)
    {
        outcome.reached.insert("refused");
        const std::wstring named = L"элемент " + Utf8ToWString(reinterpret_cast<const char*>(root->name)) + L",";
        // Searching backwards from position 0 is a test for a prefix. The comma closes the name,
        // so a root called chart is not satisfied by a text about chart2.
        if (e.GetDetails().rfind(named, 0) != 0)
            outcome.failure = "a refusal does not name the node: " + WStringToUtf8(e.GetDescription());
    }
    // The clock was started before parsing, so the limit covers the XML parser, the reader and the
    // checks together.
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the node takes more than a second of processor time";
}
} // namespace

VFuzzOutcome FuzzDBChartNode(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the chart-node reader", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeDBChartNodeSeeds()
{
    return {
        {"full", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<chart title=\"Скорости &amp; &lt;нормы&gt;\" width=\"400\" height=\"300.5\" show_x_lines=\"1\""
                 " show_x_coord=\"0\" show_y_lines=\"1\" show_y_coord=\"1\">\n"
                 " <graph sql=\"select km as x, speed as y from t where a &lt; 3\" type=\"BARCHART\" legend=\"Пассажирские\""
                 " color=\"0x000080ff\" fill_color=\"0x8080ffff\"/>\n"
                 " <graph sql=\"select 1 as x, 2 as y from rdb$database\" type=\"line\" legend=\"\"/>\n"
                 "</chart>\n"},
        {"defaults", "<chart/>"},
        {"other-case", "<CHART Width='1' HEIGHT='20000' show_x_lines='true'><Graph sql=''/><GRAPH type='pie'/>"
                       "<graphs sql='x'/><g><graph sql='nested'/></g><gRaPh sql='select 3' color='red'/></CHART>"},
        {"huge", "<chart width='100000' height='100000'/>"},
        {"negative", "<chart width='-800'/>"},
        {"not-a-number", "<chart height='600px'/>"},
        {"not-finite", "<chart width='nan' height='inf'/>"},
        {"malformed", "<chart><graph sql='x'></chart>"},
    };
}
