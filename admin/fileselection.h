#pragma once

#include "t6flib/files/filename.h"

#include <optional>
#include <vector>

class wxWindow;

// The box of a command that needs a selected file and finds none (or, where it takes exactly one,
// several): "Необходимо выделить один файл" under "Внимание".
void ShowNoFileSelected(wxWindow* parent);

// The one selected file; otherwise the box above and nothing.
std::optional<VFileName> SingleSelectedFile(const std::vector<VFileName>& files, wxWindow* parent);
