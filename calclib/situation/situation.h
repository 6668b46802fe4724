#pragma once

// The track situation: what the a-priori information and the current ride say is at a coordinate.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/zeroline.h"
#include "calclib/situation/situationcache.h"
#include "calclib/situation/situationswitch.h"

#include "baselib/math/interval.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class VLiveParameter;

// One change the frame stages make to a ride's marks, as VSituation::RecordMarkChanges hands it on.
struct VSituationMarkChange
{
    enum class VKind
    {
        SWITCH_MARK,
        JOINT_MARK,
        LEVEL_LINE,
        PLAN_LINE
    };
    VKind kind = VKind::SWITCH_MARK;
    VSituationSwitchMark switchMark;
    // The joint mark's coordinate and side.
    double x = 0;
    std::int32_t side = 0;
    // The whole working line after its change.
    std::shared_ptr<const VZeroLine> line;
};

// Answers for an absolute coordinate from its own copy of the a-priori information, with the
// ride's state (car, orientation, direction, corrected joints and switches). A value type; one
// process-wide instance is returned by CurrentSituation. The km, division and speed lookups and
// GetPkSpeeds may be called from several threads at once; everything else is read-only after
// Update, which like the setters must not run while others query.
class VSituation
{
public:
    VSituation();
    explicit VSituation(const VAprinfo& aprinfo);
    VSituation(const VSituation& other);
    // Copies all but the cache mutexes and the initialised flag; caches start a new search,
    // the override speeds are shared.
    VSituation& operator=(const VSituation& other);

    // Rebuilds everything taken from the a-priori information; the ride state stays.
    void Update(const VAprinfo& aprinfo);
    // Starts a ride: what a ride establishes (the working zero lines, the switch and joint marks
    // with the joints they moved and their notes, the zones, the car orientation, the motion
    // direction and the ride's times) is made afresh from the a-priori information, as a newly
    // installed situation has it, so that no earlier ride over it changes this one. The car, its
    // side factor, the ride kind, the trip folder, the log name and the override speeds stay.
    void StartRide();

    // Whether the situation has been installed as the process-wide one.
    bool IsLoaded() const { return initialized; }
    void SetLoaded(bool loaded) { initialized = loaded; }

    // The ride's state, kept by Update.
    void SetCarNumber(const std::wstring& text) { carNumber = text; }
    void SetVpsVendor(const std::wstring& text) { vpsVendor = text; }
    void SetVpsModel(const std::wstring& text) { vpsModel = text; }
    void SetTripFolder(const std::wstring& text) { tripFolder = text; }
    void SetLogName(const std::wstring& text) { logName = text; }
    void SetTrailType(std::int32_t type) { trailType = type; }
    // The trip's car side factor (VDataSet::GetCarSideFactor), +1 until set: the a-priori
    // information gives the track's sides, the car measures its own. The working zero lines are
    // made afresh on the car's sides, so it is set when the situation is installed for a trip,
    // before the ride.
    void SetCarSideFactor(std::int32_t factor);
    // From now on every set-speed answer is this set.
    void SetOverrideSpeeds(const VSpeeds& speeds) { overrideSpeeds = std::make_shared<VSpeeds>(speeds); }
    // The set speeds answer again.
    void ClearOverrideSpeeds() { overrideSpeeds.reset(); }
    void SetCarOrientation(std::int32_t orientation) { carOrientation = orientation; }
    void SetMoveDirection(std::int32_t direction) { moveDirection = direction; }
    void SetRideTimeBase(double time) { rideTimeBase = time; }
    void SetRideStartTime(std::uint32_t time) { rideStartTime = time; }

