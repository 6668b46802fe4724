#include "calclib/trips/triploading.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/trailheader.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/trips/stationtrips.h"
#include "calclib/trips/tripconflict.h"
#include "calclib/trips/tripstatus.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>

namespace
{

// The words of the failure being handled for the driver's report of a file, which the user sees
// in a box: a VException's description, a standard exception's text without its source location,
// else "Неизвестное исключение"; the log gets the whole text with the location. Called inside a
// catch block.
std::wstring CurrentFailureDescription()
{
    try
    {
        throw;
    }
    catch (const VException& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure.GetFullDescription();
        return failure.GetDescription();
    }
    catch (const std::exception& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
        return DescribeExceptionForUser(failure);
    }
    catch (...)
    {
        return UNKNOWN_EXCEPTION_TEXT;
    }
}

std::string SavepointName(int kind)
{
    return kind == TRIP_SIDE_EXITS_STEP ? "TRIP_SIDE_EXITS" : "TRIP_KIND_" + std::to_string(kind);
}

void ShowStep(VProgressBox* progress, const std::wstring& text)
{
    if (progress)
        progress->SetMessage(0, text);
}

void StepRun(VProgressBox* progress)
{
    if (progress)
        progress->Step(1);
}

// The outcome of one loading step.
enum class VStepOutcome
{
    Done,
    Cancelled,
};

// The chosen kinds the trip cannot give, each with its reasons, in the order of the steps.
struct VSkippedKind
{
    int kind = 0;
    std::vector<std::wstring> reasons;
};

// What the loads of a trip's kinds came to besides the written ones.
struct VStepResults
{
    // The failures for the user, each followed by the separator.
    std::wstring report;
    std::size_t failed = 0;
    std::vector<VSkippedKind> skipped;
};

// "Балласт (Не загружен параметр: ...); Кривые (В файле отсутствует разметка кривых)".
std::wstring SkippedKindsText(const std::vector<VSkippedKind>& skipped)
{
    std::wstring text;
    for (const VSkippedKind& kind : skipped)
    {
        if (!text.empty())
            text += L"; ";
        text += GetTripStepName(kind.kind) + L" (";
        for (std::size_t i = 0; i < kind.reasons.size(); ++i)
            text += (i == 0 ? L"" : L", ") + kind.reasons[i];
        text += L")";
    }
    return text;
}

void AddFailure(VStepResults& results, const std::wstring& text)
{
    results.report += text + LOADER_TEXT_SEPARATOR;
    ++results.failed;
}

// The trip being loaded as the messages name it.
VTripTitle LoadedTripTitle(const VDataSet& dataSet, const std::wstring& fileName)
{
    return VTripTitle{fileName, dataSet.GetHeader().GetTripDate(), dataSet.GetDirCode(), dataSet.GetWayCode()};
}

// Runs the step's loader under a savepoint: a reported failure or an exception rolls the kind
// back to it and goes into the report; a failure of the savepoint statements themselves throws.
// A kind the trip cannot give (the loader's SkipKind, or a parameter the file lacks) is a skip,
// not a failure; one left out for a lacking parameter keeps its rows of an earlier load.
VStepOutcome RunStep(const VTripLoadingStep& step, VIBDatabase& database, const std::shared_ptr<VIBDatabase>& shared,
                     VIBTransaction& transaction, const boost::shared_ptr<VDataSet>& dataSet, std::int64_t tripId,
                     VProgressBox* progress, const std::wstring& fileName, const VDataSetAskedCodes& asked,
                     VStepResults& results)
{
    VLogStream(LOG_LEVEL_DEBUG) << step.logText << fileName;
    const VMeasurementLoader loader = GetTripLoader(step.kind);
    if (!loader)
    {
        // The side exits run on every load; while no loader writes them that is only logged,
        // whereas a kind the user chose is reported.
        const std::wstring text = step.errorPrefix + TRIP_LOADER_MISSING_TEXT;
        VLogStream(LOG_LEVEL_WARN) << text;
        if (step.kind != TRIP_SIDE_EXITS_STEP)
            AddFailure(results, text);
        return VStepOutcome::Done;
    }

    const std::string savepoint = SavepointName(step.kind);
    database.Savepoint(transaction, savepoint);
    std::wstring failure;
    const VKindSkipScope skips;
    try
    {
        // A kind whose sources are damaged keeps the rows of the earlier load whatever its loader
        // wrote in their place.
        const VReloadSourceCheck check(database, transaction, *dataSet, GetTripStepTables(step.kind), tripId);
        failure = check.GetFailure();
        // A source found damaged before the kind keeps its stored rows without running its loader.
        bool damaged = failure.empty() && check.HasStoredRows() && !check.FindDamagedSource(asked).empty();
        if (failure.empty() && !damaged)
        {
            const std::wstring result = loader(shared, transaction, dataSet, tripId, progress);
            if (result == OPERATION_CANCELED_TEXT)
                return VStepOutcome::Cancelled;
            failure = result;
            damaged = failure.empty() && !check.FindDamagedSource(asked).empty();
        }
        if (damaged)
            failure = GetTripStepName(step.kind) + L": " + DAMAGED_SOURCE_KEPT_TEXT;
    }
    catch (...)
    {
        failure = step.errorPrefix + CurrentFailureWords(L"неизвестное исключение");
        VLogStream(LOG_LEVEL_ERROR) << failure;
    }
    // Another user holds a row of the trip: the trip's work ends and its transaction rolls back,
    // whichever kinds went before, so that it stays as that user leaves it. A key the kind's own
    // rows repeat is the loader's refusal of a row, not another user's work.
    if (transaction.conflict == VRowConflict::Lock)
        throw VTripConflict(LoadedTripTitle(*dataSet, fileName), VTripChange::Load, VRowConflict::Lock, failure,
                            V_SOURCE);
    if (failure.empty())
    {
        database.ReleaseSavepoint(transaction, savepoint);
        if (!skips.GetReasons().empty() && step.kind != TRIP_SIDE_EXITS_STEP)
            results.skipped.push_back({step.kind, skips.GetReasons()});
        return VStepOutcome::Done;
    }
    // The kind keeps what it had before this load: its rows and its counters.
    database.RollbackToSavepoint(transaction, savepoint);
    database.ReleaseSavepoint(transaction, savepoint);
    if (IsAbsentParameterText(failure))
    {
        VLogStream(LOG_LEVEL_INFO) << failure;
        if (step.kind != TRIP_SIDE_EXITS_STEP)
            results.skipped.push_back({step.kind, {failure}});
    }
    else
        AddFailure(results, failure);
    return VStepOutcome::Done;
}

} // namespace

