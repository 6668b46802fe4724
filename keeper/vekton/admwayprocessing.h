#pragma once

// The way of a ВЕКТОН import row: found by its direction code and way code in the database, or
// created with its direction when the package names that direction in "UP.xml". The run has filled
// the context's direction maps before any step asks; a way made here goes into the context's way
// map, which the journal writer reads too, and a way found or made into its way ids, so that the
// next lookup of the way in the same transaction sends no statement.

#include "dblib/connection/transaction.h"

#include <string>

class VVektonImportContext;

// The ADM_WAY id of the way as text into wayId, in the caller's transaction: found, or created
// (with its direction, named from the direction-name map and typed from the direction-type map, -1
// without a type) and then entered into the way map, whose existing entries stay. False with an
// empty id, logged at level error, for an empty direction or way code (no statement runs), for a
// missing direction that the package does not name (nothing written), and for a way lookup that
// the server cannot run (a standard exception; its text at level debug). The database layer's own
// errors, and every error after the way lookup, pass to the caller; nothing is committed.
bool AdmWayProcessing(VVektonImportContext& context, std::wstring& wayId, const std::wstring& direction,
                      const std::wstring& way, VIBTransaction& transaction);
