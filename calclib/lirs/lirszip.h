#pragma once

// The archive of a ЛИРС export package.

#include <string>
#include <vector>

// Packs the files of `files`, in order, from `workFolder` (ending with "/", UTF-8) into the
// archive `archivePath` (UTF-8), each entry named as listed (UTF-8 flag) and, with a non-empty
// `password`, encrypted (traditional PKWARE). The archive replaces an earlier one only when it
// is written whole. Returns false, with the error record "Не удалось создать ZIP-файл!" in the
// log, when the archive cannot be made or written (an empty list, a missing file, a folder that
// cannot be written); throws VSimpleException "Ошибка"/"Не удалось добавить файл в ZIP" when an
// entry cannot be added (the same name twice). The password is never logged.
bool MakeZip(const std::string& workFolder, const std::vector<std::wstring>& files, const std::string& archivePath,
             const std::string& password = {});