    const std::wstring& GetCarNumber() const { return carNumber; }
    const std::wstring& GetVpsVendor() const { return vpsVendor; }
    const std::wstring& GetVpsModel() const { return vpsModel; }
    const std::wstring& GetTripFolder() const { return tripFolder; }
    const std::wstring& GetLogName() const { return logName; }
    std::int32_t GetTrailType() const { return trailType; }
    std::int32_t GetCarSideFactor() const { return carSideFactor; }
    std::int32_t GetCarOrientation() const { return carOrientation; }
    std::int32_t GetMoveDirection() const { return moveDirection; }
    double GetRideTimeBase() const { return rideTimeBase; }
    std::uint32_t GetRideStartTime() const { return rideStartTime; }
    bool HasSpeeds() const { return hasSpeeds; }
    const VAprinfo& GetAprinfo() const { return *aprinfo; }
    // Replace the working line by one made of the points.
    void SetWorkLevelZeroLine(const std::deque<point_t>& points)
    {
        workLevelLine = VZeroLine(points);
        RecordLine(VSituationMarkChange::VKind::LEVEL_LINE, workLevelLine);
    }
    void SetWorkPlanZeroLine(const std::deque<point_t>& points)
    {
        workPlanLine = VZeroLine(points);
        RecordLine(VSituationMarkChange::VKind::PLAN_LINE, workPlanLine);
    }
    const VZeroLine& GetWorkLevelZeroLine() const { return workLevelLine; }
    const VZeroLine& GetWorkPlanZeroLine() const { return workPlanLine; }
    const VZeroLine& GetPassportLevelZeroLine() const { return passportLevelLine; }
    const VZeroLine& GetPassportPlanZeroLine() const { return passportPlanLine; }
    const VZeroLine& GetGaugeNormZeroLine() const { return gaugeNormLine; }
    const VZeroLine& GetWearNormZeroLine() const { return wearNormLine; }

    // Position and administrative units. Indices are -1 (all ones) where no record holds x.
    VWayCoord GetRealCoord(double x) const;
    VAprinfoKmRecord GetKmRecord(double km) const;
    // The km whose start lies nearest the coordinate, the first of equally near ones; an empty
    // record (all zero, no pickets) without kms.
    VAprinfoKmRecord FindNearestKm(double x) const;
    // The km nearest (as FindNearestKm) to the GNSS label nearest the position (radians; labels
    // compared by the plane distance of their angles, the first of equally near ones), when that
    // label lies less than 100 m away; an empty record otherwise or without labels.
    VAprinfoKmRecord FindKmByGnss(double latitude, double longitude) const;
    std::int32_t GetKmNum(double x) const;
    std::uint64_t GetKmIndex(double x) const;
    std::uint64_t GetDivisionIndex(double x) const;
    // The km index, with the division index in the high 32 bits unless the speeds come from a
    // repair project (speed status 4).
    std::uint64_t GetAdminIndex(double x) const;
    std::wstring GetDistantionType(double x) const;
    std::wstring GetPchNum(double x) const;
    std::wstring GetPchuNum(double x) const;
    // "Км-0012_ПЧ-5_ПЧУ-2_ПД-1" (file names).
    std::wstring GetAdminSectionPostfix(double x) const;
    // "Км: 12, ПЧ-5/ПЧУ-2/ПД-1", or "Км: 12, Выход за пределы направления" without a distance.
    std::wstring GetAdminSectionString(double x) const;
    VPicket GetPk(double x) const;
    std::wstring GetPntName(double x) const;
    std::wstring GetRoadCode(double x) const;
    std::wstring GetRoadName(double x) const;
    const std::wstring& GetDirCode() const;
    const std::wstring& GetWayName() const;
    // The data versions of the a-priori distances; without any, the date the a-priori information
    // was compiled ("05.01.2024").
    std::wstring GetDistancesText() const;
    VTime GetDateRide() const;
    bool IsInsideDirection(double x) const;
    bool HasSpeedStatus4() const;

