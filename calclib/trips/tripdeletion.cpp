/*
 * Deletes whole trips, or only the tables and counters of chosen data kinds, each call in a single
 * guarded transaction. The functions return on the first failure without reaching Commit, and the
 * guard then rolls back what was done. Whole trips go through DeleteTrailRows, which throws
 * VTripConflict on another user's hold; the call for one trip lets it pass, while the call for
 * several turns it into text with ConflictText. The deletion by kinds first builds its statements
 * from the kind table and then runs the same list for each trip.
 */
#include "calclib/trips/tripdeletion.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/measurements/trailheader.h"
#include "calclib/trips/tripconflict.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "t6flib/files/filename.h"

namespace
{

// The trip's rows of msr_trail in the transaction: the empty text, or the statement, "\n\n" and
// the server's text, which the caller shows (it is not logged). Another user's hold on the trip
// throws VTripConflict naming the trip. Other failures pass.
std::wstring DeleteTrailRows(VIBDatabase& database, VIBTransaction& transaction, const VFileName& file)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Удаление проезда " << file.GetName();
    // Only the stored name is trimmed; the bound name is compared as given. A name without a match
    // deletes no rows and counts as success.
    const std::string sql = "delete from msr_trail where trim(filename) = ?;";
    try
    {
        database.ExecuteImmediateWithParams(transaction, sql, {TripFileNameCell(file.GetName())});
    }
    catch (const VException& failure)
    {
        // The text is composed before the title is read, because both outcomes below need it: as
        // the details of the conflict or as the returned failure.
        const std::wstring text = Utf8ToWString(sql) + LOADER_TEXT_SEPARATOR + LoaderFailureReason(failure);
        if (const VRowConflict conflict = FindRowConflict(failure); conflict != VRowConflict::None)
            throw VTripConflict(ReadTripTitle(database, transaction, file.GetName()), VTripChange::Deletion, conflict,
                                text, V_SOURCE);
        return text;
    }
    return std::wstring();
}

// The message of a conflict that ends a command of one transaction over several trips, which
// gives its failure as text: the details go to the log.
std::wstring ConflictText(const VTripConflict& conflict)
{
    VLogStream(LOG_LEVEL_ERROR) << conflict.GetFullDescription();
    return conflict.GetMessage();
}

} // namespace

std::wstring DeleteTrailFromDatabase(std::shared_ptr<VIBDatabase> database, const VFileName& file)
{
    VTransactionGuard transaction(*database);
    const std::wstring failure = DeleteTrailRows(*database, transaction.Get(), file);
    // Leaving before Commit lets the guard roll the transaction back; a VTripConflict thrown above
    // has the same effect.
    if (!failure.empty())
        return failure;
    transaction.Commit();
    return std::wstring();
}

std::wstring DeleteTrailsFromDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files)
{
    return DeleteTrailsFromDatabase(database, files, NewProgressWindow);
}

std::wstring DeleteTrailsFromDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                      const VTripProgressFactory& newProgress)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Удаление "
                                << CountText(static_cast<std::int64_t>(files.size()), {L"проезда", L"проездов", L"проездов"});
    VProgressBox progress(newProgress(1, L"Удаление поездок из базы", false));
    progress.SetRange(0, static_cast<int>(files.size()));
    // Locals are destroyed in reverse order, so the notice must come after the progress box it
    // refers to. The transaction guard below it ends first, while the wait observer is still in
    // place.
    VTripLockWaitNotice line(database.get(), progress, 0);
    VTransactionGuard transaction(*database);
    for (std::size_t n = 0; n < files.size(); ++n)
    {
        line.SetLine(L"Поездка " + std::to_wstring(n + 1) + L" из " + std::to_wstring(files.size()) + L": " +
                     files[n].GetName());
        // The guard rolls back the deletions of the earlier files too.
        try
        {
            // If the third of five files fails, the first two deletions are undone as well and the
            // last two files are not tried.
            const std::wstring failure = DeleteTrailRows(*database, transaction.Get(), files[n]);
            if (!failure.empty())
                return failure;
        }
        catch (const VTripConflict& conflict)
        {
            return ConflictText(conflict);
        }
        progress.Step(0);
    }
    line.SetLine(L"Подтверждение транзакции");
    transaction.Commit();
    return std::wstring();
}

