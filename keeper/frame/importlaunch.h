#pragma once

// What the package imports of the menu "Инструменты" do before they ask for their input. GUI
// thread only.

#include <string>

class VKeeperConnection;
class wxWindow;

// Whether the frame may go on to an import: a detached frame shows why it cannot (the database's
// refusal to start a transaction) before any input is asked for, and gives false; an attached one
// asks about its pending changes under the caption (VKeeperConnection::CloseTransaction) and
// gives false when the user cancelled.
bool PrepareFrameForImport(VKeeperConnection& connection, const std::wstring& caption);

// The package folder from the folder dialog "Выберите папку", which starts with no folder; empty
// when the user cancelled.
std::wstring ChoosePackageFolder(wxWindow* parent);
