#pragma once

// The loader of kind 9 of the measurement database: the elements of the trip's longitudinal
// profile (straight slopes and vertical curves between the profile marks) into
// msr_profile_elem, and the profile counter of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows and resets prof_count and
// prof_date, then, when the trip file holds profile marks, writes a row per element of the list
// PROFILE_SLOPE_ELEMENT: its bounds, heights, type ("кривая" or "прямая"), the GNSS positions of
// its ends as far as the trip has them, its slope, a curve's radius, and the slope difference to
// the element before when both are straights. Then it refreshes the counter.
//
// A trip without profile marks clears the rows and sets the counter to 0. Marks whose element
// list cannot be computed end the loader with the data set's text, so that the rows written
// before stay.
//
// The result is the empty text on success, OPERATION_CANCELED_TEXT on a stop request (asked
// before every element), or the failure text of a statement.
std::wstring AddProfileElements(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
