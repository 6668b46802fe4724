/*
 * Sets up the import's shared state with a default period lookup, and gathers the steps' result
 * lines under a mutex.
 */
#include "keeper/rmnk/rmnkcontext.h"

#include <utility>

VRmnkImportContext::VRmnkImportContext(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                       VIBTransaction& journalTransaction)
    : database(std::move(database)), transaction(transaction), journalTransaction(journalTransaction)
{
    // Keeps a pointer to this context, which cannot be copied; the way map and today are read at
    // each call, so later changes count.
    periodProcessing = [this](VSrvReporter& journal, const std::wstring& direction, const std::wstring& way,
                              const std::string& periodTable, VIBTransaction& in, std::wstring& periodId) {
        return PeriodProcessing({this->database, &wayIds, &journal, today}, direction, way, periodTable, in, periodId);
    };
}

void VRmnkImportContext::AppendSummary(const std::wstring& line)
{
    const std::lock_guard<std::mutex> lock(summaryMutex);
    summary += L" • " + line + L"\n";
}

std::wstring VRmnkImportContext::GetSummary() const
{
    // The copy is made while the lock is held.
    const std::lock_guard<std::mutex> lock(summaryMutex);
    return summary;
}
