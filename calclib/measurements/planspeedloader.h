#pragma once

// The loader of kind 17 of the measurement database: the evaluation of a trip against the
// planned-speed variants of its way (speed_project with its speed_speeds). Per variant that
// overlaps the trip it writes one speed_sections row for the part of the variant the trip covers,
// one speed_km_estim row per kilometre of it and the trip's curves evaluated under the variant's
// speeds (the planned-speed family of the curve writer), then the planspd counters of msr_trail.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;
class VProgressBox;

// Follows the loader frame (loaderframe.h): deletes the trip's speed_sections rows (the schema
// removes their kilometre and curve rows) and resets planspd_count and planspd_date, writes the
// rows, and refreshes the counters. A way without overlapping variants is no error: the counter
// becomes 0 with the load time.
//
// The curves are evaluated by putting each variant's speeds in place of the data set's set
// speeds. On every way out (success, failure text or exception) the data set's set speeds, their
// source and the curves' computed values are as before the call, so the kinds loaded after this
// one see the set speeds.
//
// The result is the empty text on success, else the failure text (logged at level 1): a
// statement's text with the server's reason, the data set's reason for a parameter that does not
// load, the curve writer's text, or one of "Список план.скоростей пуст", "Список планируемых
// скоростей не соответствует существующей априорной информации", "Участок план.скоростей не
// пересекается с поездкой". The transaction is never rolled back here: the driver rolls the kind
// back to its savepoint.
std::wstring AddPlanSpeedEstimation(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                    boost::shared_ptr<VDataSet> dataSet, std::int64_t tripId,
                                    VProgressBox* progress);
