#pragma once

#include "grlib/actions/action.h"

#include <memory>
#include <string>

class VAUISelectItemDialog;
class VDataProvider;
class VIBDatabase;
struct VIBTransaction;

// Attaches the current operator mark of a station-way trip to a point of a station object of
// its way, chosen from the points no mark of the trip is attached to yet. The row is written in
// the chart's transaction and becomes durable when the chart's changes are saved.
class VAttachStationObject : public VAction
{
public:
    // An empty marks provider raises the null-pointer error.
    VAttachStationObject(const std::shared_ptr<VDataProvider>& marks, const std::shared_ptr<VIBDatabase>& database,
                         const std::shared_ptr<VIBTransaction>& transaction,
                         const std::shared_ptr<VAUISelectItemDialog>& dialog, const std::wstring& stationCode,
                         const std::wstring& parkName, const std::wstring& wayCode, const std::wstring& name);

    // The list shows "<kind> - <object>" per free point; the point at the chosen place of the
    // list is attached, whatever other point carries the same label. Cancelling, or an empty
    // list, changes nothing; a point removed since the list was read is reported and nothing is
    // written. Without a dialog the null-pointer error comes after the list query.
    void Execute() override;
    // The marks provider is active and has a current mark.
    bool IsEnabled() const override;

private:
    std::shared_ptr<VDataProvider> marks;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::shared_ptr<VAUISelectItemDialog> dialog;
    std::wstring stationCode;
    std::wstring parkName;
    std::wstring wayCode;
};

// Removes every attachment of the current operator mark, in the chart's transaction; a mark
// without attachments changes nothing.
class VDetachStationObject : public VAction
{
public:
    // An empty marks provider raises the null-pointer error.
    VDetachStationObject(const std::shared_ptr<VDataProvider>& marks, const std::shared_ptr<VIBDatabase>& database,
                         const std::shared_ptr<VIBTransaction>& transaction, const std::wstring& stationCode,
                         const std::wstring& parkName, const std::wstring& name);

    void Execute() override;
    bool IsEnabled() const override;

private:
    std::shared_ptr<VDataProvider> marks;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::wstring stationCode;
    std::wstring parkName;
};
