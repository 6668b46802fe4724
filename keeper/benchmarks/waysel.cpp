// A main way selected with every object page shown, over a whole road (50 directions of 2 main
// ways over 200 km, one object per kilometre and way in every page's table), against the same
// period selects and the object selects of their first periods run bare through
// ExecuteQueryWithParams in the same run (target: within 1.5 times, so that the selection chain
// adds no more than the filling of its grids). The summary line gives the best runs and the ratio.
// The grids need an X display: run it under xvfb-run.

#include "keeper/editors/curvehandlers.h"
#include "keeper/editors/curvetemplates.h"
#include "keeper/editors/editorhandlers.h"
#include "keeper/editors/objecthandlers.h"
#include "keeper/editors/objecttemplates.h"
#include "keeper/editors/periodhandlers.h"
#include "keeper/editors/periodtemplates.h"
#include "keeper/editors/selectionhandler.h"
#include "keeper/editors/speedhandlers.h"
#include "keeper/editors/speedtemplates.h"
#include "keeper/tables/tableeditors.h"
#include "keeper/tests/fixtures/wholeroad.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgridstatement.h"
#include "uilib/tests/fixtures/benchmarkapp.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const std::wstring KEY_MARKER = L"'$KEY_#0'";

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A select template with its one key bound, as the grid binds it.
std::string BoundSelect(const wchar_t* select)
{
    std::wstring text = select;
    for (std::size_t at = text.find(KEY_MARKER); at != std::wstring::npos; at = text.find(KEY_MARKER, at))
        text.replace(at, KEY_MARKER.size(), L"?");
    return WStringToUtf8(text);
}

const VGridTemplates& TemplatesOf(const VKeeperGridRef& grid)
{
    for (const auto* family : {&PeriodGridTemplates(), &ObjectGridTemplates(), &SpeedGridTemplates(), &CurveGridTemplates()})
        if (const VGridTemplates* found = FindGridTemplates(*family, grid.owner, grid.index))
            return *found;
    throw std::runtime_error("no templates for " + WStringToUtf8(grid.owner));
}

// The grids the handlers load from the period grid of the page.
std::vector<VKeeperGridRef> ObjectGridsOf(const std::wstring& page)
{
    std::vector<VKeeperGridRef> grids;
    for (const auto* handlers : {&ObjectSelectionHandlers(), &SpeedSelectionHandlers(), &CurveSelectionHandlers()})
        for (const VKeeperSelectionHandler& handler : *handlers)
            if (handler.parent.owner == page && handler.parent.index == 0)
                for (const VKeeperChild& child : handler.children)
                    grids.push_back(child.grid);
    return grids;
}

