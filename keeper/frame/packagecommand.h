#pragma once

// What the package commands of the main frame (the РМН-К and ВЕКТОН imports, the comparison with
// a ВЕКТОН package) share before they start.

#include <string>

class VKeeperConnection;
class wxWindow;

// The folder dialog "Выберите папку", starting with no folder; the chosen folder, empty when the
// user cancelled.
std::wstring ChoosePackageFolder(wxWindow* parent);

// True when the frame's database is attached. A detached frame has nothing to work on: the
// database's refusal to start a transaction is shown over the parent, telling why, and false is
// given before any folder is asked for.
bool IsPackageDatabaseAttached(VKeeperConnection& connection, wxWindow* parent);

// Whether the frame may go on to an import: attached (IsPackageDatabaseAttached over the frame's
// parent) and its pending changes settled under the caption (VKeeperConnection::CloseTransaction);
// false when detached or when the user cancelled.
bool PrepareFrameForImport(VKeeperConnection& connection, const std::wstring& caption);
