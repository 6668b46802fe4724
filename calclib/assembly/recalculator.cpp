#include "calclib/assembly/recalculator.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/dataflow/null.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/profiler/profiler.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/recalculationchain.h"
#include "calclib/curves/zeroline.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/history/operationrecord.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/oversteps/overstepreportxlsx.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/pipeline/messagecollector.h"
#include "calclib/pipeline/overstepcollector.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/reports/processinglogs.h"
#include "calclib/situation/situation.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/files/filename.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <tuple>

const std::array<std::int32_t, 57> RECALCULATION_FRAME_CODES = {
    SPEED,          DPP,               OP_MARKS,          RFID,           SIDEWAYS,       KURS,
    GRADIENT,       LEVEL,             CURV,              WIDTH,          WIDTH_FRONT,    WIDTH_BACK,
    PIT_LEFT,       PIT_RIGHT,         RICH_LEFT,         RICH_RIGHT,     TEMP_LEFT,      TEMP_RIGHT,
    ZAZOR_LEFT,     ZAZOR_RIGHT,       MAG_ZAZOR_LEFT,    MAG_ZAZOR_RIGHT, WEAR_LEFT,     WEAR_RIGHT,
    USK_VERT,       USK_HOR,           USK_LINEAR,        LATITUDE,       LONGITUDE,      GPS_TIME,
    GPS_LATITUDE,   GPS_LONGITUDE,     GPS_ALTITUDE,      PPR_WIDTH,      PPR_NAK_LEFT,   PPR_NAK_RIGHT,
    PPR_POD_LEFT,   PPR_POD_RIGHT,     PPR_IZN_LEFT,      PPR_IZN_RIGHT,  PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT,
    PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, PPR_FILE_CODE,   PPR_KADR_CODE,  PPR_DPP,        PPR_ZAZOR_LEFT,
    PPR_ZAZOR_RIGHT, LOCAL_TIME,       RIDE_TIME,         PPR_TEMP_LEFT,  PPR_TEMP_RIGHT, RA_ZAZOR_LEFT,
    RA_ZAZOR_RIGHT, RA_TEMP_LEFT,      RA_TEMP_RIGHT};

namespace {

namespace fs = std::filesystem;

// How often a run tries a new name for a folder that another run took first.
constexpr int MAX_FOLDER_ATTEMPTS = 1000;

// Removes the temporary folder however the run ends.
class VTempFolderGuard
{
public:
    explicit VTempFolderGuard(std::wstring folder) : folder(std::move(folder)) {}
    VTempFolderGuard(const VTempFolderGuard&) = delete;
    VTempFolderGuard& operator=(const VTempFolderGuard&) = delete;
    ~VTempFolderGuard()
    {
        if (!folder.empty())
            RemoveTempFolder(folder);
    }

private:
    std::wstring folder;
};

// The output folder of a run that did not write all its outputs (stopped, or a stage failed) is
// named as incomplete, so that its tapes and workbooks never pass for a whole run's; the log and
// the caller's path get the new name.
class VIncompleteOutputGuard
{
public:
    explicit VIncompleteOutputGuard(std::wstring& folder) : folder(folder) {}
    VIncompleteOutputGuard(const VIncompleteOutputGuard&) = delete;
    VIncompleteOutputGuard& operator=(const VIncompleteOutputGuard&) = delete;
    ~VIncompleteOutputGuard()
    {
        if (complete)
            return;
        const std::wstring renamed = folder + INCOMPLETE_OUTPUT_SUFFIX;
        std::error_code failure;
        std::filesystem::rename(ToFsPath(folder), ToFsPath(renamed), failure);
        if (failure)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось пометить папку незавершенной перешифровки " << folder << L": "
                                        << Utf8ToWString(failure.message());
            return;
        }
        VLogStream(LOG_LEVEL_WARN) << L"Перешифровка не завершена, ее результаты оставлены в папке " << renamed;
        folder = renamed;
    }
    void Complete() { complete = true; }

private:
    std::wstring& folder;
    bool complete = false;
};

