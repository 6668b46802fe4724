#pragma once

// What the import runs of keeper (ВЕКТОН, РМН-К) share: the scope line of the journal, the scale
// and text of a running step's progress, the elapsed time, and the way a statement of the run
// itself fails or ends a transaction.

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/transaction.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

class VIBDatabase;

// The scope line: 0 "Полный импорт", 1 "Частичный импорт (только главные)", 2 "Частичный импорт
// (только станционные)", 3 "Частичный импорт (<direction> - <way>)"; empty for any other scope.
std::wstring ImportScopeText(int scope, const std::wstring& direction, const std::wstring& way);

// The scale of bar 0 for a step of total rows: the total halved until it is at most 1000, and
// how many halvings that took.
struct VImportProgressScale
{
    int range = 0;
    unsigned halvings = 0;
};
VImportProgressScale ImportProgressScale(std::uint32_t total);
// Line 0 of a running step: the label, "24% (1234 из 5000)".
std::wstring ImportProgressText(const std::wstring& label, std::uint32_t done, std::uint32_t total);
// "Импорт выполнен за 01:02:05".
std::wstring ImportElapsedText(std::int64_t seconds);

// A failure of the database layer as the reason a run gives: the message, and the server's text
// after it when there is one.
std::wstring ImportFailureReason(const VException& e);

// A statement of the run itself: none when it worked, else its failure (logged), which is the
// reason the import ends.
template <class F>
std::optional<std::wstring> ImportFailure(F&& work)
{
    try
    {
        work();
        return std::nullopt;
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        return ImportFailureReason(e);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << std::string(e.what());
        return Utf8ToWString(e.what());
    }
}

// Called within the catch of a row's statement: a failure of the database itself (I/O, a full
// disk, a lock conflict, a lost connection; IsRowValueRefusal) is thrown on, to end the import and
// roll it back; the refusal of the row's own values returns, to be journalled and passed over.
void ThrowUnlessRowRefusal(const VException& failure);

// Rolls the transaction back when it is started; a rollback that fails leaves the handle
// forgotten, so that nothing uses it again.
void RollbackQuietly(VIBDatabase& database, VIBTransaction& transaction);
