#include "keeper/rmnk/rmnkcontext.h"

#include <utility>

VRmnkImportContext::VRmnkImportContext(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                       VIBTransaction& journalTransaction)
    : database(std::move(database)), transaction(transaction), journalTransaction(journalTransaction)
{
}

void VRmnkImportContext::AppendSummary(const std::wstring& line)
{
    const std::lock_guard<std::mutex> lock(summaryMutex);
    summary += L" • " + line + L"\n";
}

std::wstring VRmnkImportContext::GetSummary() const
{
    const std::lock_guard<std::mutex> lock(summaryMutex);
    return summary;
}
