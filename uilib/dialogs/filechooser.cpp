/*
 * Runs file dialogs through two replaceable functions, one for a single file and one for several.
 * A choice goes to the function in force, and a path that comes back updates a folder map keyed by
 * the file types text. ChooserStartFolder reads that map for the next dialog with the same types.
 * Both choosers share the map, which lives in memory and ends with the process.
 */
#include "uilib/dialogs/filechooser.h"

#include "baselib/platform/fspath.h"
#include "baselib/theme/windowtheme.h"
#include "t6flib/files/programfolders.h"

#include <wx/filedlg.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace {

std::optional<VChosenFile> ShowWxFileDialog(const VFileChoice& choice)
{
    wxFileDialog dialog(choice.parent, choice.message, ChooserStartFolder(choice), choice.fileName, choice.fileTypes,
                        choice.style);
    ApplyWindowTheme(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return VChosenFile{dialog.GetPath().ToStdWstring(), dialog.GetFilterIndex()};
}

std::optional<std::vector<std::wstring>> ShowWxFilesDialog(const VFileChoice& choice)
{
    wxFileDialog dialog(choice.parent, choice.message, ChooserStartFolder(choice), choice.fileName, choice.fileTypes,
                        choice.style | wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    ApplyWindowTheme(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::wstring> chosen;
    for (const wxString& path : paths)
        chosen.push_back(path.ToStdWstring());
    return chosen;
}

VFilesChooserFunction& FilesChooserFunction()
{
    static VFilesChooserFunction function = ShowWxFilesDialog;
    return function;
}

// Built on the first call, so a caller that comes early still finds the toolkit's dialog in force.
VFileChooserFunction& ChooserFunction()
{
    static VFileChooserFunction function = ShowWxFileDialog;
    return function;
}

// The folder of the file last chosen, by the file types offered.
std::map<std::wstring, std::wstring>& LastFolders()
{
    static std::map<std::wstring, std::wstring> folders;
    return folders;
}

// The key is the whole file types text, so two filters that differ only in a label keep separate
// folders. A bare name such as "a.xml" has no parent folder and leaves the map as it was.
void RememberFolder(const VFileChoice& choice, const std::wstring& path)
{
    const std::filesystem::path folder = ToFsPath(path).parent_path();
    if (!folder.empty())
        LastFolders()[choice.fileTypes] = FromFsPath(folder);
}

} // namespace

std::wstring ChooserStartFolder(const VFileChoice& choice)
{
    if (!choice.folder.empty())
        return choice.folder;
    const auto last = LastFolders().find(choice.fileTypes);
    if (last != LastFolders().end())
        return last->second;
    return VProgramFolders::Instance().GetRootFolder().GetPath();
}

std::wstring FolderChooserStart(const std::wstring& remembered, const std::wstring& fallback)
{
    for (const std::wstring& folder : {remembered, fallback})
    {
        // With an error code is_directory answers false for an unreachable path instead of
        // throwing.
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_directory(ToFsPath(folder), error))
            return folder;
    }
    return VProgramFolders::Instance().GetRootFolder().GetPath();
}

std::optional<VChosenFile> ChooseFile(const VFileChoice& choice)
{
    std::optional<VChosenFile> chosen = ChooserFunction()(choice);
    // Remembered here and not in the dialog function, so that the paths of a replaced function
    // count too.
    if (chosen)
        RememberFolder(choice, chosen->path);
    return chosen;
}

VFileChooserFunction SetFileChooserFunction(VFileChooserFunction function)
{
    VFileChooserFunction previous = std::move(ChooserFunction());
    // The function was moved from above and must be assigned in either case before the next call.
    ChooserFunction() = function ? std::move(function) : VFileChooserFunction(ShowWxFileDialog);
    return previous;
}

std::optional<std::vector<std::wstring>> ChooseFiles(const VFileChoice& choice)
{
    std::optional<std::vector<std::wstring>> chosen = FilesChooserFunction()(choice);
    // A replaced function may return an empty list, which has no front to take a folder from.
    if (chosen && !chosen->empty())
        RememberFolder(choice, chosen->front());
    return chosen;
}

VFilesChooserFunction SetFilesChooserFunction(VFilesChooserFunction function)
{
    VFilesChooserFunction previous = std::move(FilesChooserFunction());
    FilesChooserFunction() = function ? std::move(function) : VFilesChooserFunction(ShowWxFilesDialog);
    return previous;
}
