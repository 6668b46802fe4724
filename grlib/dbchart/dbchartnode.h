#pragma once

#include "grlib/dbchart/dbchart.h"

#include <optional>
#include <string>
#include <vector>

struct _xmlNode;
typedef struct _xmlNode xmlNode;

// The largest width and height of a report chart, in pixels: a template may not make the chart
// allocate a picture of gigabytes.
constexpr double MAX_DBCHART_SIZE = 20000;

// What a chart node of a report template asks for: the title and size for Build, the grid
// switches its attributes set, and its graphs in document order.
struct VDBChartNode
{
    std::wstring title;
    double width = 800;
    double height = 600;
    // Unset when the attribute is missing: the chart keeps its own value.
    std::optional<bool> showXLines;
    std::optional<bool> showXCoordinates;
    std::optional<bool> showYLines;
    std::optional<bool> showYCoordinates;
    std::vector<VDBChartGraph> graphs;
};

// Reads the attributes "title", "width", "height", "show_x_lines", "show_x_coord",
// "show_y_lines" and "show_y_coord" of the node and one graph per child element named "graph" in
// any case that has an attribute "sql" ("type" SQUARE, "legend" empty, "color" 0x00FF00FF and
// "fill_color" 0x00FF0050 when missing, colours as ParseColor reads them). A switch is on when its
// attribute is exactly "1". A width or height that is not a number from 1 to MAX_DBCHART_SIZE
// raises VSimpleException naming the node, its line and the value. A null node raises the
// null-pointer error.
VDBChartNode ReadDBChartNode(const xmlNode* node);

// Sets the switches the node set, adds its graphs and builds the chart at the node's title and
// size; failures are those of VDBChart::Build, and the chart is then left as far as it got.
void BuildDBChart(VDBChart& chart, const VDBChartNode& node);
