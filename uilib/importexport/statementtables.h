#pragma once

// What the statement export dialog decides and writes itself, without a window: the default path
// and file type of a statement, the reading of the range and thinning texts, and the table of
// mean values and deviations by picket or kilometre.

#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"

#include <array>
#include <cstdint>
#include <string>

class VStatistics;
class VUtf8Stream;

// The report folder, "/", the trip file's base name, "_" and the default name.
std::wstring GetStatementDefaultPath(const VFileName& reportFolder, const VFileName& trip,
                                     const std::wstring& defaultName);
// "Файлы *.ext|*.ext" of the default name's extension.
std::wstring GetStatementWildcard(const std::wstring& defaultName);

// The four texts of the coordinate range as the user typed them.
struct VSectionTexts
{
    std::wstring startKm;
    std::wstring startM;
    std::wstring endKm;
    std::wstring endM;
};
// The section of whole numbers; empty on success, else the message that names the field (a text
// that is not a whole number, or a start after the end), and the section is then unchanged.
std::wstring ReadStatementSection(const VSectionTexts& texts, VWaySection& section);

// The thinning choice of the measurement table.
enum VThinningMode
{
    THINNING_NONE = 0,
    THINNING_BY_FRAMES = 1,
    THINNING_BY_LENGTH = 2,
};
struct VThinning
{
    std::uint64_t frameStep = 0;
    float lengthStep = 0;
};
// The steps of the mode from its text: a whole number of at least 1 frame, or of at least 0
// metres; the other step 0. Empty on success, else the message naming the field.
std::wstring ReadThinning(VThinningMode mode, const std::wstring& frameText, const std::wstring& lengthText,
                          VThinning& thinning);

// The nine items of the mean and deviation table in their fixed order: seven parameters with a
// mean and a deviation each, then "Сигма" and "СССП" with one value each.
inline constexpr std::size_t MEAN_SD_ITEM_COUNT = 9;
const std::array<std::wstring, MEAN_SD_ITEM_COUNT>& GetMeanSdItemTitles();

enum VMeanSdUnit
{
    MEAN_SD_BY_PICKET = 0,
    MEAN_SD_BY_KM = 1,
};
// The header and one line per picket (or kilometre) record that overlaps the section: its end
// after the section start and its start before the section end. Every cell is followed by the
// separator; the checked items keep the fixed order in the header and in the lines alike, so
// the columns match. Numbers with a point, no grouping and six significant digits.
void WriteMeanSdTable(VUtf8Stream& out, const VStatistics& statistics, VMeanSdUnit unit,
                      const std::array<bool, MEAN_SD_ITEM_COUNT>& checked, const VWaySection& section,
                      const std::wstring& separator);
