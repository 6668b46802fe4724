#pragma once

#include "t6flib/files/filename.h"

#include <optional>
#include <vector>

class wxWindow;

// How a command that needs a selected file says it finds none (or, where it takes exactly one,
// several): "Необходимо выделить один файл" under "Внимание" with the warning icon, or in the
// toolkit's plain box (its default caption, an OK button).
enum class VNoFileBox
{
    WARNING,
    PLAIN,
};
void ShowNoFileSelected(wxWindow* parent, VNoFileBox box = VNoFileBox::WARNING);

// The one selected file; otherwise the box above and nothing.
std::optional<VFileName> SingleSelectedFile(const std::vector<VFileName>& files, wxWindow* parent,
                                            VNoFileBox box = VNoFileBox::WARNING);