// The stages of one run and their links, built in the order of the assembly: the tape stage and
// the workbook before the chain, the collectors, the analyser and the sink after it. The overstep
// collector is the caller's, made before.
class VRecalculationRun
{
public:
    VRecalculationRun(const VTapeStageSettings& settings, const VTapeStageFactory& makeTapeStage,
                      VOverstepCollector& overstepCollector, std::size_t workers)
        : overstepCollector(overstepCollector),
          tapes(makeTapeStage(settings)),
          workbook(settings.outputFolder, settings.stem),
          chain(workers),
          messageCollector(settings.outputFolder, settings.stem, nullptr)
    {
        if (!tapes)
            throw RUNTIME_ERROR("the tape stage factory made no stage");
    }

    // The frame, from the analyser to the rater; every rated kilometre then goes to its
    // consumers.
    void PutFrame(const boost::shared_ptr<VLiveParameter>& frame, const VAprinfo& aprinfo,
                  const std::function<void(const VLiveKmData&)>& rated)
    {
        analyser.SetFrame(VPositionFrame::FromFrame(*frame));
        analyser.UpdateLocation(aprinfo);
        analyser.DetectEvents(aprinfo, true);
        TransferReady<VLiveMessageData>(analyser, messageCollector);
        chain.Put(frame);
        for (VKmRater& rater = chain.Rater(); rater.Ready(); rater.Pop())
            TakeKm(rater.Front(), rated);
        TransferReady<VLiveMessageData>(messageCollector, messageSink);
        analyser.KeepFrame();
    }

    // The end of the data: what the chain still holds, each rated kilometre to its consumers;
    // then the tapes finish their trip.
    void Finish(const std::function<void(const VLiveKmData&)>& rated)
    {
        chain.Flush();
        for (VKmRater& rater = chain.Rater(); !rater.Empty(); rater.Pop())
            TakeKm(rater.Front(), rated);
        TransferReady<VLiveMessageData>(messageCollector, messageSink);
        tapes.reset();
        workbook.Finish();
    }

    // A stopped run: the chain is flushed and what it gives dropped, so that its stages end
    // empty, as after a whole run, and none of them is torn down holding data; the statements
    // are given up.
    void Abandon()
    {
        chain.Abandon();
        for (VKmRater& rater = chain.Rater(); !rater.Empty(); rater.Pop())
        {
        }
        TransferReady<VLiveMessageData>(messageCollector, messageSink);
        workbook.GiveUp();
    }

    std::size_t GetLostOverstepCount() const { return chain.GetLostOverstepCount(); }

private:
    void TakeKm(const boost::shared_ptr<VLiveKmData>& km, const std::function<void(const VLiveKmData&)>& rated)
    {
        overstepCollector.PutKm(km);
        TransferReady<VLiveMessageData>(overstepCollector, messageCollector);
        tapes->Put(km);
        workbook.Put(km);
        messageCollector.PutKm(km);
        rated(*km);
    }

    VOverstepCollector& overstepCollector;
    std::unique_ptr<VKmStage> tapes;
    VOverstepReportXLSX workbook;
    VRecalculationChain chain;
    VMessageCollector messageCollector;
    VPositionAnalyser analyser;
    VNull<VLiveMessageData> messageSink;
};

std::wstring Path(const std::wstring& folder, const std::wstring& name)
{
    return FromFsPath(ToFsPath(folder) / ToFsPath(name));
}

// "<stem><suffix>" in the folder.
std::wstring OutputPath(const std::wstring& folder, const std::wstring& stem, const wchar_t* suffix)
{
    return Path(folder, stem + suffix);
}

bool ParseDecimal(const std::wstring& text, std::int32_t& value)
{
    const std::string narrow = WStringToUtf8(text);
    const char* end = narrow.data() + narrow.size();
    const auto [stop, error] = std::from_chars(narrow.data(), end, value);
    return !narrow.empty() && error == std::errc() && stop == end;
}

// The tape pictures of the folder "graph" replace those of the trip.
void StoreTapePictures(VDataSet& dataSet, const std::wstring& tempFolder)
{
    VPictureList& pictures = dataSet.GetPictureList(TRACKMEASURE);
    pictures.Clear();
    const VTime now = VTime::CurrentTime();
    std::size_t added = 0;
    for (const VTapePictureFile& file : ListTapePictures(Path(tempFolder, L"graph")))
    {
        std::int32_t type = TapePictureType(file.prefix);
        if (type < 0)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Файл " << file.path << L": некорректный префикс типа ленты";
            type = 0;
        }
        VPicture picture;
        if (!picture.LoadFromFile(file.path, L"image/png", file.index, 0, now, type))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить изображение из файла " << file.path;
            continue;
        }
        picture.id = file.id;
        pictures.Add(picture);
        ++added;
    }
    dataSet.MarkChanged(TRACKMEASURE);
    VLogStream(LOG_LEVEL_INFO) << L"Добавлено изображений путеизмерительной ленты: " << added;
}

