/*
 * Reads chart layout files into a tree of groups and hands the selected layout on. LoadGraphs
 * takes the user's folder and then the program's; LoadFolder lists the files, and LoadFile turns
 * each one that passes the filter into an item holding a loaded drawing. Two name sets link these
 * steps: userNames decides which shipped layouts give way, namesShown finds duplicates. Update
 * rebuilds the whole tree, so item ids and item data pointers taken before it are no longer valid.
 * The free functions at the end accept a plain wxTreeCtrl and look for VTreeItemGraph data on its
 * selected item.
 */
#include "uilib/charts/graphtreectrl.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "uilib/graphsetup/graphsetupdialog.h"

#include <boost/algorithm/string/split.hpp>

#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

wxBEGIN_EVENT_TABLE(VGraphTreeCtrl, VTree)
    EVT_TREE_SEL_CHANGING(wxID_ANY, VGraphTreeCtrl::OnSelChanging)
wxEND_EVENT_TABLE()

namespace {

// In an XPM picture the first string gives width, height, number of colours and characters per
// pixel, followed by the colours and the pixel rows. Here that makes 1 + 4 + 16 = 21 strings; a
// colour added below must also be counted in the first string.
const char* const GROUP_XPM[] = {
    "16 16 4 1",        ". c None",         "# c #000000",      "b c #003CBA",      "o c #FFC248",
    "................", "................", "................", "#.......#.......", "#o#.....#b#.....",
    "#oo#....#bb#....", "#oooo#..#bbbb#..", "#ooooo#.#bbbbb#.", "#ooooo#.#bbbbb#.", "#oooo#..#bbbb#..",
    "#oo#....#bb#....", "#o#.....#b#.....", "#.......#.......", "................", "................",
    "................",
};

const char* const PROGRAM_LAYOUT_XPM[] = {
    "16 16 3 1",        ". c None",         "# c #000000",      "o c #FFC248",      "................",
    "...#............", "...#o#..........", "...#oo#.........", "...#oooo#.......", "...#ooooo#......",
    "...#ooooooo#....", "...#oooooooo#...", "...#oooooooo#...", "...#ooooooo#....", "...#ooooo#......",
    "...#oooo#.......", "...#oo#.........", "...#o#..........", "...#............", "................",
};

const char* const USER_LAYOUT_XPM[] = {
    "16 16 3 1",        ". c None",         "# c #000000",      "b c #003CBA",      "................",
    "...#............", "...#b#..........", "...#bb#.........", "...#bbbb#.......", "...#bbbbb#......",
    "...#bbbbbbb#....", "...#bbbbbbbb#...", "...#bbbbbbbb#...", "...#bbbbbbb#....", "...#bbbbb#......",
    "...#bbbb#.......", "...#bb#.........", "...#b#..........", "...#............", "................",
};

// Gives null for no selection, for an item without data and for data of another type, as
// dynamic_cast yields null in the last two cases. The tree owns the data, so the pointer must not
// be kept past the item's deletion.
const VTreeItemGraph* SelectedGraphData(const wxTreeCtrl& tree)
{
    const wxTreeItemId selected = tree.GetSelection();
    if (!selected.IsOk())
        return nullptr;
    return dynamic_cast<const VTreeItemGraph*>(tree.GetItemData(selected));
}

// The tokens of a filter text: split at ";" and ",", each trimmed.
bool FilterHoldsWord(const std::wstring& filterText, const std::wstring& word)
{
    std::vector<std::wstring> tokens;
    boost::algorithm::split(tokens, filterText, [](wchar_t c) { return c == L';' || c == L','; });
    // Whole tokens are compared: "main; station" splits into "main" and " station", and after
    // trimming both words match, while a token "main2" does not match "main".
    return std::any_of(tokens.begin(), tokens.end(),
                       [&word](const std::wstring& token) { return TrimCopy(token) == word; });
}

// The layout files of a folder and its sub-folders, hidden ones included, in path order; none
// when the folder is missing.
std::vector<std::wstring> ListLayoutFiles(const VFileName& folder)
{
    std::vector<std::wstring> files;
    std::error_code error;
    const std::filesystem::path root = folder.GetFsPath();
    if (!std::filesystem::is_directory(root, error))
        return files;
    // The error_code forms report a file system failure through error instead of throwing: the
    // loop ends, the failure is logged and the files found so far are still returned.
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        const VFileName name(FromFsPath(it->path()));
        // A folder whose own name ends in .xml is not listed, though the walk still goes into it.
        if (name.HasExtension(L".xml") && !it->is_directory(error))
            files.push_back(name.GetPath());
    }
    if (error)
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось прочитать папку графиков " << folder.GetPath() << L": "
                                    << Utf8ToWString(error.message());
    // The order of a directory walk is unspecified; sorting settles which of two files with the
    // same layout name is loaded first.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

VGraphTreeCtrl::VGraphTreeCtrl(wxWindow* parent, const std::wstring& filter, const VProgramFolders& folders)
    : VTree(parent, wxID_ANY, L"", wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT),
      filter(filter),
      folders(folders)
{
    auto images = std::make_unique<wxImageList>(16, 16, true, 3);
    // The order of the pictures must match VGraphTreeImage, whose values serve as indexes into
    // this list.
    for (const char* const* picture : {GROUP_XPM, PROGRAM_LAYOUT_XPM, USER_LAYOUT_XPM})
        images->Add(wxBitmap(picture));
    // The tree takes ownership of the list, hence the release.
    AssignImageList(images.release());
    LoadGraphs();
}

VGraphTreeCtrl::~VGraphTreeCtrl() = default;

void VGraphTreeCtrl::LoadGraphs()
{
    // Left over from an earlier load, namesShown would report the same layouts as duplicates, and
    // userNames could hold back a shipped layout whose user file is gone.
    namesShown.clear();
    userNames.clear();
    AddRoot(L"Графики");
    // The user's folder first: a user's layout replaces the shipped one of its name.
    LoadFolder(folders.GetGraphicsFolder(), USER_LAYOUT_IMAGE);
    LoadFolder(folders.GetProgramGraphicsFolder(), PROGRAM_LAYOUT_IMAGE);
    const wxTreeItemId root = GetRootItem();
    // Items are appended in load order, so sorting waits until both folders are read. Groups and
    // layouts without a group are sorted together under the root.
    SortChildren(root);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId group = GetFirstChild(root, cookie); group.IsOk(); group = GetNextChild(root, cookie))
        SortChildren(group);
}

