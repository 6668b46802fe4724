#pragma once

// "Загрузить проезд вагона (МИРАЛЕКС)" and the two trolley imports: a run file that another
// device recorded becomes a new trip file in the working folder, laid over the a-priori
// information of the way the user chose. The new file exists whole or not at all. GUI thread only.

#include "grlib/paramdrawing/waysectionentry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VAprinfo;
class VDataSet;
class VIBDatabase;

// Fills a created data set from the run file; the number of records taken, 0 when none (the data
// set then untouched). The flag is the dialog's "Инвертировать координаты".
using VRunReader = std::function<std::size_t(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet,
                                             bool invert)>;

// What differs between the three commands.
struct VRunImportKind
{
    int command = 0;
    // The car number and the data source of the new trip, and the first part of its name.
    std::wstring prefix;
    // The line of the busy window.
    std::wstring busyText;
    // Whether the dialog offers "Инвертировать координаты".
    bool invertChoice = false;
    VRunReader read;
};

// The kind of command 26 (the car), 27 (the trolley) or 28 (the Радиоавионика trolley); null for
// any other identifier.
const VRunImportKind* FindRunImportKind(int command);

// What the user chose in the dialog.
struct VRunChoice
{
    VWaySectionEntry way;
    std::wstring runFile;
    bool invert = false;
};

// The name of the new trip file: "<prefix>_<direction>_<way>_<base 36 of seconds>.t6f", with
// the characters a file name may not hold (a "/" of a way code among them) made "_".
std::wstring RunTripFileName(const std::wstring& prefix, const std::wstring& dirCode, const std::wstring& wayCode,
                             std::int64_t seconds);

// How an import ended.
struct VRunImportResult
{
    // The new trip file; empty when none was left.
    std::wstring file;
    // The failure for the user, naming the file; empty when the file was written, and when the
    // a-priori information did not load (its status text goes to the log).
    std::wstring error;
};

// The import at the time seconds (since 1970, UTC): the a-priori information of the chosen way
// from the database at that local time (mode 4); the file named by RunTripFileName in the
// folder, or, while that name is taken, with "_2", "_3", ... before the extension, claimed
// exclusively; the header (start time, the prefix as car number and data source, the way and
// direction name of the a-priori information); the reader; the save. Every failure is logged at
// the error level, and a created file that did not come out whole is removed.
VRunImportResult ImportRun(VIBDatabase& database, const VRunImportKind& kind, const VRunChoice& choice,
                           const std::wstring& folder, std::int64_t seconds);
