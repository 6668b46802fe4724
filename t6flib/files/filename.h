#pragma once

#include "baselib/platform/fspath.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Times and size of a file: seconds since 1970-01-01 00:00 UTC (creation 0 when the file
// system does not record it) and bytes (-1 for anything but a regular file).
struct VFileStamp
{
    int64_t creationTime = -1;
    int64_t lastWriteTime = -1;
    int64_t size = -1;
};

// The name of a file or folder: a list of folder names, outermost first, and one last name.
// Paths are written with "/"; a leading empty folder stands for the root ("/home/ivan/a.t6f"
// is "", "home", "ivan" and "a.t6f"), an empty folder inside for two separators in a row.
// Names and folder names are kept clean of the characters a file name exchanged with Windows
// systems may not hold (: * ? " < > | / \), each replaced by "_"; a first folder that is a
// drive name ("C:") keeps its colon.
class VFileName
{
public:
    // The user's home folder.
    VFileName();
    // A file or folder inside a folder: the parent's folders, its name (when not empty),
    // then the cleaned name.
    VFileName(const VFileName& parent, const std::wstring& name);
    // SetFolder of the folder text, then the cleaned name.
    VFileName(const std::wstring& folder, const std::wstring& name);
    // The same, then SetExtension with the extension as given.
    VFileName(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);
    explicit VFileName(const std::wstring& path);
    explicit VFileName(const wchar_t* path);
    VFileName(const VFileName&) = default;
    VFileName& operator=(const VFileName&) = default;

    // Splits a full path at its last separator ("/" or "\") into folders and name.
    void SetPath(const std::wstring& path);
    // Replaces the folders by the parts of the text, split at every "/" and "\".
    void SetFolder(const std::wstring& folder);
    void SetName(const std::wstring& name);
    // Replaces the extension of the name (from its last dot), or appends it when there is none.
    void SetExtension(const std::wstring& extension);
    void SetHomeFolder();

    std::wstring GetPath() const;
    // Every folder name followed by a separator.
    std::wstring GetFolder() const;
    // The full path without the extension of the name.
    std::wstring GetPathWithoutExtension() const;
    // The name without its extension.
    std::wstring GetBaseName() const;
    const std::wstring& GetName() const { return name; }
    const std::vector<std::wstring>& GetFolders() const { return folders; }
    // The path for the file system calls.
    std::filesystem::path GetFsPath() const;

    // Case-insensitive test of the extension (with its dot) of the name.
    bool HasExtension(const std::wstring& extension) const;
    bool IsT6F() const; // trip data file
    bool IsINM() const; // measurement record file
    bool IsR6F() const; // station-way trip file
    bool IsNameEmpty() const { return name.empty(); }

    // Exact comparison: case counts.
    bool operator==(const VFileName& other) const;
    bool operator!=(const VFileName& other) const { return !(*this == other); }
    // Folders first (a list that is a prefix of the other comes first), then the name.
    bool operator<(const VFileName& other) const;

    // The path becomes a folder, with every missing parent; true when it is one afterwards.
    bool CreateFolders() const;
    // True when there is a file, folder or link at the path; false also when the query fails.
    bool Exists() const;
    // Bytes of a regular file; -1 when missing, a link or not a regular file.
    // Throws std::filesystem::filesystem_error when the size of a regular file cannot be read.
    int64_t GetFileSize() const;
    bool GetInfo(VFileStamp* stamp) const;
    // Deletes a file or empty folder; false when nothing was there. Throws filesystem_error on failure.
    bool Remove() const;
    // Moves the file or folder to the user's trash; false (and the file left in place) on failure.
    bool MoveToRecycleBin() const;

private:
    void ValidateFolders();

    std::vector<std::wstring> folders;
    std::wstring name;
};

// Replaces every character a Windows file name may not hold by "_".
void MakeValidName(std::wstring& text);
// Two characters: a Latin letter and a colon.
bool IsDriveName(const std::wstring& text);
const std::wstring& PathSeparator();

// The home folder ($HOME) as a path whose last component is the name; empty when $HOME is unset.
VFileName GetHomeFolder();
// The running program's own file.
VFileName GetProgramFileName();
// Creates a folder with every missing parent; true when it is a folder afterwards. Never throws.
bool CreateFolderPath(const std::wstring& path);
// Fills the stamp; false (all fields -1) when the path is missing or cannot be queried.
// A null stamp is an internal error.
bool GetFileInfo(VFileStamp* stamp, const VFileName& file);

// Base 36 with digits 0-9a-z, most significant first; empty for 0 or less.
std::wstring ToBase36(int64_t value);
// The same for the whole unsigned range (64-bit identifiers); empty for 0.
std::wstring UnsignedToBase36(uint64_t value);
std::string Base36String(int64_t value);

// "base[YYYYMMDD.hhmmss.pid].extension" of the current local time and process: log files and
// their archives.
std::wstring MakeDatedFileName(const std::wstring& base, const std::wstring& extension);
// "prefix_first" + "second_<base 36 of number>.extension" ("first..." without a prefix): trip
// files made from imported runs.
std::wstring MakeUniqueFileName(const std::wstring& prefix, const std::wstring& first, const std::wstring& second,
                                int64_t number, const std::wstring& extension);
// "YYYY-MM-DD hh.mm.ss.mmm first-second" of the current local time, cleaned: output folders.
std::wstring MakeTimestampName(const std::wstring& first, const std::wstring& second);

// Whole-name, case-sensitive match of a wildcard mask: "*" any run of characters, "?" any one
// character, everything else literal.
bool MatchesMask(const std::wstring& name, const std::wstring& mask);
// The regular files (links are not followed) of a folder whose names match the mask, in the
// file system's order. A missing or unreadable folder gives an empty list.
std::vector<VFileName> ListFiles(const std::wstring& folder, const std::wstring& mask);
// The same, limited to files written within the last days; throws filesystem_error when the
// folder exists but cannot be read.
std::vector<VFileName> ListRecentFiles(const std::wstring& folder, const std::wstring& mask, int days);
// Whether the two names name one file: the same path, or the same device and inode (a link, a
// folder given twice), never by a letter-case-blind comparison.
bool IsSameFile(const VFileName& a, const VFileName& b);

// Deletes the files "prefix*.log" of the folder last written more than 30 days before now;
// returns their paths in listing order. Throws filesystem_error when a file cannot be deleted.
std::vector<std::wstring> RemoveOldLogFiles(const VFileName& folder, const std::wstring& prefix);
std::vector<std::wstring> RemoveOldLogFiles(const VFileName& folder, const std::wstring& prefix,
                                            std::filesystem::file_time_type now);
