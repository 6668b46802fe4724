#pragma once

#include "uilib/tripfiles/menuaction.h"

#include <functional>
#include <utility>

// Opens the information dialog of one trip file with the database connection, modally.
using VFileInfoOpener = std::function<void(const VFileName& file, std::shared_ptr<VIBDatabase> database)>;

// "Информация о файле" of one selected file: the first of the selection.
class VMenuActionFileInfo : public VMenuAction
{
public:
    // Refuses an empty opener, which would leave the item doing nothing.
    explicit VMenuActionFileInfo(VFileInfoOpener open);
    std::wstring GetName() const override { return L"Информация о файле"; }
    bool IsEnabled(std::uint64_t selectedRows) const override { return selectedRows == 1; }
    void Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files) override;
    std::set<std::int32_t> GetListsToUpdate() const override { return {}; }

private:
    VFileInfoOpener open;
};

// The debug statements of curves are not made yet: their items show the selected paths and say
// so in a box.
class VMenuActionDebugCurveReport : public VMenuAction
{
public:
    std::wstring GetName() const override { return L"Отладочные ведомости\\Отладочная ведомость кривых"; }
    bool IsEnabled(std::uint64_t selectedRows) const override { return selectedRows == 1; }
    void Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files) override;
    std::set<std::int32_t> GetListsToUpdate() const override { return {}; }
};

class VMenuActionDebugModelCurveReport : public VMenuAction
{
public:
    std::wstring GetName() const override
    {
        return L"Отладочные ведомости\\Отладочная ведомость модельных кривых";
    }
    bool IsEnabled(std::uint64_t selectedRows) const override { return selectedRows == 1; }
    void Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files) override;
    std::set<std::int32_t> GetListsToUpdate() const override { return {}; }
};

// Entering and updating trips is the frame's own command; these only have the database trip
// list refreshed.
class VMenuActionAddTrails : public VMenuAction
{
public:
    std::wstring GetName() const override { return L"Занести поездки в базу"; }
    bool IsEnabled(std::uint64_t selectedRows) const override { return selectedRows > 0; }
    void Execute(std::shared_ptr<VIBDatabase>, const std::vector<VFileName>&) override {}
    std::set<std::int32_t> GetListsToUpdate() const override { return {1}; }
};

class VMenuActionUpdateTrails : public VMenuAction
{
public:
    std::wstring GetName() const override { return L"Обновить поездки в базе"; }
    bool IsEnabled(std::uint64_t selectedRows) const override { return selectedRows > 0; }
    void Execute(std::shared_ptr<VIBDatabase>, const std::vector<VFileName>&) override {}
    std::set<std::int32_t> GetListsToUpdate() const override { return {1}; }
};

// Removes the trips of the selected files from the database; a failure leaves its text.
class VMenuActionDeleteTrails : public VMenuAction
{
public:
    std::wstring GetName() const override { return L"Удалить поездки из базы"; }
    bool IsEnabled(std::uint64_t selectedRows) const override { return selectedRows > 0; }
    void Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files) override;
    std::set<std::int32_t> GetListsToUpdate() const override { return {1}; }
};

// The action sets of the main frame's four trip lists, by command ids from the first id up: the
// folder list's information, two debug statements, entering and deletion; the database trip
// list's update and deletion. The station-way lists have no actions.
class VListMenuActions
{
public:
    VListMenuActions(std::int32_t firstId, VFileInfoOpener openFileInfo);

    VMenuActions files;
    VMenuActions trails;
    VMenuActions stationFiles;
    VMenuActions stationTrails;
};