    // Speeds. The override speeds, when set, answer every set-speed query but the temporary ones.
    VSpeeds GetSpeeds(double x) const;
    std::int32_t GetSpeed(double x, VSpeedCategory category) const;
    // The speed of the category at x: the override speed when set, else the set speed limited by
    // the ramps towards slower neighbouring speed zones; -1 where the category has none.
    std::int32_t GetRampedSpeed(VSpeedCategory category, double x) const;
    VSpeeds GetTempSpeeds(double x) const;
    // Per category the lowest temporary restriction speed over [a, b]; empty without one.
    VSpeeds GetTempSpeedsInRange(double a, double b) const;
    std::int32_t GetTempSpeedReason(double x) const;
    // 1 to 4 for the reasons 9 to 12, else 0.
    std::int32_t GetTempSpeedReasonGroup(double x) const;
    // The highest (lowest) speed per category of the records overlapping [min(a, b), max(a, b)),
    // or of the first record after it when none overlaps.
    VSpeeds GetSpeedsInRange(double a, double b) const;
    VSpeeds GetMinSpeedsInRange(double a, double b) const;
    VSpeeds GetMaxSpeeds() const;
    // The highest speeds of the picket holding x, computed once per picket.
    VSpeeds GetPkSpeeds(double x) const;
    // The categories 0, 1 and 4 to 13 with a speed over [a, b].
    std::set<VSpeedCategory> GetSetCategories(double a, double b) const;
    // Above 140 km/h somewhere over the interval.
    bool IsHighSpeed(const VInterval& range) const;
    std::vector<VAprinfoSpeedRecord> GetSpeedList(double a, double b) const;
    std::vector<VAprinfoTempSpeedRecord> GetTempSpeedList(double a, double b) const;
    // Half the unbalanced-acceleration base for the highest (base) speed, smoothed over +-10 m
    // where the base changes.
    double GetHalfAnpBase(double x) const;
    double GetHalfAnpBaseBySpeed(double x) const;

    // Curves, zero lines and norms. Outside every zone the passport lines serve the radius and
    // level queries, inside a zone the working ones. The passport lines hold the track's sides,
    // the working lines the car's (the car side factor times the track's).
    // The radius in whole metres; 50000 on a straight.
    double GetRadius(double x) const;
    double GetPassportRadius(double x) const;
    double GetZeroLineRadius(double x) const;
    // The wear correction of the rail type at x, mm: 3 for type 4, 5 for type 5, else 0; always 0
    // while USE_P50_CORRECTION is off.
    double GetP50Correction(double x) const;
    // The absolute radius (m, whole metres) of the plan zero line at x, the versine on a chord with
    // arms 17.4 and 4.1 m; no valid radius on a straight.
    double GetPlanRadius(double x) const;
    double GetPlanCurvature(double x) const;
    double GetPlanZeroLine(double x) const;
    double GetPassportPlanValue(double x) const;
    double GetWorkLevelValue(double x) const;
    double GetLevelMaxValue(double x) const;
    double GetPassportLevelMaxValue(double x) const;
    double GetWorkLevelMaxValue(double x) const;
    // The norm elevation: the straight norm where the line's value lies between it and 0,
    // else the line's value; the straight norm and the line on the track's sides.
    double GetLevelNorm(double x, const VZeroLine& line) const { return LevelNorm(x, line, 1); }
    double GetPassportLevelNorm(double x) const { return GetLevelNorm(x, passportLevelLine); }
    // The same of the working line, the straight norm turned to the car's sides.
    double GetWorkLevelNorm(double x) const { return LevelNorm(x, workLevelLine, carSideFactor); }
    // The gauge norm, averaged over +-5 m where the straight norm changes there.
    double GetNormWidth(double x) const;
    double GetNormWidthMax(double x) const;
    double GetNormWidthMin(double x) const;
    double GetNormWear(double x) const;
    bool IsStandardGauge(double x) const;
    std::int32_t GetPassportCurveSign(double x) const { return passportPlanLine.GetSign(x); }
    std::int32_t GetCurveSign(double x) const { return workPlanLine.GetSign(x); }
    std::int32_t GetLevelCurveSign(double x) const { return workLevelLine.GetSign(x); }
    bool IsOnPlanCurve(double x) const { return GetCurveSign(x) != 0; }
    std::int32_t GetPassportLevelSegmentType(double x) const { return passportLevelLine.GetSegmentType(x); }
    std::int32_t GetLevelSegmentType(double x) const { return workLevelLine.GetSegmentType(x); }
    std::int32_t GetPlanSegmentType(double x) const { return workPlanLine.GetSegmentType(x); }
    std::int32_t GetWidthSegmentType(double x) const { return gaugeNormLine.GetSegmentType(x); }
    double GetPassportLevelSegmentLength(double x) const { return passportLevelLine.GetSegmentLength(x); }
    double GetWorkLevelSegmentLength(double x) const { return workLevelLine.GetSegmentLength(x); }
    VInterval GetWorkPlanSegmentRange(double x) const { return workPlanLine.GetSegmentRange(x); }
    VLineEquation GetWorkLevelSegment(double x) const { return workLevelLine.GetLine(x); }
    VLineEquation GetWorkPlanSegment(double x) const { return workPlanLine.GetLine(x); }
    std::uint64_t CountWorkLevelPoints(const VInterval& range) const { return workLevelLine.CountPointsInRange(range); }
    std::uint64_t CountWorkPlanPoints(const VInterval& range) const { return workPlanLine.CountPointsInRange(range); }
    // The car's rail the alignment is measured on: 0 outside the direction, -1 / +1 on curves,
    // on a straight the straight thread of the a-priori information on the car's sides.
    std::int32_t GetRichSide(double x) const;
    // The ПРЖ restriction: above 60 km/h for category 2 on a radius of at most 650 m (850 m on
    // sleeper type 2), not under УТН-436/р and not with ENABLE_PRJ off.
    bool IsPrjRestricted(double x) const;
    // The same with the set speeds and the radius at x that the caller has already taken.
    bool IsPrjRestricted(double x, const VSpeeds& speeds, double radius) const;
    std::vector<VAprinfoPlanCurve> GetPassportPlanCurves(double a, double b) const;

