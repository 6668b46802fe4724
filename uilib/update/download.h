#pragma once

// The downloads of the update check: a file over HTTP from the update server into the updates
// folder, and the check of a file against its checksum file.

#include <cstdint>
#include <optional>
#include <string>

// The installer's file name of an offered address: its last path part, when that is a plain
// file name (not empty, "." or "..").
std::optional<std::wstring> GetInstallerName(const std::wstring& url);

// Fetches the address into the target path through "<target>.part", renamed to the target once
// the whole body is there. A target that exists already is kept ("Файл уже загружен: ...") and
// true returned. False, with the ".part" file removed, when the address is not an HTTP address
// with a path, the server cannot be reached, the request is refused, or the body is cut off,
// stalls or exceeds the largest download of the peer settings. Logs at level debug.
bool DownloadFile(const std::wstring& url, const std::wstring& targetPath);
// The same with a size limit of its own (a checksum file is a reply text).
bool DownloadFile(const std::wstring& url, const std::wstring& targetPath, std::uint64_t sizeLimit);

// True when the first line of the checksum file is "<digest>  <name>" (three fields at single
// blanks) and the digest is exactly the standard SHA-1 of the file in lower case; otherwise the
// reason is logged at level error and false returned.
bool VerifyFileChecksum(const std::wstring& filePath, const std::wstring& checksumPath);
