#pragma once

#include "t6flib/files/filename.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VIBDatabase;
class wxMenu;

// A context-menu command of a trip list over the selected trip files. A failure leaves its text
// in the message, which the list shows; an empty message means success.
class VMenuAction
{
public:
    virtual ~VMenuAction() = default;

    // The menu path; levels are separated by "\" or "/".
    virtual std::wstring GetName() const = 0;
    virtual bool IsEnabled(std::uint64_t selectedRows) const = 0;
    virtual void Execute(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files) = 0;
    // The lists to refresh afterwards: 0 the folder-list entries of the files, 1 their trips in
    // the database trip list.
    virtual std::set<std::int32_t> GetListsToUpdate() const = 0;

    const std::wstring& GetMessage() const { return message; }

protected:
    std::wstring message;
};

// The actions of one list by command id, in ascending id order.
class VMenuActions
{
public:
    // Replaces an action stored under the id.
    void Add(std::int32_t id, std::shared_ptr<VMenuAction> action);
    std::size_t Count() const { return actions.size(); }
    // Appends every action, the levels of its path as submenus shared by all actions.
    void BuildMenu(wxMenu& menu) const;
    // The id at the position of the ascending order; throws std::out_of_range beyond the count.
    std::int32_t GetCommandId(std::size_t position) const;
    // Runs the action of the id and returns it, so that the caller reads its message and its
    // lists to refresh; null for an id the set does not hold.
    VMenuAction* Execute(std::int32_t id, std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files);

private:
    std::map<std::int32_t, std::shared_ptr<VMenuAction>> actions;
};
