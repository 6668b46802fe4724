#pragma once

// The folder produced documents are saved into, as the user's save options say.

#include <string>

class wxWindow;

// The report options' folder: with SAVE_MODE "Спрашивать при сохранении" the folder the user
// picks in a dialog over the parent (empty when cancelled), otherwise VOptions::GetSaveFolder
// without asking. The folder is not checked.
std::wstring ChooseSaveFolder(wxWindow* parent);
// The same over the export options.
std::wstring ChooseExportSaveFolder(wxWindow* parent);
