#pragma once

#include "baselib/signal/point.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/codemembers.h"
#include "calclib/dataset/corruptflags.h"
#include "calclib/dataset/inmframe.h"
#include "calclib/dataset/mainfile.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/dataset/tripheader.h"
#include "calclib/derived/anpmodel.h"
#include "calclib/history/history.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/joints/jointdefects.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/joints/raillengths.h"
#include "calclib/lists/ballast.h"
#include "calclib/lists/controlarea.h"
#include "calclib/lists/line.h"
#include "calclib/lists/linemark.h"
#include "calclib/lists/magzazor.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/picturelist.h"
#include "calclib/lists/railmovement.h"
#include "calclib/lists/sideway.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/lists/ugon.h"
#include "calclib/lists/uskor.h"
#include "calclib/markers/waymarkercorrection.h"
#include "calclib/markers/waymarker.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/options/detectoptions.h"
#include "calclib/profile/profile.h"
#include "calclib/profile/profilemark.h"
#include "calclib/profile/slope.h"
#include "calclib/profile/uklon.h"
#include "calclib/situation/situation.h"
#include "calclib/statistics/prngrareas.h"
#include "calclib/statistics/railjaggy.h"
#include "calclib/statistics/statistics.h"
#include "calclib/statistics/switchwear.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/textblock.h"
#include "calclib/parameters/timestampdata.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/plan/idealplan.h"
#include "calclib/plan/planelement.h"
#include "t6flib/files/filename.h"
#include "t6flib/multidata/multidata.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VAUIProgressDialog;
class VDataBlock;
class VFrameRecords;
class VLiveParameter;
class VProgressBox;
class VUtf8Stream;
template <class T>
class VConstParamChecker;

// The GNSS values of one frame and which of them the trip has.
struct VGpsPoint
{
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    bool hasLatitude = false;
    bool hasLongitude = false;
    bool hasAltitude = false;
};

// The start of every text of a parameter that is not loaded.
inline constexpr wchar_t NOT_LOADED_TEXT[] = L"Не загружен параметр: ";
// NOT_LOADED_TEXT and the code's title.
std::wstring NotLoadedMessage(std::int32_t code);
// Why an array of per-frame values does not match the trip's frames, fewer or more: "в массиве
// <count> значений, а поездка содержит <frames> кадров".
std::wstring ShortArrayText(std::size_t count, std::size_t frames);
// "Ошибка <kind> <title>", then ": reason" when there is one; kinds 0 block initialisation,
// 1 loading, 2 copying, any other processing.
std::wstring FormatParameterError(std::int32_t code, int kind, const std::wstring& reason);
// The curve list of the code ready for edits: loaded, or loaded and empty when the file stores
// no curves of the code. False when the stored curves cannot be read or the coordinates are missing.
bool PrepareCurves(class VDataSet& dataSet, std::int32_t code);

// One trip in memory: the open trip data file, a copy of its trip description and one member
// per parameter code that is read from the file or computed. Nothing is read when the trip is
// opened but the car orientation and the stored a-priori block; every code is read or computed
// by Load the first time it is asked for, and dropped again by Unload. The typed accessors never
// load: they return the member of the code in whatever state it is.
//
// A data set is held by a boost::shared_ptr. It has no lock: one thread at a time uses it.
class VDataSet : public boost::enable_shared_from_this<VDataSet>
{
public:
    // The code that stands for every code when unloading.
    static constexpr std::int32_t ALL_CODES = 267;

    VDataSet();
    VDataSet(const VDataSet&) = delete;
    VDataSet& operator=(const VDataSet&) = delete;

    // Opening. Mode 1 reads, 2 reads and writes back. True when the file is open and holds a
    // stored a-priori block; a data set whose file is open already answers true and keeps it.
    bool Open(const VFileName& name, int mode);
    // Opening for what needs the file's blocks only: true when the file is open, with or without
    // an a-priori block.
    bool OpenFile(const VFileName& name, int mode)
    {
        Open(name, mode);
        return IsOpen();
    }
    bool IsOpen() const { return file.IsOpen(); }
    // Closes the trip file when one is open.
    void CloseFile();
    // Creates a new empty trip file at the path for a data set without one (mode 3) and stamps
    // the creation time into the header; false with "Не удалось создать файл (path)" when the
    // file cannot be created. The next Save writes the header and the changed codes into it.
    bool CreateFile(const VFileName& name);
    // 0 without a file, 1 read, 2 read and write, 3 created with a new file.
    int GetOpenMode() const { return openMode; }
    const VFileName& GetFileName() const { return fileName; }
    // The sign of the speed summed over every tenth of the trip: -1, 0 or +1.
    int GetCarOrientation() const { return carOrientation; }
    // The car's side of a track side (-1 left, +1 right) is the track side times this: -1 where
    // the car runs against the movement direction of the header (the car orientation and that
    // direction opposite), else +1. Taken from the recording, whatever order its frames are read in.
    std::int32_t GetCarSideFactor() const;
    // The trip description as the file held it when opened.
    const VTripHeader& GetHeader() const { return header; }
    VTripHeader& GetHeader() { return header; }
    VTrailProperties& GetTrailProperties() { return trailProperties; }
    // Whether opening found the stored a-priori block (type 229, else 10), and which type.
    bool HasStoredAprinfo() const { return storedAprinfoBlock != 0; }
    std::int32_t GetStoredAprinfoBlock() const { return storedAprinfoBlock; }

    // Loading. True when the parameter of the code is available afterwards; otherwise false
    // with the reason in the last error text. speed chooses the entry of the per-speed codes.
    bool Load(std::int32_t code, std::uint16_t speed = 0);
    bool IsLoaded(std::int32_t code) const { return loadState.count(code) != 0; }
    // Moves whenever a code enters or leaves the loaded set: what was found for the loaded codes
    // holds while it stays.
    std::uint64_t GetLoadGeneration() const { return loadGeneration; }
    bool IsChanged(std::int32_t code) const { return changed.count(code) != 0; }
    // Records an edit of a code: a save writes it.
    void MarkChanged(std::int32_t code);
    const std::set<std::int32_t>& GetChangedCodes() const { return changed; }
    const std::wstring& GetLastError() const { return lastError; }
    // Enters a code into the loaded set; an entry there keeps its changed mark.
    void SetLoaded(std::int32_t code)
    {
        loadState.emplace(code, false);
        ++loadGeneration;
    }
    // Sets the last error text as a load failure of the code.
    bool FailLoad(std::int32_t code, const std::wstring& reason);
    // The text of the last failed load of a code that is not loaded now; null when it never failed.
    const std::wstring* GetLoadFailure(std::int32_t code) const;
    void SetLastError(const std::wstring& text) { lastError = text; }

    // Unloading: the codes dropped (ALL_CODES drops everything), so that their next Load reads
    // or computes them again.
    std::set<std::int32_t> Unload(std::int32_t code);
    // Removes the entry of one speed category of a per-speed code (99, 100, 147).
    std::set<std::int32_t> UnloadSpeedParameter(std::int32_t code, std::uint16_t speed);

    // "Не загружен параметр: " and the code's title, then " (reason)" when there is a reason.
    static std::wstring FormatLoadError(std::int32_t code, const std::wstring& reason);

