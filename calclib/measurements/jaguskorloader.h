#pragma once

// The loader of kind 15 of the measurement database: the horizontal (code 128) and vertical
// (code 129) accelerations that the irregularities of the plan and the profile cause, where they
// exceed their norms, into msr_jag_uskor, each with the largest irregularity and irregularity
// slope under it and the highest set speed at its centre. The kind keeps no counter pair in
// msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows, then writes the horizontal
// rows and after them the vertical ones, passing over those centred on a crossover to a side
// track. A trip without the course or the gradient has no irregularities: its rows stay cleared
// and the result is empty. When the trip has them but the irregularities, their accelerations or
// the coordinates cannot be computed, the result is the data set's error text, so that the
// driver keeps the kind's previous rows. Otherwise the empty text, OPERATION_CANCELED_TEXT on a
// stop request (asked once per overstep) or the failure text of a statement.
std::wstring AddJagUskor(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                         boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