// The working zero lines of the run as the trip's, in their stored form: each point at the DPP
// count of its frame, which is how the readers of the block (the curve marking from zero lines)
// find the frames again. The copy keeps the points' DPP tags.
void StoreZeroLines(VDataSet& dataSet, const VSituation& situation)
{
    for (const auto& [code, line] : {std::pair{ZEROLINE_LEVEL, &situation.GetWorkLevelZeroLine()},
                                     std::pair{ZEROLINE_PLAN, &situation.GetWorkPlanZeroLine()}})
    {
        VZeroLine& stored = dataSet.GetZeroLine(code);
        stored = *line;
        stored.CoordinatesToDpp();
        dataSet.MarkChanged(code);
    }
}

// The new oversteps in place of the stored ones, with the operator's corrections carried over;
// the log tells what the trip kept and lost of them.
VCarriedCorrections ReplaceOversteps(VDataSet& dataSet, const std::vector<boost::shared_ptr<VBasicOverstep>>& collected)
{
    const std::wstring path = dataSet.GetFileName().GetPath();
    VOverstepAnalysisList detected;
    if (!detected.Assign(collected))
        throw VSimpleException(L"Не удалось записать отступления в файл", path, V_SOURCE);
    // A file without oversteps has no corrections; one whose list does not read could have them,
    // and those are not carried.
    VCarriedCorrections carried;
    if (dataSet.Load(OVRS3))
        carried = CarryCorrections(dataSet.GetOverstepAnalysis(), detected);
    else if (dataSet.FileHasParameter(OVRS3))
        VLogStream(LOG_LEVEL_WARN) << L"Корректировки отступлений не прочитаны и не перенесены: "
                                   << dataSet.GetLastError();
    dataSet.GetOverstepAnalysis() = std::move(detected);
    dataSet.MarkChanged(OVRS3);
    if (!carried.kept.empty() || !carried.lost.empty())
    {
        std::wstring line = L"Корректировки отступлений файла " + path + L": сохранено " +
                            std::to_wstring(carried.kept.size()) + L", потеряно " + std::to_wstring(carried.lost.size());
        for (std::size_t i = 0; i < carried.lost.size(); ++i)
            line += (i == 0 ? L" (" : L"; ") + carried.lost[i] + (i + 1 == carried.lost.size() ? L")" : L"");
        VLogStream(carried.lost.empty() ? LOG_LEVEL_INFO : LOG_LEVEL_WARN) << line;
    }
    return carried;
}

void SaveResults(VDataSet& dataSet, VProgressBox& box, const VOverstepCollector& collector,
                 std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps, const std::wstring& tempFolder,
                 VSavedCorrections& saved)
{
    std::vector<boost::shared_ptr<VBasicOverstep>> collected = collector.GetOversteps();
    const std::wstring text = L"Запись в файл " + std::to_wstring(collected.size()) + L" отступлений";
    VLogStream(LOG_LEVEL_INFO) << text;
    box.SetMessage(1, text);

    const std::wstring path = dataSet.GetFileName().GetPath();
    if (!dataSet.Open(dataSet.GetFileName(), 2))
        throw VSimpleException(L"Не удалось открыть файл для записи", path, V_SOURCE);
    saved.corrections = ReplaceOversteps(dataSet, collected);
    // Without the tapes' folder there is nothing to replace the trip's pictures with: they stay.
    if (!tempFolder.empty())
        StoreTapePictures(dataSet, tempFolder);
    StoreZeroLines(dataSet, CheckedCurrentSituation());
    dataSet.Load(HISTORY);
    const std::wstring note = L"Перешифровка отступлений программой Sledix " + GetVersionWithBuild();
    if (!dataSet.AddHistoryRecord(OPERATION_REDECODED, note))
        throw VSimpleException(L"Не удалось записать историю файла", dataSet.GetLastError(), V_SOURCE);
    saved.held = !saved.corrections.lost.empty();
    if (saved.held)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Файл " << path << L" не записан: корректировки были бы потеряны";
        oversteps = std::move(collected);
        return;
    }
    if (!dataSet.Save())
        throw VSimpleException(L"Не удалось сохранить файл", dataSet.GetLastError(), V_SOURCE);
    oversteps = std::move(collected);
}

