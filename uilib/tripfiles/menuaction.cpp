/*
 * Keeps the commands of a list in a map by id, lays them out as a menu with nested submenus, and
 * runs the one whose id comes back from that menu.
 */
#include "uilib/tripfiles/menuaction.h"

#include <wx/menu.h>

#include <iterator>
#include <stdexcept>

void VMenuActions::Add(std::int32_t id, std::shared_ptr<VMenuAction> action) { actions[id] = std::move(action); }

void VMenuActions::BuildMenu(wxMenu& menu) const
{
    // Lives for one build only; the submenus belong to the menus they are appended to, so nothing
    // is deleted here.
    std::map<std::wstring, wxMenu*> submenus;
    for (const auto& [id, action] : actions)
    {
        std::vector<std::wstring> levels(1);
        for (const wchar_t c : action->GetName())
        {
            if (c == L'\\' || c == L'/')
                levels.emplace_back();
            else
                levels.back() += c;
        }
        wxMenu* current = &menu;
        std::wstring key;
        for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        {
            // The key is the path from the top, so equal titles under different parents stay
            // apart: "A\B\C" looks up "A", then "A\B", and C becomes the item.
            key += (i == 0 ? L"" : L"\\") + levels[i];
            const auto found = submenus.find(key);
            if (found != submenus.end())
                current = found->second;
            else
            {
                auto* submenu = new wxMenu;
                submenus[key] = submenu;
                current->AppendSubMenu(submenu, levels[i], wxString());
                current = submenu;
            }
        }
        current->Append(id, levels.back(), wxString());
    }
}

std::int32_t VMenuActions::GetCommandId(std::size_t position) const
{
    if (position >= actions.size())
        throw std::out_of_range("VMenuActions::GetCommandId");
    return std::next(actions.begin(), static_cast<std::ptrdiff_t>(position))->first;
}

VMenuAction* VMenuActions::Execute(std::int32_t id, std::shared_ptr<VIBDatabase> database,
                                   const std::vector<VFileName>& files)
{
    const auto found = actions.find(id);
    if (found == actions.end())
        return nullptr;
    found->second->Execute(std::move(database), files);
    // The set still owns the action; the pointer holds until the id is replaced or the set is
    // destroyed.
    return found->second.get();
}
