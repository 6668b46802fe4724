/*
 * Builds the progress and result texts of an import run and settles how a failed statement or
 * rollback ends. The functions share no state: the bar's scale works on halved totals, the text on
 * the full row counts.
 */
#include "keeper/imports/importrun.h"

#include "baselib/core/exceptiontext.h"
#include "dblib/connection/database.h"
#include "dblib/errors/enginefailure.h"

#include <cwchar>
#include <iterator>

std::wstring ImportScopeText(int scope, const std::wstring& direction, const std::wstring& way)
{
    switch (scope)
    {
    case 0:
        return L"Полный импорт";
    case 1:
        return L"Частичный импорт (только главные)";
    case 2:
        return L"Частичный импорт (только станционные)";
    case 3:
        return L"Частичный импорт (" + direction + L" - " + way + L")";
    default:
        return L"";
    }
}

VImportProgressScale ImportProgressScale(std::uint32_t total)
{
    VImportProgressScale scale;
    while (total > 1000)
    {
        // Each halving drops the remainder: 5000 goes to 2500, 1250 and 625, so range is 625 and
        // halvings 3. A row count must be shifted right by the same 3 to fit the bar.
        total >>= 1;
        ++scale.halvings;
    }
    scale.range = static_cast<int>(total);
    return scale;
}

std::wstring ImportProgressText(const std::wstring& label, std::uint32_t done, std::uint32_t total)
{
    // In 64 bits, so that a table of more than 42 million rows does not wrap the percentage.
    const std::uint64_t percent = total == 0 ? 0 : std::uint64_t{done} * 100 / total;
    return label + std::to_wstring(percent) + L"% (" + std::to_wstring(done) + L" из " + std::to_wstring(total) + L")";
}

std::wstring ImportElapsedText(std::int64_t seconds)
{
    wchar_t text[64];
    // Hours are not wrapped into days: 360000 seconds give 100:00:00.
    std::swprintf(text, std::size(text), L"Импорт выполнен за %02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::wstring ImportFailureReason(const VException& e)
{
    return FailureText(e);
}

void ThrowUnlessRowRefusal(const VException& failure)
{
    if (!IsRowValueRefusal(failure))
        throw;
}

void RollbackQuietly(VIBDatabase& database, VIBTransaction& transaction)
{
    if (!transaction.handle)
        return;
    // ImportFailure logs the failure and keeps it from leaving this function; its reason text is
    // not used here.
    if (ImportFailure([&] { database.Rollback(transaction); }))
        transaction = VIBTransaction();
}
