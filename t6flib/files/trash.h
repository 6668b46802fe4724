#pragma once

#include <filesystem>

// Moves a file or folder into the user's trash as the freedesktop.org trash rules
// describes it ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash: the item under files/, its
// original path and deletion time in info/<name>.trashinfo), so that the desktop can restore it.
// An item on another file system is copied and then deleted. Returns false, leaving the item
// where it was and nothing behind in the trash, when it cannot be moved.
bool MoveToTrash(const std::filesystem::path& item);

// The trash folder of the user; empty when neither XDG_DATA_HOME nor HOME is set.
std::filesystem::path GetTrashFolder();