std::wstring LoadTrailToDatabase(std::shared_ptr<VIBDatabase> database, const VFileName& file, VProgressBox* progress,
                                 bool update, const VTripDataKinds& kinds, bool& loaded)
{
    loaded = false;
    if (progress && progress->GetStopFlag())
        return OPERATION_CANCELED_TEXT;
    const std::wstring& name = file.GetName();
    VLogStream(LOG_LEVEL_DEBUG) << L"Занесение данных главных путей для файла " << name;
    const auto start = std::chrono::steady_clock::now();
    // The rows the loaders of this trip could not write, named in the final message.
    const VRowsNotWrittenScope rowsNotWritten;
    if (progress)
        progress->SetPosition(0, 0);
    ShowStep(progress, L"Проверка уникальности поездки");

    VTransactionGuard transaction(*database);
    VLogStream(LOG_LEVEL_INFO) << (update ? L"Обновление измерительных данных: " : L"Занесение измерительных данных: ")
                               << name;
    ShowStep(progress, L"Подготовка данных");

    auto dataSet = boost::make_shared<VDataSet>();
    // A file without a stored a-priori block opens all the same; the database gives the trip's.
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen())
    {
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
        return dataSet->GetLastError();
    }
    // What the load asks of the file, from the coordinate on: a kind keeps its stored rows when
    // a source of it, or of the preparation and the kinds before it, is damaged.
    const VDataSetAskedCodes asked(*dataSet);
    // Every row of the trip, its header row first, is placed by the coordinate: without it
    // nothing is written.
    if (!dataSet->Load(ABS_COORD))
    {
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
        return dataSet->GetLastError();
    }
    for (std::int32_t code : {HISTORY, SIDEWAYS})
        LoadOptionalInput(*dataSet, code);

    ShowStep(progress, update ? L"Обновление информации о поездке" : L"Занесение информации о поездке");
    const std::wstring header = AddTrailHeader(database, transaction.Get(), dataSet);
    // The header row is the trip's first write: a held row, or the trip's name that another
    // transaction entered (its unique key; a taken identity is the database's own refusal).
    const VIBTransaction& written = transaction.Get();
    if (!header.empty() &&
        (written.conflict == VRowConflict::Lock || (written.conflict == VRowConflict::Key && written.conflictKey == "UNQ_TRAIL")))
        throw VTripConflict(LoadedTripTitle(*dataSet, name), VTripChange::Load, written.conflict, header, V_SOURCE);
    if (!header.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << (update ? L"Обновление файла " : L"Занесение файла ") << name << L" не удалось";
        return header;
    }
    std::wstring failure;
    const std::int64_t tripId = GetTrailId(database, transaction.Get(), name, &failure);
    if (!failure.empty())
        return failure;
    VLogStream(LOG_LEVEL_DEBUG) << L"Файл " << name << L": trail_id = " << std::to_wstring(tripId);

    if (!kinds.empty())
    {
        ShowStep(progress, L"Подготовка априорной информации");
        try
        {
            if (!dataSet->LoadAprinfo(database, VTime(), 3))
            {
                VLogStream(LOG_LEVEL_ERROR) << dataSet->GetAprinfo().message;
                return dataSet->GetAprinfo().message;
            }
        }
        catch (...)
        {
            const std::wstring words = CurrentFailureWords(UNKNOWN_EXCEPTION_TEXT);
            VLogStream(LOG_LEVEL_ERROR) << words;
            return words;
        }
    }
    ShowStep(progress, L"Подготовка данных");
    dataSet->Load(CORRUPT);
    dataSet->Load(SITUATION);
    StepRun(progress);

    VStepResults results;
    for (const VTripLoadingStep& step : GetTripLoadingSteps())
    {
        if (step.kind == TRIP_SIDE_EXITS_STEP || kinds.count(step.kind) != 0)
        {
            if (RunStep(step, *database, database, transaction.Get(), dataSet, tripId, progress, name, asked,
                        results) == VStepOutcome::Cancelled)
            {
                ShowStep(progress, MEASUREMENTS_ROLLBACK_TEXT);
                // The guard rolls back the whole trip, its header row included.
                return step.cancellationResult;
            }
        }
        StepRun(progress);
    }
    std::wstring& report = results.report;

    VLogStream(LOG_LEVEL_DEBUG) << L"Подтверждение информации для файла " << name;
    if (progress)
        progress->SetPosition(0, 0);
    ShowStep(progress, L"Подтверждение информации");
    try
    {
        transaction.Commit();
    }
    catch (...)
    {
        // Nothing of the trip reached the database: the guard rolls the transaction back and the
        // file is not entered.
        report += database->GetErrorTextW() + LOADER_TEXT_SEPARATOR;
        VLogStream(LOG_LEVEL_ERROR) << (update ? L"Обновление файла " : L"Занесение файла ") << name << L" не удалось";
        return report;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t refused = rowsNotWritten.GetCount();
    const bool failed = results.failed != 0;
    const std::wstring outcome =
        failed         ? L" завершено с ошибками, не занесено видов данных: " + std::to_wstring(results.failed)
        : refused != 0 ? L" завершено, не записано строк: " + std::to_wstring(refused)
                       : L" успешно завершено";
    const std::wstring left = results.skipped.empty()
                                  ? std::wstring()
                                  : L". " + SKIPPED_KINDS_TEXT + SkippedKindsText(results.skipped);
    VLogStream(failed ? LOG_LEVEL_ERROR : refused != 0 ? LOG_LEVEL_WARN : LOG_LEVEL_INFO)
        << (update ? L"Обновление измерительных данных " : L"Занесение файла ") << name << outcome << L" ["
        << seconds << L" сек]" << left;
    StepRun(progress);
    loaded = true;
    return report;
}

