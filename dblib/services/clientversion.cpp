/*
 * Asks the loaded client library for its version and returns it as wide text.
 */
#include "dblib/services/clientversion.h"

#include "baselib/text/strlib.h"

#include <ibase.h>

std::wstring GetFirebirdClientVersion()
{
    char buffer[256] = {};
    // The call takes no size, so the buffer must hold the whole text; the zero fill leaves an
    // empty string if nothing is written.
    isc_get_client_version(buffer);
    return Utf8ToWString(buffer);
}
