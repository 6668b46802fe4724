/*
 * Checks the words shown to the user when a trip collides with another user's work. An engine
 * failure is built from status codes, FindRowConflict turns it into a kind of conflict, and
 * TripConflictMessage joins that with the trip's title and the attempted change; a failure that is
 * no conflict gives an empty message.
 */
#include "calclib/trips/tripconflict.h"

#include "baselib/text/strlib.h"
#include "dblib/errors/enginefailure.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// std::tm counts years from 1900 and months from 0, so month 5 is June and the title reads
// 15.06.2024.
VTripTitle Trip()
{
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 5;
    date.tm_mday = 15;
    date.tm_hour = 10;
    date.tm_min = 5;
    return VTripTitle{L"first.t6f", VTime(date), L"90001", L"1"};
}

} // namespace

// Unknown parts are left out with their commas, and the brackets disappear when nothing is known
// but the file name.
TEST(TripConflictTest, TheTitleNamesWhatIsKnownOfTheTrip)
{
    EXPECT_EQ(TripTitleText(Trip()), L"first.t6f (поездка 15.06.2024 10:05, направление 90001, путь 1)");
    EXPECT_EQ(TripTitleText(VTripTitle{L"first.t6f", VTime(), L"", L"2"}), L"first.t6f (путь 2)");
    EXPECT_EQ(TripTitleText(VTripTitle{L"first.t6f", VTime(), L"", L""}), L"first.t6f");
}

// The engine's failure as the commands catch it: its codes choose the words, the server's English
// and the statement stay in the details.
TEST(TripConflictTest, TheMessageOfAFailureComesFromItsCodes)
{
    struct Case
    {
        std::vector<ISC_STATUS> codes;
        VTripChange change;
        const wchar_t* words; // nullptr: no conflict, no message
    };
    // Lock and update conflicts share their words and differ only in the ending for a load or a
    // deletion; a constraint or network failure is no conflict.
    const Case cases[] = {
        {{isc_deadlock, isc_update_conflict, isc_concurrent_transaction}, VTripChange::Load,
         L"сейчас изменяет другой пользователь (конфликт блокировок). Изменения поездки отменены"},
        {{isc_update_conflict}, VTripChange::Deletion,
         L"сейчас изменяет другой пользователь (конфликт блокировок). Поездка не удалена"},
        {{isc_lock_conflict, isc_update_conflict}, VTripChange::Deletion, L"(конфликт блокировок). Поездка не удалена"},
        {{isc_lock_timeout}, VTripChange::Load, L"(конфликт блокировок)"},
        {{isc_unique_key_violation}, VTripChange::Load, L"одновременно заносит в базу другой пользователь"},
        {{isc_check_constraint}, VTripChange::Load, nullptr},
        {{isc_network_error}, VTripChange::Deletion, nullptr},
    };
    for (const Case& c : cases)
    {
        // A status vector is a run of pairs, isc_arg_gds and a code, closed by isc_arg_end; one
        // code gives three elements, three codes give seven.
        std::vector<ISC_STATUS> status;
        for (const ISC_STATUS code : c.codes)
            status.insert(status.end(), {isc_arg_gds, code});
        status.push_back(isc_arg_end);
        const VEngineException failure(L"Не удалось выполнить запрос.", status.data(), V_SOURCE);
        const VRowConflict conflict = FindRowConflict(failure);
        const std::wstring message = TripConflictMessage(Trip(), c.change, conflict);
        if (!c.words)
        {
            EXPECT_EQ(message, L"") << c.codes.front();
            continue;
        }
        EXPECT_EQ(message.find(L"Поездку first.t6f (поездка 15.06.2024 10:05, направление 90001, путь 1) "), 0u)
            << WStringToUtf8(message);
        EXPECT_NE(message.find(c.words), std::wstring::npos) << WStringToUtf8(message);
        // The statement and the engine's text travel as details, and the last check makes sure
        // they do not leak into the message.
        const std::wstring details = L"delete from msr_trail where trim(filename) = ?;\n\n" + failure.GetDetails();
        const VTripConflict thrown(Trip(), c.change, conflict, details, V_SOURCE);
        EXPECT_EQ(thrown.GetMessage(), message);
        EXPECT_EQ(thrown.GetDetails(), details);
        EXPECT_EQ(thrown.GetConflict(), conflict);
        EXPECT_EQ(message.find(failure.GetDetails()), std::wstring::npos) << WStringToUtf8(message);
    }
}
