#include "calclib/statistics/pprstatpickets.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/sideway.h"
#include "calclib/parameters/coordinatespan.h"
#include "calclib/parameters/parametercodes.h"

#include <cstdint>
#include <array>
#include <cmath>
#include <vector>

namespace
{

// One channel with the statistics it fills: the mean and the maximum of a wear or gauge
// channel, or the minimum, maximum, mean and deviation of a cant or inclination channel.
struct VPPRChannel
{
    std::int32_t code;
    bool cant;
    std::array<VPPRStatColumn, 4> columns;
};

// In the order the channels are loaded, which is the order of the columns.
const std::array<VPPRChannel, 13> CHANNELS = {{
    {PPR_IZN_VERT_LEFT, false,
     {{{"wear_vert_avg_l", &VPPRStatPk::wear_vert_avg_l}, {"wear_vert_max_l", &VPPRStatPk::wear_vert_max_l}}}},
    {PPR_IZN_VERT_RIGHT, false,
     {{{"wear_vert_avg_r", &VPPRStatPk::wear_vert_avg_r}, {"wear_vert_max_r", &VPPRStatPk::wear_vert_max_r}}}},
    {PPR_IZN_EXT_LEFT, false,
     {{{"wear_ext_avg_l", &VPPRStatPk::wear_ext_avg_l}, {"wear_ext_max_l", &VPPRStatPk::wear_ext_max_l}}}},
    {PPR_IZN_EXT_RIGHT, false,
     {{{"wear_ext_avg_r", &VPPRStatPk::wear_ext_avg_r}, {"wear_ext_max_r", &VPPRStatPk::wear_ext_max_r}}}},
    {PPR_IZN_INT_LEFT, false,
     {{{"wear_int_avg_l", &VPPRStatPk::wear_int_avg_l}, {"wear_int_max_l", &VPPRStatPk::wear_int_max_l}}}},
    {PPR_IZN_INT_RIGHT, false,
     {{{"wear_int_avg_r", &VPPRStatPk::wear_int_avg_r}, {"wear_int_max_r", &VPPRStatPk::wear_int_max_r}}}},
    {PPR_IZN_LEFT, false,
     {{{"wear_sum_avg_l", &VPPRStatPk::wear_sum_avg_l}, {"wear_sum_max_l", &VPPRStatPk::wear_sum_max_l}}}},
    {PPR_IZN_RIGHT, false,
     {{{"wear_sum_avg_r", &VPPRStatPk::wear_sum_avg_r}, {"wear_sum_max_r", &VPPRStatPk::wear_sum_max_r}}}},
    {PPR_WIDTH, false, {{{"width_avg", &VPPRStatPk::width_avg}, {"width_max", &VPPRStatPk::width_max}}}},
    {PPR_POD_LEFT, true,
     {{{"pr_min_l", &VPPRStatPk::pr_min_l},
       {"pr_max_l", &VPPRStatPk::pr_max_l},
       {"pr_mo_l", &VPPRStatPk::pr_mo_l},
       {"pr_sko_l", &VPPRStatPk::pr_sko_l}}}},
    {PPR_POD_RIGHT, true,
     {{{"pr_min_r", &VPPRStatPk::pr_min_r},
       {"pr_max_r", &VPPRStatPk::pr_max_r},
       {"pr_mo_r", &VPPRStatPk::pr_mo_r},
       {"pr_sko_r", &VPPRStatPk::pr_sko_r}}}},
    {PPR_NAK_LEFT, true,
     {{{"ngr_min_l", &VPPRStatPk::ngr_min_l},
       {"ngr_max_l", &VPPRStatPk::ngr_max_l},
       {"ngr_mo_l", &VPPRStatPk::ngr_mo_l},
       {"ngr_sko_l", &VPPRStatPk::ngr_sko_l}}}},
    {PPR_NAK_RIGHT, true,
     {{{"ngr_min_r", &VPPRStatPk::ngr_min_r},
       {"ngr_max_r", &VPPRStatPk::ngr_max_r},
       {"ngr_mo_r", &VPPRStatPk::ngr_mo_r},
       {"ngr_sko_r", &VPPRStatPk::ngr_sko_r}}}},
}};

// A picket on side tracks for half of its frames or more says nothing of the main way.
constexpr double MAX_SIDEWAY_SHARE = 0.5;

// Which channels each frame of a picket counts for, bit p for the loaded channel p: none on a
// crossover, the cant channels not on a switch (asked only when a cant channel is loaded), and a
// channel not where it is corrupt.
std::vector<std::uint64_t> FrameMasks(VDataSet& dataSet, std::size_t first, std::size_t last,
                                      const std::vector<const VPPRChannel*>& loaded,
                                      const std::vector<const VParameter*>& parameters)
{
    const VSidewayList& sideways = dataSet.GetSideways();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    std::uint64_t cantBits = 0;
    for (std::size_t p = 0; p < loaded.size(); ++p)
        if (loaded[p]->cant)
            cantBits |= std::uint64_t(1) << p;
    std::vector<std::size_t> counts;
    for (const VParameter* parameter : parameters)
        counts.push_back(parameter->GetCount());
    const std::uint64_t all = loaded.size() == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << loaded.size()) - 1;
    const std::vector<bool> crossovers = sideways.GetCrossoverFlags(first, last);
    std::vector<std::uint64_t> masks;
    masks.reserve(crossovers.size());
    for (std::size_t k = first; k <= last; ++k)
    {
        std::uint64_t mask = 0;
        if (!crossovers[k - first])
        {
            mask = all;
            if (cantBits != 0 && aprinfo.HasSwitch(coordinate.GetItem(k)))
                mask &= ~cantBits;
            // A channel shorter than the picket takes none of its frames anyway.
            for (std::size_t p = 0; p < parameters.size(); ++p)
                if (k < counts[p] && parameters[p]->IsCorrupt(k))
                    mask &= ~(std::uint64_t(1) << p);
        }
        masks.push_back(mask);
    }
    return masks;
}

