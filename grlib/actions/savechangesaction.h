#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class VDataSet;
class VIBDatabase;
struct VIBTransaction;

// "Сохранить изменения": writes every edit of the chart's trips into their files and commits the
// chart's database work. Each data set with a code marked changed is saved into its own trip file
// (whole or not at all, VDataSet::Save), in the order of the list; then a transaction that ran a
// changing statement is committed and replaced by a new one on the same connection.
class VSaveChangesAction : public VAction
{
public:
    // The list is copied; its entries, the database and the transaction may be empty.
    VSaveChangesAction(const std::vector<boost::shared_ptr<VDataSet>>& dataSets,
                       const std::shared_ptr<VIBDatabase>& database,
                       const std::shared_ptr<VIBTransaction>& transaction, const std::wstring& name);

    // While a data set has a changed code or the transaction has pending changes.
    bool IsEnabled() const override;
    // A data set that cannot be saved stops the action with the runtime error "Не удалось
    // записать данные. Файл <path>: <the data set's reason> [file:line]": the data sets before it
    // stay saved, the file itself as it was, and the transaction open and uncommitted. Failures of
    // the commit and of the new transaction go on as the database throws them.
    void Execute() override;

private:
    std::vector<boost::shared_ptr<VDataSet>> dataSets;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
};
