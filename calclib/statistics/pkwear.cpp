#include "calclib/statistics/pkwear.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/coordinatespan.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/planelement.h"

#include <optional>
#include <span>
#include <utility>

namespace {

// The channels loaded for the table, in loading order.
constexpr std::int32_t WEAR_CODES[] = {UNI_WEAR, UNI_WEAR_UNLOADED, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT,
                                       PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT, PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT,
                                       PPR_IZN_LEFT, PPR_IZN_RIGHT, PPR_WIDTH, REDUCED_WEAR_LEFT,
                                       REDUCED_WEAR_RIGHT, PLAN_ELEM_LIST};

// The channels that give a mean and a maximum of their own, with the field of each.
const std::pair<std::int32_t, VWearValues VPicketWear::*> SINGLE_CHANNELS[] = {
    {UNI_WEAR, &VPicketWear::loadedThread},
    {UNI_WEAR_UNLOADED, &VPicketWear::unloadedThread},
    {PPR_IZN_VERT_LEFT, &VPicketWear::verticalLeft},
    {PPR_IZN_VERT_RIGHT, &VPicketWear::verticalRight},
    {PPR_IZN_EXT_LEFT, &VPicketWear::nonWorkingFaceLeft},
    {PPR_IZN_EXT_RIGHT, &VPicketWear::nonWorkingFaceRight},
    {PPR_IZN_INT_LEFT, &VPicketWear::workingFaceLeft},
    {PPR_IZN_INT_RIGHT, &VPicketWear::workingFaceRight},
    {PPR_IZN_LEFT, &VPicketWear::totalLeft},
    {PPR_IZN_RIGHT, &VPicketWear::totalRight},
    {PPR_WIDTH, &VPicketWear::railProfileGauge},
};

// A curve, a part of one or a half-curve section.
bool IsCurvedTrack(const VPlanElemList& elements, VPlanElemCursor& cursor, double x)
{
    const std::int64_t index = cursor.Find(x);
    if (index < 0)
        return false;
    const VPlanElement& element = elements.GetItem(static_cast<std::size_t>(index));
    return element.IsCurve() || element.kind == VPlanElement::HALF_CURVE;
}

// Sums of the reduced wear of one rail on one class of track.
struct VReducedSum
{
    double sum = 0;
    std::uint64_t count = 0;
    double max = 0;

    void Add(double value)
    {
        sum += value;
        ++count;
        max = std::max(max, value);
    }

    VWearValues Values() const
    {
        VWearValues values;
        if (count != 0)
            values.mean = static_cast<float>(RoundTo(sum / double(count), 0));
        values.max = static_cast<float>(RoundTo(max, 0));
        return values;
    }
};

// Splits the reduced wear of frames [from, to) into straight and curved track.
void SplitReducedWear(VDataSet& dataSet, const VPlanElemList& elements, VPlanElemCursor& cursor, std::size_t from,
                      std::size_t to, VPicketWear& record)
{
    const std::span<const double> coordinates = dataSet.GetAbsCoord().GetValues();
    // The channels of the two rails, looked up once for the picket; null where not loaded.
    const VParameter* rails[2] = {nullptr, nullptr};
    std::span<const float> values[2];
    for (std::size_t side = 0; side < 2; ++side)
    {
        const std::int32_t code = side == 0 ? REDUCED_WEAR_LEFT : REDUCED_WEAR_RIGHT;
        if (record.HasCode(code))
        {
            rails[side] = &dataSet.GetParameter(code);
            values[side] = rails[side]->GetValues();
        }
    }
    VReducedSum sums[2][2]; // [left, right][straight, curve]
    for (std::size_t i = from; i < to; ++i)
    {
        const std::size_t track = IsCurvedTrack(elements, cursor, coordinates[i]) ? 1 : 0;
        for (std::size_t side = 0; side < 2; ++side)
        {
            const VParameter* reduced = rails[side];
            if (reduced != nullptr && i < values[side].size() && !reduced->IsCorrupt(i))
                sums[side][track].Add(values[side][i]);
        }
    }
    record.reducedStraightLeft = sums[0][0].Values();
    record.reducedCurveLeft = sums[0][1].Values();
    record.reducedStraightRight = sums[1][0].Values();
    record.reducedCurveRight = sums[1][1].Values();
    record.straightCountLeft = sums[0][0].count;
    record.curveCountLeft = sums[0][1].count;
    record.straightCountRight = sums[1][0].count;
    record.curveCountRight = sums[1][1].count;
    record.hasCurve = record.curveCountLeft > 0 || record.curveCountRight > 0 ? 1 : 0;
}

} // namespace

std::wstring GetPicketWearTable(const boost::shared_ptr<VDataSet>& dataSet, std::vector<VPicketWear>& table)
{
    // The a-priori information itself tells: the database's (VDataSet::LoadAprinfo) is not marked
    // loaded in the data set as the file's block is.
    if (!dataSet->GetAprinfo().IsLoaded())
        return NotLoadedMessage(APRINFO);
    if (!dataSet->Load(ABS_COORD))
        return NotLoadedMessage(ABS_COORD);
    std::set<std::int32_t> codes;
    for (std::int32_t code : WEAR_CODES)
    {
        // A channel the car does not measure is no fault; one that is there and does not read is.
        if (dataSet->Load(code))
            codes.insert(code);
        else
            VLogStream(dataSet->FileHasParameter(code) ? LOG_LEVEL_ERROR : LOG_LEVEL_INFO) << NotLoadedMessage(code);
    }
    const VCoordinateParameter& coordinate = dataSet->GetAbsCoord();
    if (coordinate.GetCount() == 0)
        return std::wstring();
    const bool splitReduced = codes.count(PLAN_ELEM_LIST) != 0 &&
                              (codes.count(REDUCED_WEAR_LEFT) != 0 || codes.count(REDUCED_WEAR_RIGHT) != 0);
    const auto [first, last] = GetCoordinateSpan(coordinate);
    // One cursor over the plan elements for all pickets, which follow each other along the trip.
    std::optional<VPlanElemCursor> elements;
    for (const VPicket& picket : dataSet->GetAprinfo().GetPkList(first, last, true))
    {
        VPicketWear record;
        record.picket = picket;
        record.codes = codes;
        const auto [i0, i1] = FindFrameSpan(coordinate, picket.base, picket.end);
        for (const auto& [code, field] : SINGLE_CHANNELS)
        {
            if (!record.HasCode(code))
                continue;
            const VParameter& channel = dataSet->GetParameter(code);
            (record.*field).mean = static_cast<float>(RoundTo(channel.GetMean(i0, i1), 0));
            (record.*field).max = i0 < i1 ? static_cast<float>(channel.GetMax(i0, i1)) : 0.0f;
        }
        if (record.HasCode(PPR_IZN_VERT_LEFT))
            record.verticalHistogramLeft =
                dataSet->GetParameter(PPR_IZN_VERT_LEFT).GetLengthDistribution(i0, i1, coordinate, 1, 0);
        if (record.HasCode(PPR_IZN_VERT_RIGHT))
            record.verticalHistogramRight =
                dataSet->GetParameter(PPR_IZN_VERT_RIGHT).GetLengthDistribution(i0, i1, coordinate, 1, 0);
        if (splitReduced && i0 < i1)
        {
            const VPlanElemList& list = dataSet->GetPlanElemList(PLAN_ELEM_LIST);
            if (!elements)
                elements.emplace(list);
            SplitReducedWear(*dataSet, list, *elements, i0, i1, record);
        }
        table.push_back(std::move(record));
    }
    return std::wstring();
}