    // Typed access by code; any other code throws VSimpleException.
    VParameter& GetParameter(std::int32_t code, std::uint16_t speed = 0);
    // The float parameter of a measured code made anew with count copies of fill, loaded; a
    // channel whose corrupt flags the trip's store keeps takes the store's set when CORRUPT loads,
    // so that its flags are saved with it. Any other code throws VSimpleException.
    VParameter& CreateMeasured(std::int32_t code, std::size_t count, float fill);
    VTemplateParameter<double>& GetDoubleParameter(std::int32_t code);
    VTemplateParameter<unsigned int>& GetUlongParameter(std::int32_t code);
    VTemplateParameter<unsigned short>& GetUshortParameter(std::int32_t code);
    VPictureList& GetPictureList(std::int32_t code);
    VZazorList& GetZazorList(std::int32_t code);
    // The shift s within ±range for which most gaps of a rail-profile gap list (PPR_ZAZOR_LEFT,
    // PPR_ZAZOR_RIGHT) moved by s frames meet an operator mark with the joint-bar flag of their
    // rail ("накладка левая (ппр)", "накладка правая (ппр)"); the smallest of equal counts; 0
    // when no gap meets a mark, and for any other list. Needs the list and OP_MARKS loaded.
    int FindJointBarShift(std::int32_t code, int range);
    VZazorList& GetLeftZazorList() { return GetZazorList(GetZazorSourceCode(-1)); }
    VZazorList& GetRightZazorList() { return GetZazorList(GetZazorSourceCode(1)); }
    // Throws std::runtime_error "Bad parameter code file:line" for any other code.
    VUgonList& GetUgonList(std::int32_t code);
    // CURVE_MARKS or MODEL_CURVES; any other code throws VSimpleException "Некорректный код
    // параметра" with the code in brackets.
    VCurveList& GetCurveList(std::int32_t code);
    // The zero line of a code 224 to 227; any other code throws VSimpleException.
    VZeroLine& GetZeroLine(std::int32_t code);
    VParameter& GetPsiReal(std::uint16_t speed) { return GetParameter(PSI_REAL, speed); }
    // The model unbalanced acceleration of a speed category (ANP_MODEL_PSP), made by its first
    // Load; a category not requested yet throws VSimpleException.
    VAnpModel& GetAnpModel(std::uint16_t speed);
    VTemplateParameter<double>& GetAbsCoord() { return absCoord; }
    VTimestampData& GetTimestamp() { return timestamp; }
    VTemplateParameter<unsigned int>& GetCorruptBlock(std::int32_t code);
    VCorruptFlags& GetCorruptFlags() { return corruptFlags; }
    VTextBlock& GetComment() { return comment; }
    VTextBlock& GetOptionsText() { return optionsText; }
    // The detection options stored with the trip, and the source choices made by them. Until the
    // trip's own are loaded or this is called, the data set reads the defaults that all data sets
    // share; the first call takes a copy of its own to be changed.
    VDetectOptions& GetDetectOptions();
    VOpMarkList& GetOpMarks() { return opMarks; }
    VMagZazorList& GetMagZazors() { return magZazors; }
    VSpalaMarkerList& GetSpalaMarkers() { return spalaMarkers; }
    VLineMarkList& GetLineMarks() { return lineMarks; }
    VProfileMarkList& GetProfileMarks() { return profileMarks; }
    VSidewayList& GetSideways() { return sideways; }
    VControlAreaList& GetControlAreas() { return controlAreas; }
    // The stored oversteps of the trip (OVRS3) with their corrections.
    VOverstepAnalysisList& GetOverstepAnalysis() { return overstepAnalysis; }
    VHistory& GetHistory() { return history; }
    VRaRailgapList& GetRaRailgaps() { return raRailgaps; }
    VJointDefectsList& GetJointDefects() { return jointDefects; }
    // The joints of the complex joint evaluation (COMPLEX_JOINTS), in the order of their coordinates.
    VComplexJointList& GetComplexJoints() { return complexJoints; }
    VMultiData& GetRepairEstimation() { return repairEstimation; }

    // The frame count: the number of absolute coordinates, loaded first when they are not.
    std::uint64_t GetFrameCount();
    // Whether GetParameter accepts the code.
    static bool IsVParameterCode(std::int32_t code);
    // The file is open and holds a block of the code's type.
    bool FileHasParameter(std::int32_t code) const;
    // The records of the code's block (of a key/value block, its records), -1 when the code has
    // no block type or no block, or its block cannot be read (one cut off by the file's end).
    std::int64_t GetBlockRecordCount(std::int32_t code);
    // Whether the block of the code's type can be loaded from the open file; it is not decoded.
    bool HasLoadableBlock(std::int32_t code);
    // Whether the trip file shows damage (VBaseDataFile::IsDamaged): a block cut short or bytes
    // of no block, so that blocks it held may be missing from the list.
    bool IsFileDamaged() const { return file.IsOpen() && file.IsDamaged(); }

    // The codes asked of the data set: see VDataSetAskedCodes.
    friend class VDataSetAskedCodes;
    // The modification time of the code's block, its creation time when that is empty, else
    // the creation time of the trip file; an empty time when the code has no block or its block
    // cannot be read.
    VTime GetParameterTime(std::int32_t code);

    // A new frame record of the frame for the processing chains, filled from the loaded codes
    // as VFrameRecords::GetLiveParameter fills it, with the same errors.
    boost::shared_ptr<VLiveParameter> MakeFrame(const VAprinfo& aprinfo, std::size_t frame);

    // One frame of a float parameter as a point with the frame's data (crossover, odometer,
    // profile-unit codes, GNSS, time); throws VSimpleException when the coordinate or the
    // parameter is not loaded.
    VPoint GetPoint(std::int32_t code, std::size_t frame);
    // The GNSS point of a frame, loading the GNSS channels the file holds; of a coordinate, an
    // empty point outside the trip.
    VGpsPoint GetGpsPointAt(std::size_t frame);
    VGpsPoint GetGpsPoint(double coordinate);
    // Loads both parameters; the correlation of their frames that neither flags corrupt, 0 when
    // their counts differ. Throws std::runtime_error when either is not loaded.
    double GetCorrelation(std::int32_t a, std::int32_t b);
    // The shift in frames (within ±range) that puts most gaps of a rail-profile gap list (242,
    // 243) on the operator's joint-bar marks of its rail; 0 when none does (FindJointBarShift).
    int FindPprZazorShift(std::int32_t code, int range) { return FindJointBarShift(code, range); }
    // The tagged key/value block of the code read from the file on every call; throws
    // VSimpleException when the file is not open or the block is missing, holds no key/value
    // records or is unreadable.
    VMultiData GetMultiData(std::int32_t code);

    // Source choices by the detection options of the data set; 0 when no source applies.
    // Side -1 is the left rail, any other value the right one.
    std::int32_t GetWidthSourceCode() const;
    std::int32_t GetZazorSourceCode(int side) const;
    std::int32_t GetTemperatureSourceCode(int side) const;
    std::int32_t GetPictureSourceCode() const;
    // The picture list of that source once it is loaded; nullptr when no source applies or its
    // list is not loaded.
    VPictureList* GetPictureListOfSource();
    // The first gauge code of 65, 32, 33, 31 whose block the file holds; 0 when none.
    std::int32_t FindAvailableWidthCode() const;