std::wstring DeleteTrailDataKinds(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  const VTripDataKinds& kinds)
{
    return DeleteTrailDataKinds(database, files, kinds, NewProgressWindow);
}

std::wstring DeleteTrailDataKinds(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  const VTripDataKinds& kinds, const VTripProgressFactory& newProgress)
{
    // The counter columns are collected once and reused for every trip; only the id in the
    // update's condition changes.
    VSqlRowBuilder counters;
    counters.Reset("msr_trail");
    VTransactionGuard transaction(*database);
    VProgressBox progress(newProgress(2, L"Частичное удаление измерительных данных", false));
    progress.SetRange(0, static_cast<int>(files.size()));
    VTripLockWaitNotice line(database.get(), progress, 0);
    line.SetLine(L"Подготовка данных");

    // One statement per table; the trip's id is bound.
    std::vector<std::string> statements;
    // Some kinds, such as 6 and 14, have no counter pairs. If only such kinds are chosen, the
    // update would have no column to set, so it is skipped.
    bool hasCounters = false;
    // Walking the kind table instead of the chosen set ignores numbers the table does not have.
    // Kind 4 alone gives three delete statements and two counter pairs, so the update sets four
    // columns.
    for (const VTripDataKind& kind : GetTripDataKinds())
    {
        if (kinds.count(kind.kind) == 0)
            continue;
        for (const std::string& table : kind.deletedTables)
            statements.push_back("delete from " + table + " where msr_trail_id = ?;");
        for (const VTripCounterPair& pair : GetTripCounterPairs(kind.kind))
        {
            counters.AddInt(pair.CountColumn(), 0);
            counters.AddExpression(pair.DateColumn(), "NULL");
            hasCounters = true;
        }
    }
    progress.SetRange(1, static_cast<int>(statements.size()));

    // Another user's hold on a trip ends the command with its message; the guard rolls back.
    auto conflictOr = [&](const std::wstring& failure, const VFileName& file) {
        // RunLoaderStatement reports a failure as text, so the kind of conflict is taken from the
        // transaction. Failures other than a lock conflict keep their own text.
        if (transaction.Get().conflict != VRowConflict::Lock)
            return failure;
        // The conflict object is not thrown here; it only serves to compose the message and the
        // logged details.
        return ConflictText(VTripConflict(ReadTripTitle(*database, transaction.Get(), file.GetName()),
                                          VTripChange::Deletion, VRowConflict::Lock, failure, V_SOURCE));
    };
    for (const VFileName& file : files)
    {
        line.SetLine(file.GetName());
        progress.SetMessage(1, L"Удаление данных");
        std::wstring failure;
        // The id is looked up in the same transaction as the deletions. A failed lookup ends the
        // whole command, including the trips already handled.
        const std::int64_t tripId = GetTrailId(database, transaction.Get(), file.GetName(), &failure);
        if (!failure.empty())
            return failure;
        const std::vector<VIBField> idCell = {VIBField::FromInt64(tripId)};
        // Bar 1 counts the statements of one trip and starts again for the next; bar 0 counts the
        // trips.
        progress.SetPosition(1, 0);
        for (const std::string& sql : statements)
        {
            failure = RunLoaderStatement(*database, transaction.Get(), sql, idCell);
            if (!failure.empty())
                return conflictOr(failure, file);
            progress.Step(1);
        }
        progress.SetMessage(1, L"Обновление информации о поездке");
        if (hasCounters)
        {
            std::vector<VIBField> cells;
            // GetUpdateSql also fills cells with the values to bind, so the statement must run
            // with this cells vector and not with idCell.
            const std::string sql = counters.GetUpdateSql("id = ?", idCell, cells);
            failure = RunLoaderStatement(*database, transaction.Get(), sql, cells);
            if (!failure.empty())
                return conflictOr(failure, file);
        }
        progress.Step(0);
    }
    line.SetLine(L"Подтверждение транзакции");
    // Nothing is permanent until this commit, even when every bar is full.
    transaction.Commit();
    line.SetLine(L"Завершение");
    return std::wstring();
}