    // Objects along the way.
    std::int32_t GetRailsType(double x) const;
    std::vector<VAprinfoRailRecord> GetRailsTypeList(double a, double b) const;
    // -1 outside the direction; type 3 reads as 0 unless the norm document is ГН-617.
    std::int32_t GetSpalaType(double x) const;
    std::int32_t GetHoleDiameter(double x) const;
    // A bridge or tunnel of at least 25 m at x.
    bool IsOnLongStructure(double x) const;
    std::int32_t GetWayClass(double x) const;
    // The value of the subgrade record at x, 0 where none.
    std::int32_t GetSubgradeMark(double x) const;
    // The position of the subgrade record at x in the a-priori list, -1 where none.
    std::int32_t GetSubgradeIndex(double x) const;
    std::vector<VAprinfoObjectDescrRecord> GetSubgrades(double a, double b) const;
    std::vector<VAprinfoDivisionRecord> GetDivisions(double a, double b) const;
    std::vector<VAprinfoPntRecord> GetPntList(double a, double b) const;
    std::vector<VAprinfoRepairRecord> GetRepairs(double a, double b) const;
    std::vector<VAprinfoTestrunRecord> GetTestruns(double a, double b) const;
    bool HasWob(double x, std::int32_t side) const;
    std::vector<VAprinfoWobRecord> GetWobs(double a, double b, std::int32_t side) const;
    float GetCheckSectionMeanWidth(std::int32_t type, double x) const;
    float GetCheckSectionSkoWidth(std::int32_t type, double x) const;
    bool IsInCheckSection(std::int32_t type, double x) const;
    std::vector<VAprinfoBasicLabel> GetInsulatedJoints(const VInterval& range) const;
    // An insulated joint within 6 m of the interval.
    bool IsNearInsulatedJoint(const VInterval& range) const;
    // An expansion joint (a chamfered-joint record of non-zero value) within 10 m of the interval.
    bool IsNearChamJoint(const VInterval& range) const;
    // Zones in which the working plan line serves the radius queries; none are made yet.
    bool IsOutsideZones(double x) const;
    std::pair<std::size_t, bool> FindZone(double x) const;
    void AddZone(const VInterval& zone) { zones.push_back(zone); }

