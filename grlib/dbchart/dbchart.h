#pragma once

#include "dblib/values/field.h"
#include "grlib/drawing/drawing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
struct VIBTransaction;

// One series of a report chart: the SELECT whose rows are its points (columns named as the
// query provider reads them), how they are drawn and the legend text, empty for no legend entry.
struct VDBChartGraph
{
    std::wstring sql;
    // "BARCHART", "SQUARE", "XTEXT", "LINE" or "STICK", in any case.
    std::wstring type;
    std::wstring legend;
    // 0xRRGGBBAA: the line and legend colour, and the fill of bars and squares or the colour of
    // flagged points of lines and sticks.
    std::uint32_t color = 0;
    std::uint32_t fillColor = 0;
    // The values bound to the "?" markers of sql, in order.
    std::vector<VIBField> parameters = {};
};

// The chart of a report template: a few SQL queries drawn on one pair of axes that scale
// themselves to the rows, under a title strip 50 pixels high, in a frame with optional value
// grids and a legend, laid out at 96 pixels per inch. The report builder adds the graphs, sets
// the grid switches (all off until set), calls Build once and saves the drawing to a stream.
//
// Every query runs through the query provider and must be a SELECT, by default in a read-only
// transaction of its own on the connection: a text from a template never writes, whatever
// transaction the chart was given. A caller that started the given transaction read-only can
// have the queries run in it instead (SetQueriesInTransaction), so that the chart shows the same
// state of the database as the caller's other queries. The chart keeps the transaction alive and
// never ends it.
class VDBChart : public VDrawing
{
public:
    // Both must be given; a null one raises the null-pointer error.
    VDBChart(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction);
    ~VDBChart() override;

    void AddGraph(const VDBChartGraph& graph) { graphs.push_back(graph); }
    const std::vector<VDBChartGraph>& GetGraphs() const { return graphs; }

    void SetShowXLines(bool value) { showXLines = value; }
    void SetShowXCoordinates(bool value) { showXCoordinates = value; }
    void SetShowYLines(bool value) { showYLines = value; }
    void SetShowYCoordinates(bool value) { showYCoordinates = value; }
    bool GetShowXLines() const { return showXLines; }
    bool GetShowXCoordinates() const { return showXCoordinates; }
    bool GetShowYLines() const { return showYLines; }
    bool GetShowYCoordinates() const { return showYCoordinates; }
    // Only for a transaction started read-only: it alone stops a selectable procedure that writes.
    void SetQueriesInTransaction(bool value) { queriesInTransaction = value; }

    // Lays the chart out on a page of width x height pixels: the layers "Background", "Frames",
    // "GridLines", "Graph" and "Legend", the title strip across the top, the plot area 50 pixels
    // in from the left, top and bottom edges, then runs the graphs' queries in their order. A
    // failing query raises the query provider's error and a type of no element raises "Тип
    // графика %1% не поддерживается [file:line]"; the graphs before it stay in place.
    void Build(const std::wstring& title, double width, double height);

private:
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::vector<VDBChartGraph> graphs;
    bool showXLines = false;
    bool showXCoordinates = false;
    bool showYLines = false;
    bool showYCoordinates = false;
    bool queriesInTransaction = false;
};
