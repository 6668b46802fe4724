#include "keeper/rmnk/rmnkrun.h"

#include "keeper/imports/defaultkmlength.h"
#include "keeper/imports/importrun.h"
#include "keeper/imports/importspace.h"
#include "keeper/imports/srvreporter.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/errors/enginefailure.h"
#include "dblib/functions/indexstatistics.h"
#include "dblib/functions/nonstandardkm.h"
#include "dblib/statements/datahandler.h"
#include "uilib/messages/messagebox.h"

#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <exception>
#include <locale>
#include <optional>
#include <thread>
#include <vector>

namespace
{

const std::wstring BROKEN = L"Импорт не выполнен, база данных не изменена: ";
const std::wstring ERROR_CAPTION = L"Ошибка";
const std::wstring STOPPED = L"Импорт прерван пользователем";
const std::string JOURNAL_ENTITY = "import_rmnk";
// After the ways the caches are loaded and the kilometres' absolute starts cleared; after the
// administrative structure they are computed again.
constexpr std::size_t WAYS_POSITION = 1;
constexpr std::size_t ADMINISTRATIVE_POSITION = 3;

// Writes one row of the run into the journal transaction, started when it has none, and commits
// it retaining; false when that fails (logged).
bool Journal(VRmnkImportContext& context, char type, int code, const std::wstring& text)
{
    return !ImportFailure([&] {
        if (!context.journalTransaction.handle)
            context.database->StartTransaction(context.journalTransaction);
        VSrvReporter reporter(context.database, context.journalTransaction, &context.wayIds, context.importNumber,
                              JOURNAL_ENTITY, false);
        if (type == 'I')
            reporter.ReportRmnkInfo(text);
        else
            reporter.ReportRmnk(type, code, text, L"", L"", "", L"");
        context.database->CommitRetaining(context.journalTransaction);
    });
}

// The ways and directions as they stand in the import transaction; failures pass.
void LoadCaches(VRmnkImportContext& context)
{
    // A way replaced by the way step has a new id.
    context.wayIds.clear();
    context.directionTypes.clear();
    context.directionNames.clear();
    VIBDataHandlerParameter ways;
    context.database->ExecuteQuery(context.transaction,
                                   "select d.code, w.code, w.id from adm_way w left join adm_direction d "
                                   "on w.adm_direction_id = d.id order by d.code, w.code",
                                   ways);
    for (std::size_t r = 0; r < ways.GetRowCount(); ++r)
        context.wayIds.emplace(ways.GetValue(r, 0).ToString(std::locale::classic()) + L" - " +
                                   ways.GetValue(r, 1).ToString(std::locale::classic()),
                               static_cast<std::int32_t>(ways.GetValue(r, 2).GetInt64()));
    VIBDataHandlerParameter directions;
    context.database->ExecuteQuery(context.transaction,
                                   "select d.code, d.enu_dir_type_id, d.name from adm_direction d", directions);
    for (std::size_t r = 0; r < directions.GetRowCount(); ++r)
    {
        const std::wstring code = directions.GetValue(r, 0).ToString(std::locale::classic());
        context.directionTypes.emplace(code, static_cast<std::int32_t>(directions.GetValue(r, 1).GetInt64()));
        // A direction without a name names no station.
        if (!directions.GetValue(r, 2).IsNull())
            context.directionNames.emplace(code, directions.GetValue(r, 2).ToString(std::locale::classic()));
    }
}

// Runs the step on a worker thread while a timer on the GUI thread shows its counters and passes
// a Cancel on; the reason when it ended the import. The rows of its file are added to rows.
std::optional<std::wstring> RunStep(VRmnkImportContext& context, const VRmnkPosition& position, VProgressBox& box,
                                    std::chrono::milliseconds pollInterval, std::uint64_t& rows)
{
    box.SetMessage(0, position.preparing);
    VRmnkStepCounters counters;
    std::optional<std::wstring> failure;
    wxGUIEventLoop loop;
    wxTimer timer;
    bool ended = false;
    const auto end = [&] {
        if (ended)
            return;
        ended = true;
        timer.Stop();
        loop.Exit();
    };
    // The worker's end wakes the loop at once rather than at the timer's next tick.
    wxEvtHandler waker;
    std::thread worker([&] {
        // Whatever the step throws ends the import; finished is raised on every path.
        try
        {
            rows += position.step(context, counters).total;
        }
        catch (const VException& e)
        {
            failure = ImportFailureReason(e);
        }
        catch (const VUserException& e)
        {
            failure = e.GetMessage();
        }
        catch (const std::exception& e)
        {
            failure = Utf8ToWString(e.what());
        }
        catch (...)
        {
            failure = L"неизвестная ошибка";
        }
        counters.finished.store(true);
        waker.CallAfter(end);
    });

    std::optional<VImportProgressScale> scale;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (box.GetStopFlag())
            context.stop.store(true);
        if (counters.finished.load())
        {
            end();
            return;
        }
        const std::uint32_t total = counters.total.load();
        if (total == 0)
            return;
        if (!scale)
        {
            scale = ImportProgressScale(total);
            box.SetRange(0, scale->range);
            return;
        }
        const std::uint32_t done = counters.done.load();
        box.SetMessage(0, ImportProgressText(position.label, done, total));
        box.SetPosition(0, static_cast<int>(done >> scale->halvings));
    });
    timer.Start(static_cast<int>(pollInterval.count()));
    loop.Run();
    worker.join();
    if (failure)
        VLogStream(LOG_LEVEL_ERROR) << *failure;
    return failure;
}

