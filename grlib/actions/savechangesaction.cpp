/*
 * Saves in two stages: first the trip files of the changed data sets, then the database
 * transaction. Since a failed file save throws out of the loop, the commit is reached only when
 * the loop has run to its end.
 */
#include "grlib/actions/savechangesaction.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "dblib/connection/database.h"
#include "grlib/actions/coordinateicons.h"

#include <algorithm>

VSaveChangesAction::VSaveChangesAction(const std::vector<boost::shared_ptr<VDataSet>>& dataSets,
                                       const std::shared_ptr<VIBDatabase>& database,
                                       const std::shared_ptr<VIBTransaction>& transaction, const std::wstring& name)
    : dataSets(dataSets), database(database), transaction(transaction)
{
    SetName(name);
    SetIcon(SAVE_CHANGES_ICON);
}

bool VSaveChangesAction::IsEnabled() const
{
    // Empty entries count as unchanged here and are skipped in Execute, so both methods agree on
    // what there is to save.
    const bool changed = std::ranges::any_of(
        dataSets, [](const auto& dataSet) { return dataSet && !dataSet->GetChangedCodes().empty(); });
    return changed || (transaction && transaction->executed);
}

void VSaveChangesAction::Execute()
{
    for (const auto& dataSet : dataSets)
    {
        // An unchanged trip is not written again, so a second run after a failure leaves out the
        // trips that were already saved.
        if (!dataSet || dataSet->GetChangedCodes().empty())
            continue;
        // The reason alone does not always say which of the chart's trips it was.
        if (!dataSet->Save())
            throw RUNTIME_ERROR(WStringToUtf8(L"Не удалось записать данные. Файл " + dataSet->GetFileName().GetPath() +
                                              L": " + dataSet->GetLastError()));
    }
    if (!transaction || !transaction->executed)
        return;
    // The database is needed only from here on: without pending statements an empty pointer does
    // no harm, and with them the error comes after the files are written.
    if (!database)
        throw NULL_POINTER_ERROR;
    database->Commit(*transaction);
    // The transaction object is shared and outlives the commit, so it is started again for the
    // statements that follow.
    database->StartTransaction(*transaction);
}
