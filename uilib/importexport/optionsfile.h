#pragma once

#include <string>

class VOptions;

// Option files that leave the program or come into it through the options editor, in the option
// file format of the registries. Passwords (VOption::IsSecret) never travel: an export leaves
// them out and an import leaves them as they are. Both answer an error text for the user, empty
// on success.

// Writes every option of the registry but the passwords to the path, whole or not at all (the
// old file stays when the new one cannot be written). The registry's own option file is refused:
// written so, it would lose the passwords.
std::wstring ExportOptions(const VOptions& options, const std::wstring& path);

// Reads an option file into the registry: the registered options take the file's values, other
// keys are passed over. The file is checked whole first, and the registry changes only when it
// passes: a file that cannot be opened, is not an option file (pairs of a "//" comment line and
// a KEY=value line), names none of the registry's options or gives an option a value it does not
// take is refused with the reason.
std::wstring ImportOptions(VOptions& options, const std::wstring& path);
