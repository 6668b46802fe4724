#pragma once

// The per-picket statistics of the rail-profile measuring system (ППР): rail wear of each rail
// (vertical, on the non-working and the working face, in total), the gauge, the rail cant and the
// inclination of the rail head, condensed into one record per a-priori picket of a trip. The PPR
// loader of the measurement database writes them into msr_ppr_stat_picket, and the trip report
// shows them.

#include "calclib/aprinfo/kmrecord.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class VDataSet;

// The statistics of one picket. Each statistic is named after the msr_ppr_stat_picket column it
// fills and is 0 unless computed; `codes` tells which channels loaded, so a reader tells a 0 of a
// missing channel from a measured 0 by it.
struct VPPRStatPk
{
    // The picket as VAprinfo::GetPkList gives it, the first and the last clipped to the trip.
    VPicket pkDescr;
    // Less than half of the picket's frames lie on side-track sections.
    bool valid = true;

    // Wear and gauge: the mean and the maximum, each rounded to a whole unit (mm).
    float wear_vert_avg_l = 0;
    float wear_vert_max_l = 0;
    float wear_vert_avg_r = 0;
    float wear_vert_max_r = 0;
    float wear_ext_avg_l = 0;
    float wear_ext_max_l = 0;
    float wear_ext_avg_r = 0;
    float wear_ext_max_r = 0;
    float wear_int_avg_l = 0;
    float wear_int_max_l = 0;
    float wear_int_avg_r = 0;
    float wear_int_max_r = 0;
    float wear_sum_avg_l = 0;
    float wear_sum_max_l = 0;
    float wear_sum_avg_r = 0;
    float wear_sum_max_r = 0;
    float width_avg = 0;
    float width_max = 0;
    // Cant and head inclination: minimum, maximum, mean and population standard deviation,
    // not rounded (radians x 100).
    float pr_min_l = 0;
    float pr_max_l = 0;
    float pr_mo_l = 0;
    float pr_sko_l = 0;
    float pr_min_r = 0;
    float pr_max_r = 0;
    float pr_mo_r = 0;
    float pr_sko_r = 0;
    float ngr_min_l = 0;
    float ngr_max_l = 0;
    float ngr_mo_l = 0;
    float ngr_sko_l = 0;
    float ngr_min_r = 0;
    float ngr_max_r = 0;
    float ngr_mo_r = 0;
    float ngr_sko_r = 0;

    // The parameter codes of the channels that loaded; the same in every record of one call.
    std::set<std::int32_t> codes;
};

// A statistic of the record with the name of its column.
struct VPPRStatColumn
{
    const char* name;
    float VPPRStatPk::*value;
};
// The 34 statistics in the order of the record (wear, gauge, cant, inclination).
const std::vector<VPPRStatColumn>& GetPPRStatColumns();

// Appends one record per valid picket of the trip, in the order of the pickets, and returns the
// empty text; the caller passes an empty list. A frame counts in a statistic when it lies off the
// crossovers to side tracks and is not marked corrupt in the channel; the cant and inclination
// statistics also leave out the frames on an a-priori switch. A channel (or the corrupt marks)
// that cannot be loaded is one error line in the log, and its statistics stay 0. Without a-priori
// information the result is "Не загружен параметр: Априорная информация", when the absolute
// coordinate cannot be loaded the data set's last error text; nothing is appended then. Loads
// what it needs into the data set; errors of the data set layer pass through.
std::wstring GetPPRStatPickets(const boost::shared_ptr<VDataSet>& dataSet, std::vector<VPPRStatPk>& pickets);
