#include "baselib/log/loggedstep.h"

#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"

#include <exception>
#include <string>

void RunLoggingFailure(const wchar_t* step, const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (...)
    {
        // A failure of no known kind is not the step's to judge: it goes on to the caller.
        const std::wstring reason = DescribeException(std::current_exception());
        VLog::Instance().Write(VLogRecord(std::wstring(step) + L": " + reason, LOG_LEVEL_ERROR));
    }
}
