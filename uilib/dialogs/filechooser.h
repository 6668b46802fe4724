#pragma once

// Every file the windows ask the user to pick for opening or saving goes through ChooseFile, and
// every set of files to open through ChooseFiles, so that the chooser functions of the process can
// be replaced: window tests give the paths and the file type themselves. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

// A file dialog as it is asked for: the message, the starting folder and file name, the file
// types ("Файлы xml|*.xml", pairs separated by "|"), wxWidgets file dialog style bits (wxFD_OPEN,
// wxFD_SAVE, wxFD_OVERWRITE_PROMPT) and the window it stands over (may be none).
struct VFileChoice
{
    std::wstring message;
    std::wstring folder;
    std::wstring fileName;
    std::wstring fileTypes;
    long style = 0;
    wxWindow* parent = nullptr;
};

// The path chosen with OK and the position of its file type among the types offered.
struct VChosenFile
{
    std::wstring path;
    int fileType = 0;
};

// The file chosen; nothing when the dialog was cancelled.
using VFileChooserFunction = std::function<std::optional<VChosenFile>(const VFileChoice& choice)>;

// The folder a chooser of the choice starts in: the choice's own; without one, the folder of the
// file last chosen in this process with the same file types; else the per-user root folder
// (~/Sledix3). Never empty, so that the desktop's chooser never opens on its recent files or on
// the process's working folder.
std::wstring ChooserStartFolder(const VFileChoice& choice);

// The folder a folder chooser starts in: the remembered one while it is an existing folder, else
// the fallback (the program's own folder of the kind) while it is one, else the per-user root
// folder (~/Sledix3). Never a folder that is not there: the desktop's chooser would open on its
// recent files instead, with nothing chosen and its "Открыть" disabled.
std::wstring FolderChooserStart(const std::wstring& remembered, const std::wstring& fallback = {});

// A modal file dialog through the chooser function in force (wxFileDialog, started in
// ChooserStartFolder, unless replaced); the folder of the file chosen is remembered for its file
// types.
std::optional<VChosenFile> ChooseFile(const VFileChoice& choice);
// Replaces the chooser function of the process and returns the one in force before; an empty
// function brings back the toolkit's dialog.
VFileChooserFunction SetFileChooserFunction(VFileChooserFunction function);

// The paths chosen with OK in the dialog's order; nothing when the dialog was cancelled.
using VFilesChooserFunction = std::function<std::optional<std::vector<std::wstring>>(const VFileChoice& choice)>;

// A modal file dialog for opening several existing files (wxFD_OPEN, wxFD_FILE_MUST_EXIST and
// wxFD_MULTIPLE over the choice's style) through the chooser function in force, started and
// remembered as ChooseFile does.
std::optional<std::vector<std::wstring>> ChooseFiles(const VFileChoice& choice);
// Replaces that chooser function and returns the one before, as SetFileChooserFunction does.
VFilesChooserFunction SetFilesChooserFunction(VFilesChooserFunction function);