// Makes the trip's situation the process-wide one, with the car and the run's folder and stem.
void InstallRunSituation(VDataSet& dataSet, const VAprinfo& aprinfo, const std::wstring& folder,
                         const std::wstring& stem)
{
    InstallTripSituation(dataSet, aprinfo);
    VSituation& situation = CheckedCurrentSituation();
    situation.SetTripFolder(folder);
    situation.SetLogName(stem);
}

// Loads what the run reads: the coordinates and the corrupt flags (false, with the reason logged,
// when either fails), the frame parameters and, when the 436 norms apply the long irregularities
// under set speeds, their parameters, whatever each of these gives.
bool LoadRunParameters(VDataSet& dataSet, const VAprinfo& aprinfo)
{
    if (!dataSet.Load(ABS_COORD))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить абсолютную координату из файла "
                                    << dataSet.GetFileName().GetPath();
        return false;
    }
    if (!dataSet.Load(CORRUPT))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить отбраковку параметров из файла "
                                    << dataSet.GetFileName().GetPath();
        return false;
    }
    for (const std::int32_t code : RECALCULATION_FRAME_CODES)
        dataSet.Load(code);
    const VDetectOptions& options = DetectOptions();
    if (options.IsInstruction436() && options.GetOption(L"APPLY_PLAN_PROFILE_OVERSTEPS").IsYes() && aprinfo.HasSpeeds())
        for (const std::int32_t code :
             {JAGGY_PLAN, JAGGY_ACCELERATION_HORIZONTAL, JAGGY_PROFILE, JAGGY_ACCELERATION_VERTICAL})
            dataSet.Load(code);
    return true;
}

// A reversed run sees the gradient negated, as the car measures it along its travel; the data set
// has its own values back afterwards, however the run ends.
class VGradientReversal
{
public:
    VGradientReversal(VDataSet& dataSet, bool reverse)
        : gradient(reverse && dataSet.IsLoaded(GRADIENT) ? &dataSet.GetParameter(GRADIENT) : nullptr)
    {
        Negate();
    }
    ~VGradientReversal() { Negate(); }
    VGradientReversal(const VGradientReversal&) = delete;
    VGradientReversal& operator=(const VGradientReversal&) = delete;

private:
    void Negate()
    {
        if (!gradient)
            return;
        for (std::size_t i = 0; i < gradient->GetCount(); ++i)
            gradient->GetItem(i) = -gradient->GetItem(i);
        gradient->ResetCaches();
    }

    VParameter* gradient;
};

VTapeStageSettings MakeTapeSettings(const VDataSet& dataSet, const VAprinfo& aprinfo, const VSituation& situation,
                                    const std::wstring& folder, const std::wstring& tempFolder,
                                    const std::wstring& stem)
{
    VTapeStageSettings settings;
    settings.outputFolder = folder;
    settings.tempFolder = tempFolder;
    settings.stem = stem;
    settings.tripTime = dataSet.GetCreationTime();
    settings.title = (boost::wformat(L" перешифровка [%1%]") % dataSet.GetFileName().GetName()).str();
    settings.aprinfoDateText = aprinfo.GetRideDate().FormatDate();
    settings.rideKindText = RideKindShortName(dataSet.GetTrailType());
    settings.carNumber = situation.GetCarNumber();
    settings.vehicleVendor = situation.GetVpsVendor();
    settings.vehicleModel = situation.GetVpsModel();
    return settings;
}

// A new folder of the spooler named by the time, the direction and the way. Runs of one direction
// and way at once in the process may come to the same name in the same millisecond: a name is
// taken only by making its folder, and a run that finds it made takes the next millisecond's.
std::wstring MakeOutputFolder(const VProgramFolders& folders, const VAprinfo& aprinfo)
{
    const std::wstring spooler = folders.GetSpoolerFolder().GetPath();
    if (!CreateFolderPath(spooler))
        throw VSimpleException(L"Не удалось создать папку", spooler, V_SOURCE);
    return MakeTimestampFolder(spooler, aprinfo.dirName, aprinfo.GetWayName());
}

