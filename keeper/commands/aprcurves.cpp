/*
 * Checks what the user has selected, asks for confirmation and then runs one stored procedure with
 * the ids bound as parameters. The three commands share one path: Selection reads the grids'
 * cursor rows and shows the error itself, Ask puts the question, the procedure runs in the
 * caller's transaction, and the grids it affects are refreshed. A command returns false as soon as
 * a step is refused, so nothing has been written by then. Exceptions from the database are not
 * caught here and skip the refresh.
 */
#include "keeper/commands/aprcurves.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "keeper/editors/selectionhandler.h"
#include "keeper/tables/tableeditors.h"
#include "uilib/databasedialogs/aprcurveresultsdialog.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/msgdlg.h>

namespace
{

const wchar_t ERROR_CAPTION[] = L"Ошибка";
const wchar_t ATTENTION[] = L"Внимание";
const wchar_t CURVE_PAGE[] = L"Кривые ТОРВ-6";

// The trips of the way whose passport curves (plan elements of type 3) were stored.
const char TRIPS_QUERY[] =
    "SELECT m_t.id, (select count(*) from msr_plan_elem_model mpem where mpem.ENU_ELEM_TYPE_ID = 3 and "
    "mpem.msr_trail_id=m_t.id) as count_mod_crv, M_T.FILENAME, M_T.DATE_TRAIL, M_T.START_KM, M_T.START_M, "
    "M_T.END_KM, M_T.END_M FROM MSR_TRAIL M_T WHERE M_T.ADM_WAY_ID=? AND (SELECT COUNT(*) FROM "
    "MSR_PLAN_ELEM_MODEL MPEM WHERE MPEM.ENU_ELEM_TYPE_ID = 3 AND MPEM.MSR_TRAIL_ID = M_T.ID) > 0 "
    "ORDER BY M_T.DATE_TRAIL";
// Pairs of column name and caption, separated by semicolons, for the columns of TRIPS_QUERY. The
// names must match those the query returns, so a renamed column or alias has to change here too.
// The trip's id is the one column without a caption.
const wchar_t TRIP_CAPTIONS[] = L"count_mod_crv=Кол-во пасп крив;FILENAME=Имя файла;DATE_TRAIL=Дата поездки;"
                                L"START_KM=Начало(Км);START_M=Начало(м);END_KM=Конец(км);END_M=Конец(м)";

// The text of the grid's hidden id in its cursor row, empty when there is none.
std::wstring CurrentId(const VDBGrid& grid)
{
    // The id column is found by its label, not its position, so reordering the visible columns
    // does not affect it. A grid without such a column gives the same empty text as a grid without
    // a cursor row, and callers treat both as no selection.
    const std::vector<VDBGridColumn>& columns = grid.GetModel().GetColumns();
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (columns[column].label == L"$ID")
            return grid.GetCurrentValue(static_cast<int>(column));
    return {};
}

VDBGrid& CurvePeriodGrid(const VKeeperTableEditors& editors)
{
    return *KeeperGrid(editors, {CURVE_PAGE, 0});
}

// The commands read their selection through this function, so the error box appears in one place
// and they only have to return false. With withPeriod false the period fields stay empty and must
// not be used.
std::optional<VAprCurveSelection> Selection(const VAprCurveCommandContext& context, bool withPeriod)
{
    std::optional<VAprCurveSelection> selection = ReadAprCurveSelection(context.editors, withPeriod);
    if (!selection)
        ShowMessageBox(APR_CURVE_SELECTION_ERROR, ERROR_CAPTION, wxOK | wxICON_ERROR, context.parent);
    return selection;
}

// True for the Yes button alone, so any other way of ending the box counts as a refusal.
bool Ask(const std::wstring& question, wxWindow* parent)
{
    return ShowMessageBox(question, ATTENTION, wxYES_NO | wxICON_WARNING, parent) == wxYES;
}

void Warn(const std::wstring& text, wxWindow* parent)
{
    ShowMessageBox(text, ATTENTION, wxOK | wxICON_WARNING, parent);
}

// The pattern must use the placeholders %1% to %4%: direction, way, period start and period end.
// boost::format throws when it is fed more arguments than the pattern has, so a question without
// the period cannot go through here; TransferCurvesToZeroLinePoints formats its own.
std::wstring PeriodQuestion(const wchar_t* pattern, const VAprCurveSelection& selection)
{
    return (boost::wformat(pattern) % selection.directionCode % selection.wayCode % selection.periodStart %
            selection.periodEnd)
        .str();
}

// Ids stay the text the grid gave and are bound as such; the server converts them to the
// parameter's type.
VIBField Id(const std::wstring& text)
{
    return VIBField::FromText(text);
}

} // namespace

