#include "baselib/core/exceptiontext.h"

#include "baselib/core/sourcelocation.h"
#include "baselib/text/strlib.h"

std::wstring DescribeException(const std::exception_ptr& failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const VException& e)
    {
        return e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        return Utf8ToWString(e.what());
    }
}

std::wstring DescribeExceptionForUser(const std::exception_ptr& failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const VException& e)
    {
        return e.GetDescription();
    }
    catch (const std::exception& e)
    {
        return DescribeExceptionForUser(e);
    }
}

std::wstring DescribeExceptionForUser(const std::exception& failure)
{
    return Utf8ToWString(WithoutSourceLocation(failure.what()));
}

std::wstring FailureText(const VException& failure)
{
    const std::wstring& message = failure.GetMessage();
    const std::wstring& details = failure.GetDetails();
    if (details.empty())
        return message;
    if (message.empty())
        return details;
    // A message that ends its sentence puts the details (the engine's words) on a line of their
    // own; one that leads into them keeps them on its line.
    if (message.back() == L':')
        return message + L" " + details;
    if (message.back() == L'.' || message.back() == L'!' || message.back() == L'?')
        return message + L"\n" + details;
    return message + L": " + details;
}
