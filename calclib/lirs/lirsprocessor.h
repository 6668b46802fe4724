#pragma once

// The export of one trip to the diagnostics system ЛИРС: the trip opened read-only and checked,
// the description of the trip shared by its packages, the frame every package is built in and
// the package's archive.

#include "calclib/lirs/lirspackageinfo.h"
#include "calclib/measurements/curvedbwriter.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class VDataSet;
class VLIRS_CSV;
class VLIRS_TapeinfoDat;
class VMultiData;
class VOverstepList;
class VUgonList;
struct VPicture;

class VLIRS_Processor
{
public:
    // Shows a box with the exclamation icon: the command hands the interface's box, tests record.
    using VMessageSink = std::function<void(const std::wstring& caption, const std::wstring& text)>;
    // One step of a package kind: writes its tables into the package folder; false stops the
    // package because the kind's data is missing (no archive, status 2).
    using VPackageStep = std::function<bool(VLIRS_Processor& processor)>;

    // Status codes.
    static constexpr std::int32_t STATUS_NO_TAPE_PICTURE = 0;
    static constexpr std::int32_t STATUS_NO_ARCHIVE = 1;
    static constexpr std::int32_t STATUS_STOPPED = 2;

    // The trip file (full path) and the folder the archives go into (no trailing separator).
    // VSimpleException "Ошибка" when the trip cannot be exported: "Не удалось открыть файл
    // проезда", "Не удалось загрузить абсолютную координату", "Не удалось загрузить априорную
    // информацию", "Проезд за пределами направления".
    VLIRS_Processor(const std::wstring& tripPath, const std::wstring& exportFolderPath);
    ~VLIRS_Processor();
    VLIRS_Processor(const VLIRS_Processor&) = delete;
    VLIRS_Processor& operator=(const VLIRS_Processor&) = delete;

    void SetEncryption(bool value) { encrypt = value; }
    // The statuses stay set until cleared: a caller that reads them per package clears them
    // before each one.
    bool HasStatus(std::int32_t code) const { return statusCodes.count(code) != 0; }
    void ClearStatus() { statusCodes.clear(); }
    // Where the package folders are put together instead of the program's folder (the folder
    // without a trailing separator).
    void SetWorkRoot(const std::wstring& folder);

    void SetMessageSink(VMessageSink sink) { messageSink = std::move(sink); }
    // The box of the sink; without one the text goes to the log.
    void ShowMessage(const std::wstring& caption, const std::wstring& text) const;
    // Loads the code; when it does not load, the box `caption` with the data set's reason and,
    // when one is given, the warning in the log. True when the code loaded.
    bool LoadOrShow(std::int32_t code, const std::wstring& warning = std::wstring(),
                    const std::wstring& caption = L"Ошибка");
    // Draws the curve cards; without one the image fields stay empty.
    void SetCurvePictureFunction(VCurvePictureFunction function) { curvePicture = std::move(function); }
    const VCurvePictureFunction& GetCurvePictureFunction() const { return curvePicture; }

    // Whether the stretch between two absolute coordinates meets a crossover or a side track of
    // the trip; false when the trip's side tracks did not load.
    bool IsOnSideway(double start, double end);
    // Stores the picture (PNG or JPEG, by the end of its name, else by its bytes) as the JPEG file
    // `fileName` of the work folder and appends the name to the package's files. False, with an
    // error record and nothing appended, when the bytes do not decode, their header announces a
    // side of 0 or above 20000 pixels or more than 100 million pixels (refused before decoding),
    // or the file is not saved.
    // With `longerSide` the picture is first scaled, with high-quality resampling, so that its
    // longer side has that many pixels (the other side in proportion, the fraction dropped).
    bool SaveImage(const VPicture& picture, const std::wstring& fileName, int longerSide = 0);

