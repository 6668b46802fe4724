#pragma once

// The two texts of the database editor's status bar: the stored ВЕКТОН data version and the
// extent of the chosen main way.

#include <string>

class VDBGrid;
class VIBDatabase;
struct VIBTransaction;

// "ВЕКТОН: %1%" with the highest stored version; "ВЕКТОН: " when detached or none is stored.
std::wstring MakeVektonStatusText(VIBDatabase& database);

// "Направление %1% путь %2% - " followed by "%1% км %2% м : %3% км %4% м " for each stretch of
// the way in a period valid today (its first and last day included), in the order the database gives
// them. The codes are bound values. Runs in the transaction, which must be started; a database
// error is thrown.
std::wstring ReadWayHeader(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& direction,
                           const std::wstring& way);

// The header of the main way chosen in the grids: the codes in column 0 of the cursor rows, read
// in the grids' database and transaction (started as the grids start it); empty when detached,
// when a grid has no cursor row or no columns.
std::wstring MakeWayHeaderText(VDBGrid& directions, VDBGrid& ways);
