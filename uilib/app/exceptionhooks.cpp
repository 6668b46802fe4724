/*
 * Sorts a caught exception by its type into a log line, a box or a refusal. Both entry points
 * rethrow the pointer they are given and let the first matching handler decide. They differ at the
 * end: the event loop gets an answer whether to go on, while a failed start is only reported.
 */
#include "uilib/app/exceptionhooks.h"

#include "baselib/core/exception.h"
#include "baselib/core/sourcelocation.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <iostream>
#include <string>

namespace {

void ShowTextBox(const std::wstring& text)
{
    ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, nullptr);
}

} // namespace

bool HandleLoopException(std::exception_ptr error)
{
    // The pointer must hold an exception, since rethrowing a null one is undefined. Handlers are
    // tried from the top, so an interrupted operation is only logged even if it would match a
    // later kind too.
    try
    {
        std::rethrow_exception(error);
    }
    catch (const VUserException& e)
    {
        VLogStream(LOG_LEVEL_INFO) << e.GetMessage();
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
    catch (const wchar_t* text)
    {
        ShowTextBox(text);
    }
    catch (const std::wstring& text)
    {
        ShowTextBox(text);
    }
    catch (...)
    {
        // Nothing was logged or shown here: a thrown int, for example, is left wholly to the
        // caller.
        return false;
    }
    return true;
}

void ReportStartupException(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const VUserException& e)
    {
        ShowErrorMessage(e.GetMessage());
    }
    catch (const VException& e)
    {
        // Also where a start without a log or a desktop is read: a failed start says why there.
        std::cerr << WStringToUtf8(e.GetDescription()) << std::endl;
        ShowVExceptionMessage(e);
    }
    catch (const std::exception& e)
    {
        std::cerr << WithoutSourceLocation(e.what()) << std::endl;
        ShowStdExceptionMessage(e);
    }
    catch (...)
    {
        // Thrown wide texts have no handler of their own here, so they also get the fixed text.
        ShowUnknownException();
    }
}

void ShowUnknownException()
{
    ShowTextBox(FATAL_EXCEPTION_TEXT);
}
