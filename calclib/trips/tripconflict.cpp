/*
 * Words the message a user gets when another user's transaction blocks work on a trip, and shows
 * lock waits on a progress line. A command reads the trip's title in its own transaction with
 * ReadTripTitle and builds a VTripConflict from it; the constructor passes the title through
 * TripConflictMessage and TripTitleText. VTripLockWaitNotice works beside that path: it hooks the
 * connection's wait observer for its lifetime, and both the observer and SetLine write to the same
 * progress line.
 */
#include "calclib/trips/tripconflict.h"

#include "baselib/log/log.h"
#include "calclib/trips/tripkinds.h"
#include "dblib/statements/datahandler.h"

#include <boost/format.hpp>

#include <locale>

const std::wstring TRIP_LOCK_WAIT_TEXT = L"Ожидание: поездку изменяет другой пользователь…";

std::wstring TripTitleText(const VTripTitle& trip)
{
    std::wstring parts;
    auto add = [&parts](const std::wstring& part) { parts += (parts.empty() ? L"" : L", ") + part; };
    if (!trip.date.IsEmpty())
        add(L"поездка " + trip.date.ToWStringRu(1));
    if (!trip.directionCode.empty())
        add(L"направление " + trip.directionCode);
    if (!trip.wayCode.empty())
        add(L"путь " + trip.wayCode);
    return parts.empty() ? trip.fileName : trip.fileName + L" (" + parts + L")";
}

VTripTitle ReadTripTitle(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName)
{
    // The file name is set before the query, so the early return and the swallowed failure below
    // still give a usable title.
    VTripTitle title{fileName, VTime(), L"", L""};
    try
    {
        VIBDataHandlerParameter rows;
        // The left joins keep the trip's row when its way or direction is missing, so the date is
        // still read; the absent codes come back NULL.
        database.ExecuteQueryWithParams(transaction,
                                        "select t.date_trail, d.code, w.code from msr_trail t "
                                        "left join adm_way w on w.id = t.adm_way_id "
                                        "left join adm_direction d on d.id = w.adm_direction_id "
                                        "where t.filename = ?;",
                                        {TripFileNameCell(fileName)}, rows);
        if (rows.GetRowCount() == 0)
            return title;
        if (!rows.GetValue(0, 0).IsNull())
            title.date = VTime(rows.GetValue(0, 0).GetTimestamp());
        if (!rows.GetValue(0, 1).IsNull())
            title.directionCode = rows.GetValue(0, 1).ToString(std::locale::classic());
        if (!rows.GetValue(0, 2).IsNull())
            title.wayCode = rows.GetValue(0, 2).ToString(std::locale::classic());
    }
    catch (const VException& failure)
    {
        // The message names the trip by its file then.
        VLogStream(LOG_LEVEL_DEBUG) << failure.GetFullDescription();
    }
    return title;
}

std::wstring TripConflictMessage(const VTripTitle& trip, VTripChange change, VRowConflict conflict)
{
    const wchar_t* pattern = nullptr;
    switch (conflict)
    {
    case VRowConflict::None:
        return std::wstring();
    case VRowConflict::Key:
        // Only an entry adds a trip's key.
        pattern = L"Поездку %1% одновременно заносит в базу другой пользователь. Повторное занесение отменено: "
                  L"в базе поездка остаётся такой, какой её занёс другой пользователь.";
        break;
    case VRowConflict::Lock:
        pattern = change == VTripChange::Deletion
                      ? L"Поездку %1% сейчас изменяет другой пользователь (конфликт блокировок). Поездка не "
                        L"удалена; повторите удаление позже."
                      : L"Поездку %1% сейчас изменяет другой пользователь (конфликт блокировок). Изменения "
                        L"поездки отменены, её данные в базе остались прежними; повторите занесение позже.";
        break;
    }
    // Boost.Format throws when placeholders and arguments do not match, so each pattern must keep
    // %1% and take no other argument.
    return (boost::wformat(pattern) % TripTitleText(trip)).str();
}

VTripConflict::VTripConflict(const VTripTitle& trip, VTripChange change, VRowConflict conflict,
                             const std::wstring& details, const std::wstring& sourceFile, int line)
    : VSimpleException(TripConflictMessage(trip, change, conflict), details, sourceFile, line), conflict(conflict)
{
}

VTripLockWaitNotice::VTripLockWaitNotice(VIBDatabase* database, VProgressBox& progress, unsigned level)
    : database(database), progress(progress), level(level)
{
    if (!database)
        return;
    // The observer captures this, so the notice must outlive its registration and the progress box
    // must outlive the notice.
    previous = database->SetLockWaitObserver([this](int seconds) {
        // Zero seconds means the wait is over and restores the plain line.
        this->progress.SetMessage(this->level, seconds == 0 ? line
                                                            : line + L" :: " + TRIP_LOCK_WAIT_TEXT + L" " +
                                                                  std::to_wstring(seconds) + L" с");
        // The window repaints while the statement waits on.
        if (VProgressInterface* window = this->progress.GetInterface())
            window->Update();
    });
}

VTripLockWaitNotice::~VTripLockWaitNotice()
{
    // Nested notices on one connection must end in reverse order, or a finished one's observer
    // comes back.
    if (database)
        database->SetLockWaitObserver(std::move(previous));
}

void VTripLockWaitNotice::SetLine(const std::wstring& text)
{
    // The text is kept because the observer builds its wait message from it later.
    line = text;
    progress.SetMessage(level, text);
}