std::wstring LoadTrailsToDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  bool stationWays, bool update, const VTripDataKinds& kinds,
                                  std::vector<VFileName>& loadedFiles)
{
    return LoadTrailsToDatabase(database, files, stationWays, update, kinds, loadedFiles, NewProgressWindow);
}

std::wstring LoadTrailsToDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  bool stationWays, bool update, const VTripDataKinds& kinds,
                                  std::vector<VFileName>& loadedFiles, const VTripProgressFactory& newProgress)
{
    VProgressBox progress(newProgress(2, update ? L"Обновление измерительных данных в БД"
                                                : L"Занесение измерительных данных в БД",
                                      true));
    if (!database->IsConnected())
        return NotConnectedText(*database);
    VTripLockWaitNotice fileNotice(database.get(), progress, 1);

    const int perFile = static_cast<int>(kinds.size()) + 2;
    progress.SetRange(1, static_cast<int>(files.size()) * (stationWays ? 1 : perFile));
    progress.SetPosition(1, 0);
    int entered = 0;
    int skipped = 0;
    int unchanged = 0;
    std::wstring errors;
    for (std::size_t n = 0; n < files.size(); ++n)
    {
        const VFileName& file = files[n];
        std::wstring line = L"Файл " + std::to_wstring(n + 1) + L" из " + std::to_wstring(files.size()) + L" :: " +
                            file.GetName();
        if (entered != 0)
            line += (update ? L" :: обновлено " : L" :: занесено ") + std::to_wstring(entered);
        if (skipped != 0)
            line += L" :: пропущено " + std::to_wstring(skipped);
        if (unchanged != 0)
            line += L" :: не изменено " + std::to_wstring(unchanged);
        fileNotice.SetLine(line);
        if (progress.GetStopFlag())
            break;

        const std::wstring fileLine = std::to_wstring(n + 1) + L": " + file.GetName() + L"\n";
        try
        {
            bool loaded = false;
            std::wstring result;
            if (stationWays)
            {
                // A station-way file enters its curves whatever kinds were chosen; it counts as
                // entered only when they were written.
                result = AddStationPlanElements(database, file, &progress);
                loaded = result.empty();
            }
            else
            {
                VTripDataKinds fileKinds = kinds;
                if (kinds.count(TRIP_KINDS_OUT_OF_DATE) != 0)
                {
                    progress.SetMessage(0, L"Проверка актуальности данных");
                    fileKinds = GetTrailDataToUpdate(database, file);
                    if (fileKinds.empty())
                    {
                        ++unchanged;
                        progress.Step(1);
                        continue;
                    }
                }
                VLogStream(LOG_LEVEL_INFO) << file.GetName() << L": Данные, требующие обновления: "
                                           << JoinTripDataKindNames(fileKinds);
                result = LoadTrailToDatabase(database, file, &progress, update, fileKinds, loaded);
                progress.SetPosition(1, static_cast<int>(n + 1) * perFile);
            }
            if (loaded)
            {
                ++entered;
                loadedFiles.push_back(file);
            }
            else
            {
                ++skipped;
            }
            if (result == OPERATION_CANCELED_TEXT)
            {
                errors += fileLine + OPERATION_INTERRUPTED_TEXT + L"\n";
                break;
            }
            if (!result.empty())
                errors += fileLine + result + LOADER_TEXT_SEPARATOR;
        }
        catch (const VTripConflict& conflict)
        {
            // The report says whose work stopped the trip; the statement and the server's text go
            // to the log.
            VLogStream(LOG_LEVEL_ERROR) << conflict.GetFullDescription();
            ++skipped;
            errors += fileLine + conflict.GetMessage() + LOADER_TEXT_SEPARATOR;
        }
        catch (...)
        {
            errors += fileLine + CurrentFailureDescription() + LOADER_TEXT_SEPARATOR;
        }
        progress.Step(1);
    }
    return errors;
}
