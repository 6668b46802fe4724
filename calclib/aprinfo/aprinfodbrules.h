#pragma once

// The rules every list loader of the a-priori information from the database follows: the period
// condition, the failure of a statement, way coordinates read from two columns, the overlap tests.

#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <string>
#include <vector>

class VAprinfo;
class VIBDatabase;
class VIBDataHandlerParameter;
class VIBField;
struct VIBTransaction;

// The condition that a period row (table alias `alias`) is valid on the date (both ends included)
// and, for a way id of 0 or more, belongs to that way. The values go in as "?" parameters, which are
// appended to `params` in the order of the text: the way id (when used), then the date twice.
std::wstring MakePeriodCondition(const std::wstring& alias, const std::wstring& dateText, std::int64_t wayId,
                                 std::vector<VIBField>& params);

// A DATE parameter of a year-month-day text; throws VSimpleException for any other text.
VIBField MakeDateParam(const std::wstring& dateText);

// Runs one list statement into `rows`. When the database layer fails, appends the failure text
// (MakeDbErrorText with the statement and the server's text) and a line break to the a-priori
// information's message, sets its error flag and leaves `rows` empty; false then.
bool RunListQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                  const std::vector<VIBField>& params, VIBDataHandlerParameter& rows, VAprinfo& aprinfo);

// RunListQuery of "head where <period condition of `alias`> tail" for the way on the date.
bool RunPeriodQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& head,
                    const std::wstring& tail, std::int64_t wayId, const std::wstring& dateText,
                    VIBDataHandlerParameter& rows, VAprinfo& aprinfo, const std::wstring& alias = L"p");

// A cell as text (empty for NULL) and as a whole number (0 for NULL).
std::wstring ReadText(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column);
std::int32_t ReadInt(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column);

// The way coordinate of a row from the km column (whole number) and the metre column after it.
VWayCoord ReadWayCoord(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t kmColumn);
// The same turned into the absolute coordinate over the km list, without extrapolation.
double ReadAbsCoord(const VAprinfo& aprinfo, const VIBDataHandlerParameter& rows, std::size_t row,
                    std::size_t kmColumn);

// An interval is kept when it starts before the section's end and ends after its start (strict).
bool OverlapsSection(const VAprinfo& aprinfo, double start, double end);
// A point is kept when it lies in the closed section.
bool IsPointInSection(const VAprinfo& aprinfo, double point);

// Checks a bound of a distance or unit against the km list: a km missing from the list is only
// logged (debug); a metre outside its km adds the coordinate text + ": некорректный метр на км" and a
// line break to `errors`.
void CheckWayCoord(const VAprinfo& aprinfo, const VWayCoord& coord, std::wstring& errors);