    VMainFile& GetFile() { return file; }

    // Saving: every changed code with a writer, in a fixed order, and the header go into a
    // copy of the trip file that replaces the file only when everything was written; any
    // failure leaves the file as it was and every code marked. The path names the new file of
    // a data set without one; a created file (mode 3) is written whole like a new one.
    // Afterwards the file is open for reading again. True when no
    // write failed; otherwise the last error text lists the codes still marked.
    bool Save(const std::wstring& path = std::wstring());
    // Removes the code's changed mark (the loaded set keeps it).
    void ClearChanged(std::int32_t code) { changed.erase(code); }

    // Header fields of the trip.
    std::wstring GetDirCode() const { return header.GetDirCode(); }
    std::wstring GetDirName() const { return header.GetDirName(); }
    std::wstring GetWayCode() const { return header.GetWayCode(); }
    std::wstring GetPeregon() const { return header.GetPeregon(); }
    std::wstring GetStationCode() const { return header.GetStationCode(); }
    std::wstring GetRoadNumber() const { return header.GetRoadNumber(); }
    std::wstring GetCarNumber() const { return header.GetCarNumber(); }
    std::wstring GetDataSource() const { return header.GetDataSource(); }
    std::uint8_t GetDirType() const { return header.GetDirType(); }
    bool IsStation() const { return header.IsStation(); }
    std::int8_t GetMoveDirection() const { return header.GetMoveDirection(); }
    int GetTrailType() const { return header.GetTrailType(); }
    VTime GetCreationTime() const { return header.GetCreationTime(); }
    VTime GetUpdateTime() const { return header.GetUpdateTime(); }
    double GetStartLatitude() const { return header.GetStartLatitude(); }
    double GetStartLongitude() const { return header.GetStartLongitude(); }

    // Header edits; the header is written whole by the next Save.
    void SetCarNumber(const std::wstring& number) { header.SetCarNumber(number); }
    void SetDataSource(const std::wstring& source) { header.SetDataSource(source); }
    bool SetDirWay(const std::wstring& dirCode, const std::wstring& wayCode, const std::wstring& dirName,
                   const std::wstring& peregon)
    {
        return header.SetDirWay(dirCode, wayCode, dirName, peregon);
    }
    bool SetStationWay(const std::wstring& stationCode, const std::wstring& stationName, const std::wstring& parkName,
                       const std::wstring& wayCode)
    {
        return header.SetStationWay(stationCode, stationName, parkName, wayCode);
    }
    void SetMoveDirection(std::int8_t direction) { header.SetMoveDirection(direction); }
    void SetDirType(std::uint8_t type) { header.SetDirType(type); }
    void SetRoadNumber(const std::wstring& number) { header.SetRoadNumber(number); }
    void SetTrailType(std::int8_t type) { header.SetTrailType(type); }
    void SetTripDate(const VTime& date) { header.SetTripDate(date); }
    void SetWaySection(const VWaySection& section) { header.SetWaySection(section); }

    // Identities of the ride: the additional trip value, else made from the header.
    std::wstring GetSessionId() const { return header.GetSessionId(trailProperties); }
    std::wstring GetRideId() const { return header.GetRideId(trailProperties); }
    std::wstring GetMachineId() const { return header.GetMachineId(trailProperties); }

    // Additional trip values.
    std::wstring GetVps() const { return trailProperties.GetVps(); }
    std::wstring GetBoardNumber() const { return trailProperties.GetBoardNumber(); }
    std::wstring GetVpsVektonCode() const { return trailProperties.GetVpsVektonCode(); }
    std::wstring GetVpsVendor() const { return trailProperties.GetVpsVendor(ReadDetectOptions()); }
    std::wstring GetVpsModel() const { return trailProperties.GetVpsModel(ReadDetectOptions()); }
    std::wstring GetChief() const { return trailProperties.GetChief(); }
    std::wstring GetAccompanied() const { return trailProperties.GetAccompanied(); }
    std::wstring GetProgVersion() const { return trailProperties.GetProgVersion(); }
    std::wstring GetDfxPath() const { return trailProperties.GetDfxPath(); }
    // Sets the seven values of the car and its crew and marks them changed for the save.
    void SetCarInfo(const std::wstring& vps, const std::wstring& boardNumber, const std::wstring& vektonCode,
                    const std::wstring& vendor, const std::wstring& model, const std::wstring& chief,
                    const std::wstring& accompanied);
    // Sets the identities without marking anything changed.
    void SetRideIds(const VRideIds& ids) { trailProperties.SetRideIds(ids); }
    // The full path of the ride's dfx file, without marking anything changed.
    void SetDfxPath(const std::wstring& path) { trailProperties.Set(L"DFX_PATH", path); }
    // The version of the running program, marked changed with the header addon.
    void SetProgVersion();

