#pragma once

// The rail gaps the rail-profile unit measured, as the file the flaw-detector system reads: one
// line per sound gap, the left rail's first, then the right rail's, each
// "<system coordinate>;<km>;<m>;<mm>;<side>;<gap, mm>" in the C form with CR LF, no header.
// No window.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class VDataSet;

// The whole metres and the millimetres of a metre value: the integer part, and the fraction
// × 1000 rounded. A fraction that rounds to 1000 carries into the metres (12.9996 gives 13 and
// 0), so the millimetres stay below 1000; both follow the value's sign.
struct VMetreSplit
{
    std::int64_t whole = 0;
    std::int32_t millimetres = 0;

    bool operator==(const VMetreSplit& other) const = default;
};
VMetreSplit SplitMetres(double metres);

// One line with its CR LF; side 0 left, 1 right; the gap rounded to whole millimetres.
std::string PprGapLine(std::uint32_t sysCoord, std::int32_t km, double metres, int side, float gap);

// The file of one trip's gaps.
struct VPprGapLines
{
    std::string bytes;
    // Gap records of the sides written, and the lines made of them.
    std::size_t total = 0;
    std::size_t written = 0;
};

// Called before each gap record with its number from 1 (a corrupt one too).
using VGapRecordStep = std::function<void(std::size_t number)>;

// The lines of the sides asked for (PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT), of a data set that holds
// ABS_COORD, APRINFO and RA_SYSCOORD and those lists loaded. A corrupt gap gives no line; neither
// does one whose frame lies past ABS_COORD or RA_SYSCOORD or whose coordinate or value is not a
// number, which is logged: a line of the file must name a real place.
VPprGapLines MakePprGapLines(VDataSet& dataSet, bool left, bool right, const VGapRecordStep& step);

// The file's name for a ride identifier: "<id>.csv" as it stands (the receiving system looks for
// it), none for an identifier that is no plain file name (empty, ".", "..", a "/", "\" or a control
// character): it must not lead out of the export folder.
std::optional<std::wstring> PprGapFileName(const std::wstring& rideId);

// The export folder of RA_EXPORT_ZAZPPR_FOLDER: its drive form ("D:\VEKTON\DATA\EXPORT\") read
// below the user's root; empty when the option is empty.
std::wstring PprGapExportFolder();
