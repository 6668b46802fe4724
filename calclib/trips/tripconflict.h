#pragma once

// What the trip commands tell when another user's transaction holds the trip they change, or
// has entered the same new trip: the system's words naming the trip and the conflict make the
// message; the failed statement and the server's text are the details, which the log keeps and
// a box shows under the message. Another user's work is told by the failure's Firebird codes
// (dblib/errors/rowconflict.h), never by the server's English text. While a statement waits for
// such a trip, the command's progress line shows the wait.

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "baselib/time/timelib.h"
#include "dblib/connection/database.h"
#include "dblib/errors/rowconflict.h"

#include <string>

// What the command did to the trip.
enum class VTripChange
{
    Load,
    Deletion,
};

// The trip as the trip lists show it: the file name, and the trip date and way where known.
struct VTripTitle
{
    std::wstring fileName;
    VTime date;
    std::wstring directionCode;
    std::wstring wayCode;
};

// "<file name> (поездка <date>, направление <code>, путь <code>)", the parts not known left
// out, and the file name alone when none is known.
std::wstring TripTitleText(const VTripTitle& trip);

// The title of a stored trip, read in the transaction (a read waits for no lock); the file name
// alone when the trip is not stored or the read fails.
VTripTitle ReadTripTitle(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName);

// The message of the conflict, naming the trip; empty for VRowConflict::None. A key conflict is
// another user's entry of the same new trip (whatever the change); a lock conflict another
// user's change of it.
std::wstring TripConflictMessage(const VTripTitle& trip, VTripChange change, VRowConflict conflict);

// A trip command's work on one trip ended by another user's work: the message of
// TripConflictMessage, the statement and the server's text as the details. The command's
// transaction is rolled back when it leaves.
class VTripConflict : public VSimpleException
{
public:
    VTripConflict(const VTripTitle& trip, VTripChange change, VRowConflict conflict, const std::wstring& details,
                  const std::wstring& sourceFile, int line);

    VRowConflict GetConflict() const { return conflict; }

private:
    VRowConflict conflict;
};

// The words of a progress line while a statement waits for another user's trip.
extern const std::wstring TRIP_LOCK_WAIT_TEXT; // "Ожидание: поездку изменяет другой пользователь…"

// One line of a command's progress box that shows the waits of the connection's statements
// while the notice lives: the line's text, " :: ", TRIP_LOCK_WAIT_TEXT and the seconds waited,
// then the line's text again when the wait is over. The observer in force before comes back at
// the end. Without a database it only sets the line.
class VTripLockWaitNotice
{
public:
    VTripLockWaitNotice(VIBDatabase* database, VProgressBox& progress, unsigned level);
    ~VTripLockWaitNotice();
    VTripLockWaitNotice(const VTripLockWaitNotice&) = delete;
    VTripLockWaitNotice& operator=(const VTripLockWaitNotice&) = delete;

    // Sets the line's text (SetMessage of the level).
    void SetLine(const std::wstring& text);

private:
    VIBDatabase* database;
    VProgressBox& progress;
    unsigned level;
    std::wstring line;
    VIBDatabase::VLockWaitObserver previous;
};