    // The a-priori information of the trip.
    VAprinfo& GetAprinfo() { return aprInfo; }
    const VAprinfo& GetAprinfo() const { return aprInfo; }
    // The a-priori information stored in the trip file, read when the file is opened.
    const VAprinfo& GetStoredAprinfo() const { return storedAprinfo; }
    // The track situation of the trip, filled from the a-priori information by Load(SITUATION).
    VSituation& GetSituation() { return situation; }
    const VSituation& GetSituation() const { return situation; }
    // The way markers the trip passes, found by Load(WAY_MARKERS) and emptied by its Unload.
    VWayMarkerList& GetWayMarkers() { return wayMarkers; }
    const VWayMarkerList& GetWayMarkers() const { return wayMarkers; }
    // The rail type and fastening sections with their underslope and tilt statistics, computed by
    // Load(PR_NGR_AREAS) and emptied by its Unload.
    VPrNgrAreas& GetPrNgrAreas() { return prNgrAreas; }
    // The picket and kilometre statistics of the trip, computed by Load(STATISTICS) and emptied by
    // its Unload.
    VStatistics& GetStatistics() { return statistics; }
    // The creep positions of continuous welded rails, built by Load(RAIL_MOVEMENT) and emptied by
    // its Unload.
    VRailMovementList& GetRailMovement() { return railMovement; }
    // The rails of a thread (RAILS_LEFT, RAILS_RIGHT), built by their Load and emptied by their Unload.
    VRailLengthList& GetRailLengths(std::int32_t code) { return railLengths[code]; }
    // The ballast state at the marked sleepers, built anew by every Load(SLEEPER_LIST).
    VSleeperStateList& GetSleeperStates() { return sleeperStates; }
    // The switches with the side wear of their stock rails, built by Load(RAIL_SWITCHES) and
    // emptied by its Unload.
    VSwitchWearList& GetSwitchWears() { return switchWears; }
    // The per-kilometre statistics of short irregularities, computed by Load(RAIL_JAGGY_KM_LIST)
    // and emptied by its Unload.
    VRailJaggyKmList& GetRailJaggyKms() { return railJaggyKms; }
    // The plan elements by the marked or the model curves (PLAN_ELEM_LIST, MODEL_PLAN_ELEM_LIST),
    // built by their Load and emptied by their Unload; any other code throws as GetIdealPlan does.
    VPlanElemList& GetPlanElemList(std::int32_t code);
    // The plan of the car's path (PLAN) and the ideal plans by the marked and by the model curves
    // (IDEAL_PLAN, MODEL_IDEAL_PLAN), built by their Load; any other code of an ideal plan throws
    // VSimpleException "Некорректный код параметра" with the code in brackets.
    VPlan& GetPlan() { return plan; }
    VIdealPlan& GetIdealPlan(std::int32_t code);
    // The variants built without splitting straights at their marks, filled only by RecalcPlan:
    // the plan elements (PLAN_ELEM_LIST, MODEL_PLAN_ELEM_LIST) and the ideal plans over them
    // (IDEAL_PLAN, MODEL_IDEAL_PLAN). Any other code throws as GetIdealPlan does.
    VPlanElemList& GetUnsplitPlanElemList(std::int32_t code);
    VIdealPlan& GetUnsplitIdealPlan(std::int32_t code);
    // The plan offset from the marked (PLAN_OFFSET) or the model (MODEL_PLAN_OFFSET) ideal plan;
    // any other code throws as GetIdealPlan does.
    VParameter& GetPlanOffset(std::int32_t code);
    // The straight pieces (LINES), built anew by every Load(LINES).
    VLineList& GetLines() { return lines; }
    // After the marks of a curve changed around the frame: the plan elements of the marked (model)
    // curves, their unsplit elements and the straights are built again; the ideal plan of those
    // curves is recomputed over the elements that hold the frame and two more on either side
    // (bounded by the list), and the plan offset over their frames. A frame on no element leaves
    // both as they were; the unsplit ideal plan is not touched. Elements that cannot be built
    // drop the ideal plan and the offset; an ideal plan not built yet stays so and drops the
    // offset, so that their next load builds them whole.
    void RecalcPlanAt(std::uint64_t frame, bool model);
    // After the curves or the marks of straights changed: the plan elements of the marked (model)
    // curves, the straights, the ideal plan and the plan offset of those curves are built again
    // over the whole trip, and so are the unsplit elements and the unsplit ideal plan. False, with
    // the reason in the last error text, when the ideal plan or its offset cannot be built.
    bool RecalcPlan(bool model);
    // After the level marks changed: the level deviation from the marked (model) curves,
    // DIFF_LEVEL (DIFF_LEVEL_MODEL). One already built changes between the first and the last
    // level mark of the active curve, or everywhere when no curve is active; one not built yet is
    // built whole when the curves, the coordinates and LEVEL are loaded (nothing is read for it),
    // else false with "Необходимый параметр не загружен" in the last error. Marks nothing changed.
    bool CalcDiffLevel(bool model);
    // After the model curves changed: the model unbalanced acceleration (ANP_MODEL_PSP) of every
    // speed category is dropped and computed again from them.
    void LoadModelAnpForAllSpeeds();
    // The overstep list of a derived overstep code, built by its Load and emptied by its Unload.
    VOverstepList& GetOverstepList(std::int32_t code) { return overstepLists[code]; }
    // The body-acceleration runs of the trip, built by VUskorList::Load.
    VUskorList& GetUskorList() { return uskorList; }
    // The slope changes of the trip, found by VUklonList::Load.
    VUklonList& GetUklonList() { return uklonList; }
    // The way-marker correction, bound again from the a-priori and the measured markers on every
    // request of WAY_MARKERS_DEVIATION.
    VWayMarkerCorrection& GetWayMarkerCorrection() { return wayMarkerCorrection; }
    const VWayMarkerCorrection& GetWayMarkerCorrection() const { return wayMarkerCorrection; }
    // The way-marker correction holds at least one correction line.
    bool HasWayMarkerCorrection() const { return wayMarkerCorrection.IsValid(); }
    // Corrects the coordinate by the way markers bound again: every coordinate x becomes x - y(x),
    // y being the correction's last line (linear) or its piecewise function, and the history
    // tells it. The curve and profile marks are marked changed to be written against the new
    // coordinates, and the markers are bound again afterwards. True when corrected; false, with
    // nothing changed and the reason in the last error text, when the coordinates or the history
    // cannot be loaded, or the binding gives no line (no function) or one that fails at a frame.
    bool AutoCorrectCoordinates(bool linear);
    // Fills the working information from the database for the trip's direction, way and
    // section on the date (the trip date when it is empty) in the load mode. What the last
    // successful load gave is used again only when the mode, date, direction, way and the ride's
    // coordinates are the same. After a new load every parameter is unloaded, so that nothing
    // derived from the older information stays; HEADER_ADDON, SPEED and ABS_COORD are loaded
    // again. False with the reason in the working information's status text.
    bool LoadAprinfo(const std::shared_ptr<class VIBDatabase>& database, const VTime& date, std::int32_t mode);
    // LoadAprinfo over a connected database; when there is none or the load fails, the logged
    // reason and the stored information in place of the working one.
    VAprinfo& PrepareAprinfo(const std::shared_ptr<VIBDatabase>& database, const VTime& date, std::int32_t mode);
    // The working information of the trip's station way from the station-way tables, the way named
    // by the header and the trip by `extra` (its file name there); false with the reason in the
    // working information's status.
    bool LoadStationAprinfo(const std::shared_ptr<VIBDatabase>& database, const std::wstring& extra);
    // LoadStationAprinfo, and the stored information when it fails.
    VAprinfo& PrepareStationAprinfo(const std::shared_ptr<VIBDatabase>& database, const std::wstring& extra);

    // Corrections of parameters and coordinates, and list edits.
    // Every edit marks what it changed, so that the next Save writes it, and those that change
    // measured data add a history record. An edit that needs a history record checks first that
    // the history can take it (the stored history read, or none stored): otherwise it changes
    // nothing and returns false with the reason in the last error text.

    // Appends a history record (a note, or an entry of the operation code) after the stored
    // history, which is read first when it is not loaded, and marks HISTORY changed. False, with
    // the reason in the last error text, when the file is not open or its history is unreadable.
    bool AddHistoryRecord(const std::wstring& text);
    bool AddHistoryRecord(std::int32_t operation, const std::wstring& text);
    // Whether the data set holds a measured parameter under the code: true for every generic
    // measured code (the data set holds one from construction on), false for any other code.
    bool CreateGenericParameter(std::int32_t code) const;
    // The code has a block type and its first block of that type can be read from the file.
    bool CanReadBlock(std::int32_t code);

