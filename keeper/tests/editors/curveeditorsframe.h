#pragma once

// A frame holding the editor windows over a database as the database editor holds them: every
// grid reads in the frame's one read-write, read-committed transaction and runs each edit in a
// no-wait transaction of its own. "Направления" lists every direction and loads the ways of the
// chosen one into "Главные пути", which loads the way's period grids of the curve pages and its
// break points, as the way's handlers do; the curve handlers are bound. The pages named are open
// in the object notebook, the last one selected, beside the two panes.

#include "keeper/editors/curvehandlers.h"
#include "keeper/tables/tableeditors.h"

#include <memory>
#include <string>
#include <vector>

class VDBGrid;
class VIBDatabase;
class wxFrame;
struct VIBTransaction;

class VCurveEditorsFrame
{
public:
    VCurveEditorsFrame(std::shared_ptr<VIBDatabase> connection, const std::vector<std::wstring>& pages);
    ~VCurveEditorsFrame();
    VCurveEditorsFrame(const VCurveEditorsFrame&) = delete;
    VCurveEditorsFrame& operator=(const VCurveEditorsFrame&) = delete;

    VDBGrid& Grid(const std::wstring& owner, int index = 0) const;
    // Selects the page's tab, as a click on it does.
    void ShowPage(const std::wstring& caption);
    // Puts the grid's cursor on the row, as a click on the row does (its handler runs).
    static void Select(VDBGrid& grid, int row);
    // Chooses the direction and then the way by their codes; false when either is not listed.
    bool SelectWay(const std::wstring& direction, const std::wstring& way);
    // The texts of a column, row by row.
    static std::vector<std::wstring> Column(const VDBGrid& grid, int column);
    // The rows as texts of their shown columns joined by "|".
    static std::vector<std::wstring> Rows(const VDBGrid& grid);

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    wxFrame* frame = nullptr;
    VKeeperTableEditors editors;
};
