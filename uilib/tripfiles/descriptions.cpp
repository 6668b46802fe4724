#include "uilib/tripfiles/descriptions.h"

#include "uilib/tripfiles/textorder.h"

#include <array>

namespace
{

// Each order says whether the left record comes first in the key's own direction.
bool TrueFirst(bool left, bool right) { return left && !right; }
bool LatestFirst(const VTime& left, const VTime& right) { return right < left; }
bool CoordBefore(const VWayCoord& left, const VWayCoord& right)
{
    return left.km < right.km || (left.km == right.km && left.m < right.m);
}

std::int32_t GapSum(const VFileDescription& d)
{
    return d.gapsLeft + d.gapsRight + d.pprGapsLeft + d.pprGapsRight + d.raGapsLeft + d.raGapsRight;
}

std::int32_t PictureSum(const VFileDescription& d)
{
    return d.picturesLeft + d.picturesRight + d.raPicturesLeft + d.raPicturesRight;
}

using VFileOrder = VListFiles::VOrder;
const std::array<VFileOrder, 18> FILE_ORDERS = {
    [](const VFileDescription& a, const VFileDescription& b) { return TrueFirst(a.inBase, b.inBase); },
    [](const VFileDescription& a, const VFileDescription& b) { return LatestFirst(a.tripDate, b.tripDate); },
    [](const VFileDescription& a, const VFileDescription& b) { return Utf16Less(a.peregon, b.peregon); },
    [](const VFileDescription& a, const VFileDescription& b) { return Utf16Less(a.dirCode, b.dirCode); },
    [](const VFileDescription& a, const VFileDescription& b) { return Utf16Less(a.wayCode, b.wayCode); },
    [](const VFileDescription& a, const VFileDescription& b) { return CoordBefore(a.section.start, b.section.start); },
    [](const VFileDescription& a, const VFileDescription& b) { return CoordBefore(a.section.end, b.section.end); },
    [](const VFileDescription& a, const VFileDescription& b) { return a.file < b.file; },
    [](const VFileDescription& a, const VFileDescription& b) { return a.trailType < b.trailType; },
    [](const VFileDescription& a, const VFileDescription& b) { return TrueFirst(a.havePpr, b.havePpr); },
    [](const VFileDescription& a, const VFileDescription& b) { return a.oversteps < b.oversteps; },
    [](const VFileDescription& a, const VFileDescription& b) { return a.curves < b.curves; },
    [](const VFileDescription& a, const VFileDescription& b) { return a.modelCurves < b.modelCurves; },
    [](const VFileDescription& a, const VFileDescription& b) { return a.profileMarks < b.profileMarks; },
    [](const VFileDescription& a, const VFileDescription& b) { return GapSum(a) < GapSum(b); },
    [](const VFileDescription& a, const VFileDescription& b) { return PictureSum(a) < PictureSum(b); },
    [](const VFileDescription& a, const VFileDescription& b) { return a.trackMeasures < b.trackMeasures; },
    [](const VFileDescription& a, const VFileDescription& b) { return a.pprGraphs < b.pprGraphs; },
};

using VStationOrder = VListStations::VOrder;
const std::array<VStationOrder, 9> STATION_ORDERS = {
    [](const VStationDescription& a, const VStationDescription& b) { return TrueFirst(a.inBase, b.inBase); },
    [](const VStationDescription& a, const VStationDescription& b) { return LatestFirst(a.tripDate, b.tripDate); },
    [](const VStationDescription& a, const VStationDescription& b) { return Utf16Less(a.stationName, b.stationName); },
    [](const VStationDescription& a, const VStationDescription& b) { return Utf16Less(a.park, b.park); },
    [](const VStationDescription& a, const VStationDescription& b) { return Utf16Less(a.wayCode, b.wayCode); },
    [](const VStationDescription& a, const VStationDescription& b) { return a.file < b.file; },
    [](const VStationDescription& a, const VStationDescription& b) {
        if (a.attachedToKnown != b.attachedToKnown)
            return a.attachedToKnown > b.attachedToKnown;
        if (a.attached != b.attached)
            return a.attached > b.attached;
        return TrueFirst(a.inBase, b.inBase);
    },
    [](const VStationDescription& a, const VStationDescription& b) { return a.curves > b.curves; },
    [](const VStationDescription& a, const VStationDescription& b) { return a.profileMarks > b.profileMarks; },
};

// Keys 5 and 6 take the kind of the first record compared: a list holds trips of one kind.
using VTrailOrder = VListTrails::VOrder;
const std::array<VTrailOrder, 23> TRAIL_ORDERS = {
    [](const VTrailDescription& a, const VTrailDescription& b) {
        return TrueFirst(!a.file.GetFolders().empty(), !b.file.GetFolders().empty());
    },
    [](const VTrailDescription& a, const VTrailDescription& b) { return Utf16Less(a.file.GetName(), b.file.GetName()); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return Utf16Less(a.carNumber, b.carNumber); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return LatestFirst(a.tripDate, b.tripDate); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return LatestFirst(a.loadDate, b.loadDate); },
    [](const VTrailDescription& a, const VTrailDescription& b) {
        if (!a.stationTrail)
            return Utf16Less(a.dirCode, b.dirCode);
        if (a.attachedToKnown != b.attachedToKnown)
            return a.attachedToKnown > b.attachedToKnown;
        return a.attached > b.attached;
    },
    [](const VTrailDescription& a, const VTrailDescription& b) {
        if (!a.stationTrail)
            return Utf16Less(a.wayCode, b.wayCode);
        return TrueFirst(a.curves > 0, b.curves > 0);
    },
    [](const VTrailDescription& a, const VTrailDescription& b) { return CoordBefore(a.section.start, b.section.start); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return CoordBefore(a.section.end, b.section.end); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.trailType > b.trailType; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.oversteps > b.oversteps; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.curves < b.curves; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return TrueFirst(a.optics, b.optics); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.passportCurves < b.passportCurves; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.statistics < b.statistics; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.gaps < b.gaps; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.profile < b.profile; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.accelerations < b.accelerations; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.planSpeeds < b.planSpeeds; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.prNgr < b.prNgr; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.wayMarkers < b.wayMarkers; },
    [](const VTrailDescription& a, const VTrailDescription& b) { return TrueFirst(a.referenceFile, b.referenceFile); },
    [](const VTrailDescription& a, const VTrailDescription& b) { return a.gapPictures < b.gapPictures; },
};

template <class Order, std::size_t N>
Order OrderOf(const std::array<Order, N>& orders, std::int32_t key)
{
    return key >= 0 && static_cast<std::size_t>(key) < N ? orders[static_cast<std::size_t>(key)] : nullptr;
}

} // namespace

VListFiles::VOrder VListFiles::GetOrder(std::int32_t key) const { return OrderOf(FILE_ORDERS, key); }

VListStations::VOrder VListStations::GetOrder(std::int32_t key) const { return OrderOf(STATION_ORDERS, key); }

void VListStations::SetAttachCounts(std::uint64_t index, std::int32_t attachedToKnown, std::int32_t attached)
{
    if (index >= Count())
        return;
    At(index)->attachedToKnown = attachedToKnown;
    At(index)->attached = attached;
}

VListTrails::VOrder VListTrails::GetOrder(std::int32_t key) const { return OrderOf(TRAIL_ORDERS, key); }

void VListTrails::SetAttachCounts(std::uint64_t index, std::int32_t attachedToKnown, std::int32_t attached)
{
    if (index >= Count())
        return;
    At(index)->attachedToKnown = attachedToKnown;
    At(index)->attached = attached;
}