    // Placement checks of hand-set marks; list selects CURVE_MARKS or MODEL_CURVES (any other
    // code throws VSimpleException). A section "holds" a frame strictly between its ends.
    // A level mark: on no other curve's level span, in no side-track section, and for the active
    // curve between the last level mark of the curve before and the first of the curve after.
    bool IsLevelMarkAllowed(std::uint64_t frame, std::int32_t list);
    // A plan mark: on no other curve, in no crossover or incomplete-curve section, for the active
    // curve between its neighbours' plan marks and with no straight mark under the curve.
    bool IsPlanMarkAllowed(std::uint64_t frame, std::int32_t list);
    // A straight mark: no curve being marked, inside no curve's plan marks and no section.
    bool IsLineMarkAllowed(std::uint64_t frame);
    // A profile mark at least 5 m from every other one (CanMove leaves the moved mark out).
    bool CanAddProfileMark(std::uint64_t frame);
    bool CanMoveProfileMark(std::uint64_t frame, std::size_t moved);
    // A section of a blocking kind (1 crossover, 2 incomplete curve) touches no curve's marks,
    // straight mark or blocking section, all bounds inclusive; other kinds always go.
    bool CanDeclareSideway(std::uint64_t start, std::uint64_t end, std::int32_t list, std::int32_t kind);
    // No straight mark between the frame and the curve's plan marks (a curve without plan marks
    // has none).
    bool IsCurveClearOfLineMarks(std::uint64_t frame, const VCurve& curve) const;
    // Appends the section between the frames of two coordinates (clamped to the trip) after the
    // stored sections. Throws VSimpleException when it crosses a curve, a straight mark or a
    // blocking section of either curve list, or when the coordinates or the stored sections
    // cannot be loaded; the list is unchanged then.
    void DeclareSideway(double start, double end, std::int32_t kind);

    // Curve list edits; list (or code) selects CURVE_MARKS or MODEL_CURVES, any other code throws
    // VSimpleException. MarkCurve and CopyCurves hand the data set on as its own shared pointer:
    // a data set not held by a boost::shared_ptr makes them throw boost::bad_weak_ptr.
    //
    // Marks one curve automatically over the frames [first, last] (the last clamped to the trip):
    // the ends move inwards past the frames where a plan mark is refused, and nothing is done when
    // no frame is left or a frame between them is refused. The curve's marks come from the
    // curvature and the weighted level, normalised and fitted; it is appended (a model curve with
    // its speeds from the a-priori information) when its plan marks pass their check with signs
    // and no straight mark lies under them, and the list is marked changed. The stored curves of
    // the list are read first when it is not loaded; when they cannot be, nothing is done.
    void MarkCurve(std::uint64_t first, std::uint64_t last, std::int32_t list);
    // Replaces the curves of the target by copies of the other list's curves (loaded first),
    // every copy taking the target's model flag and, copied into MODEL_CURVES, its speeds from
    // the a-priori information; the marking of the target's active curve ends first. An empty
    // source is logged ("Исходная разметка отсутствует") and leaves the target's curves as they
    // are (the stored ones read when the target is not loaded). Then the target is marked
    // changed, its plan recomputed (and the model acceleration for MODEL_CURVES), and the result
    // is that of CalcDiffLevel. False, with nothing changed, when the source is empty and the
    // target's stored curves cannot be read.
    bool CopyCurves(std::int32_t target);
    // Removes every curve of the list (no curve active) and marks it changed; the plan is
    // recomputed (and the model acceleration for MODEL_CURVES). The result of CalcDiffLevel.
    bool DeleteCurves(std::int32_t code);
    // Removes every straight mark (LINE_MARKS) and marks them changed; the result of RecalcPlan
    // for the curves of the code in use (model for MODEL_CURVES).
    bool DeleteLineMarks(std::int32_t code);

