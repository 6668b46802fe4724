/*
 * Measures how much of a picket failed: frames are collected one by one, and closing the picket
 * turns them into a share of corrupt frames and, above the threshold, into a record from the first
 * to the last frame. The frames stay in the order they were put, so the record's ends follow the
 * order of arrival and its start may exceed its end. Positions are looked up in the process-wide
 * situation when the picket closes, not when a frame is put.
 */
#include "calclib/oversteps/pkcorruptdetector.h"

#include "baselib/text/classicformat.h"
#include "calclib/situation/situation.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <locale>

template <int Group>
VPkCorruptOverstep<Group>::VPkCorruptOverstep(double start, double end, double percentage, std::uint32_t typeCode)
{
    this->start = start;
    this->end = end;
    absCoord = (start + end) / 2;
    wayCoord = CurrentSituation().GetRealCoord(Round(absCoord));
    value = percentage;
    length = std::fabs(start - end);
    type = typeCode;
}

template <int Group>
std::wstring VPkCorruptOverstep<Group>::GetMText() const
{
    return (ClassicFormat(L"ПК%d") % CurrentSituation().GetPk(GetAbsCoord()).pk).str();
}

// The template's bodies stand in this file, so the group declared extern in the header has to be
// instantiated here.
template class VPkCorruptOverstep<3>;

VPkCorruptDetector::VPkCorruptDetector(std::uint32_t typeCode, double threshold, const std::wstring& name)
    : typeCode(typeCode), threshold(threshold), name(name)
{
}

void VPkCorruptDetector::Put(double coordinate, bool corrupt)
{
    frames.push_back({coordinate, corrupt});
}

boost::shared_ptr<VBasicOverstep> VPkCorruptDetector::ClosePicket()
{
    std::vector<VFrame> picket;
    // The swap empties the member ahead of the returns below, so the frames of a rejected picket
    // do not count in the next one.
    picket.swap(frames);
    // A picket closed without frames has no share of failures to rate.
    if (picket.empty())
        return nullptr;
    const auto corrupt = std::count_if(picket.begin(), picket.end(), [](const VFrame& f) { return f.corrupt; });
    const double percentage = static_cast<double>(corrupt) * 100 / static_cast<double>(picket.size());
    const double first = picket.front().coordinate;
    const double last = picket.back().coordinate;
    const VSituation& situation = CurrentSituation();
    // The share must exceed the threshold: at 50, five corrupt frames of ten give no record, six
    // give one.
    if (percentage <= threshold || !situation.IsInsideDirection(first) || !situation.IsInsideDirection(last))
        return nullptr;
    const double middle = (first + last) / 2;
    VLogStream(LOG_LEVEL_DEBUG) << (ClassicFormat(L"Сбои: км %1% пк %2% %3% %4%") %
                                    situation.GetRealCoord(middle).km % situation.GetPk(middle).pk % name %
                                    Round(percentage))
                                       .str();
    return boost::make_shared<VPkCorruptOverstep<3>>(first, last, percentage, typeCode);
}
