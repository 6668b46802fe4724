#pragma once

// The check for a newer version of the package on the maker's update server, the download of
// its installer with a checksum file into the user's updates folder and the start of the
// installer when the user asks for it. The check and the download run on worker threads of
// their own; the user is asked through the hooks' question (updatehooks.h), and everything else
// is reported in the log only.
//
// The checksum file comes from the same server over plain HTTP: it guards against a damaged
// download, not against a forged server. An installer is started only right after its file, as
// it lies on disk, matched the checksum in the same run; a file that failed is deleted.

#include "baselib/core/version.h"

#include <string>

// Starts the check thread when the update server is set, the automatic check is switched on,
// the program is installed and the build is of the branch "development"; true when it did
// ("Запущена проверка обновлений..." at level debug).
bool StartUpdateCheck();

// True when the folder of the running program holds an uninstaller data file "uninsNNN.dat".
bool IsInstalled();
// The same for a given folder.
bool IsInstalledIn(const std::wstring& folder);

// latest.xml of the build's branch from the update server: the version it offers with the
// installer's address, or the default version (IsKnown false) when it obtained nothing usable,
// the reason logged at level debug. Bounded by the peer settings.
VSoftwareVersion CheckForUpdate();

// The check thread: asks the user about an offer newer than the running version that was not
// skipped, and starts the download thread or writes the skipped version as the user chooses.
void CheckForUpdateAndAsk();

// The download thread: fetches the installer and its checksum file, verifies them and asks
// whether to install, open the folder or postpone. A failed download or check deletes both
// files. An offer whose address does not end in a plain file name is refused.
void DownloadAndInstallUpdate(VSoftwareVersion offer);