// The road in a copy of the test database and the database editor's windows over it, every page
// shown, the first generated direction chosen.
struct VBench
{
    VBench()
    {
        database = copy.Connect();
        const auto start = std::chrono::steady_clock::now();
        rows = InsertWholeRoad(database, WholeRoadDescription());
        generation = Seconds(start);
        frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД", wxDefaultPosition, wxSize(1200, 800));
        editors = CreateKeeperTableEditors(frame, [this](wxWindow* parent) {
            return new VDBGrid(database, transaction, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS,
                               DefaultDBGridTransactionFactory());
        });
        frame->Show();
        const VKeeperSelectionContext context{frame};
        BindEditorHandlers(editors, context);
        for (const VKeeperObjectPage& page : editors.pages)
        {
            editors.objectNotebook->AddPage(page.window, page.caption, true);
            for (VDBGrid* grid : page.grids)
                for (wxWindow* window = grid; window != nullptr && window != editors.objectNotebook;
                     window = window->GetParent())
                    window->Show();
        }
        editors.objectNotebook->Show();
        // A way is chosen under a road and a direction.
        editors.Grid(L"Дороги")->SetQueries(
            L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_ROAD order by code", L"", L"", L"");
        VDBGrid& directions = *editors.Grid(L"Направления");
        directions.SetQueries(L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_DIRECTION order by code",
                              L"", L"", L"");
        const std::wstring code = VWholeRoadDescription::DirectionCode(0);
        for (std::size_t row = 0; row < directions.GetModel().GetRowCount(); ++row)
            if (directions.GetModel().GetText(row, 0) == code)
                directions.SetGridCursor(static_cast<int>(row), 0);
        const VDBGrid& ways = *editors.Grid(L"Главные пути");
        for (std::size_t row = 0; row < ways.GetModel().GetRowCount(); ++row)
            wayIds.push_back(ways.GetModel().GetText(row, ways.GetModel().GetColumns().size() - 1));
        if (wayIds.size() < 2)
            throw std::runtime_error("the direction lists no two ways");
    }
    ~VBench() { frame->Destroy(); }

    // The rows every page grid shows.
    std::size_t ShownRows() const
    {
        std::size_t shown = 0;
        for (const VKeeperObjectPage& page : editors.pages)
            for (const VDBGrid* grid : page.grids)
                shown += grid->GetModel().GetRowCount();
        return shown;
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    std::int64_t rows = 0;
    double generation = 0;
    wxFrame* frame = nullptr;
    VKeeperTableEditors editors;
    std::vector<std::wstring> wayIds;
};

std::unique_ptr<VBench>& Bench()
{
    static std::unique_ptr<VBench> bench;
    return bench;
}

struct VBest
{
    double chain = std::numeric_limits<double>::max();
    double bare = std::numeric_limits<double>::max();
    std::size_t chainRows = 0;
    std::size_t bareRows = 0;
    std::size_t bareSelects = 0;
};

VBest& Best()
{
    static VBest best;
    return best;
}

// The way's row clicked in "Главные пути", the two ways in turn, so that every click is a change.
void BM_WaySelection(benchmark::State& state)
{
    if (!Bench())
    {
        state.SkipWithError("the grids need an X display: run under xvfb-run");
        return;
    }
    VBench& bench = *Bench();
    VMessageBoxRecorder boxes;
    VDBGrid& ways = *bench.editors.Grid(L"Главные пути");
    int row = 0;
    for (auto _ : state)
    {
        row = 1 - row;
        const auto start = std::chrono::steady_clock::now();
        ways.SetGridCursor(row, 0);
        Best().chain = std::min(Best().chain, Seconds(start));
        Best().chainRows = bench.ShownRows();
    }
    for (const VMessageBox& box : boxes.GetBoxes())
        state.SkipWithError(("a box was shown: " + WStringToUtf8(box.text)).c_str());
}

// The period selects of the way and the object selects of each first period, every row fetched.
void BM_BareSelects(benchmark::State& state)
{
    if (!Bench())
    {
        state.SkipWithError("the grids need an X display: run under xvfb-run");
        return;
    }
    VBench& bench = *Bench();
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
    for (const VKeeperChild& child : PeriodSelectionHandlers().at(0).children)
    {
        std::vector<std::string> objects;
        for (const VKeeperGridRef& grid : ObjectGridsOf(child.grid.owner))
            objects.push_back(BoundSelect(TemplatesOf(grid).select));
        pages.emplace_back(BoundSelect(TemplatesOf(child.grid).select), objects);
    }
    int way = 0;
    for (auto _ : state)
    {
        way = 1 - way;
        const VIBField wayId = VIBField::FromText(bench.wayIds[static_cast<std::size_t>(way)]);
        std::size_t fetched = 0;
        std::size_t selects = 0;
        const auto start = std::chrono::steady_clock::now();
        VIBTransaction transaction;
        bench.database->StartTransaction(transaction);
        for (const auto& [periodSelect, objectSelects] : pages)
        {
            VIBDataHandlerParameter periods;
            bench.database->ExecuteQueryWithParams(transaction, periodSelect, {wayId}, periods);
            fetched += periods.GetRowCount();
            ++selects;
            if (periods.GetRowCount() == 0)
                continue;
            const VIBField periodId =
                VIBField::FromText(periods.GetValue(0, periods.GetColumnCount() - 1).ToString(std::locale::classic()));
            for (const std::string& objectSelect : objectSelects)
            {
                VIBDataHandlerParameter objects;
                bench.database->ExecuteQueryWithParams(transaction, objectSelect, {periodId}, objects);
                fetched += objects.GetRowCount();
                ++selects;
            }
        }
        bench.database->Commit(transaction);
        Best().bare = std::min(Best().bare, Seconds(start));
        Best().bareRows = fetched;
        Best().bareSelects = selects;
    }
}

} // namespace

BENCHMARK(BM_BareSelects)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaySelection)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY") != nullptr)
    {
        if (!StartBenchmarkApp(argc, argv))
            return 1;
        try
        {
            Bench() = std::make_unique<VBench>();
        }
        catch (const VException& error)
        {
            std::cerr << "the road could not be made: " << WStringToUtf8(error.GetFullDescription()) << '\n';
            return 1;
        }
        std::cout << "the road: " << Bench()->rows << " rows generated in " << Bench()->generation << " s\n";
    }
    benchmark::RunSpecifiedBenchmarks();
    const VBest& best = Best();
    if (best.chain < std::numeric_limits<double>::max() && best.bare < std::numeric_limits<double>::max())
        std::cout << "best runs: the way selection " << best.chain * 1000 << " ms (" << best.chainRows
                  << " rows shown), the bare selects " << best.bare * 1000 << " ms (" << best.bareSelects
                  << " selects, " << best.bareRows << " rows); ratio " << best.chain / best.bare
                  << " (target: at most 1.5)\n";
    Bench().reset();
    benchmark::Shutdown();
    if (wxTheApp)
        wxEntryCleanup();
    return 0;
}