// Rolls the import back and tells why: the journal, its commit, the box.
// damaged: a storage failure came during the run, which may have left the file damaged.
void Break(VRmnkImportContext& context, std::unique_ptr<VProgressBox>& box, const std::wstring& reason,
           bool damaged, wxWindow* parent)
{
    const std::wstring text = (damaged ? IMPORT_STORAGE_FAILURE : BROKEN) + reason;
    VLogStream(LOG_LEVEL_ERROR) << text;
    RollbackQuietly(*context.database, context.transaction);
    Journal(context, 'E', -40, text);
    if (ImportFailure([&] {
            ClearLostWayIds(context.database, context.journalTransaction, context.importNumber);
            context.database->Commit(context.journalTransaction);
        }))
        RollbackQuietly(*context.database, context.journalTransaction);
    box.reset();
    if (damaged)
        context.checkRequested = AskCheckAfterStorageFailure(*context.database, text, parent);
    else
        ShowMessageBox(text, ERROR_CAPTION, wxOK | wxICON_ERROR, parent);
}

} // namespace

std::wstring RmnkModeText(const VRmnkImportContext& context)
{
    return ImportScopeText(static_cast<int>(context.wayMode), context.wayDirectionCode, context.wayCode);
}

VRmnkRunOutcome RunRmnkImport(VRmnkImportContext& context, const VRmnkRunChoices& choices, const VRmnkRunUser& user)
{
    const auto start = std::chrono::steady_clock::now();
    VIBDatabase& database = *context.database;
    context.stop.store(false);
    context.checkRequested = false;
    const std::uint64_t storageFailures = GetStorageFailureCount();

    // Nothing of the run is written until the import number, the mode row and the length are;
    // nothing at all when the rows of the chosen kinds may not fit on the database's disk.
    std::optional<std::wstring> spaceRefusal;
    const std::optional<std::wstring> refused = ImportFailure([&] {
        database.StartTransaction(context.transaction);
        database.StartTransaction(context.journalTransaction);
        context.importNumber = NextRmnkImportNumber(context.database, context.journalTransaction);
        const std::wstring mode = RmnkModeText(context);
        VLogStream(LOG_LEVEL_INFO) << mode;
        VSrvReporter reporter(context.database, context.journalTransaction, &context.wayIds, context.importNumber,
                              JOURNAL_ENTITY, false);
        if (!reporter.ReportRmnkInfo(mode))
            throw VSimpleException(L"Не удалось записать журнал импорта", L"", V_SOURCE);
        spaceRefusal = ImportSpaceRefusal(database, RmnkChosenRows(context.packageFolder, choices.checked));
        if (spaceRefusal)
            return;
        WriteDefaultKmLength(database, context.transaction, choices.kmLength);
        database.CommitRetaining(context.journalTransaction);
    });
    if (refused)
    {
        RollbackQuietly(database, context.transaction);
        RollbackQuietly(database, context.journalTransaction);
        ShowMessageBox(*refused, ERROR_CAPTION, wxOK | wxICON_ERROR, user.parent);
        return VRmnkRunOutcome::REFUSED;
    }
    if (spaceRefusal)
    {
        RollbackQuietly(database, context.transaction);
        // The journal keeps the mode row and the refusal.
        Journal(context, 'E', -42, *spaceRefusal);
        if (ImportFailure([&] { database.Commit(context.journalTransaction); }))
            RollbackQuietly(database, context.journalTransaction);
        ShowImportSpaceRefusal(*spaceRefusal, user.parent);
        return VRmnkRunOutcome::REFUSED;
    }

    auto box = std::make_unique<VProgressBox>(
        user.newProgress ? user.newProgress() : NewProgressWindow(2, L"Импорт данных из БПД РМНК", true));
    box->SetRange(1, static_cast<int>(RMNK_POSITION_COUNT));
    box->SetMessage(1, L"Всего:");

    std::optional<std::wstring> broken;
    // The steps run and the rows they found in the package's files.
    std::size_t stepsRun = 0;
    std::uint64_t rows = 0;
    for (std::size_t p = 0; p < RMNK_POSITION_COUNT && !broken; ++p)
    {
        const VRmnkPosition& position = RmnkPositions()[p];
        if (box->GetStopFlag() || context.stop.load())
        {
            broken = STOPPED;
            break;
        }
        if (choices.checked[p] && position.step)
        {
            ++stepsRun;
            broken = RunStep(context, position, *box, user.pollInterval, rows);
            if (const auto journalFailure = ImportFailure([&] { database.CommitRetaining(context.journalTransaction); });
                journalFailure && !broken)
                broken = journalFailure;
        }
        if (broken)
            break;
        if (p == WAYS_POSITION)
        {
            broken = ImportFailure([&] {
                LoadCaches(context);
                ResetNstKmAbsStart(context.database, context.transaction);
            });
        }
        else if (p == ADMINISTRATIVE_POSITION)
            broken = ImportFailure([&] { UpdateNstKmAbsStart(context.database, context.transaction); });
        box->Step(1);
    }
    // A folder without a file of the chosen kinds (or with only empty ones) imported nothing: that
    // is no success. A run of no kind at all only sets the default length of a kilometre.
    if (!broken && stepsRun > 0 && rows == 0)
        broken = L"в папке " + context.packageFolder + L" нет данных для импорта";
    if (!broken)
        broken = ImportFailure([&] { database.Commit(context.transaction); });
    if (broken)
    {
        Break(context, box, *broken, GetStorageFailureCount() != storageFailures, user.parent);
        return VRmnkRunOutcome::BROKEN;
    }

    // The statistics attach the connection again: the journal is committed before.
    if (ImportFailure([&] { database.Commit(context.journalTransaction); }))
        RollbackQuietly(database, context.journalTransaction);
    if (const auto statistics = ImportFailure([&] {
            if (user.updateIndexStatistics)
                user.updateIndexStatistics(context.database);
            else
                UpdateIndexStatistics(context.database);
        }))
    {
        context.journalTransaction = VIBTransaction();
        Journal(context, 'W', -41, L"Статистика индексов не обновлена: " + *statistics);
    }

    const std::int64_t seconds =
        user.elapsedSeconds
            ? user.elapsedSeconds()
            : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    const std::wstring summary = context.GetSummary() + L"\n\n" + ImportElapsedText(seconds);
    box.reset();
    ShowMessageBox(L"Импортировано:\n\n" + summary, L"Результаты импорта", wxOK | wxICON_INFORMATION, user.parent);
    VLogStream(LOG_LEVEL_INFO) << L"Импортировано:\n" << summary;
    std::wstring journalled = summary;
    std::replace(journalled.begin(), journalled.end(), L'\n', L'\\');
    Journal(context, 'I', 0, L"Импортировано:\\" + journalled);
    if (ImportFailure([&] { database.Commit(context.journalTransaction); }))
        RollbackQuietly(database, context.journalTransaction);
    return VRmnkRunOutcome::COMMITTED;
}