    // The package description.
    void ClearPackageInfo() { PackageInfo.ClearPackageInfo(); }
    void AddFile(const std::wstring& name, const std::wstring& description, const std::wstring& object)
    {
        PackageInfo.AddFile(name, description, object);
    }
    void AddColumn(const std::wstring& name, const std::wstring& description) { PackageInfo.AddColumn(name, description); }
    void AddColumnNoDesc(const std::wstring& name) { PackageInfo.AddColumnNoDesc(name); }
    void AddCoordColumns() { PackageInfo.AddCoordColumns(); }
    std::vector<VLIRS_BlockFile>& GetFileBlock(std::int32_t number) { return PackageInfo.GetFileBlock(number); }
    void AddBlockFile(std::int32_t number, const std::wstring& name, const std::wstring& object,
                      const std::wstring& FileExt, const std::wstring& FileTyp)
    {
        PackageInfo.AddBlockFile(number, name, object, FileExt, FileTyp);
    }
    std::wstring MakePackageName(const std::wstring& kind) const { return PackageInfo.MakePackageName(kind); }
    // The car's name of the packages: the trip's, else the option VPS; empty when neither has one.
    const std::wstring& GetDeviceName() const { return PackageInfo.device; }
    void WriteInfoXml(const std::wstring& kind, const std::string& path) const { PackageInfo.WriteInfoXml(kind, path); }

    // Builds the package of the kind ("grk") in a folder of its own under the work root, named
    // by the package name, emptied first and locked while it is built: the file list and
    // description start empty, the steps run in order, then info.xml and the archive. A step
    // that stops records status 2 and packs nothing; a step that throws ends the package with
    // the files written so far left in its folder. A folder that another export holds records
    // status 1 ("Папка пакета занята другим экспортом") and builds nothing.
    void ExportPackage(const std::wstring& kind, const std::vector<VPackageStep>& steps);
    // Packs the package's files into the export folder as the package name + ".zip",
    // encrypted when asked; status 1 when the archive cannot be made.
    void MakeZip(const std::wstring& kind);

    // The repair section of a repair-assessment package: set only when the store gives all four
    // keys "repair.start.km", "repair.start.m", "repair.end.km" and "repair.end.m" (metres kept in
    // single precision), its ends in order (the lower kilometre, on the same kilometre the lower
    // metre, first); the package name and the header texts then use it. True when set.
    bool SetRepairSection(const VMultiData& repairEstimation);
    void ClearRepairSection() { PackageInfo.repairSection.reset(); }
    bool HasRepairSection() const { return PackageInfo.repairSection.has_value(); }
    const VLIRS_Section& GetRepairSection() const { return *PackageInfo.repairSection; }
    // VLIRS_RepairSectionScope (below the class) keeps it to one package.

    // Deviation tables.
    // deviations.csv of the trip's stored oversteps (OVRS3 loaded), as "grk" carries it.
    // VSimpleException "Ошибка"/"Не удалось создать файл deviations.csv" when it cannot be made.
    void WriteDeviations();
    // deviations.csv of the records of the repair assessment (REPAIR_ESTIMATION loaded), as
    // "grkfpo" carries it; the same error with " (ФПО)".
    void WriteDeviationsFpo();
    // The table's own name of an overstep kind, "ДН проф" for 90; empty for every other kind.
    static std::wstring GetDeviationName(std::int32_t code);

    // Kilometre rating and zero lines.
    // kilometers.csv: the rating of every kilometre the trip covers, made here from the trip's
    // stored oversteps in force (those on a crossover excluded first when the trip's side tracks
    // loaded); the process-wide situation stays as it is.
    void WriteKilometers();
    // nullline.csv: the passport level, plan and alignment zero lines of the a-priori information
    // stored in the trip, kind by kind; within the repair section only when one is set.
    void WriteNullLine();

