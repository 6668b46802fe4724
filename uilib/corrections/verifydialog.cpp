/*
 * Shows the checks of a trip in a grid and turns clicks on its two button columns into searches
 * and shifts. The constructor opens the trip, builds the checks and runs the quick pass before the
 * grid exists, because the number of checks sets the number of rows. From then on row i shows
 * check i, and RefreshGrid copies the state of the checks into the cells after a command. The
 * dialog and the checks share one data set, where shifts stay in memory until OnSave writes them.
 */
#include "uilib/corrections/verifydialog.h"

#include "baselib/core/exception.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "uilib/corrections/verifyrows.h"
#include "uilib/dialogs/progressdialog.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/reports/gridcellbuttonrenderer.h"

#include <boost/make_shared.hpp>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <exception>
#include <functional>

namespace {

constexpr wchar_t COMPUTE_LABEL[] = L"Расчёт";
constexpr wchar_t APPLY_LABEL[] = L"Коррекция";
// The check names are long: wrapped in a column of this width, the grid fits a screen.
constexpr int NAME_WIDTH = 300;
// Added to the fitted width as a whole, not on each side.
constexpr int BUTTON_MARGIN = 24;

// Runs a command of the dialog; what goes wrong is shown over it, and the dialog stays.
void RunShowingErrors(wxWindow* parent, const std::function<void()>& command)
{
    // An exception of any other type passes through, and the caller's progress->Finish() after
    // this function is then skipped.
    try
    {
        command();
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e, parent);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, parent);
    }
}

} // namespace

VVerifyDialog::VVerifyDialog(wxWindow* parent, const VFileName& trip, const std::shared_ptr<VIBDatabase>& database)
    : wxDialog(parent, wxID_ANY, L"Оценка качества файла ", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      trip(trip), dataSet(boost::make_shared<VDataSet>()), database(database)
{
    dataSet->Open(trip, 1);
    {
        // The progress window and the error messages belong to the caller's window here, since
        // this dialog is not on screen yet.
        const auto progress = std::make_shared<VProgressDialog>(parent);
        progress->Start(1, L"Первичная проверка");
        // Build fills the list in its last step, so if it throws earlier the list is empty and the
        // dialog opens with a grid of no rows.
        RunShowingErrors(parent, [&] {
            checks.Build(dataSet, progress);
            checks.ComputeMarked(progress, false);
        });
        progress->Finish();
    }

    grid = new wxGrid(this, wxID_ANY);
    // The five columns must match the COLUMN_ values of the header. Rows are created here once;
    // RefreshGrid adds none.
    grid->CreateGrid(static_cast<int>(checks.GetCount()), 5);
    grid->SetRowLabelSize(0);
    grid->EnableEditing(false);
    grid->SetColLabelValue(COLUMN_NAME, L"Название теста");
    grid->SetColLabelValue(COLUMN_COMMENT, L"Комментарий");
    grid->SetColLabelValue(COLUMN_STATUS, L"Описание результата");
    grid->SetColLabelValue(COLUMN_COMPUTE, COMPUTE_LABEL);
    grid->SetColLabelValue(COLUMN_APPLY, APPLY_LABEL);
    // The grid takes over the attribute and the attribute its renderer, so neither is deleted
    // here.
    auto* names = new wxGridCellAttr;
    names->SetRenderer(new wxGridCellAutoWrapStringRenderer);
    grid->SetColAttr(COLUMN_NAME, names);
    // Filled before SetSizerAndFit, so that the dialog is fitted to the real column widths.
    // Nothing has been shifted yet, hence no recheck.
    RefreshGrid(false);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_CSV, L"CSV"), 0, wxALL, 2);
    buttons->Add(new wxButton(this, ID_SAVE, L"Сохранить"), 0, wxALL, 2);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxALL, 2);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND);
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxRIGHT, 10);
    SetSizerAndFit(outer);
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    // Escape and the close box end the dialog as "Отмена" does.
    SetEscapeId(ID_CANCEL);
    Bind(wxEVT_BUTTON, &VVerifyDialog::OnSave, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &VVerifyDialog::OnCancel, this, ID_CANCEL);
    Bind(wxEVT_BUTTON, &VVerifyDialog::OnCsv, this, ID_CSV);
    grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &VVerifyDialog::OnGridClick, this);
}

