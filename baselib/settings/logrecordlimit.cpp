/*
 * Turns the variable's text into a record count, read anew at each call, with the default only
 * when the variable is absent.
 */
#include "baselib/settings/logrecordlimit.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

const char* const LOG_RECORD_LIMIT_VARIABLE = "SLEDIX_LOG_RECORD_LIMIT";

std::size_t LogRecordLimitFromEnvironment()
{
    const char* fromEnvironment = std::getenv(LOG_RECORD_LIMIT_VARIABLE);
    if (fromEnvironment == nullptr)
        return VLog::DEFAULT_RECORD_LIMIT;
    // The whole value must be the number: from_chars stops quietly before anything after it.
    const char* end = fromEnvironment + std::strlen(fromEnvironment);
    std::size_t limit = 0;
    const auto [stop, error] = std::from_chars(fromEnvironment, end, limit);
    // "500" gives 500. "500k" leaves stop at the "k", "-5" and an empty text fail to parse, a
    // number too large for std::size_t reports a range error, and "0" parses but is refused here.
    if (error != std::errc() || stop != end || limit == 0)
        throw VSimpleException(L"Число записей журнала в памяти должно быть целым числом больше нуля",
                               Utf8ToWString(std::string(LOG_RECORD_LIMIT_VARIABLE) + "=" + fromEnvironment),
                               V_SOURCE);
    return limit;
}