    // Geometry tapes and tape duplicates.
    // The binary data files (lirstapefields.h) and the writer of tapeinfo.csv (lirstape.h).
    using TapeinfoDat = VLIRS_TapeinfoDat;
    class TapeinfoCsv;
    // Writes the tape files of the trip's kilometre sections (the six main channels, with
    // `extraTapeLoaded` the eleven additional ones too) and tapeinfo.csv, appends and registers
    // them. `prm_width` is the gauge code; 0 takes the back gauge when the car moves forwards at
    // the first frame written off a crossover, else the front gauge. VSimpleException "Ошибка"/
    // "Не удалось создать файл tapeinfo.csv" or "... tape.dat" when a file cannot be written.
    void ProcessTape(std::int32_t prm_width);
    // The tape step of the geometry packages: loads the channels the options choose, writes the
    // tape and unloads them; a missing channel gives its error record and box and no tape.
    void PrepareTape();
    // Saves the repair assessment's tape pictures of the kilometres, the lower first, as
    // tapedup_<km>.jpg (2000 pixels on the longer side) and registers them; a kilometre without
    // a usable picture gets an error record and status code 0.
    void WriteTapeDuplicates();

    // Route description.
    // route.xml over the repair section, else the trip's way section, written whole and appended
    // to the package's files (it is not described in info.xml); VSimpleException "Ошибка" "Не
    // удалось создать файл route.xml" when it cannot be written.
    void WriteRouteXml();

    // Geometry package drivers.
    // The geometry package "grk": deviations.csv and kilometers.csv when the stored oversteps
    // load, the tapes, nullline.csv and route.xml.
    void ExportGrk();
    // The repair-assessment package "grkfpo": the assessment's deviations.csv and tape duplicates
    // when its store loads (over its repair section when the store gives one), the tapes and
    // nullline.csv. No repair section is left set before or after it, however it ends.
    void ExportGrkFpo();

    // Curve table, card images and speed lists.
    // curvestable.csv of the package "ctr": one row per marked curve, each with its card image
    // drawn by the curve picture function; side-track curves are left out into sideTrackCurves,
    // curves with bad marks or outside the way are logged and left out.
    void WriteCurvesTable();
    // curvestable.csv of the package "ctrfpo": the records of the repair assessment as stored.
    void WriteCurvesTableFpo();

    // Curve element, picket and wear-section tables and the curve package drivers.
    // element.csv, picket.csv and wearsections.csv of the marked curves (CURVE_MARKS, loaded),
    // the curves of sideTrackCurves left out; the repair-assessment forms copy the records of
    // REPAIR_ESTIMATION. VSimpleException "Ошибка" when a file cannot be made.
    void WriteElementTable();
    void WriteElementTableFpo();
    void WritePicketTable();
    void WritePicketTableFpo();
    void WriteWearSections();
    void WriteWearSectionsFpo();
    // The curve packages "ctr" (CURVE_MARKS and PLAN, else the load-failure box and info.xml
    // alone) and "ctrfpo" (REPAIR_ESTIMATION, else the box "Ошибка загрузки ФПО" and no archive;
    // the repair section of its store holds while the package is built).
    void ExportCtr();
    void ExportCtrFpo();

    // Ballast-prism, level-crossing and ride-comfort tables and their drivers.
    // The scanning package "gbrt": the shoulder-width oversteps of both ballast lists, the
    // header-only ballast, gauge-clearance and level-crossing tables; stops (status 2) when
    // neither ballast list loads.
    void ExportGbrt();
    // The ride-comfort package "ikar": the comfort deviations, the acceleration data files and
    // their index, each written when its channels load.
    void ExportIkar();
    // balastwsbp.csv of the left list (side -1), both lists (0) or the right list (1).
    void WriteBalastWsbp(std::int32_t side);
    void WriteBalastHg();
    void WriteBalastWbp();
    void WriteBalastWs();
    void WriteNotGbrPl();
    void WritePereezd();
    // One row of ikar_ldeviation.csv: the stretch [start, end] (absolute coordinates), its length
    // and value, the kind "Pde;" or "Pct;" and the coordinate whose GNSS point the row takes.
    struct ComfortDeviation
    {
        double length = 0;
        double value = 0;
        std::wstring kind;
        double start = 0;
        double end = 0;
        double position = 0;
    };
    // ikar_ldeviation.csv: the discrete-event oversteps, then the curve transitions whose comfort
    // index exceeds 1.
    void WriteComfortDeviations();
    // Writes the row into the table; a stretch outside the trip's frames is logged and left out.
    void WriteComfortDeviationRow(VLIRS_CSV& table, const ComfortDeviation& deviation);
    // The data files ikar_<km>_<n>_0.dat, one per kilometre section, and their index ikarinfo.csv.
    void WriteComfortData();
    // The spread (root of the variance about the 100 m mean) of the parameter over 100 m around
    // the frame; 0 within 50 m of the trip's ends.
    double GetDeviationAround(std::int32_t code, std::size_t frame);
    class ComfortInfoCsv;

