#pragma once

// The loader of kind 4 of the measurement database: the operator's marks into msr_opmark, the
// measured length of each kilometre between two consecutive kilometre-post marks into
// msr_nst_km, the sleeper marks into msr_spala_marker, and the counter pairs opmark and
// spala_marker of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows of the three tables and
// resets both counter pairs, then, when the trip file holds operator or sleeper marks, writes
// them, and refreshes both pairs.
//
// An operator mark's type is the code of its first marked object (11 for none). A kilometre
// post whose flag 0 is clear is placed on the a-priori kilometres (a post beyond metre 500
// counts for the next km); when the post before it stood one km lower, that km gets its
// measured length. A sleeper mark is named by its code ("0x00001a2b"); an empty code and a
// repeated code are logged and skipped. A mark of either kind beyond the trip's frames is
// logged and skipped.
//
// A mark list the trip file holds that cannot be read ends the loader with the data set's
// text, so that the kind's previous rows stay. The result is the empty text on success,
// OPERATION_CANCELED_TEXT on a stop request (asked once per mark), or the failure text of a
// statement.
std::wstring AddOpMarks(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                        boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