// Fills the statistics of one channel from the moments of the frames that count.
void FillChannel(VPPRStatPk& record, const VPPRChannel& channel, const VParameterStatistics& statistics)
{
    if (statistics.count == 0)
        return;
    if (channel.cant)
    {
        record.*channel.columns[0].value = static_cast<float>(statistics.min);
        record.*channel.columns[1].value = static_cast<float>(statistics.max);
        record.*channel.columns[2].value = static_cast<float>(statistics.mean);
        record.*channel.columns[3].value = static_cast<float>(std::sqrt(statistics.variance));
    }
    else
    {
        record.*channel.columns[0].value = static_cast<float>(RoundTo(statistics.mean, 0));
        record.*channel.columns[1].value = static_cast<float>(RoundTo(statistics.max, 0));
    }
}

} // namespace

const std::vector<VPPRStatColumn>& GetPPRStatColumns()
{
    static const std::vector<VPPRStatColumn> columns = [] {
        std::vector<VPPRStatColumn> all;
        for (const VPPRChannel& channel : CHANNELS)
            all.insert(all.end(), channel.columns.begin(), channel.columns.begin() + (channel.cant ? 4 : 2));
        return all;
    }();
    return columns;
}

std::wstring GetPPRStatPickets(const boost::shared_ptr<VDataSet>& dataSet, std::vector<VPPRStatPk>& pickets)
{
    VDataSet& data = *dataSet;
    const VAprinfo& aprinfo = data.GetAprinfo();
    if (!aprinfo.IsLoaded())
        return NotLoadedMessage(APRINFO);
    if (!data.Load(ABS_COORD))
        return data.GetLastError();
    if (!data.Load(CORRUPT))
        VLogStream(LOG_LEVEL_ERROR) << data.GetLastError();
    std::set<std::int32_t> codes;
    for (const VPPRChannel& channel : CHANNELS)
    {
        if (data.Load(channel.code))
            codes.insert(channel.code);
        else
            VLogStream(LOG_LEVEL_ERROR) << data.GetLastError();
    }
    // The side-track sections decide which pickets and frames count; a trip without them has
    // none, so their result does not matter.
    data.Load(SIDEWAYS);

    const VTemplateParameter<double>& coordinate = data.GetAbsCoord();
    if (coordinate.GetCount() == 0)
        return std::wstring();
    // The loaded channels in their order, with their parameters.
    std::vector<const VPPRChannel*> loaded;
    std::vector<const VParameter*> parameters;
    for (const VPPRChannel& channel : CHANNELS)
        if (codes.contains(channel.code))
        {
            loaded.push_back(&channel);
            parameters.push_back(&data.GetParameter(channel.code));
        }
    const auto [lowest, highest] = GetCoordinateSpan(coordinate);
    const std::vector<VPicket> list = aprinfo.GetPkList(lowest, highest, true);
    for (const VPicket& picket : list)
    {
        VPPRStatPk record;
        record.pkDescr = picket;
        record.codes = codes;
        const auto [first, last] = FindFrameSpan(coordinate, picket.base, picket.end);
        record.valid = data.GetSideways().GetCoveredFraction(first, last) < MAX_SIDEWAY_SHARE;
        if (!record.valid)
            continue;
        const std::vector<VParameterStatistics> statistics = VParameter::GetMomentsOfEachIf(
            parameters, first, last, FrameMasks(data, first, last, loaded, parameters));
        for (std::size_t p = 0; p < loaded.size(); ++p)
            FillChannel(record, *loaded[p], statistics[p]);
        pickets.push_back(std::move(record));
    }
    return std::wstring();
}
