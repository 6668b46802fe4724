#pragma once

// Chart points of the a-priori (passport) lists of a way section: bridges, tunnels, expansion
// devices, level crossings, passport curves and their radii, repairs, set speeds and the marks of
// the passport curves. Each provider copies what it shows when it is built or refilled, so a
// later change of the a-priori information shows only after a new provider or a refill. None is
// editable. A record overlaps (from, to) when from < end and base < to (strict).

#include "grlib/providers/datapoint.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/providers/pointlistdata.h"

#include <deque>

class VAprinfo;
class VDetectOptions;

// The points of one a-priori provider. An index at or beyond the count raises the deque's
// out-of-range error. X bounds: X of the first and of the last point, 0 when empty (the graph
// tapes keep their providers empty between kilometres while autoscale asks each of them).
// Y bounds are 0.
class VAprinfoPointsData : public VPointListData<VXOrderedDataProvider, std::deque<VDataPoint>>
{
public:
    // Empties the list.
    void Clear();

protected:
    void Add(double x, double sizeX, double y, double sizeY, const std::wstring& label);
    const std::deque<VDataPoint>& Points() const { return points; }
};

// "APRINFO_BRIDGE_SECTIONS": bridges overlapping (from, to) of value 1, with kind2 also of value
// 2; X the base, size X the length.
class VAprinfoBridgeData : public VAprinfoPointsData
{
public:
    VAprinfoBridgeData() = default;
    VAprinfoBridgeData(const VAprinfo& aprinfo, double from, double to, bool kind2);
    // Replaces the whole list by the selection of the constructor.
    void Refill(const VAprinfo& aprinfo, double from, double to, bool kind2);
};

// "APRINFO_TUNNEL_SECTIONS": tunnels, selected as the bridges.
class VAprinfoTunnelData : public VAprinfoPointsData
{
public:
    VAprinfoTunnelData() = default;
    VAprinfoTunnelData(const VAprinfo& aprinfo, double from, double to, bool kind2);
    void Refill(const VAprinfo& aprinfo, double from, double to, bool kind2);
};

// Expansion devices of a value other than 0 overlapping (from, to), labelled "ур.п"; the graph
// tapes refill it for each kilometre.
class VAprinfoChamferedJointData : public VAprinfoPointsData
{
public:
    VAprinfoChamferedJointData() = default;
    void Refill(const VAprinfo& aprinfo, double from, double to);
};

// "APRINFO_CROSSING_SECTIONS": level crossings with from <= coordinate <= to, each a bar of
// 10 m from its coordinate whatever its recorded length.
class VAprinfoCrossingData : public VAprinfoPointsData
{
public:
    static constexpr double BAR_LENGTH = 10;

    VAprinfoCrossingData() = default;
    VAprinfoCrossingData(const VAprinfo& aprinfo, double from, double to);
    void Refill(const VAprinfo& aprinfo, double from, double to);
};

// "APRINFO_CURVE_SECTIONS": one point per present passport plan curve overlapping (from, to),
// from its first mark to its last; a curve without marks is left out.
class VAprinfoCurveSectionData : public VAprinfoPointsData
{
public:
    VAprinfoCurveSectionData(const VAprinfo& aprinfo, double from, double to);
};

// "APRINFO_RADIUS_SECTIONS": for the same curves one point per radius j, the circular part from
// mark 2j + 1 to mark 2j + 2, labelled "R=<radius>". A curve with n radii and fewer than 2n + 1
// marks is left out with a warning in the log naming it; the other curves are shown.
class VAprinfoRadiusSectionData : public VAprinfoPointsData
{
public:
    VAprinfoRadiusSectionData(const VAprinfo& aprinfo, double from, double to);
};

// Present repairs overlapping (from, to), cut to [from, to], labelled with the repair type and
// its end date "dd.mm.yyyy".
class VAprinfoRepairSectionData : public VAprinfoPointsData
{
public:
    VAprinfoRepairSectionData(const VAprinfo& aprinfo, double from, double to);
};

// "APRINFO_SPEED_SECTIONS": set-speed records overlapping (from, to), cut to [from, to]; size Y
// the highest speed of any category (-1 for an empty set), the label the short speeds text under
// norm document 436, else the full one; the norm document of the process-wide detection
// options unless the options are given.
class VAprinfoSpeedSectionData : public VAprinfoPointsData
{
public:
    VAprinfoSpeedSectionData(const VAprinfo& aprinfo, double from, double to);
    VAprinfoSpeedSectionData(const VAprinfo& aprinfo, double from, double to, const VDetectOptions& options);
};

// "APRINFO_CURVES": every mark of the present passport plan curves overlapping the loaded
// section, in list order: X the mark's coordinate, Y its value.
class VAprinfoCurvesData : public VAprinfoPointsData
{
public:
    explicit VAprinfoCurvesData(const VAprinfo& aprinfo);
};

// "APRINFO_LEVEL": likewise the marks of the passport level curves.
class VAprinfoLevelData : public VAprinfoPointsData
{
public:
    explicit VAprinfoLevelData(const VAprinfo& aprinfo);
};
