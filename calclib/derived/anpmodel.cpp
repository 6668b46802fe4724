/*
 * Keeps a flat list of acceleration values gathered from the curves' marks, filled either by Load
 * or by Assign, and finds its extremes by a linear search on each call.
 */
#include "calclib/derived/anpmodel.h"

#include "calclib/curves/curvelist.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Both searches give the first of equal records.
const VAnp& Extreme(const std::vector<VAnp>& records, bool largest)
{
    // On an empty list the searches return the end iterator, which must not be dereferenced.
    if (records.empty())
        throw std::out_of_range("VAnpModel: no records");
    auto less = [](const VAnp& a, const VAnp& b) { return a.value < b.value; };
    return largest ? *std::max_element(records.begin(), records.end(), less)
                   : *std::min_element(records.begin(), records.end(), less);
}

} // namespace

bool VAnpModel::Load(const VTemplateParameter<double>& coordinates, const VCurveList& curves, VSpeedCategory category)
{
    // The arguments are not looked at once loaded, so loading another category needs a Reset
    // first.
    if (loaded)
        return true;
    if (!coordinates.IsLoaded() || !curves.IsLoaded())
    {
        // Only the status changes on this path; loaded stays false, so Load can be tried again
        // later.
        status = L"Необходимый параметр не загружен";
        return false;
    }
    records.clear();
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        for (const auto& [frame, value] : curves.GetItem(i).GetMarkAnp(coordinates, category))
            records.push_back(VAnp{static_cast<std::int64_t>(frame), value});
    }
    status.clear();
    loaded = true;
    return true;
}

void VAnpModel::Reset()
{
    records.clear();
    status = parameterNotLoadedStatus;
    loaded = false;
}

void VAnpModel::Assign(std::vector<VAnp> values)
{
    records = std::move(values);
    status.clear();
    // A later Load then keeps these values instead of computing its own.
    loaded = true;
}

const VAnp& VAnpModel::GetMaxItem() const
{
    return Extreme(records, true);
}

const VAnp& VAnpModel::GetMinItem() const
{
    return Extreme(records, false);
}
