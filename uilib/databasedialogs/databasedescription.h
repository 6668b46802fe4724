#pragma once

// One entry of the database list: a name, where the database lies and the folder of its trip
// files, and how many days may pass without a backup or a validation before the program
// recommends one. Its text form, the line stored in ".databases", is the six fields joined by
// ";" without quoting: name;server;path;trip folder;backup days;check days.

#include <climits>
#include <string>

// A period that never reminds.
inline constexpr int NEVER_REMIND = INT_MAX;

class VDatabaseDescription
{
public:
    VDatabaseDescription() = default;
    // Parses a text form. The empty text gives four empty texts and periods that never remind;
    // four fields give a backup period of 7 days and no validation reminder; five fields take
    // the backup period from the fifth; six take both. A period is the field's leading decimal
    // integer (0 when it has none). Any other number of fields throws std::runtime_error
    // "Ошибка разбора строки: <the whole line>" with the source location.
    explicit VDatabaseDescription(const std::wstring& text);

    // The six-field text form, the periods as plain decimal integers.
    std::wstring ToString() const;
    // "server:path", or the path alone when there is no server.
    std::wstring GetConnectionString() const;

    std::wstring name;
    std::wstring server;
    std::wstring databasePath;
    std::wstring tripFolder;
    int backupPeriodDays = NEVER_REMIND;
    int checkPeriodDays = NEVER_REMIND;
};
