#include "baselib/core/exceptiontext.h"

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