    // Switches and joints.
    // The switch queries answer by the positions corrected by the marks; "found" answers are
    // {found, the switch has no marks}.
    void AddSwitchMark(const VSituationSwitchMark& mark);
    // Records a rail joint the ride found on a side (-1 left, +1 right); the nearest insulated
    // joint 1 to 6 m away moves to it, once.
    void AddJointMark(double x, std::int32_t side);
    std::pair<bool, bool> IsOnSwitch(const VInterval& range) const;
    std::pair<bool, bool> IsOnSwitch(double x) const;
    // A switch on the side (or of unknown side) whose extended zone meets the interval (touching
    // true) or holds both its ends (touching false).
    std::pair<bool, bool> FindSwitchOnSide(const VInterval& range, std::int32_t side, bool touching) const;
    // A switch of known side, not on the side, whose zone meets or holds the interval.
    std::pair<bool, bool> FindSwitchNotOnSide(const VInterval& range, std::int32_t side, bool touching) const;
    std::pair<bool, bool> FindSwitch1to22(const VInterval& range) const;
    bool HasSwitchFrontIn(const VInterval& range) const;
    // Side 0 takes a switch of any side.
    bool HasSwitchTailIn(const VInterval& range, std::int32_t side) const;
    bool HasSwitchFrogIn(const VInterval& range, std::int32_t side) const;
    bool HasSwitchFrontPartIn(const VInterval& range) const;
    bool IsAwayFromFrogs(const VInterval& range) const;
    bool IsAwayFromFrogs(double x) const;
    std::vector<VSituationSwitch> GetSwitches(const VInterval& range) const;
    // The first switch mark that matched no switch within 20 m of x.
    std::optional<double> FindSwitchMarkNear(double x) const;
    // The joints the ride found on a side, empty for a side other than -1 and +1.
    const std::deque<double>& GetMeasuredJoints(std::int32_t side) const;
    const std::deque<std::pair<double, std::wstring>>& GetCorrectionNotes() const { return correctionNotes; }
    std::size_t GetCorrectionNoteCount() const { return correctionNotes.size(); }
    // The coordinate and text of a correction, in the order made; std::out_of_range past the last.
    const std::pair<double, std::wstring>& GetCorrectionNote(std::size_t i) const { return correctionNotes.at(i); }
    // The way markers of the a-priori information: those of the passport, then the measured ones.
    const std::deque<VWayMarker>& GetMarkers() const { return markers; }
    // Writes the switches with marks as a CP1251 CSV table, whole or not at all; false, with a
    // warning logged, when the file cannot be written.
    bool WriteSwitchCorrectionCsv(const std::wstring& path) const;

