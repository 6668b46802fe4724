#pragma once

// The a-priori information of one way over one section, and the way coordinates over its km list.

#include "baselib/math/interval.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfolist.h"
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/curverecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/aprinfo/repairproject.h"
#include "calclib/aprinfo/switchrecord.h"
#include "t6flib/coords/waysection.h"
#include "calclib/markers/waymarker.h"
#include "t6flib/coords/interval.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class VBaseDataFile;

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
    // Each of the two brings one side of the set into shape over the section [a, b] and returns
    // the findings, one text each: the curve completion, then the rebuild of the zero lines from
    // the present curves and the norms on straights of the container.
    std::vector<std::wstring> CheckLevelOverlaps(double a, double b, const VAprinfo& aprinfo);
    std::vector<std::wstring> CheckPlanOverlaps(double a, double b, const VAprinfo& aprinfo);
    // Completes the curve list: absent filler curves over the stretches of [a, b] between the
    // curves (also of no length where curves touch), a text per overlapping pair, the list
    // sorted. Fillers of an earlier completion are replaced, so completing again changes nothing.
    std::vector<std::wstring> CheckLevelCurveOverlaps(double a, double b);
    std::vector<std::wstring> CheckPlanCurveOverlaps(double a, double b);
    // Rebuilds the level zero line over [a, b]: curve elements cut to the section, overlapping
    // elements met at their middle, straights from the norms, connectors over what is left.
    std::vector<std::wstring> CheckLevelZeroLineOverlaps(double a, double b, const VAprinfo& aprinfo);
    // Rebuilds the plan and alignment zero lines, the gauge and wear norms and the rail threads
    // over [a, b].
    std::vector<std::wstring> CheckPlanZeroLineOverlaps(double a, double b, const VAprinfo& aprinfo);

    // Zero-line records of the type with the constant value of each index record.
    static std::vector<VAprinfoZLRecord> MakeZeroLineRecords(const std::vector<VAprinfoIndexRecord>& records,
                                                             std::int32_t zlType);
    // Width records of the type between each two neighbouring points of the records' ramp
    // profile, no wear.
    static std::vector<VAprinfoWidthRecord> MakeWidthRecords(const std::vector<VAprinfoIndexRecord>& records,
                                                             std::int32_t zlType);

    // The key/value form of the curve set.
    // The seven lists under the prefix and their key suffix (".curvePlanList" ...), the source
    // name under prefix.dataSource; true.
    bool Save(VMultiData& store, const std::wstring& prefix) const;
    bool Load(const VMultiData& store, const std::wstring& prefix);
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
    // further speed list, the speed source description, the codes, the check-section types, the
    // Vekton codes and the two marker lists stay (their loaders replace them).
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
    // The station and park of a station way; empty for a main way.
    const std::wstring& GetStationName() const { return stName; }
    const std::wstring& GetParkName() const { return parkName; }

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
    // The km's metres as a section, from its first metre over its length; {km, 0} to {km, 1000}
    // for a number no km record carries (a gap in the numbering too). Never throws.
    VWaySection GetKmSection(std::int32_t km) const;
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
    // A point query answers from the record holding x (the first with base <= x < end) and gives
    // a fixed value where none does; every one is a halving search. A range query gives copies of
    // the records overlapping (a, b) in list order, found by halving searches at both ends; the
    // section forms ask over [absCoordBase, absCoordEnd]. A speed of -1 is not set.

    VSpeeds GetSpeeds(double x) const;
    std::int32_t GetSpeed(VSpeedCategory category, double x) const;
    VSpeeds GetTempSpeeds(double x) const;
    std::int32_t GetTempSpeedReason(double x) const;
    VSpeeds GetTestrunSpeeds(double x) const;
    std::uint32_t GetTestrunMachine(double x) const;
    // Gauge norm on straights, mm; 1520 where none is given.
    std::int32_t GetNormWidth(double x) const;
    std::int32_t GetNormLevel(double x) const;
    std::int32_t GetStraightThread(double x) const;
    // The passport curves' alignment thread, else the one on straights; 1 where neither has one.
    std::int32_t GetThread(double x) const;
    std::int32_t GetHoleDiameter(double x) const;
    std::int32_t GetBridge(double x) const;
    double GetBridgeLength(double x) const;
    std::int32_t GetTunnel(double x) const;
    double GetTunnelLength(double x) const;
    std::int32_t GetChroute(double x) const;
    std::int32_t GetWayClass(double x) const;
    std::int32_t GetSpala(double x) const;
    std::int32_t GetSpalaOriginal(double x) const;
    // What the ballast evaluation adds to the rail height, mm: 30 on wooden sleepers, else 50.
    double GetSleeperAllowance(double x) const;
    std::int32_t GetRailsType(double x) const;
    // Rail height of the rail type, mm.
    double GetRailHeight(double x) const;
    double GetLightRailAllowance(double x) const;
    std::wstring GetPchShortName(double x) const;
    std::wstring GetPchName(double x) const;
    // The ПЧ code text of the distance at x; empty outside every distance.
    std::wstring GetPchCode(double x) const;
    std::wstring GetRoadName(double x) const;
    std::wstring GetRoadCode(double x) const;
    bool IsInsideDirection(double x) const;
    std::int32_t GetPntCode(double x) const;
    // "Ст. name" or the stage's name in the direction of travel (1 forward, else back); with
    // `withDistance` the km left to its end in that direction follow in brackets.
    std::wstring GetPntName(double x, std::int32_t direction, bool withDistance) const;
    // "first - last" station of the range from a to b in the order of travel (a < b when the
    // coordinate grows): the station at a, or the one before a stage there; the station at b, or
    // the one after a stage there. A coordinate outside every record counts as the last record at
    // or past the section's end, else the first. Names as stored; " " without records, the one
    // name with one record.
    std::wstring GetRangeStationsText(double a, double b) const;
    // The way coordinates of the section's start and end, joined by " - ".
    std::wstring GetSectionRangeText() const;
    // The exit points become exactly two: 1 up to x, -1 from x on.
    void SetExitPoint(double x);
    std::wstring GetLineClassDescr(double x) const;
    std::wstring GetLineSpecDescr(double x) const;
    bool HasSwitch(double x) const;
    bool HasWobLeft(double x) const;
    bool HasWobRight(double x) const;
    std::wstring GetWobLeftNum(double x) const;
    std::wstring GetWobRightNum(double x) const;
    bool HasSubgradeDeformation(double x) const;
    // The position in the subgrade list of the record holding x, -1 where none does.
    std::int64_t GetSubgradeIndex(double x) const;
    // A check section of the type; false, 0 for a type without a list.
    bool IsCheckSection(std::int32_t type, double x) const;
    float GetCheckSectionMo(std::int32_t type, double x) const;
    float GetCheckSectionSko(std::int32_t type, double x) const;
    std::int64_t GetPassportCurveId(double x) const;
    std::int32_t GetPassportCurveOrientation(double x) const;
    std::int32_t GetPassportCurveSide(double x) const;
    std::int64_t GetPassportRadiusCount(double x) const;
    // The passport plan radius at x: a circular element's own, on a transition the smaller of
    // its neighbours; 50000 off the curves. Throws when a mark refers to a missing element.
    float GetPassportRadius(double x) const;
    // The circular element of the passport plan curve at x; throws "Ошибка Aprinfo" off one.
    VAprinfoPlanRadius GetPassportRadiusElement(double x) const;
    float GetPassportLevelZeroLine(double x) const;
    float GetPassportPlanZeroLine(double x) const;
    std::int32_t GetPassportLevelZeroLineType(double x) const;
    std::int32_t GetPassportPlanZeroLineType(double x) const;
    bool IsOnPassportLevelCurve(double x) const;
    bool IsOnPassportPlanCurve(double x) const;
    // The export tables' name of the plan test above.
    bool IsOnPassportCurve(double x) const { return IsOnPassportPlanCurve(x); }
    float GetPassportWidthNorm(double x) const;
    // The gauge norm of the measured curves' width records, as the passport one.
    float GetWidthNorm(double x) const;

    // Extremes of the set speeds of records overlapping (a, b); -1 when none sets one.
    std::int32_t GetMaxSpeed(VSpeedCategory category, double a, double b) const;
    std::int32_t GetMinSpeed(VSpeedCategory category, double a, double b) const;
    std::int32_t GetMinTempSpeed(VSpeedCategory category, double a, double b) const;
    std::int32_t GetMaxSpeedOf(const VSpeedCategorySet& categories, double a, double b) const;
    std::int32_t GetMinSpeedOf(const VSpeedCategorySet& categories, double a, double b) const;
    VSpeeds GetMaxSpeeds(double a, double b) const;
    VSpeeds GetMinSpeeds(double a, double b) const;
    VSpeeds GetMinTempSpeeds(double a, double b) const;
    // The set speed at x, limited by ramps of at least 0.5 km/h per metre towards slower
    // neighbouring speed zones; -1 where the category has no speed.
    std::int32_t GetSpeedWithTransitions(VSpeedCategory category, double x) const;
    // Some speed record meeting [a, b] (touching included) has a high-speed category.
    bool HasHighSpeedInRange(double a, double b) const;
    bool HasHighSpeed() const;
    // Some speed record has set speeds.
    bool HasSpeeds() const;
    // The lowest way category over (a, b), at most 7; 7 without records.
    std::int32_t GetWayCategory(double a, double b) const;
    // An insulating joint in [x - d, x + d).
    bool HasInsJoint(double x, double d) const;
    // Way coordinate of the first such joint; {0, 0} without one.
    VWayCoord GetInsJointWayCoord(double x, double d) const;
    // Empty for a road without a code.
    std::wstring GetVektonWayCode(const std::wstring& roadCode) const;
    // The greatest Vekton version of the distances, in UTF-16 order.
    std::wstring GetVektonVersion() const;
    // The data versions of the distances over the loaded section, each once in list order,
    // joined by ", "; empty when none has one.
    std::wstring GetDistancesText() const;
    // "dirCode-wayName (dirName)".
    std::wstring GetDirWayString() const;
    // The ride date the information was taken for.
    const VTime& GetRideDate() const { return dateRide; }

    std::vector<VAprinfoDistRecord> GetPchList(double a, double b, bool clip) const;
    std::vector<VAprinfoDistRecord> GetSectionPchList() const;
    std::vector<VAprinfoDivisionRecord> GetDivisionList(double a, double b, bool clip) const;
    std::vector<VAprinfoDivisionRecord> GetSectionDivisions() const;
    // Bridges (code 1; with `withCode2` also code 2) and tunnels likewise.
    std::vector<VAprinfoIndexRecord> GetBridgeList(double a, double b, bool withCode2) const;
    std::vector<VAprinfoIndexRecord> GetSectionBridgeList(bool withCode2) const;
    std::vector<VAprinfoIndexRecord> GetTunnelList(double a, double b, bool withCode2) const;
    std::vector<VAprinfoIndexRecord> GetSectionTunnelList(bool withCode2) const;
    std::vector<VAprinfoChamJointRecord> GetChamJointList(double a, double b) const;
    std::vector<VAprinfoChamJointRecord> GetSectionChamJointList() const;
    std::vector<VAprinfoObjectDescrRecord> GetSubgradeList(double a, double b) const;
    std::vector<VAprinfoPntRecord> GetPntList(double a, double b) const;
    std::vector<VAprinfoSpeedRecord> GetSpeedList(double a, double b, bool clip) const;
    std::vector<VAprinfoSpeedRecord> GetSectionSpeedList() const;
    // Temporary restrictions that set some speed.
    std::vector<VAprinfoTempSpeedRecord> GetTempSpeedList(double a, double b, bool clip) const;
    std::vector<VAprinfoTempSpeedRecord> GetSectionTempSpeedList() const;
    std::vector<VAprinfoSpalaRecord> GetSpalaList(double a, double b, bool clip) const;
    std::vector<VAprinfoRailRecord> GetRailsTypeList(double a, double b, bool clip) const;
    std::vector<VAprinfoIndexDescrRecord> GetRailsBraceList(double a, double b, bool clip) const;
    std::vector<VAprinfoIndexRecord> GetNormLevelList(double a, double b, bool clip) const;
    std::vector<VAprinfoIndexRecord> GetThreadStraightList(double a, double b, bool clip) const;
    std::vector<VAprinfoRepairRecord> GetRepairList(double a, double b, bool clip) const;
    std::vector<VAprinfoSwitchRecord> GetSwitchList(double a, double b) const;
    std::vector<VAprinfoSwitchRecord> GetSectionSwitches() const;
    std::vector<VAprinfoTestrunRecord> GetTestrunList(double a, double b) const;
    std::vector<VAprinfoWobRecord> GetWobLeftList(double a, double b) const;
    std::vector<VAprinfoWobRecord> GetWobRightList(double a, double b) const;
    std::vector<VAprinfoIndexRecord> GetWayClassList(double a, double b) const;
    // Line classes above 0, cut to [a, b].
    std::vector<VAprinfoLineClassRecord> GetLineClassList(double a, double b) const;
    std::vector<VAprinfoPlanCurve> GetPassportPlanCurves(double a, double b) const;
    std::vector<VAprinfoPlanCurve> GetSectionPassportPlanCurves() const;
    std::vector<VAprinfoLevelCurve> GetSectionPassportLevelCurves() const;
    std::vector<VAprinfoZLRecord> GetPassportLevelZeroLineList(double a, double b) const;
    std::vector<VAprinfoZLRecord> GetSectionPassportLevelZeroLineList() const;
    std::vector<VAprinfoZLRecord> GetSectionPassportPlanZeroLineList() const;
    std::vector<VAprinfoZLRecord> GetPassportRichZeroLineList(double a, double b) const;
    std::vector<VAprinfoZLRecord> GetSectionPassportRichZeroLineList() const;
    std::vector<VAprinfoWidthRecord> GetPassportWidthList(double a, double b, bool clip) const;
    std::vector<VAprinfoWidthRecord> GetSectionPassportWidth() const;
    // Labels in [a, b].
    std::vector<VAprinfoGNSSLabel> GetGnssList(double a, double b) const;
    std::vector<VAprinfoGNSSLabel> GetSectionGnssList() const;
    std::vector<VAprinfoBasicLabel> GetInsJointList(double a, double b) const;
    std::vector<VAprinfoBasicLabel> GetSectionInsJointList() const;
    std::vector<VAprinfoProfLabel> GetProfLabels(double a, double b) const;
    std::vector<VAprinfoProfLabel> GetSectionProfLabels() const;
    // Crossings with coord in [a, b], both ends included.
    std::vector<VAprinfoCrossing> GetCrossingList(double a, double b) const;
    std::vector<VAprinfoCrossing> GetSectionCrossingList() const;
    // The HTML page "Информация об априорных данных": the header, a table of contents and one
    // section per list that has something to show; `pageFrame` adds the page head and end,
    // `allLists` shows lists filled with defaults too. Texts from outside are escaped.
    class VUtf8Stream GetHtmlReport(bool pageFrame, bool allLists) const;
    // Writes that page whole as UTF-8 with a byte order mark, or leaves the old file; throws
    // VSimpleException "Не удалось сохранить файл: " + path when it cannot.
    void SaveHtmlReport(const std::wstring& path, bool pageFrame, bool allLists) const;
    // Which parts of the range lack set speeds or named divisions, as lines for the user; empty
    // when nothing is missing.
    std::wstring GetMissingDataText(const lix::interval<double>& range) const;

    // Derived lists, default filling and the manual build.
    // The check-section type holding the control areas of the parameter; throws for a parameter
    // without one.
    static std::int32_t GetCheckSectionType(std::int32_t paramCode);
    // The replacements take a list only when it covers exactly [absCoordBase, absCoordEnd]; a
    // refused list changes nothing and gives false. The way categories must follow each other
    // without gaps; speed records may leave gaps of at most 5 m, which are closed (as overlaps are)
    // by moving each record's base to the end of the one before.
    bool ReplacePchList(const std::vector<VAprinfoDistRecord>& records);
    bool ReplaceDivisionList(const std::vector<VAprinfoDivisionRecord>& records);
    bool ReplaceWayCatList(const std::vector<VAprinfoIndexRecord>& records);
    bool ReplaceSpeedList(const std::vector<VAprinfoSpeedRecord>& records, std::int32_t status,
                          const std::wstring& description);
    // Replaces the profile marks by those inside the section, logging each one left out; an empty
    // list is logged and the marks stay. Always true.
    bool ReplaceProfLabels(const std::vector<VAprinfoProfLabel>& labels);
    // Replaces the passport curves by those lying inside the section and checks both sides; the
    // findings are logged and returned, each followed by a line break (empty when none).
    std::wstring SetPassportCurves(const std::vector<VAprinfoPlanCurve>& planCurves,
                                   const std::vector<VAprinfoLevelCurve>& levelCurves);
    // The parts of the range covered by speed records without any set speed.
    std::vector<lix::interval<double>> GetUnsetSpeedSections(const lix::interval<double>& range) const;
    // Logs each text as an error and appends it with a line break to `out`; true when there is none.
    static bool ReportProblems(const std::vector<std::wstring>& texts, std::wstring& out);
    // The number of present plan curves, and the span from the lowest base to the highest end
    // among them (0 without any).
    static std::uint64_t CountPresentCurves(const VAprinfoParameter<VAprinfoPlanCurve>& curves);
    static double GetPresentCurveSpan(const VAprinfoParameter<VAprinfoPlanCurve>& curves);
    static lix::interval<double> GetRecordRange(const VAprinfoBasicRecord& record);

    // Gives every empty list its default over the section so that the answers at a coordinate
    // always find a record there; lists with records stay. Nothing at all without kms.
    void FillDefaults();
    // "Сформировано вручную": kms of 1000 m numbered up from firstKm over [a, b] (the last one
    // shorter), one speed record of 40 km/h for passenger, freight and empty freight trains,
    // then the defaults. Adds to the lists, so it is for an empty container. False, changing
    // nothing, when a > b, a bound is not finite or the km numbers would not fit.
    bool MakeManual(double a, double b, std::int32_t firstKm);

    // The key/value form and the a-priori block of the trip data file.
    // Empties the store and writes every member of the key/value form into it; true.
    bool Save(VMultiData& store) const;
    // Replaces every member of the key/value form by what the store holds (a missing key gives
    // its default) and counts as loaded from file (load mode 2); true. The members outside the
    // form (the block's parameter code among them) stay.
    bool Load(const VMultiData& store);
    // Writes the container as a key/value block of the type (10 for a trip) in place of the
    // earlier one, and only then removes a block 229, so that a failed write leaves the file's
    // a-priori blocks as they were. False with the status text "Не удалось записать блок в
    // файл" when the block or the removal fails; the status text is empty after success.
    bool WriteToFile(VBaseDataFile& file, std::int32_t blockType);
    // Fills the container from a loaded block: the key/value form, or a legacy layout (the ride
    // date is used there). A loaded container is left as it is and gives true. False, with the
    // reason in the status text, for a block that cannot be read.
    bool ReadBlock(VDataBlock& block, const VTime& rideDate);
    // True at once for a loaded container; otherwise empties it and reads the first block of
    // the type through ReadBlock, taking the type's parameter code. False with the reason in
    // the status text when the block is missing or cannot be read.
    bool ReadFromFile(VBaseDataFile& file, const VTime& rideDate, std::int32_t blockType);

    // Loading from the database.
    // Loads the way `wayCode` of the direction `dirCode` as valid on `date` from the database under
    // the detection options (norm document, USE_PDB), all reads in one transaction: the way header, the track lists (LoadTrackLists), distances, units,
    // temporary restrictions, RFID tags, test runs and subgrade deformations, then the defaults.
    // The container is cleared first. Data problems and failed statements go to `message` and
    // `error` and the load goes on; false, with a cleared container that is not loaded, when there
    // is no connection ("Отсутствует соединение с БД", `error` not set) or the way has no stretch
    // meeting the section ("Направление/путь отсутствуют в базе"). A failure of the database layer
    // outside the statements (the transaction, the commit) rolls back, clears the container with
    // the reason in `message` and passes on; no transaction is ever left open.
    bool LoadFromDB(class VIBDatabase& database, const std::wstring& dirCode, const std::wstring& wayCode,
                    const VWaySection& waySection, const VTime& date, std::int32_t mode,
                    const class VDetectOptions& options);
    // The track lists of the way `wayId` on the date (year-month-day) in their fixed order, inside
    // the transaction of LoadFromDB; `instruction436` selects the speeds of that norm document,
    // `passportSource` (the option PASSPORT) the passport curves. Always true.
    bool LoadTrackLists(VIBDatabase& database, struct VIBTransaction& transaction, std::int64_t wayId,
                        const std::wstring& dateText, bool instruction436,
                        const std::wstring& passportSource = L"автоматический выбор");
    // Steps of LoadTrackLists. The km grid of `section` with the way's non-standard kms, which
    // sets `absCoordBase` and `absCoordEnd`; the gauge and level norms on straights; the check
    // sections; the stations with the stages between them; the set speeds (speedStatus 1).
    void LoadKmGrid(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                    const std::wstring& dateText);
    void LoadStraightNorms(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                           const std::wstring& dateText);
    void LoadCheckSections(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                           const std::wstring& dateText);
    void LoadStations(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                      const std::wstring& dateText);
    void LoadSetSpeeds(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                       const std::wstring& dateText, bool instruction436);

    // Passport curves from the database.
    // Fills `crvPassport` from the source the detection option PASSPORT names (`source`): one of
    // the loaders below, or, in the automatic choice, the Vekton set when it has a present curve,
    // else the directorate's, else the system's own. Any other value loads nothing and names the
    // source "нет".
    void LoadPassportCurves(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                            const std::wstring& dateText, const std::wstring& source);
    // The three loaders build a new curve set over the section from their tables. A failed
    // statement goes to `message` and `error` and reads as no rows; skipped curves are logged;
    // the overlaps left after the completion are logged and added to `message` (not for Vekton).
    VAprinfoCurves LoadPassportCurvesSystem(VIBDatabase& database, VIBTransaction& transaction,
                                            std::int64_t wayId, const std::wstring& dateText);
    VAprinfoCurves LoadPassportCurvesVekton(VIBDatabase& database, VIBTransaction& transaction,
                                            std::int64_t wayId);
    VAprinfoCurves LoadPassportCurvesZeroLines(VIBDatabase& database, VIBTransaction& transaction,
                                               std::int64_t wayId, const std::wstring& dateText);

    // Way markers of the way.
    // Step of LoadFromDB: the markers of the reference trips and then those of the loaded lists.
    // A failed database read is appended to `message` and sets `error`; the passport markers
    // are built all the same.
    void LoadWayMarkers(VIBDatabase& database, VIBTransaction& transaction, const VDetectOptions& options);

    // Station ways from the database.
    // The a-priori information of a station way for one of its trips (the trip file's name), from
    // the station-way tables, all reads in one transaction: the way's bounds on the trip from its
    // start and end points, kms and pickets counted from the picket binding point, one speed
    // record of 40 km/h for the passenger and both freight categories, the profile marks, then
    // the defaults; load mode 3. False with the reason in `message` (`error` set for a failed
    // statement, whose server text goes to the log) and load mode 0; what was set before the
    // failure stays.
    bool LoadStationWayFromDB(VIBDatabase& database, const std::wstring& stationName,
                              const std::wstring& stationCode, const std::wstring& park,
                              const std::wstring& wayCode, const std::wstring& tripFileName);
    // Replaces `profList` by the marks of the trip whose point has a height, in coordinate order;
    // fewer than two add a line to `message`. False, changing nothing, when not loaded; false
    // without a connection; true otherwise, a failed statement included (then `error` is set).
    bool LoadStationWayProfMarks(VIBDatabase& database, const std::wstring& tripFileName);
    // Picket number to length (m) of the km of the station way: the stored rows (the first of a
    // number wins), then 100 m for every missing number from 1 to the larger of 10 and the
    // largest stored one. A failed statement rolls the transaction back and gives an empty map.
    static std::map<std::int32_t, std::int32_t> GetStationPicketLengths(VIBDatabase& database,
                                                                        VIBTransaction& transaction,
                                                                        std::int64_t stationWayId, std::int32_t km);

    // Repair projects and their evaluation load.
    // Loads the way of the project in mode 3 or 4 (LoadFromDB) over the repair section and
    // replaces the speeds, way categories, distances, divisions, profile marks and passport curves
    // by the project's design. The replacements are made on a copy and taken only all together:
    // on failure the reason is in `message` (and the log), `error` is set and the lists are the
    // ordinary ones. A project whose curves cannot be built keeps the ordinary passport curves.
    // Success keeps the project and sets load mode 5.
    bool LoadRepairProject(VIBDatabase& database, std::int32_t projectId, const VTime& date, std::int32_t mode,
                           const VDetectOptions& options);
    bool LoadRepairProject(VIBDatabase& database, VRepairProject project, const VTime& date, std::int32_t mode,
                           const VDetectOptions& options);

    // The legacy layouts of the a-priori block.
    // A block without the key/value mark: "APRINFO ", an i32 version and the layout of that
    // version. On success the ride date is set, the defaults fill what the layout left empty,
    // the load mode becomes FromFile, the status empties and the speeds count as taken from the
    // measurement file. False with a status text for a block that is not a legacy layout or ends
    // early, false with the status unchanged for an unknown version; what was read stays.
    bool ReadLegacyBlock(VDataBlock& block, const VTime& rideDate);
    // The two layouts, read from the offset just behind the version. They only read: the
    // finishing is ReadLegacyBlock's. Layout 1 refuses an unknown chunk code (load mode
    // NotLoaded, status text); layout 2 logs and steps over a list it cannot read and refuses
    // a count or size beyond the data. Every read stays inside the block's data.
    bool ReadBlockV1(VDataBlock& block, std::uint64_t& offset);
    bool ReadBlockV2(VDataBlock& block, std::uint64_t& offset);
    // A speed set in its packed form of 18 u16 words (36 bytes).
    static bool ReadPackedSpeeds(VDataBlock& block, std::uint64_t& offset, VSpeeds& speeds);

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
    // The project of load mode 5; identifier -1 when there is none.
    VRepairProject repairProject;
    VAprinfoCurves crvFact;
    VAprinfoCurves crvPassport;
    // Way markers: measured on reference trips, and those of the a-priori lists.
    VWayMarkerList markers;
    VWayMarkerList markers_passport;

private:
    // The database's lists of structures, superstructure, repairs, traffic and classes.
    // Bridges and tunnels with their approach zones (cut to the section), insulated joints,
    // profile marks, level crossings and switches.
    void LoadStructures(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                        const std::wstring& dateText);
    // Long rails of both sides, sleepers, the alignment side on straights and the bolt holes.
    void LoadSuperstructure(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                            const std::wstring& dateText);
    // Repairs as absent and present stretches over the section: with `oldRepairs` the pieces of
    // every project that no later one covers, else only the projects that no later one overlaps.
    void LoadRepairs(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                     const std::wstring& dateText, bool oldRepairs);
    // Rail types, rail fastenings and chamfered joints.
    void LoadRailLists(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                       const std::wstring& dateText);
    // Traffic loads, way classes, line classes (of any date) and GNSS points.
    void LoadTrafficAndClasses(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                               const std::wstring& dateText);

    // A made-up km of 1000 m numbered `km` over [base, base + 1000).
    VAprinfoKmRecord SyntheticKm(std::int32_t km, double base) const;
    // Position of the first record numbered at or past `km` in the numbering direction.
    std::size_t NumberBound(std::int32_t km) const;
};
