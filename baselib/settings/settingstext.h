#pragma once

// The text of the programs' settings files: lines "name=value" under group headers "[group]",
// an entry's path its groups and its name joined by "/". One reader and one writer for every
// settings file, so that whatever a file holds, what is read from it is written back in a form
// that reads back to the same entries.
//
// Reading (every text reads; what a line cannot give is noted, never thrown):
// - Lines end at LF, CR LF or a lone CR; a leading byte order mark is dropped. A NUL character
//   in a value ends the value there (noted); a line with one in its name or its group name is
//   read as nothing (noted), and one that is nothing else is a line without "=".
// - A line that is blank or whose first character that is not a blank is ";" or "#" is a comment.
// - "[path]" opens the group of the path; text after "]" that is not a comment is noted.
// - "name=value": the name up to the first "=" that no backslash escapes. In a name and a group
//   path a backslash takes the next character as it is, and unescaped blanks at either end are
//   dropped. A "/" in a name goes down into groups below the current one; empty, "." and ".."
//   levels are dropped ("..", one level up). A "!" at the start of the entry's own name (the
//   file-config library's mark of a key that may not change) is dropped and noted: no setting is
//   fixed. An empty name, a line without "=" and a header without "]" are noted and read as
//   nothing. A name given twice takes the later value (noted).
// - A value begins after the blanks that follow "="; "\\" "\n" "\r" "\t" "\0" and, in quotes,
//   "\"" stand for their characters, any other backslash for itself. A value in double quotes
//   keeps its blanks; an unquoted one drops those at its end.
//
// Writing: the entries sorted by path, each name and value escaped so that the reader gives them
// back: grouped (the root's entries, then "[group]" and its entries' own names) or flat (one line
// "group/name=value" each).

#include <map>
#include <string>
#include <vector>

// Path to value, ordered by code point.
using VSettingsEntries = std::map<std::wstring, std::wstring>;

struct VSettingsText
{
    VSettingsEntries entries;
    // The lines read as nothing or other than they stand: "строка N: why", in line order.
    std::vector<std::wstring> notes;
    // How many of the notes are of values that a NUL character ended.
    std::size_t nulLines = 0;
    // Whether the text has comment lines (blank lines aside): a write does not keep them.
    bool hasComments = false;
};

VSettingsText ParseSettingsText(const std::wstring& text);

struct VSettingsTextStyle
{
    bool grouped = true;
    bool byteOrderMark = false;
    bool crLf = false;
};

// The UTF-8 bytes of the entries. Throws VSimpleException "Имя настройки не может быть записано"
// with the path for a path the reader would not give back: an empty level, "." or "..", an
// entry name that begins with "!", a line break or a NUL character in a name.
std::string FormatSettingsText(const VSettingsEntries& entries, const VSettingsTextStyle& style = {});