    // The frames of one measured curve region, in ride order.
    using VLiveFrames = std::deque<boost::shared_ptr<VLiveParameter>>;
    // A copy of the region completed at an end cut by the ride (cut 1 the start, 2 the end) by
    // copies of its frames mirrored about that end, so that it holds a whole curve; other cuts
    // give the frames as they are. The caller's frames are not changed.
    static VLiveFrames CompleteCutRegion(const VLiveFrames& frames, std::int32_t cut);
    // Build the element of the region's curve of the side (-1, +1) into the working level or
    // plan zero line; cut as above, applied when the cut end lies on the curve. A region without
    // frames of the curve, without samples or (level) with too little elevation where the
    // passport has no curve of the side is skipped with a debug record.
    void MarkLevelCurveEnds(const VLiveFrames& frames, std::int32_t side, std::int32_t cut);
    void MarkPlanCurveEnds(const VLiveFrames& frames, std::int32_t side, std::int32_t cut);
    // While a list is given (null ends it), every change of the ride's marks (a switch or joint
    // mark, a working zero line built or replaced) is appended to it too, so that a copy of the
    // situation on another thread is brought to the same state, change by change, by
    // ApplyMarkChange. A copy of the situation records nothing.
    void RecordMarkChanges(std::vector<VSituationMarkChange>* list) { markChanges = list; }
    void ApplyMarkChange(const VSituationMarkChange& change);
    // Write the points of the working line but its ends as a CP1251 CSV file, whole or not at
    // all; false, with a warning logged, when the file cannot be written.
    bool WriteLevelZeroLineCsv(const std::wstring& path) const;
    bool WritePlanZeroLineCsv(const std::wstring& path) const;
    // The a-priori way markers, the passport's group and then the measured one (a list without
    // markers is no group), each group's lines (WriteMarkerGroup) followed by an empty line, as a
    // UTF-8 file with a byte-order mark.
    void WriteMarkerLog(const std::wstring& path) const;
    // The snapshots of the ride's working zero lines (VZeroLine::SaveToFile).
    void SavePlanZeroLine(const VFileName& path) const { workPlanLine.SaveToFile(path); }
    void SaveLevelZeroLine(const VFileName& path) const { workLevelLine.SaveToFile(path); }

private:
    std::wstring carNumber;
    std::wstring vpsVendor;
    std::wstring vpsModel;
    // Never changed once made, so copies of the situation (one per thread or pass) share it.
    std::shared_ptr<const VAprinfo> aprinfo = std::make_shared<const VAprinfo>(1);
    bool hasSpeeds = false;
    std::int32_t carOrientation = 0;
    std::int32_t moveDirection = 0;
    double rideTimeBase = 0;
    std::uint32_t rideStartTime = 0;
    std::int32_t trailType = 0;
    std::int32_t carSideFactor = 1;
    std::wstring tripFolder;
    std::wstring logName;
    VSituationCache<VAprinfoKmRecord> kmCache;
    VSituationCache<VAprinfoDivisionRecord> divisionCache;
    VSituationCache<VAprinfoSpeedRecord> speedCache;
    std::shared_ptr<VSpeeds> overrideSpeeds;
    std::deque<VInterval> zones;
    VSituationSwitchList switches;
    std::vector<VAprinfoChamJointRecord> chamJoints;
    std::vector<VAprinfoBasicLabel> insJoints;
    std::unordered_set<double> correctedJoints;
    std::deque<double> measuredJointsLeft;
    std::deque<double> measuredJointsRight;
    std::vector<VAprinfoCrossing> crossings;
    std::vector<VAprinfoIndexRecord> bridges;
    std::vector<VAprinfoIndexRecord> tunnels;
    std::vector<VAprinfoGNSSLabel> gnssPoints;
    std::deque<std::pair<double, std::wstring>> correctionNotes;
    VZeroLine passportLevelLine;
    VZeroLine passportPlanLine;
    VZeroLine gaugeNormLine;
    VZeroLine wearNormLine;
    VZeroLine workLevelLine;
    VZeroLine workPlanLine;
    std::deque<VWayMarker> markers;
    mutable std::map<std::pair<std::int32_t, std::int32_t>, VSpeeds> pkSpeeds;
    mutable std::mutex pkSpeedsLock;
    bool initialized = false;
    std::vector<VSituationMarkChange>* markChanges = nullptr;

    void RecordLine(VSituationMarkChange::VKind kind, const VZeroLine& line)
    {
        if (markChanges != nullptr)
            markChanges->push_back({kind, {}, 0, 0, std::make_shared<const VZeroLine>(line)});
    }
    // The speeds of the records overlapping the range, per category the one `better` prefers.
    template <class Better>
    VSpeeds SpeedsInRange(double a, double b, Better better) const;
    // Half the unbalanced-acceleration base for the speed `speedOf` picks, smoothed.
    template <class SpeedOf>
    double HalfAnpBase(double x, SpeedOf speedOf) const;
    // The working zero lines as a new ride has them: the passport curves on the car's sides.
    void MakeWorkLines(const std::vector<VAprinfoPlanCurve>& planCurves,
                       const std::vector<VAprinfoLevelCurve>& levelCurves);
    // GetLevelNorm with the straight norm times normSide.
    double LevelNorm(double x, const VZeroLine& line, std::int32_t normSide) const;
    // Whether the norm document and ENABLE_PRJ let the ПРЖ restriction apply at all.
    static bool IsPrjEnabled();
    // The ПРЖ rule itself, for a place where it may apply.
    bool PrjRule(double x, const VSpeeds& speeds, double radius) const;
};

// The process-wide situation, made on first use.
VSituation& CurrentSituation();
// The same once a trip's situation is installed; before, the singleton's error that the object
// is not initialised, so that no stage works on an empty situation unnoticed.
VSituation& CheckedCurrentSituation();
// Installs the situation of a trip's a-priori information as the process-wide one.
void InstallSituation(const VAprinfo& aprinfo);
