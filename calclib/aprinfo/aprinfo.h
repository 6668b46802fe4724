#pragma once

// The a-priori information of one way over one section, and the way coordinates over its km list.

#include "baselib/math/interval.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfolist.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/curverecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/aprinfo/switchrecord.h"
#include "calclib/aprinfo/waysection.h"
#include "t6flib/coords/interval.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A set of curves with their zero lines, gauge norms and alignment threads.
class VAprinfoCurves
{
public:
    VAprinfoParameter<VAprinfoPlanCurve> curvePlanList;
    VAprinfoParameter<VAprinfoLevelCurve> curveLevelList;
    VAprinfoParameter<VAprinfoZLRecord> zlLevelList;
    VAprinfoParameter<VAprinfoZLRecord> zlPlanList;
    VAprinfoParameter<VAprinfoZLRecord> zlRichList;
    VAprinfoParameter<VAprinfoWidthRecord> widthList;
    VAprinfoParameter<VAprinfoIndexRecord> threadList;
    // Name of the curve source.
    std::wstring dataSource;

    // Empties the seven lists; the source name stays.
    void Clear();

    // Completion and checks of the curve set.

    // The key/value form of the curve set.
};

// What the railway knows about one way of a direction (or one station way) over one section:
// the texts naming it, dates, codes and the lists of a-priori records, each in coordinate
// order. A plain value: copies copy every list.
//
// The way coordinate conversions work over `kmList`. Kms outside the list are made up as
// needed, 1000 m each; every search over the list is a binary search. Coordinates that no km
// holds inside the list's range (a gap between kms, a section reaching past the list) give the
// nearest km's answer, a NaN coordinate gives the empty way coordinate: no call walks without
// end.
class VAprinfo
{
public:
    // Load modes.
    static constexpr std::int32_t NotLoaded = 0;
    static constexpr std::int32_t Manual = 1;
    static constexpr std::int32_t FromFile = 2;
    static constexpr std::int32_t FromDatabaseRideDate = 3;
    static constexpr std::int32_t FromDatabaseCurrentDate = 4;
    static constexpr std::int32_t FromDatabaseRepair = 5;

    // The check-section types a new container uses: 0 to this one.
    static constexpr std::int32_t LastDefaultCheckSectionType = 10;

    // An empty container for the trip-file block `paramCode` (1 for the a-priori block).
    explicit VAprinfo(std::int32_t paramCode = 1);

    // Empties what a loader fills; the station and file texts, the ride and make dates, the
    // further speed list, the speed source description, the codes, the check-section types and
    // the Vekton codes stay.
    void Clear();

    bool IsLoaded() const { return loadMode != NotLoaded; }
    std::int32_t GetLoadMode() const { return loadMode; }
    void SetLoadMode(std::int32_t mode) { loadMode = mode; }
    // The user's name of a load mode; "Не загружено" for an unknown one.
    static std::wstring GetLoadModeName(std::int32_t mode);
    double GetDefaultKmLength() const { return defaultKmLength; }

    // Adds the types 0..10 to the check-section types; nothing is removed.
    void ResetCheckSectionTypes();
    // Gives every check-section type without a list an empty one; existing lists stay.
    void SyncCheckSections();

    void SetWay(const std::wstring& dirCode, const std::wstring& wayName);
    // Replaces the km list and makes the section its outer bounds.
    void SetKmList(const std::vector<VAprinfoKmRecord>& records);
    const std::wstring& GetDirCode() const { return dirCode; }
    const std::wstring& GetWayName() const { return wayName; }

    // +1 when the km numbers grow along the coordinate, -1 when they fall, 0 without kms.
    std::int32_t GetKmDirection() const;
    // Position of the first km record with the number, -1 when there is none.
    std::int64_t FindKmIndex(std::int32_t km) const;
    // The number lies between the first and the last km numbers in the numbering direction.
    bool IsKmInList(std::int32_t km) const;
    bool IsFirstKm(std::int32_t km) const;
    bool IsLastKm(std::int32_t km) const;
    // The km record of the number, or a made-up km of 1000 m beyond the list's ends. A number
    // inside the numbering range that no record carries gives a made-up km at the end of the
    // record that precedes it in the numbering.
    VAprinfoKmRecord GetKmRecord(std::int32_t km) const;
    // Signed length of the km; direction x 1000 outside the list. Throws when the list has a
    // gap in its numbering at this number.
    float GetKmLength(std::int32_t km) const;
    // The km's metres as a section; {km, 0} to {km, 1000} outside the list. Throws as GetKmLength.
    VWaySection GetKmWaySection(std::int32_t km) const;
    bool IsValidWayCoord(const VWayCoord& coord) const;

    // Way coordinate of an absolute coordinate.
    VWayCoord GetRealCoord(double x) const;
    // Absolute coordinate of a way coordinate; without `extrapolate` a metre outside its km
    // gives the km's nearer end.
    double GetAbsCoord(const VWayCoord& coord, bool extrapolate = false) const;
    VWaySection GetRealSection(const lix::interval<double>& range) const;
    lix::interval<double> GetAbsSection(const VWaySection& section, bool extrapolate = false) const;

