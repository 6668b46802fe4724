#pragma once

// The settings store of a settings file of the live program (".realtime", ".livegeometry"): the
// entries of the settings text (baselib/settings/settingstext.h, the reader and writer of every
// program's settings files), each path a text value, beside the path of the file. The reader
// keeps "<formatImported>" ("ini") and, for a file that cannot be read or has lines that a save
// would lose, "<errorMessage>" in the same store. Written back as sorted flat "group/name=value"
// lines, and never over a file that was refused: settings the operator saved are not replaced
// by defaults.

#include "t6flib/multidata/multidata.h"

#include <set>
#include <string>

class VFileName;

inline constexpr wchar_t FORMAT_IMPORTED_KEY[] = L"<formatImported>";
inline constexpr wchar_t ERROR_MESSAGE_KEY[] = L"<errorMessage>";

class VFileConfig : public VMultiData
{
public:
    // Reads the file: a missing or empty file gives a store without settings and without an
    // error; a file above SETTINGS_FILE_LIMIT bytes, or with a line read as nothing or other than
    // it stands (a NUL byte aside, which ends its line) is logged ("Ошибка импорта файла <path>:
    // <reason>") and leaves the store with the format and the error only. Never throws for the
    // file's contents.
    explicit VFileConfig(const std::wstring& path);
    explicit VFileConfig(const VFileName& path);

    const std::wstring& GetPath() const { return path; }

    // Every key of the store once, ordered by code point.
    std::set<std::wstring> GetSortedKeys() const;
    // Writes the byte order mark and one "key=value" line per key in the order of GetSortedKeys,
    // CR LF ends, names and values escaped as the settings text needs, leaving out the two
    // bookkeeping entries; a value that is not a text gives "key=". The file is replaced whole or
    // not at all. False without writing for an empty store and for one that holds
    // "<errorMessage>"; false, logged, for a key the text cannot carry; false when the file cannot
    // be written (the old one then stays).
    bool SaveText() const;

private:
    std::wstring path;
};
