#pragma once

// The loader of kind 0 of the measurement database: the trip's stored oversteps with their
// corrections into msr_oversteps, their speeds of the high-speed train kinds into
// msr_speedlim_ovrst and the pictures of joint-gap oversteps into their rows, then the kilometre
// rating of the trip (kmratingloader.h) and the oversteps counter of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's overstep and kilometre rows and
// resets otst_count and otst_date, writes the rows, and refreshes the counter with the decoding
// instruction. The data set's a-priori information must be loaded (the driver does it).
//
// Every overstep whose type msr_oversteps knows is written; an unknown type (or type 0) is
// reported once per type and its oversteps are skipped. The oversteps in force are written
// first; a superseded original whose columns of UNQ_OVRSTPS (type, centre, value, degree) equal
// those of one in force (its corrected copy) is left out with a debug line. A row the database
// refuses for any other reason (an overstep equal to one already written) is logged at level 1
// with "Не удалось добавить отступление", counted (CountRowNotWritten) and skipped; the rest loads. A comment, prefix or exclusion reason longer than its 255-character
// column is cut at a character boundary with a warning, and a character that the database's
// WIN1251 columns cannot hold becomes "?", so no overstep is lost to its texts.
//
// The result is the empty text on success, OPERATION_CANCELED_TEXT on a stop request (asked once
// per overstep; the rating is not written then), or the failure text of a statement.
std::wstring AddOvrs(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                     boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