void VVerifyDialog::RefreshGrid(bool recheck)
{
    if (recheck)
        checks.MarkAffected();
    for (std::size_t i = 0; i < checks.GetCount() && static_cast<int>(i) < grid->GetNumberRows(); ++i)
    {
        const int row = static_cast<int>(i);
        const VVerifyGridRow values = MakeVerifyGridRow(*checks.GetItem(i));
        grid->SetCellValue(row, COLUMN_NAME, values.name);
        grid->SetCellValue(row, COLUMN_COMMENT, values.comment);
        grid->SetCellValue(row, COLUMN_STATUS, values.status);
        // The button cells carry their labels too, so that fitting the grid leaves room for them.
        grid->SetCellValue(row, COLUMN_COMPUTE, COMPUTE_LABEL);
        // The enabled state is handed to the renderer's constructor, so each refresh sets a new
        // renderer; the grid releases the one it replaces.
        grid->SetCellRenderer(row, COLUMN_COMPUTE, new wxGridCellButtonRenderer(COMPUTE_LABEL, values.computeEnabled));
        grid->SetCellValue(row, COLUMN_APPLY, APPLY_LABEL);
        grid->SetCellRenderer(row, COLUMN_APPLY, new wxGridCellButtonRenderer(APPLY_LABEL, values.applyEnabled));
    }
    // The widths are fitted anew on every refresh, so the margin added below does not pile up: a
    // column fitted to 80 pixels ends at 104 each time.
    for (int column = COLUMN_COMMENT; column <= COLUMN_APPLY; ++column)
        grid->AutoSizeColumn(column, false);
    // The button's label is centred only roughly: a margin keeps it inside the button.
    for (int column : {COLUMN_COMPUTE, COLUMN_APPLY})
        grid->SetColSize(column, grid->GetColSize(column) + BUTTON_MARGIN);
    // The fixed width has to be set before the rows are sized, since the height of a wrapped name
    // depends on it.
    grid->SetColSize(COLUMN_NAME, NAME_WIDTH);
    grid->AutoSizeRows(false);
    grid->ForceRefresh();
}

void VVerifyDialog::OnCellClick(int row, int column)
{
    if (row < 0 || row >= grid->GetNumberRows() || column < 0 || column >= grid->GetNumberCols())
        return;
    // OnGridClick does not skip the event, so the grid's own handling of the click does not run
    // and the cursor has to be moved here.
    grid->SetGridCursor(row, column);
    VVerifyFile& check = *checks.GetItem(static_cast<std::size_t>(row));
    // The state is asked of the check itself, not of the drawn button. A click on a disabled
    // button matches neither branch and ends with the cursor moved.
    if (column == COLUMN_COMPUTE && check.NeedsComputing())
    {
        const auto progress = std::make_shared<VProgressDialog>(this);
        progress->Start(1, L"Расчёт сдвигов");
        RunShowingErrors(this, [&] {
            check.Compute(progress, true);
            RefreshGrid(false);
        });
        // Reached after a reported error as well, because RunShowingErrors has already caught it;
        // otherwise the progress window would stay up.
        progress->Finish();
    }
    else if (column == COLUMN_APPLY && check.IsShiftAvailable())
    {
        const auto progress = std::make_shared<VProgressDialog>(this);
        progress->Start(1, L"Устранение сдвигов");
        RunShowingErrors(this, [&] {
            // A shift that could not be recorded was not made: the row stays as it is.
            if (!check.Apply(progress))
            {
                // The return below leaves only the lambda, so the progress window is still
                // finished.
                ShowErrorMessage(dataSet->GetLastError(), this);
                return;
            }
            // Apply has marked its check as due again, so this pass takes the new coefficient from
            // the shifted data. RefreshGrid(true) marks the affected checks afterwards, and those
            // wait for a later computation.
            checks.ComputeMarked(progress, false);
            RefreshGrid(true);
        });
        progress->Finish();
    }
}

void VVerifyDialog::OnGridClick(wxGridEvent& event)
{
    OnCellClick(event.GetRow(), event.GetCol());
}

void VVerifyDialog::OnSave(wxCommandEvent&)
{
    // A trip that could not be written stays open with its shifts, so that nothing applied is
    // lost and the user may try again.
    if (!checks.Save())
    {
        ShowErrorMessage(dataSet->GetLastError(), this);
        return;
    }
    EndModal(ID_CANCEL);
}

void VVerifyDialog::OnCancel(wxCommandEvent&)
{
    EndModal(ID_CANCEL);
}

void VVerifyDialog::OnCsv(wxCommandEvent&)
{
    VSaveTableDialog statement(this, VSaveTableDialog::KIND_CSV, trip, dataSet,
                               L"verification.csv", database);
    if (statement.ShowModal() != wxID_OK)
        return;
    const std::wstring& path = statement.GetOutputPath();
    std::wstring error;
    // The statement dialog is closed by now but its object still lives, which keeps the path
    // reference valid.
    if (!SaveVerifyCsv(checks, path, 1))
        error = L"Не удалось сохранить файл: " + path;
    // Called on success too, then with an empty text.
    statement.CheckBuildError(error);
}
