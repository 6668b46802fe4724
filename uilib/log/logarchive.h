#pragma once

// The archive of the log files and the settings files that support asks a user to send: a ZIP
// file with the entries "log/<file>" for the log files written within the last days and
// "config/<file>" for the settings files. No password leaves the machine with it: the settings
// entries are written from a copy in which every secret value is empty, and a file that holds
// nothing but account credentials is left out; the files on disk are not touched.

#include <optional>
#include <string>

class VFileName;
class wxWindow;

// The default name of an archive: "ladmir[YYYYMMDD.hhmmss.pid].zip" of the current time.
std::wstring DefaultLogArchiveName();

// A settings file's text as it goes into the archive: the value of each "key=value" line whose
// key is a password (ends in "PASSWORD", letter case ignored) or whose value is a database
// account's password is emptied; nothing when every "key=value" line names a password or a
// user (the file holds only credentials). Other lines are kept byte for byte.
std::optional<std::string> RemoveSecretValues(const std::string& text);

// Writes the archive of the user's log and config folders (VProgramFolders) to the path,
// replacing an existing file; see the overload.
bool ArchiveLogs(wxWindow* parent, const std::wstring& zipPath, int days);
// The archive of the two folders: the folder entries named after their last components, the log
// files written within the days, every settings file through RemoveSecretValues. The file is
// written whole or not at all: when it cannot be created or finished, the box "Не удалось
// создать ZIP-файл!" is shown over the parent and false returned. A file that cannot be added
// is logged at level error and left out.
bool ArchiveLogs(wxWindow* parent, const std::wstring& zipPath, int days, const VFileName& logFolder,
                 const VFileName& configFolder);
