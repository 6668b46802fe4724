#include "uilib/databasedialogs/failurebox.h"

#include "baselib/core/exception.h"
#include "uilib/messages/errormessages.h"

#include <exception>

bool RunShowingFailure(const std::function<void()>& action, wxWindow* parent)
{
    try
    {
        action();
        return true;
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e, parent);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, parent);
    }
    return false;
}