std::optional<VAprCurveSelection> ReadAprCurveSelection(const VKeeperTableEditors& editors, bool withPeriod)
{
    const VDBGrid& directions = *editors.Grid(L"Направления");
    const VDBGrid& ways = *editors.Grid(L"Главные пути");
    VAprCurveSelection selection;
    // Cell values are taken by column index: 0 is the code in both grids, and below 0 and 1 are
    // the bounds of the period. Moving these columns in the editors would put other values into
    // the questions.
    selection.directionCode = directions.GetCurrentValue(0);
    selection.wayCode = ways.GetCurrentValue(0);
    selection.wayId = CurrentId(ways);
    // A grid without a cursor row gives no text. The directions are keyed by their codes, which
    // the schema never leaves empty; the way must give its id.
    if (selection.directionCode.empty() || selection.wayId.empty())
        return std::nullopt;
    if (withPeriod)
    {
        const VDBGrid& periods = CurvePeriodGrid(editors);
        selection.periodId = CurrentId(periods);
        if (selection.periodId.empty())
            return std::nullopt;
        selection.periodStart = periods.GetCurrentValue(0);
        selection.periodEnd = periods.GetCurrentValue(1);
    }
    return selection;
}

bool FillAprCurves(const VAprCurveCommandContext& context)
{
    const std::optional<VAprCurveSelection> selection = Selection(context, true);
    if (!selection)
        return false;
    VIBDataHandlerParameter trips;
    context.database.ExecuteQueryWithParams(context.transaction, TRIPS_QUERY, {Id(selection->wayId)}, trips);
    // Checked before the dialog is built, so the user is never offered an empty list of trips.
    if (trips.GetRowCount() == 0)
    {
        Warn((boost::wformat(L"В базе данных не обнаружены паспортные кривые на пути %1% направления %2%") %
              selection->wayCode % selection->directionCode)
                 .str(),
             context.parent);
        return false;
    }
    VAprCurveResultsDialog dialog(context.parent, L"Выберите поездки", trips, TRIP_CAPTIONS);
    const int answer = context.showTripDialog ? context.showTripDialog(dialog) : dialog.ShowModal();
    if (answer != wxID_OK)
        return false;
    const std::wstring tripIds = JoinSelectedTripIds(trips, dialog.GetSelection());
    // A lone comma is what the joined list looks like when no trip was chosen. The test relies on
    // the format of JoinSelectedTripIds, and so does the procedure, which gets the same text as
    // one parameter; the two must change together.
    if (tripIds == L",")
    {
        Warn(L"Необходимо выбрать хотя бы одну поездку", context.parent);
        return false;
    }
    if (!Ask(PeriodQuestion(L"Сейчас будет произведен перенос данных из таблиц паспортных кривых в таблицы "
                            L"априорных кривых.\nНаправление %1% путь %2%. Период действия c %3% по %4%.\n"
                            L"Продолжить?",
                            *selection),
             context.parent))
        return false;
    // The parameters go by position: period id, delete flag, trip ids, norm flag. Both flags are
    // bound as 1 or 0, and swapping them would raise no error because their types are equal.
    context.database.ExecuteWithParams(context.transaction, "execute procedure set_apr_crv(?, ?, ?, ?)",
                                       {Id(selection->periodId), VIBField::FromLong(dialog.GetDeleteExisting() ? 1 : 0),
                                        VIBField::FromText(tripIds),
                                        VIBField::FromLong(dialog.GetFillNorm1520() ? 1 : 0)});
    CurvePeriodGrid(context.editors).Refresh();
    return true;
}

bool UpdateAprCurveWear(const VAprCurveCommandContext& context)
{
    const std::optional<VAprCurveSelection> selection = Selection(context, true);
    if (!selection)
        return false;
    if (!Ask(PeriodQuestion(L"Сейчас будет произведено обновление износа априорных кривых.\nНаправление %1% путь "
                            L"%2%. Период действия c %3% по %4%.\nПродолжить?",
                            *selection),
             context.parent))
        return false;
    context.database.ExecuteWithParams(context.transaction, "execute procedure SET_APR_IZNOS(?, ?)",
                                       {Id(selection->periodId), VIBField::FromLong(50)});
    CurvePeriodGrid(context.editors).Refresh();
    return true;
}

// Works on the whole way, so it reads the selection without a period and binds only the way's id.
bool TransferCurvesToZeroLinePoints(const VAprCurveCommandContext& context)
{
    const std::optional<VAprCurveSelection> selection = Selection(context, false);
    if (!selection)
        return false;
    if (!Ask((boost::wformat(L"Сейчас будет произведен перенос данных из таблиц априорных кривых\nв формате ТОРВ-6 "
                             L"в таблицы точек перелома нулевых лини ВЕКТОН.\nСуществующие данные будут удалены.\n"
                             L"Направление %1% путь %2%.\nПродолжить?") %
              selection->directionCode % selection->wayCode)
                 .str(),
             context.parent))
        return false;
    context.database.ExecuteWithParams(context.transaction, "execute procedure CONVERT_FROM_APR_CRV_TO_POINTS(?)",
                                       {Id(selection->wayId)});
    // The procedure changes the break points and not the curves, so these two grids are reloaded
    // instead of the period grid.
    for (const wchar_t* caption : {L"Точки излома кривых (план)", L"Точки излома кривых (уровень)"})
        KeeperGrid(context.editors, {caption, 0})->Refresh();
    return true;
}