void VGraphTreeCtrl::LoadFolder(const VFileName& folder, int image)
{
    // Each file on its own: one layout that cannot be read must not hide the rest, whichever
    // folder it lies in.
    for (const std::wstring& path : ListLayoutFiles(folder))
    {
        try
        {
            LoadFile(path, image);
        }
        catch (const VException& error)
        {
            VLogStream(LOG_LEVEL_ERROR) << error.GetFullDescription();
        }
        catch (const std::exception& error)
        {
            VLogStream(LOG_LEVEL_ERROR) << path << L": " << Utf8ToWString(error.what());
        }
    }
}

void VGraphTreeCtrl::LoadFile(const std::wstring& path, int image)
{
    auto drawing = std::make_shared<VParameterDrawing>();
    drawing->SetLayoutFile(path);
    if (!FilterHoldsWord(drawing->GetFilter(), filter))
        return;
    const std::wstring name = drawing->GetName();
    // Only layouts that passed the filter get this far, so a user's layout with another filter
    // does not displace a shipped one of the same name.
    if (image == USER_LAYOUT_IMAGE)
        userNames.insert(name);
    else if (userNames.contains(name))
    {
        VLogStream(LOG_LEVEL_INFO) << L"График " << name << L" взят из папки пользователя, поставляемый не загружен ("
                                   << path << L")";
        return;
    }
    const wxTreeItemId group = FindOrAddGroup(drawing->GetGroupName());
    // The item shares the drawing, so a caller that got it from GetSelectedGraph can keep it after
    // Update has deleted the item. The -1 means no separate picture for the selected state.
    AppendItem(group, name, image, -1, new VTreeItemGraph(drawing, path));
    // For a name already present insert reports false; the item has been added by then, so a
    // duplicate is logged but stays in the list.
    if (!namesShown.insert(name).second)
        VLogStream(LOG_LEVEL_ERROR) << L"Дублируются названия графиков: " << name << L" (" << path << L")";
}