    // Copies of the kms of positive length that overlap (a, b); with `clip` cut to [a, b].
    std::vector<VAprinfoKmRecord> GetKmList(double a, double b, bool clip) const;
    // Copies of the kms of positive length that overlap the loaded section, uncut.
    std::vector<VAprinfoKmRecord> GetSectionKmList() const;
    // The picket holding x; the empty picket (size 0) when none does.
    VPicket GetPk(double x) const;
    std::vector<VPicket> GetKmPkList(std::int32_t km) const;
    // The pickets overlapping (a, b), from the km of a to the km of b; with `clip` the outer
    // ones are cut to a and b. Empty when b's km does not follow a's in the numbering.
    std::vector<VPicket> GetPkList(double a, double b, bool clip) const;
    // The interval meets the closed loaded section.
    bool IntersectsSection(const VInterval& range) const;

    // Answers at a coordinate and over a range.

    // Derived lists, default filling and the manual build.

    // The key/value form and the a-priori block of the trip data file.

    // The legacy layouts of the a-priori block.

    std::wstring message;
    bool error = false;
    std::wstring mode;
    std::int32_t dirType = -1;
    std::int32_t defaultKmLength;
    std::int32_t paramCode;
    std::int32_t loadMode = NotLoaded;
    std::wstring dirCode;
    std::wstring dirName;
    std::wstring stName;
    std::wstring stCode;
    std::wstring parkName;
    std::wstring fileName;
    std::wstring wayName;
    std::set<std::int32_t> checkSectionTypes;
    // Road code to the way's identifier in the operator's Vekton system.
    std::map<std::wstring, std::wstring> vektonWayCode;
    VWaySection section;
    double absCoordBase = 0;
    double absCoordEnd = 0;
    VTime dateComp;
    VTime dateRide;
    VTime dateMakeinfo;

    VAprinfoParameter<VAprinfoKmRecord> kmList;
    VAprinfoParameter<VAprinfoDistRecord> pchList;
    VAprinfoParameter<VAprinfoDivisionRecord> divisionList;
    VAprinfoParameter<VAprinfoIndexRecord> wayCatList;
    VAprinfoParameter<VAprinfoLineClassRecord> lineClassList;
    VAprinfoParameter<VAprinfoPntRecord> pntList;
    VAprinfoParameter<VAprinfoIndexRecord> bridgeList;
    VAprinfoParameter<VAprinfoIndexRecord> tonnelList;
    VAprinfoParameter<VAprinfoSwitchRecord> switchList;
    VAprinfoParameter<VAprinfoSpeedRecord> speedList;
    VAprinfoParameter<VAprinfoSpeedRecord> speedExpList;
    VAprinfoParameter<VAprinfoTempSpeedRecord> speedTmpList;
    VAprinfoParameter<VAprinfoSpeedRecord> speedProjList;
    // 0 none, 1 the system's database, 2 the operator's database, 3 the measurement file,
    // 4 repair project data, 5 project speeds.
    std::int32_t speedStatus = 0;
    std::wstring speedDescription;
    VAprinfoParameter<VAprinfoIndexRecord> nwidthStraightList;
    VAprinfoParameter<VAprinfoIndexRecord> nlevelStraightList;
    VAprinfoParameter<VAprinfoIndexRecord> threadStraightList;
    VAprinfoParameter<VAprinfoSpalaRecord> spalaList;
    VAprinfoParameter<VAprinfoIndexRecord> holeList;
    VAprinfoParameter<VAprinfoBasicRecord> routeList;
    VAprinfoParameter<VAprinfoWobRecord> wobLeftList;
    VAprinfoParameter<VAprinfoWobRecord> wobRightList;
    VAprinfoParameter<VAprinfoProfLabel> profList;
    VAprinfoParameter<VAprinfoRepairRecord> repairList;
    VAprinfoParameter<VAprinfoCrossing> crossingList;
    VAprinfoParameter<VAprinfoChamJointRecord> chamJointList;
    VAprinfoParameter<VAprinfoTestrunRecord> testrunList;
    VAprinfoParameter<VAprinfoIndexRecord> chrouteList;
    VAprinfoParameter<VAprinfoRailRecord> railsType;
    VAprinfoParameter<VAprinfoIndexDescrRecord> railsBrace;
    VAprinfoParameter<VAprinfoBasicLabel> insJointList;
    VAprinfoParameter<VAprinfoTrafficRecord> trafficList;
    VAprinfoParameter<VAprinfoRFID> rfidList;
    VAprinfoParameter<VAprinfoObjectDescrRecord> subgradeList;
    VAprinfoParameter<VAprinfoIndexRecord> wayClassList;
    std::map<std::int32_t, VAprinfoParameter<VAprinfoControlAreaRecord>> checkSections;
    VAprinfoParameter<VAprinfoGNSSLabel> gnssList;
    VAprinfoCurves crvFact;
    VAprinfoCurves crvPassport;

private:
    // A made-up km of 1000 m numbered `km` over [base, base + 1000).
    VAprinfoKmRecord SyntheticKm(std::int32_t km, double base) const;
    // Position of the first record numbered at or past `km` in the numbering direction.
    std::size_t NumberBound(std::int32_t km) const;
};
