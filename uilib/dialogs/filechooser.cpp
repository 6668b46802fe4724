#include "uilib/dialogs/filechooser.h"

#include "baselib/theme/windowtheme.h"

#include <wx/filedlg.h>

#include <utility>

namespace {

std::optional<VChosenFile> ShowWxFileDialog(const VFileChoice& choice)
{
    wxFileDialog dialog(choice.parent, choice.message, choice.folder, choice.fileName, choice.fileTypes, choice.style);
    ApplyWindowTheme(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return VChosenFile{dialog.GetPath().ToStdWstring(), dialog.GetFilterIndex()};
}

std::optional<std::vector<std::wstring>> ShowWxFilesDialog(const VFileChoice& choice)
{
    wxFileDialog dialog(choice.parent, choice.message, choice.folder, choice.fileName, choice.fileTypes,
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

VFileChooserFunction& ChooserFunction()
{
    static VFileChooserFunction function = ShowWxFileDialog;
    return function;
}

} // namespace

std::optional<VChosenFile> ChooseFile(const VFileChoice& choice)
{
    return ChooserFunction()(choice);
}

VFileChooserFunction SetFileChooserFunction(VFileChooserFunction function)
{
    VFileChooserFunction previous = std::move(ChooserFunction());
    ChooserFunction() = function ? std::move(function) : VFileChooserFunction(ShowWxFileDialog);
    return previous;
}

std::optional<std::vector<std::wstring>> ChooseFiles(const VFileChoice& choice)
{
    return FilesChooserFunction()(choice);
}

VFilesChooserFunction SetFilesChooserFunction(VFilesChooserFunction function)
{
    VFilesChooserFunction previous = std::move(FilesChooserFunction());
    FilesChooserFunction() = function ? std::move(function) : VFilesChooserFunction(ShowWxFilesDialog);
    return previous;
}
