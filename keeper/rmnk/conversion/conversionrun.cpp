/*
 * Carries one conversion from opening a transaction to a committed or rolled-back outcome, and
 * tells the user how it ended. RunConversion hands the transaction to the work; a tally absorbs
 * the row statements the database refuses, and its counts come back in the result to decide
 * whether the user is asked before the commit. Other exceptions, Cancel's among them, leave the
 * work and meet in the handlers of RunConversion.
 */
#include "keeper/rmnk/conversion/conversionrun.h"

#include "keeper/imports/importrun.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

#include <optional>

namespace {

const wchar_t BROKEN_PREFIX[] = L"Конвертация не выполнена, база данных не изменена: ";

std::wstring Reason(const std::exception& error)
{
    return Utf8ToWString(error.what());
}

} // namespace

bool VConversionTally::Run(const std::function<void()>& statement)
{
    ++statements;
    try
    {
        statement();
        return true;
    }
    catch (const VException& error)
    {
        // The check throws on from inside this handler, and the sibling handler below does not
        // catch what a handler throws, so only a row refusal reaches the counter.
        ThrowUnlessRowRefusal(error);
        VLogStream(LOG_LEVEL_ERROR) << error.GetFullDescription();
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << Reason(error);
    }
    ++refused;
    return false;
}

void ThrowIfConversionCancelled(VProgressInterface& progress)
{
    if (progress.GetStopFlag())
        throw VUserException(CONVERSION_CANCELLED);
}

VRmnkConversionOutcome RunConversion(const std::shared_ptr<VIBDatabase>& database, wxWindow* parent,
                                     const std::function<VConversionResult(VIBTransaction& transaction)>& work)
{
    // Thrown outside the try block, so a null database reaches the caller as an exception, without
    // a box.
    if (!database)
        throw NULL_POINTER_ERROR;
    // Outlives the try block, so the error box opens only after the guard is destroyed and no
    // transaction waits behind it.
    std::optional<std::wstring> broken;
    try
    {
        VTransactionGuard transaction(*database);
        const VConversionResult result = work(transaction.Get());
        if (result.tally.refused != 0 &&
            ShowMessageBox(RmnkRefusalQuestion(result.tally.refused, result.tally.statements), L"Вопрос",
                           wxYES_NO | wxICON_QUESTION, parent) != wxYES)
            return VRmnkConversionOutcome::ROLLED_BACK;
        transaction.Commit();
        std::wstring text = L"Конвертация выполнена";
        for (const std::wstring& line : result.summary)
            text += L"\n" + line;
        ShowMessageBox(text, L"Информация", wxOK | wxICON_INFORMATION, parent);
        return VRmnkConversionOutcome::COMMITTED;
    }
    catch (const VException& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << error.GetFullDescription();
        broken = error.GetDescription();
    }
    catch (const VUserException& error)
    {
        broken = error.GetMessage();
    }
    catch (const std::exception& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << Reason(error);
        broken = Reason(error);
    }
    ShowMessageBox(BROKEN_PREFIX + *broken, L"Ошибка", wxOK | wxICON_ERROR, parent);
    return VRmnkConversionOutcome::ROLLED_BACK;
}