    // Rail gap, rail, joint, sleeper, irregularity and profile tables and their drivers.
    // The packages "telm" (gaps, rails and joints, main parameters, sleepers, string shifts) and
    // "prof" (profile tapes, picket slopes, irregularities).
    void ExportTelm();
    void ExportProf();
    // s_zazor.csv: the gaps of the left side (-1), of both (0) or of the right side (1).
    void WriteZazor(int side);
    // rails.csv and railgap.csv from the imported joint records.
    void WriteRails();
    // beacons.csv; the rows of one side (-1 left, 1 right) of a shift list.
    void WriteBeacons();
    void WriteBeaconRows(VLIRS_CSV& table, const VUgonList& shifts, int side);
    // urran_sleepers.csv and urran_wm2.csv.
    void WriteSleepers();
    void WriteMainParameters();
    // LSroug.csv; the rows of one impulse list of the side (-1 left, 1 right).
    void WriteRoughnessTable();
    void WriteImpulseRows(VLIRS_CSV& table, const VOverstepList& oversteps, int side);
    // tapes.csv and grlgprofpk.csv.
    void WriteProfileTapes();
    void WriteSlopeTable();

    boost::shared_ptr<VDataSet> dataSet;
    // UTF-8 paths ending with "/": the folder of the archives, the root of the package folders
    // and the folder of the package being built (the root until a package starts).
    std::string exportFolder;
    std::string workRoot;
    std::string workFolder;
    std::vector<std::wstring> packageFiles;
    bool encrypt = false;
    VLIRS_PackageInfo PackageInfo;
    std::set<std::int32_t> statusCodes;
    bool sidewaysLoaded = false;
    bool extraTapeLoaded = false;
    std::int32_t wearCodeLeft = 0;
    std::int32_t wearCodeRight = 0;
    // The overstep kinds the diagnostics system accepts.
    std::set<std::int32_t> supportedOverstepCodes;
    // Curves (counted from 1) left out of the curve table as side-track curves.
    std::set<std::uint64_t> sideTrackCurves;
    std::int32_t zazorCodeLeft = 0;
    std::int32_t zazorCodeRight = 0;
    std::int32_t temperatureCodeLeft = 0;
    std::int32_t temperatureCodeRight = 0;

    // Sets the gap and temperature codes from the options.
    void SetSourceCodes();

private:
    void FillHeaderTexts();
    // The road code at the middle frame as the a-priori information gives it.
    std::wstring MiddleRoadCode() const;

    double middleCoordinate = 0;
    VMessageSink messageSink;
    VCurvePictureFunction curvePicture;
};

// The repair section belongs to the one repair-assessment package being built: none before it,
// none after it, whatever ends it.
class VLIRS_RepairSectionScope
{
public:
    explicit VLIRS_RepairSectionScope(VLIRS_Processor& processor) : processor(processor)
    {
        processor.ClearRepairSection();
    }
    ~VLIRS_RepairSectionScope() { processor.ClearRepairSection(); }
    VLIRS_RepairSectionScope(const VLIRS_RepairSectionScope&) = delete;
    VLIRS_RepairSectionScope& operator=(const VLIRS_RepairSectionScope&) = delete;

private:
    VLIRS_Processor& processor;
};
