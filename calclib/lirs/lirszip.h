#pragma once

// The archive of a ЛИРС export package.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The password of an encrypted package (MakePacketPassword) from, in this order, the trip's
// direction code, the road code at its middle frame, the package kind and the trip date
// ("2024-03-05"), with a salt word drawn at random, or the one of `saltIndex`. Never logged,
// shown or stored.
std::string MakePackagePassword(const std::wstring& direction, const std::wstring& roadCode, const std::wstring& kind,
                                std::int32_t year, std::int32_t month, std::int32_t day,
                                std::optional<std::size_t> saltIndex = std::nullopt);

// Packs the files of `files`, in order, from `workFolder` (ending with "/", UTF-8) into the
// archive `archivePath` (UTF-8), each entry named as listed (UTF-8 flag) and, with a non-empty
// `password`, encrypted (traditional PKWARE). The archive replaces an earlier one only when it
// is written whole. Returns false, with the error record "Не удалось создать ZIP-файл!" in the
// log, when the archive cannot be made or written (an empty list, a missing file, a folder that
// cannot be written); throws VSimpleException "Ошибка"/"Не удалось добавить файл в ZIP" when an
// entry cannot be added (the same name twice). The password is never logged.
bool MakeZip(const std::string& workFolder, const std::vector<std::wstring>& files, const std::string& archivePath,
             const std::string& password = {});