// The temporary folder of the tapes, made at once so that another run of the process cannot
// choose it as well.
std::wstring MakeTempFolder(const VProgramFolders& folders)
{
    for (int attempt = 0;; ++attempt)
    {
        const std::wstring folder = MakeTempFolderName(folders);
        std::error_code error;
        fs::create_directories(ToFsPath(folder).parent_path(), error);
        if (!error && fs::create_directory(ToFsPath(folder), error))
            return folder;
        if (error || attempt == MAX_FOLDER_ATTEMPTS)
            throw VSimpleException(L"Не удалось создать папку", folder, V_SOURCE);
    }
}

// The frames first ... end-1 in the order of travel, then the end of the data; progress line 1
// follows the frames and names each rated kilometre, and a stop asked there ends the run.
void FeedFrames(VRecalculationRun& run, VDataSet& dataSet, const VAprinfo& aprinfo, VProgressBox& box,
                std::uint64_t first, std::uint64_t end, bool reverse)
{
    const std::uint64_t frameCount = dataSet.GetFrameCount();
    end = std::min(end, frameCount);
    box.SetMessage(1, L"Расшифровка");
    box.SetRange(1, static_cast<int>(frameCount));
    const auto start = std::chrono::steady_clock::now();
    const auto progressText = [&](const wchar_t* head, const VLiveKmData& km) {
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - start);
        box.SetMessage(1, (boost::wformat(L"%1%%2% км, прошло %3% мин]") % head % km.GetKmNumberText() %
                           minutes.count())
                              .str());
    };
    // A stop ends the run before anything is saved, also while the end of the data is rated.
    const auto stopWhenAsked = [&] {
        if (box.GetStopFlag())
        {
            VLogStream(LOG_LEVEL_WARN) << L"Перешифровка файла " << dataSet.GetFileName().GetPath()
                                       << L" остановлена пользователем";
            throw VUserException(L"Перешифровка остановлена пользователем");
        }
    };
    const auto rated = [&](const VLiveKmData& km) {
        progressText(L"Расшифровка [завершено: ", km);
        stopWhenAsked();
    };
    const bool forward = (dataSet.GetMoveDirection() > 0) != reverse;
    try
    {
        for (std::uint64_t i = first; i < end; ++i)
        {
            run.PutFrame(dataSet.MakeFrame(aprinfo, forward ? i : first + end - 1 - i), aprinfo, rated);
            box.SetPosition(1, static_cast<int>(i));
        }
        box.SetPosition(1, static_cast<int>(frameCount));
        run.Finish([&](const VLiveKmData& km) {
            progressText(L"Завершение расшифровки [завершено: ", km);
            stopWhenAsked();
        });
    }
    catch (const VUserException&)
    {
        run.Abandon();
        throw;
    }
    box.SetMessage(1, L"Завершение обработки файла");
    box.Step(0);
    // Oversteps lost here are missing from every output: the run says so.
    if (const std::size_t lost = run.GetLostOverstepCount(); lost != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Отступлений, не попавших в километры: " << lost;
}

} // namespace

