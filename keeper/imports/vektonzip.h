#pragma once

// A ВЕКТОН package that comes as a ZIP archive is unpacked into a folder of its own before it is
// imported: every entry whose name ends with "xml" (any letter case) is written under the name the
// archive gives it, the archive's folders made inside the unpack folder; other entries are
// skipped. Nothing is written outside the folder and no link is made or followed: an entry whose
// name is absolute or climbs out with "..", or whose path meets a link, is refused. Each entry is
// streamed to disk within a bound of its own and the whole archive within another, so that
// neither a size the archive misstates nor a packed bomb fills memory or disk, and an entry is
// written whole or not at all (a temporary file renamed into place). The first problem ends the
// unpacking; the files written before it stay until the folder is emptied.

#include <cstdint>
#include <string>
#include <vector>

struct VZipBounds
{
    // The most bytes one entry may unpack to, and all entries together.
    std::uint64_t entryBytes = 0;
    std::uint64_t archiveBytes = 0;
};

// The package readers' bound (GetPackageSizeBound) for an entry, and for the archive one file of
// that size for each kind of data of a package.
VZipBounds VektonZipBounds();

struct VZipUnpacking
{
    // The files written, in the archive's order, each once.
    std::vector<std::wstring> files;
    // The innermost folder that holds every file written, ending with "/": the unpack folder
    // itself unless the archive keeps the whole package in one of its folders.
    std::wstring packageFolder;
    // The text of the error record of the first problem; empty when the archive was unpacked.
    std::wstring error;
    // libzip's text for an entry that could not be opened, for the debug record after the error.
    std::wstring detail;
};

// Unpacks the archive file (its path in UTF-8 for libzip) into the folder, which must exist.
VZipUnpacking UnpackVektonZip(const std::wstring& archivePath, const std::wstring& folder, const VZipBounds& bounds);
// The same for an archive held in memory.
VZipUnpacking UnpackVektonZipBytes(const std::string& archive, const std::wstring& folder, const VZipBounds& bounds);

// Makes the unpack folder when it is missing and deletes every file below it, links as links
// (never what they name); the folders stay. The text of the error record when the folder cannot
// be made ("Не удалось открыть пользовательскую папку: <folder>") or a file in it cannot be
// deleted ("Не удалось удалить файл <file>"), so that no file of an earlier package is imported
// with the next; empty when the folder is empty of files afterwards.
std::wstring EmptyUnpackFolder(const std::wstring& folder);
