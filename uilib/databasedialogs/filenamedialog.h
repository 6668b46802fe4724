#pragma once

// The layout that the restore and repair dialogs share: a grid of labelled file pickers (the
// second column grows), below it "ОК" (wxID_OK) and "Отмена" (wxID_CANCEL); the dialog fits itself
// and stands in the middle of the screen.

#include "uilib/controls/filepicker.h"

#include <vector>

class wxDialog;

struct VFileNameRow
{
    // Also the title of the picker's file dialog.
    const wchar_t* label;
    VFilePickerKind kind;
    const wchar_t* fileTypes;
};

// The pickers of the rows, in their order.
std::vector<VFilePicker*> LayOutFileNameDialog(wxDialog& dialog, const std::vector<VFileNameRow>& rows);
