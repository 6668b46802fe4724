#pragma once

// The loader of kind 12 of the measurement database: the results of the rail-profile measuring
// system (ППР). The rail cant oversteps of both rails go into msr_ovr_canting, the cant and head
// inclination of the areas of one rail type and one fastening into msr_sections_canting, the
// statistics of every picket (pprstatpickets.h) into msr_ppr_stat_picket; then the PR/NPK counter
// of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows of the three tables and resets
// pr_ngr_count and pr_ngr_date, writes the rows, and refreshes the counter with the cant rows and
// the area rows (the picket rows are not counted).
//
// The cant oversteps and the areas are written only when the trip file holds all four cant and
// inclination channels; a cant overstep whose centre lies on a crossover to a side track is left
// out (when the coordinate and the side tracks loaded), an area without a rail type or fastening
// name, or with more than 50 % corrupt frames in one of its channels, too. Both rails store their
// largest cant as val_max. The picket rows go through one bulk insert; an error of the picket
// statistics is logged ("Ошибка при загрузке ППР: ...") and leaves them out.
//
// The result is the empty text on success, the data set's text when a list of the cant
// evaluation cannot be computed (logged; nothing new is written), or the failure text of a
// statement. A value above 1E30 in magnitude throws, as the row builder does.
std::wstring AddPpr(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                    boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
