/*
 * Builds one row per inner sleeper mark by sampling the loaded channels at the mark's frame and
 * asking the a-priori information about its coordinate, then orders the rows by coordinate. The
 * rows keep unrounded values; rounding and the split into metres and centimetres happen in the
 * getters at each call.
 */
#include "calclib/lists/ballast.h"

#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/ugon.h"

#include <algorithm>
#include <cmath>

VMetreCentimetre SplitMetre(double metre)
{
    VMetreCentimetre split;
    // Floor goes down for negative metres too, so the centimetres are never negative: -0.25 gives
    // -1 and 75.
    split.metre = std::floor(metre);
    split.centimetre = Round((metre - split.metre) * 100);
    if (split.centimetre >= 100)
    {
        split.metre += 1;
        split.centimetre -= 100;
    }
    return split;
}

double VSleeperState::GetMetre() const
{
    return SplitMetre(wayCoord.m).metre;
}

double VSleeperState::GetCentimetre() const
{
    return SplitMetre(wayCoord.m).centimetre;
}

double VSleeperState::GetFillBefore() const
{
    return RoundTo(fillBefore, 0);
}

double VSleeperState::GetFillAfter() const
{
    return RoundTo(fillAfter, 0);
}

double VSleeperState::GetZshp() const
{
    return RoundTo(zshp, 0);
}

bool VSleeperStateList::Build(const VSleeperInputs& inputs)
{
    // Checked before anything is cleared, so a refused call keeps the rows of the last successful
    // one.
    if (inputs.sleepers == nullptr || inputs.dpp == nullptr || inputs.coordinate == nullptr ||
        inputs.aprinfo == nullptr)
    {
        status = L"Не загружены отметки шпал, ДПП, координата или априорная информация";
        return false;
    }
    rows.clear();
    status.clear();
    const VUgonList& sleepers = *inputs.sleepers;
    const VTemplateParameter<double>& coordinate = *inputs.coordinate;
    const std::size_t frames = coordinate.GetCount();
    // Leaves the field at its default when the parameter is absent or shorter than the frame
    // index, such as 600 mm for a shoulder.
    auto valueAt = [](const VParameter* parameter, std::size_t frame, double& field)
    {
        if (parameter != nullptr && frame < parameter->GetCount())
            field = parameter->GetItem(frame);
    };
    // Written as k + 1 < count because count - 1 would wrap round for an empty list. Five marks
    // give k = 1, 2, 3.
    for (std::size_t k = 1; k + 1 < sleepers.GetCount(); ++k)
    {
        const std::uint64_t mark = sleepers.GetItem(k).frameIndex;
        // A mark past the last coordinate has no place on the way and gets no row; the coordinate
        // reads below depend on this test.
        if (mark >= frames)
            continue;
        const std::size_t f = static_cast<std::size_t>(mark);
        VSleeperState row;
        if (f < inputs.dpp->GetCount())
            row.dpp = inputs.dpp->GetItem(f);
        row.coordinate = coordinate.GetItem(f);
        row.wayCoord = inputs.aprinfo->GetRealCoord(row.coordinate);
        row.sleeperType = inputs.aprinfo->GetSpala(row.coordinate);
        row.railType = inputs.aprinfo->GetRailsType(row.coordinate);
        if (inputs.fillPercent != nullptr)
        {
            // The first frame has no neighbour before it and the last has none after it, so there
            // the filling stays at its default of 250.
            if (f > 0)
                row.fillBefore = inputs.fillPercent->GetMean(coordinate.FindIndex(coordinate.GetItem(f - 1), true), f);
            if (f + 1 < frames)
                row.fillAfter = inputs.fillPercent->GetMean(f, coordinate.FindIndex(coordinate.GetItem(f + 1), true));
        }
        valueAt(inputs.armLeft, f, row.armLeft);
        valueAt(inputs.armRight, f, row.armRight);
        valueAt(inputs.zshp, f, row.zshp);
        row.zshp = std::fabs(row.zshp);
        rows.push_back(row);
    }
    // Marks in frame order are in coordinate order already on a ride along the kilometres.
    const auto byCoordinate = [](const VSleeperState& a, const VSleeperState& b) {
        return a.coordinate < b.coordinate;
    };
    // On a ride towards falling kilometres the rows come out reversed and are sorted. The stable
    // sort keeps marks of equal coordinate in frame order.
    if (!std::is_sorted(rows.begin(), rows.end(), byCoordinate))
        std::stable_sort(rows.begin(), rows.end(), byCoordinate);
    return true;
}

void VSleeperStateList::Unload()
{
    rows.clear();
    status.clear();
}