wxTreeItemId VGraphTreeCtrl::FindOrAddGroup(const std::wstring& group)
{
    const wxTreeItemId root = GetRootItem();
    // A layout without a group name goes right under the hidden root.
    if (group.empty())
        return root;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = GetFirstChild(root, cookie); item.IsOk(); item = GetNextChild(root, cookie))
        if (GetItemText(item).ToStdWstring() == group)
            return item;
    return AppendItem(root, group, GROUP_IMAGE, GROUP_IMAGE);
}

void VGraphTreeCtrl::Update()
{
    // The old root has to go first, because LoadGraphs adds a new one.
    DeleteAllItems();
    LoadGraphs();
}

// SortChildren calls this. Comparing UTF-16 units makes the order independent of the locale and of
// the width of wchar_t: "Ё" (0x0401) comes before "А" (0x0410), and "Я" (0x042F) before "а"
// (0x0430).
int VGraphTreeCtrl::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second)
{
    const std::u16string a = WStringToUtf16(GetItemText(first).ToStdWstring());
    const std::u16string b = WStringToUtf16(GetItemText(second).ToStdWstring());
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Leaves the selection alone when nothing fits. The search goes on after a match, so of several
// equal names in the group the last one stays selected.
void VGraphTreeCtrl::SelectGraph(const std::wstring& group, const std::wstring& name)
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemIdValue groupCookie;
    for (wxTreeItemId groupItem = GetFirstChild(root, groupCookie); groupItem.IsOk();
         groupItem = GetNextChild(root, groupCookie))
    {
        if (GetItemText(groupItem).ToStdWstring() != group)
            continue;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = GetFirstChild(groupItem, cookie); item.IsOk(); item = GetNextChild(groupItem, cookie))
            if (GetItemText(item).ToStdWstring() == name)
            {
                EnsureVisible(item);
                SelectItem(item);
            }
    }
}

void VGraphTreeCtrl::OnSelChanging(wxTreeEvent& event)
{
    // Only layouts can be picked: the root and the groups have no data.
    if (event.GetItem().IsOk() && !GetItemData(event.GetItem()))
        event.Veto();
    else
        event.Skip();
}

void VGraphTreeCtrl::NewGraph()
{
    RunSetupDialog(L"");
}

void VGraphTreeCtrl::EditGraph()
{
    if (const VTreeItemGraph* data = SelectedGraphData(*this))
        RunSetupDialog(data->GetPath());
}

// When editing, path refers to the string inside the selected item, which Update destroys, so it
// must not be read after that call.
void VGraphTreeCtrl::RunSetupDialog(const std::wstring& path)
{
    VGraphSetupDialog dialog(nullptr, folders.GetGraphicsFolder().GetPath(), path, filter);
    if (dialog.ShowModal() != wxID_OK)
        return;
    Update();
    // The dialog object outlives ShowModal, so its fields can still be read. They hold the name
    // and group as the user left them, which may differ from those the layout had before.
    const auto* name = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_LAYOUT_NAME));
    const auto* group = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_LAYOUT_GROUP));
    if (name && group)
        SelectGraph(group->GetValue().ToStdWstring(), name->GetValue().ToStdWstring());
}

bool HasSelectedGraph(const wxTreeCtrl& tree)
{
    return SelectedGraphData(tree) != nullptr;
}

std::shared_ptr<VParameterDrawing> GetSelectedGraph(const wxTreeCtrl& tree)
{
    const VTreeItemGraph* data = SelectedGraphData(tree);
    return data ? data->GetDrawing() : nullptr;
}

std::wstring GetSelectedGraphPath(const wxTreeCtrl& tree)
{
    const VTreeItemGraph* data = SelectedGraphData(tree);
    return data ? data->GetPath() : std::wstring();
}
