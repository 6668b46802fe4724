#pragma once

// The user's words for the common failures of an attach or a create: a missing file, a file
// without access, a file that is no database, one held by a program of another mode, a server
// that cannot be reached, an account that is refused. Each row names the database ("%1%") and is
// chosen by the Firebird error codes of the status vector, never by the engine's English text,
// whose words go into the details of the exception.

#include <ibase.h>

#include <span>
#include <string>

struct VAttachMessage
{
    // The Firebird error code that the failure carries anywhere in its chain.
    ISC_STATUS code;
    // The operating system's error number the failure carries with it (isc_arg_unix), 0 for any.
    int systemError;
    // The user's text; "%1%" is the database.
    const wchar_t* text;
};

// The rows in the order they are tried: the first that matches is taken.
std::span<const VAttachMessage> GetAttachMessages();

// The first row that the failure matches, none when no row does.
const VAttachMessage* FindAttachMessage(const ISC_STATUS* status);
// The text of the first row that the failure matches, naming the database (the connection text);
// "Не удалось соединиться с базой %1%." when none does.
std::wstring GetAttachFailureMessage(const ISC_STATUS* status, const std::wstring& database);