    // Marking a whole curve list anew (code CURVE_MARKS or MODEL_CURVES; any other code throws
    // VSimpleException "Некорректный код параметра" once the inputs are loaded). The list is
    // saved and cleared, the trip's ends that turn are declared incomplete curves, new curves are
    // built, sorted and fitted, then the plan (and for MODEL_CURVES the model acceleration) and
    // the level difference are recalculated. The progress dialog may be empty; given, it is
    // started with one bar and finished on every way out. A stop in any phase, or an exception,
    // puts the saved curves and the declared sections back as they were (the code's changed mark
    // too) and recalculates nothing; the exception goes on to the caller. MarkCurve hands the data
    // set on as its shared pointer: one not held by a boost::shared_ptr throws boost::bad_weak_ptr.
    //
    // From the curve sections the trip's measurements show (CURVE_SECTIONS): one curve per run of
    // frames of one section label within the search range (MarkCurve over the run); a run still
    // open at the end of the range gives none.
    void AutomarkCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code);
    // From the passport plan curves of the working a-priori information over the trip: their marks
    // become plan marks where a plan mark may lie, the level marks are built from them. Throws
    // VSimpleException "В базе отсутствуют кривые." naming the direction and the way, with
    // nothing changed, when the trip has no passport curve.
    void TransferAprinfoCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code);
    // From the elements of the plan zero line (ZEROLINE_PLAN, alignment values turned into
    // curvature) and, where one with as many points holds its middle, of the level zero line;
    // otherwise the level marks are built from the plan marks. Nothing at all (no progress
    // either) without a plan zero line of more than two points, DPP data or any element.
    void TransferZerolinesCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code);
    // The frames [first, last) the curve marking scans: from the first to the last non-zero frame
    // of AWMA_CURV (MID_CURV when it holds no data), each end moved inwards past the frames whose
    // curvature exceeds CURVE_DETECTION_RANGE, so that the range ends on no curve; the curvature
    // is loaded when it is not. (0, 0) when it has no non-zero value.
    std::pair<std::uint64_t, std::uint64_t> GetCurveSearchRange();
    // Normalises and optimises every curve of the list in turn, each made the active curve while
    // it is worked on; a failure of one curve is logged and the next is taken. Then the plan (and
    // for MODEL_CURVES the model acceleration) is recalculated. A stop puts the curves back as
    // they were before the operation; the plan is recalculated after it too, since the
    // optimisation rebuilt plan elements on its way.
    void OptimizeCurves(const std::shared_ptr<VAUIProgressDialog>& progress, std::int32_t code);

    // Makes the coordinate step constant (the mean step, from the first coordinate on) and drops
    // the way markers and their deviations for recomputation. False for fewer than two frames.
    bool SetConstantStep();
    // Subtracts the line's y at each frame's coordinate from the course (KURS); true when done.
    bool CorrectCourseDrift(const VLineEquation& line);
    // Multiply a float parameter by the factor, or add the shift to it (the note ends the history
    // text); false, with nothing changed, when the parameter or the history cannot be loaded.
    bool ScaleParameter(std::int32_t code, double factor);
    bool CorrectZero(std::int32_t code, double shift, const std::wstring& note);
    // Exchanges two parameters recorded on each other's channel, with their corrupt flags: two
    // float parameters of equal length, two double parameters of equal length or two gap lists.
    // False, with nothing changed, for any other pair.
    bool SwapParameters(std::int32_t a, std::int32_t b);
    // Rebuilds the curvature (CURV) from the two alignment channels, the course (KURS) from it
    // and its mean (MID_CURV); false, with nothing changed, without coordinates, both alignment
    // channels or a history that can take the record.
    bool RestoreCourseFromRich();
    // Coordinate corrections: coordinate i becomes x(i) + shift + i · step · stretch / 1000, the
    // step being the mean step before the change (stretch in metres per kilometre). The marks
    // tied to frames (curves, profile marks) are marked changed to be written against the new
    // coordinates, and with the course (COURSE) at hand the curves' plan marks are fitted to it
    // again. False, with nothing changed, when the coordinates cannot be loaded.
    bool CorrectCoordinates(double shift, double stretch);
    // The same as a stretch of millimetres per frame; and as a shift only, true when there is a
    // coordinate to shift.
    bool ScaleCoordinates(double stretch);
    bool ShiftCoordinates(double shift);
    // Gives every profile mark the height of the profile (PROFILE) at its frame and drops the
    // profile elements computed from the marks (slopes per element, approximated profile and its
    // differences), so that their next load computes them again. False without a profile.
    bool UpdateProfileMarkHeights();
    // The longitudinal profile (PROFILE), computed by its Load and emptied by its Unload.
    VProfile& GetProfile() { return profile; }
    // The slope list of a code 105 to 109 (PROFILE_SLOPE_ELEMENT to PROFILE_SLOPE_FICTION), built
    // by its Load; any other code gives the element slope list.
    VSlopeList& GetSlopeList(std::int32_t code);
    // After the profile marks changed: the element slopes are built again from the profile, the
    // marks, the coordinates and the working a-priori information, and the ideal profile and its
    // deviation computed anew over the whole trip. False, with the reason in the last error text,
    // when one of them cannot be computed.
    bool RecalcProfile();
    // While profile mark k moves: the element slopes are built again, and the ideal profile and
    // its deviation recomputed over the frames of the elements around the mark (whole when they
    // were not computed yet). False, with the reason in the last error text, when they cannot be.
    bool RecalcProfileElements(std::size_t mark);
    // "Автоматическая разметка профиля": the profile marks are placed anew, the first at frame 0,
    // the last at the last frame, with AUTOMARK_VERTICAL_CURVES "Да" the vertical curves between
    // (each a flagged mark at its start and a plain one at its end), and each element split
    // (SplitProfileElement) by MIN_PROFILE_ELEMENT_LENGTH and MAX_PROFILE_OFFSET; then the marks
    // are marked changed. A stop keeps the marks placed so far. An option that is not a number
    // throws before anything changes; without the profile nothing changes and the reason is the
    // last error text.
    void MarkProfile(const std::shared_ptr<VAUIProgressDialog>& progress);
    // Splits element k (marks k and k+1) at the frame of its largest deviation from the ideal
    // profile while that deviation exceeds maxOffset and the element is at least 2 x minLength
    // long and no vertical curve: the new mark kept at least minLength from both ends, the slopes
    // and the ideal profile of the new element recomputed, then the right part split, then the
    // left one. False when the user stopped, else true.
    bool SplitProfileElement(const std::shared_ptr<VAUIProgressDialog>& progress, std::size_t element,
                             double minLength, double maxOffset);
    // The profile marks of the profile elements the measurement database holds for the trip's
    // direction and way (bound as query parameters): those of its reference trips, each element
    // not covered by a later reference trip of the way, in coordinate order; an element outside
    // the trip, or on a mark's frame or less than 5 m from the mark before, gives no mark; an
    // element of type "кривая" begins a vertical curve. The marks are then marked changed (the
    // user asked for them) and the ideal profile recomputed. Without rows the VSimpleException
    // "В базе отсутствуют метки профиля." (details the direction and the way) leaves the marks as
    // they were, and so does a profile that cannot be loaded (the reason in the last error text).
    // Database errors go on to the caller. The progress is not used.
    void LoadProfileMarksFromDB(const std::shared_ptr<VIBDatabase>& database,
                                const std::shared_ptr<VAUIProgressDialog>& progress);

    // Marks the incomplete curves at the trip's ends: every section of kind 2 goes, then each end
    // stretch, from the trip's first frame to first and from last to its last frame, becomes a
    // section of kind 2 when the course (COURSE) turns over it by more than the smallest curve
    // angle (the calculation options' bound for a stretch with or without high speeds, in whole
    // minutes). A stretch that would cross a curve, a straight mark or a blocking section stays
    // unmarked. False, with nothing changed, for a frame beyond the trip or without the course
    // of every frame.
    bool MarkIncompleteCurvesAtEnds(std::uint64_t first, std::uint64_t last, const class VCalcOptions& options);
    // Removes the code's block from the trip file and drops what the data set holds of it. False
    // when the code has no block type, the file no block of it or the block cannot be read.
    bool DeleteParameter(std::int32_t code);
    // The measured codes whose blocks the file holds: the float parameters, the GPS doubles,
    // SPEED and RFID; empty without an open file.
    std::set<std::int32_t> GetStoredMeasuredCodes() const;
    // The codes of a fixed list whose blocks the file holds: the measured floats a car records,
    // the GNSS channels, SPEED and RFID; empty without an open file.
    std::set<std::int32_t> GetStoredParameterCodes() const;

    // Copying measurements between trips.
    // Makes this fresh data set the stretch of the source trip between the section's two way
    // coordinates (turned into absolute ones by the source's a-priori information): arrays cut to
    // the frames of the section, list records moved to the frames of their coordinates, the
    // header and the history carried over with a note, every copied code marked changed for the
    // caller's save. Codes that cannot be copied are listed in the last error text. False, with
    // nothing copied and the reason as the last error, when the section runs backwards or the
    // source has no coordinates.
    bool CopyMeasurements(VDataSet& source, const VWaySection& section, VProgressBox* progress = nullptr);
    // The same from a trip file, read block by block through a data set of its own; failures of
    // single blocks are logged and skipped. False, with nothing copied, when the file does not
    // open or has no coordinates, no a-priori information or a backward section.
    bool CopyMeasurementsFromFile(const VFileName& source, const VWaySection& section,
                                  VProgressBox* progress = nullptr);
    // The block walk of CopyMeasurementsFromFile over a source opened for reading; an a-priori
    // information the source holds loaded already is taken as it is.
    bool CopyMeasurementsFromBlocks(VDataSet& source, const VWaySection& section, VProgressBox* progress = nullptr);

    // Table exports and the deviation summary page.
    // The text tables of a trip, written into a UTF-8 writer with the separator between cells;
    // a cell holding the separator, a quote or a line break is quoted. Each loads what it needs
    // and writes nothing (result 0) when the coordinates or the a-priori information it needs
    // are missing.
    //
    // One row per frame of the section (the clamped frames of its way coordinates): the frame
    // number, odometer, coordinate and way coordinate, corrupt words, operator marks and creep
    // lists, then the requested codes that load, ascending. Rows closer than minStep frames or
    // minDistance metres to the previous row are left out; inside side-track sections mode 1
    // writes zero rows and mode 2 none. Corrupt words as "0x%08x" with hexCorrupt, else as the
    // names of the flagged channels. The number of rows.
    std::uint64_t ExportMeasurementsCsv(VUtf8Stream& out, const std::set<std::int32_t>& codes, std::uint64_t minStep,
                                        float minDistance, const VWaySection& section, int sidewayMode,
                                        bool hexCorrupt, const std::wstring& separator,
                                        VProgressBox* progress = nullptr);
    // The plan and level marks of every curve of CURVE_MARKS (MODEL_CURVES with model), a line
    // per plan mark with the level mark of the same position; the number of mark lines.
    std::uint64_t ExportCurveMarks(VUtf8Stream& out, const std::wstring& separator, bool model);
    // The operator marks with their coordinates; the number of marks.
    std::uint64_t ExportCoordinates(VUtf8Stream& out, const std::wstring& separator);
    // The profile marks with their coordinates and heights; the number of marks.
    std::uint64_t ExportProfileMarks(VUtf8Stream& out, const std::wstring& separator);
    // Per km of the a-priori section that has frames: its length, then the mean and standard
    // deviation of each statistics parameter that loads, and of the alignment and level
    // deviations from their 50 m moving mean. A trip without coordinates gets the header only.
    void ExportStatisticsTable(VUtf8Stream& out, const std::wstring& separator);
    // The codes the measurement table can offer for this trip file; empty unless the file holds
    // the coordinates and the a-priori block.
    std::set<std::int32_t> GetExportableCodes() const;
    // "Ведомость СКО параметров": mean and root-mean-square deviation of sixteen parameters, the
    // gauge against its norm and the level, curvature and alignment against the marked curves.
    // Format 2 writes an HTML page, 1 a text table with the separator, any other nothing.
    // Always 0.
    int WriteHtmlSummary(VUtf8Stream& out, int format, const std::wstring& separator);

    // Measurement frames, their export, and the start coordinates from GPS.
    // The measurement frame of a frame from the members loaded (nothing is loaded here): the
    // coordinate plus the offset (m), the distance from the reference frame, the step (m), the
    // time stamp split in halves, every loaded channel with its corrupt bits, the lists' items at
    // the frame and the marks. Throws std::out_of_range for a frame past the coordinates.
    VInmFrame BuildInmFrame(std::size_t frame, std::size_t referenceFrame, std::uint32_t timeStamp,
                            double coordinateOffset, double step);
    // Writes every frame of the trip in movement order as an INM file at the path, whole or not
    // at all: the frames go into a temporary file that replaces the file only when all of them
    // were written (a device or pipe is written in place). False with the last error text when
    // the coordinate cannot be loaded or the file cannot be opened or written.
    bool WriteInm(const std::wstring& path, VProgressBox& progress);
    // The start of the ride from the first 1000 frames in movement order: the first latitude and
    // longitude that are not 0, of GPS when it has one, else of the inertial system, go into the
    // header (radians, as measured). True when both were found; the text names the sources and
    // the degrees, or the measurement that is missing, and the header is then unchanged.
    bool CheckGps(std::wstring& text);

    // The way section of the ride from its first and last coordinate (loading them), numbered by
    // the working a-priori information when it is loaded, else by the stored one, else in kms of
    // 1000 m; the zero section when they cannot be loaded or are no ride's.
    VWaySection GetWaySection();
    // GetWaySection in whole metres (ToWholeMetres against the kms that number it): the trip's
    // way section as the trip lists show it and the trip row of the database stores it.
    VWaySection GetWholeMetreSection();
    // The last minus the first coordinate when they are loaded, else 0; does not load.
    double GetTrailLength() const;
    // The first frame whose local date differs from the frame before, by the ride time, the
    // local time or the timestamps, whichever the trip has first; 0 when the date does not change.
    std::size_t GetDateChangeFrame();

    // The samples of a code at a frame for a frame record. A loaded float (double) code gives the
    // field the value and the corrupt flag of the frame (through the field's constant check); a
    // frame past the values, or past corrupt flags that are not empty, throws std::out_of_range.
    // A code not loaded leaves the field as it is. Then a field that is corrupt sets the status
    // bit (0 for none) in the status word.
    static void FillFloatSample(VConstParamChecker<float>& field, std::uint32_t& status, VDataSet& dataSet,
                                std::size_t frame, std::int32_t code, std::uint32_t bit);
    static void FillDoubleSample(VConstParamChecker<double>& field, std::uint32_t& status, VDataSet& dataSet,
                                 std::size_t frame, std::int32_t code, std::uint32_t bit);
    // A gap code: the field takes NO_GAP_VALUE with a clear flag, then, when the code is loaded
    // and its gap list has a gap at exactly the frame, that gap's value and flag; then the
    // status bit as above.
    static void FillGapSample(VConstParamChecker<float>& field, std::uint32_t& status, VDataSet& dataSet,
                              std::size_t frame, std::int32_t code, std::uint32_t bit);
    // The same from the code's values found already: null for a code not loaded.
    static void FillFloatSample(VConstParamChecker<float>& field, std::uint32_t& status, const VParameter* values,
                                std::size_t frame, std::uint32_t bit);
    static void FillDoubleSample(VConstParamChecker<double>& field, std::uint32_t& status,
                                 const VTemplateParameter<double>* values, std::size_t frame, std::uint32_t bit);
    // A frame loop keeps the hint of VIndexList::FindByIndex for each gap list.
    static void FillGapSample(VConstParamChecker<float>& field, std::uint32_t& status, const VZazorList* gaps,
                              std::size_t frame, std::uint32_t bit, std::size_t* hint = nullptr);
    // The gap sample of a frame without a gap.
    static constexpr float NO_GAP_VALUE = -1;

