#pragma once

// The commands of "Инструменты" that fill and maintain the a-priori curves of one main way from
// what the database holds: the passport curves of measured trips become the curves of a curve
// period, the wear of a period's curves is recomputed, and the curves become the way's zero-line
// break points. The schema's procedures do the work in the frame's transaction, which keeps it
// pending: nothing is committed here. The way and the period are the cursor rows of the editor
// grids, and the procedures get their ids bound, so that no cell text enters a statement. A
// failing statement is thrown to the caller; what ran before it stays in the transaction.
// Every box goes through the box function. GUI thread only.

#include <functional>
#include <optional>
#include <string>

class VAprCurveResultsDialog;
class VIBDatabase;
class wxWindow;
struct VIBTransaction;
struct VKeeperTableEditors;

// The text of every command whose selection is missing, under "Ошибка".
inline constexpr wchar_t APR_CURVE_SELECTION_ERROR[] = L"Необходимо выделить направление, путь и период действия";

// The cursor rows of "Направления", "Главные пути" and the period grid of "Кривые ТОРВ-6".
struct VAprCurveSelection
{
    std::wstring directionCode;
    std::wstring wayCode;
    std::wstring wayId;
    // Empty when the period was not asked for.
    std::wstring periodStart;
    std::wstring periodEnd;
    std::wstring periodId;
};

// The selection when the direction grid has a cursor row and the way grid (and, when asked, the
// curve-period grid) a cursor row with its hidden id; none otherwise.
std::optional<VAprCurveSelection> ReadAprCurveSelection(const VKeeperTableEditors& editors, bool withPeriod);

// Where the commands work and what they show besides the boxes.
struct VAprCurveCommandContext
{
    VIBDatabase& database;
    // The frame's transaction.
    VIBTransaction& transaction;
    const VKeeperTableEditors& editors;
    wxWindow* parent = nullptr;
    // Shows the trip choice modally and gives the button that ended it (ShowModal when empty).
    std::function<int(VAprCurveResultsDialog&)> showTripDialog;
};

// "Заполнить таблицу априорных кривых": the way's trips with passport curves offered in the trip
// choice, the question, then SET_APR_CRV with the period, the two options and the chosen trips;
// the curve-period grid reloads. True when the procedure ran.
bool FillAprCurves(const VAprCurveCommandContext& context);

// "Обновить износ априорных кривых": the question, then SET_APR_IZNOS of the period with the
// tolerance of 50 m; the curve-period grid reloads. True when the procedure ran.
bool UpdateAprCurveWear(const VAprCurveCommandContext& context);

// "Перенести данные из таблицы априорных кривых в таблицу точек перелома нулевой линии": needs no
// period; the question, then CONVERT_FROM_APR_CRV_TO_POINTS of the way; both break-point grids
// reload. True when the procedure ran.
bool TransferCurvesToZeroLinePoints(const VAprCurveCommandContext& context);
