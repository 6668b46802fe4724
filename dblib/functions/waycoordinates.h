#pragma once

// Way coordinates and absolute coordinates of a way on the current date, converted by the
// database's own functions get_abscoord_fast and get_realcoord_fast in the caller's
// transaction, each select kept prepared until a transaction of the connection ends (a caller
// places many rows). The way is an ADM_WAY id as decimal text. A conversion that gives no row throws
// std::runtime_error "Out of bounds [file:line]"; a NULL or malformed value boost::bad_lexical_cast;
// failures of the database layer pass unchanged.

#include "dblib/connection/transaction.h"
#include "t6flib/coords/waycoord.h"

#include <memory>
#include <string>
#include <utility>

class VIBDatabase;

// The absolute coordinate in metres; the metre is sent rounded to six decimals.
double QueryAbsCoordFast(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const std::wstring& wayId, const VWayCoord& coord);
// The absolute coordinates of two points of the way, each exactly as QueryAbsCoordFast gives it,
// by one statement; out of bounds when either gives no row.
std::pair<double, double> QueryAbsCoordsFast(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                             const std::wstring& wayId, const VWayCoord& first,
                                             const VWayCoord& second);
// The way coordinate; the absolute coordinate is sent rounded to 12 significant digits (a
// seven-digit coordinate with five decimals).
VWayCoord QueryRealCoordFast(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                             const std::wstring& wayId, double absCoord);

// The value rounded to the number of significant digits, halves away from zero.
double RoundToSignificantDigits(double value, int digits);