std::wstring MakeTimestampFolder(const std::wstring& parent, const std::wstring& first, const std::wstring& second)
{
    for (int attempt = 0;; ++attempt)
    {
        const std::wstring folder = Path(parent, MakeTimestampName(first, second));
        std::error_code error;
        if (fs::create_directory(ToFsPath(folder), error))
            return folder;
        if (error || attempt == MAX_FOLDER_ATTEMPTS)
            throw VSimpleException(L"Не удалось создать папку", folder, V_SOURCE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::wstring MakeTempFolderName(const VProgramFolders& folders)
{
    const fs::path base = folders.GetTempFolder().GetFsPath();
    for (unsigned counter = 0;; ++counter)
    {
        const fs::path candidate = base / ("recalc." + std::to_string(::getpid()) + "." + std::to_string(counter));
        std::error_code error;
        if (!fs::exists(candidate, error) && !error)
            return FromFsPath(candidate);
    }
}

void RemoveTempFolder(const std::wstring& folder)
{
    std::error_code error;
    fs::remove_all(ToFsPath(folder), error);
    if (error)
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить временную папку " << folder << L": "
                                    << Utf8ToWString(error.message());
}

std::int32_t TapePictureType(const std::wstring& prefix)
{
    if (prefix == L"G")
        return 3;
    if (prefix == L"X")
        return 4;
    // "Т" (Cyrillic) is what the 2230 tape writes.
    if (prefix == L"E" || prefix == L"\u0422")
        return 5;
    if (prefix == L"N")
        return 0;
    return -1;
}

std::vector<VTapePictureFile> ListTapePictures(const std::wstring& folder)
{
    std::vector<VTapePictureFile> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(ToFsPath(folder), error), end; !error && entry != end;
         entry.increment(error))
    {
        if (!entry->is_regular_file(error))
            continue;
        std::vector<std::wstring> parts;
        const std::wstring stem = FromFsPath(entry->path().stem());
        boost::split(parts, stem, [](wchar_t c) { return c == L'_'; });
        if (parts.size() != 3)
            continue;
        VTapePictureFile file;
        file.path = FromFsPath(entry->path());
        file.prefix = parts[0];
        if (!ParseDecimal(parts[1], file.id) || !ParseDecimal(parts[2], file.index))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Файл " << file.path << L": некорректный номер страницы ленты";
            continue;
        }
        files.push_back(file);
    }
    std::sort(files.begin(), files.end(), [](const VTapePictureFile& a, const VTapePictureFile& b) {
        return std::tie(a.prefix, a.index, a.id, a.path) < std::tie(b.prefix, b.index, b.id, b.path);
    });
    return files;
}

bool Recalculator(bool save, bool reverse, VDataSet& dataSet, const VAprinfo& aprinfo, VProgressBox* progress,
                  std::uint64_t first, std::uint64_t end, std::vector<boost::shared_ptr<VBasicOverstep>>& oversteps,
                  std::wstring& outputFolder, const VTapeStageFactory& makeTapeStage,
                  const VProgramFolders& folders, std::size_t workers, VSavedCorrections* saved)
{
    VSavedCorrections unasked;
    VProgressBox noProgress;
    VProgressBox& box = progress ? *progress : noProgress;
    box.SetMessage(1, L"Загрузка параметров");
    if (!LoadRunParameters(dataSet, aprinfo))
        return false;
    const VGradientReversal reversal(dataSet, reverse);

    VOverstepCollector overstepCollector;
    box.SetMessage(1, L"Инициализация расшифровщика");
    const VDetectOptions& options = DetectOptions();
    const std::wstring folder = MakeOutputFolder(folders, aprinfo);
    outputFolder = folder;
    VIncompleteOutputGuard incomplete(outputFolder);
    const std::wstring stem = MakeResultFilePrefix(options, aprinfo, std::time(nullptr));
    InstallRunSituation(dataSet, aprinfo, folder, stem);
    const VSituation& situation = CheckedCurrentSituation();
    aprinfo.SaveHtmlReport(OutputPath(folder, stem, L"_aprinfo.html"), true, false);
    options.Save(OutputPath(folder, stem, L"_options.log"));

    const bool keepTapes = save && options.GetOption(L"SAVE_POLICY_T6F").IsYes();
    const std::wstring tempFolder = keepTapes ? MakeTempFolder(folders) : std::wstring();
    const VTempFolderGuard tempGuard(tempFolder);
    {
        VRecalculationRun run(MakeTapeSettings(dataSet, aprinfo, situation, folder, tempFolder, stem), makeTapeStage,
                              overstepCollector, workers);
        FeedFrames(run, dataSet, aprinfo, box, first, end, reverse);
    }
    CloseProcessingLogs(folder, stem);
    situation.WriteSwitchCorrectionCsv(OutputPath(folder, stem, L"_switches.csv"));
    situation.WritePlanZeroLineCsv(OutputPath(folder, stem, L"_plan.csv"));
    situation.WriteLevelZeroLineCsv(OutputPath(folder, stem, L"_level.csv"));
    incomplete.Complete();

    if (save)
        SaveResults(dataSet, box, overstepCollector, oversteps, tempFolder, saved ? *saved : unasked);
    else
        VLogStream(LOG_LEVEL_INFO) << L"Сохранение отступлений не производилось";

    box.SetPosition(1, 0);
    VProfiler::Instance().Report([](const std::string& line) { VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(line); });
    return true;
}