private:
    // Writes the member of a changed code into the file: 1 written, 0 failed, -1 the code has
    // no writer (it is not written and keeps its mark).
    int WriteCode(std::int32_t code, VMainFile& target);
    // Refreshes the header (frame count, way section, save time) and writes it and the changed
    // codes into the target; false when a write failed.
    bool WriteAll(VMainFile& target, std::set<std::int32_t>& written);
    // After a failed save of a created file: holds the file again, writable, in mode 3.
    void KeepCreatedFile();
    // The way section between the first and the last of the coordinates, numbered as
    // GetWaySection numbers it.
    VWaySection SectionOf(const VTemplateParameter<double>& coord) const;
    // The a-priori information that numbers the way sections: the working one when it is loaded,
    // else the stored one; null for neither (kms of 1000 m).
    const VAprinfo* NumberingAprinfo() const;

    bool LoadCode(std::int32_t code, std::uint16_t speed);
    bool LoadMeasured(std::int32_t code, bool withCorrupt);
    bool LoadStored(std::int32_t code, bool& handled);
    bool LoadDerived(std::int32_t code, std::uint16_t speed);
    bool Loaded(std::int32_t code, bool ok, const std::wstring& reason);
    void Drop(std::int32_t code, std::set<std::int32_t>& dropped);
    void ComputeCarOrientation();
    // The plan elements of the marked (model) curves, the unsplit ones and the straights built
    // again; false when the elements cannot be built.
    bool RebuildPlanElements(bool model);
    // A plain or curve profile mark at the frame with its coordinate and profile height.
    VProfileMark ProfileMarkAt(std::size_t frame, bool curve) const;
    // Appends the marks of the vertical curves of the profile to the marks placed so far (the
    // first mark among them): a flagged mark where a curve begins, or the last mark moved there
    // when it lies within 50 m, and a plain mark where it ends.
    void MarkVerticalCurves(std::vector<VProfileMark>& marks);
    // The header of the code's first block; false when the code has no block type or block.
    bool ReadBlockHeader(std::int32_t code, VDataBlock& block);
    VParameter* FindFloatMember(std::int32_t code, std::uint16_t speed);
    const VDetectOptions& ReadDetectOptions() const;
    std::map<std::uint16_t, std::shared_ptr<VParameter>>* FindSpeedMap(std::int32_t code);

    VMainFile file;
    int openMode = 0;
    VFileName fileName;
    VTripHeader header;
    int carOrientation = 0;
    std::int32_t storedAprinfoBlock = 0;
    VTrailProperties trailProperties;

    VTemplateParameter<double> absCoord;
    VCorruptFlags corruptFlags;
    // CORRUPT_BLOCK, HAND_CORRUPT_BLOCK, CORRUPT_EXT_BLOCK and the second extended block.
    std::array<VTemplateParameter<unsigned int>, 4> corruptBlocks;
    VParameter speed;
    VTextBlock comment;
    VTextBlock optionsText;
    // Null while the data set reads the shared defaults: a list of trip files opens thousands of
    // data sets that never look at their options.
    std::unique_ptr<VDetectOptions> detectOptions;
    VOpMarkList opMarks;
    VMagZazorList magZazors;
    // By code: the ten gap and rail-length lists.
    VCodeMembers<VZazorList> zazorLists;
    // By code: creep, beacon and sleeper lists.
    VCodeMembers<VUgonList> ugonLists;
    VSpalaMarkerList spalaMarkers;
    VCurveList curveMarks;
    VCurveList modelCurves;
    // By code: ZEROLINE_PLAN, ZEROLINE_LEVEL, ZEROLINE_RICH_LEFT, ZEROLINE_RICH_RIGHT.
    std::map<std::int32_t, VZeroLine> zeroLines;
    VProfileMarkList profileMarks;
    VProfile profile;
    // By code: the five slope lists.
    VCodeMembers<VSlopeList> slopeLists;
    VLineMarkList lineMarks;
    VSidewayList sideways;
    VControlAreaList controlAreas;
    VOverstepAnalysisList overstepAnalysis;
    VHistory history;
    // The measured float parameters, one per generic code.
    VCodeMembers<VParameter> generic;
    // The computed float parameters with a fixed code (but SPEED, the per-speed codes and
    // TIMESTAMP), each empty until its computing class fills it.
    VCodeMembers<VParameter> derivedFloat;
    VTimestampData timestamp;
    // Per speed category: ANP_REAL, ANP_MODEL_PSP, PSI_REAL.
    std::map<std::uint16_t, std::shared_ptr<VParameter>> anpReal;
    std::map<std::uint16_t, std::shared_ptr<VAnpModel>> anpModel;
    std::map<std::uint16_t, std::shared_ptr<VParameter>> psiReal;
    // GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE.
    VCodeMembers<VTemplateParameter<double>> doubles;
    VTemplateParameter<unsigned short> gpsStatus;
    // DPP, RA_SYSCOORD, PPR_DPP, PPR_FILE_CODE, PPR_KADR_CODE, the four LSF codes, LOCAL_TIME,
    // RIDE_TIME.
    VCodeMembers<VTemplateParameter<unsigned int>> ulongs;
    // PICTURES, RA_PICTURES, PPR_GRAPH, TRACKMEASURE.
    VCodeMembers<VPictureList> pictures;
    VMultiData repairEstimation;
    VRaRailgapList raRailgaps;
    VJointDefectsList jointDefects;
    VComplexJointList complexJoints;
    VAprinfo aprInfo;
    VAprinfo storedAprinfo;
    VSituation situation;
    VWayMarkerList wayMarkers;
    VPrNgrAreas prNgrAreas;
    VStatistics statistics;
    VRailMovementList railMovement;
    // By code: the rails of the two threads.
    std::map<std::int32_t, VRailLengthList> railLengths;
    VSleeperStateList sleeperStates;
    VSwitchWearList switchWears;
    VRailJaggyKmList railJaggyKms;
    // By code: the plan elements by the marked and by the model curves.
    std::map<std::int32_t, VPlanElemList> planElemLists;
    VPlan plan;
    // By code: the ideal plans by the marked and by the model curves.
    std::map<std::int32_t, VIdealPlan> idealPlans;
    // By code: the plan elements and ideal plans without straights split at their marks.
    std::map<std::int32_t, VPlanElemList> unsplitPlanElemLists;
    std::map<std::int32_t, VIdealPlan> unsplitIdealPlans;
    VLineList lines;
    // By code: the derived overstep lists.
    std::map<std::int32_t, VOverstepList> overstepLists;
    VUskorList uskorList;
    VUklonList uklonList;
    VWayMarkerCorrection wayMarkerCorrection;
    // What the working information was last loaded from the database for.
    struct VAprinfoRequest
    {
        std::int32_t mode = 0;
        std::int64_t date = 0;
        std::wstring dirCode;
        std::wstring wayCode;
        // The ride's first and last coordinate: the way section depends on the information
        // that numbers it, so two equal requests would differ once the working one is loaded.
        double first = 0;
        double last = 0;

        bool operator==(const VAprinfoRequest&) const = default;
    };
    VAprinfoRequest aprinfoRequest;

    // Loaded codes, each with the mark that an edit entered it.
    std::map<std::int32_t, bool> loadState;
    std::uint64_t loadGeneration = 0;
    std::set<std::int32_t> changed;
    std::wstring lastError;
    // The codes asked at each open level: the records of VDataSetAskedCodes and the loads in progress.
    mutable std::vector<std::set<std::int32_t>> asked;
    // The text of the last failure of each code whose load failed.
    std::map<std::int32_t, std::wstring> loadFailures;
    // The codes each code's loading asked.
    std::map<std::int32_t, std::set<std::int32_t>> sourcesOf;
    // Load without entering the code's sources.
    bool LoadUnrecorded(std::int32_t code, std::uint16_t speed);
    // Enters a code asked into the innermost open level.
    void NoteAsked(std::int32_t code) const;
    // Enters codes asked into the innermost open level, and into the records outside it when it closes.
    void NoteAsked(const std::set<std::int32_t>& codes) const;
    // The maker of the frame records, made by the first MakeFrame.
    std::shared_ptr<VFrameRecords> frameRecords;
};

// The codes a piece of work asked of the data set: while a record is open, every code given to
// Load, FileHasParameter, GetBlockRecordCount or HasLoadableBlock, and for each code Load was
// given, every code its loading asked in turn, also when it was loaded before the record began
// (the data set keeps the sources of a loaded code while it lives). Records nest and end in the
// reverse order of their start; the codes of an inner record count in the outer one too.
class VDataSetAskedCodes
{
public:
    explicit VDataSetAskedCodes(const VDataSet& dataSet);
    ~VDataSetAskedCodes();
    VDataSetAskedCodes(const VDataSetAskedCodes&) = delete;
    VDataSetAskedCodes& operator=(const VDataSetAskedCodes&) = delete;
    // The codes asked since the record began.
    const std::set<std::int32_t>& Get() const;

private:
    const VDataSet& dataSet;
    std::size_t level;
};

// A new empty data set: every member parameter built, no file opened.
boost::shared_ptr<VDataSet> MakeDataSet();
