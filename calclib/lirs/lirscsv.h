#pragma once

// A table file of a ЛИРС export package: ";"-separated fields with one header line, CP1251
// without a byte order mark (a character CP1251 lacks becomes "?"), every line ended by CR LF,
// numbers with a point and no grouping whatever the process locale. The table is written whole
// or not at all: it reaches the work folder only when it is closed, and only then is it added to
// the package's file list and registered in its description.

#include "calclib/lirs/lirspackageinfo.h"

#include "baselib/platform/atomicfile.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

class VDataSet;
struct VGpsPoint;

class VLIRS_CSV : public std::wostringstream
{
public:
    // The table `fileName` in `workFolder` (ending with "/", UTF-8). Throws VSimpleException
    // "Ошибка"/"Не удалось создать файл " + file name + `errorSuffix` (" (ФПО)" for the
    // repair-assessment tables) when the file cannot be made. `span` / `step` gives windowFrames.
    VLIRS_CSV(VLIRS_PackageInfo& info, std::vector<std::wstring>& packageFiles, const std::string& workFolder,
              const std::wstring& fileName, const std::wstring& errorSuffix = L"", std::uint8_t span = 2,
              float step = 0.25f);
    VLIRS_CSV(const VLIRS_CSV&) = delete;
    VLIRS_CSV& operator=(const VLIRS_CSV&) = delete;
    // A table not closed leaves no file.
    ~VLIRS_CSV() override;

    // Half-width, in frames, of the window value writers inspect around a frame (8).
    const std::int16_t windowFrames;

    // The header line: the names joined by ";", then the line end.
    void WriteHeader(const std::vector<std::wstring>& names);
    // A text from the trip, the a-priori information, the options or an outside store, quoted
    // when it holds ";", a double quote or a line break.
    static std::wstring Cell(const std::wstring& text);

    // Puts the table in place (same error as the constructor when it cannot), appends its name
    // to the file list and registers it with `description` and the object of its name without
    // ".csv"; the writer then registers its columns in header order through the description.
    void Close(const std::wstring& description);

    const std::wstring& GetFileName() const { return fileName; }

    // The value of the parameter at the frame with the decimals, written only when the parameter
    // is loaded, holds the frame and no value of [frame - windowFrames, frame + windowFrames]
    // (cut at the first and last frame) is corrupt; then ";", or the line end when `endOfLine`.
    void WriteCheckedValue(VDataSet& dataSet, std::int32_t code, std::size_t frame, std::uint8_t decimals,
                           bool endOfLine);

private:
    [[noreturn]] void Fail() const;

    VLIRS_PackageInfo& info;
    std::vector<std::wstring>& packageFiles;
    std::wstring fileName;
    std::wstring errorSuffix;
    VFileReplacement file;
    bool closed = false;
};

// The three GPS fields "Lat;Lon;Alt": latitude and longitude in degrees by "%.6f" when present
// and not 0, else "0"; the altitude by "%.6f" when present, else "0"; ";" after the last too
// when `trailingSeparator`.
std::wstring FormatLatLonAlt(const VGpsPoint& point, bool trailingSeparator);

// The value with the decimals as "%.*f" writes it in the "C" locale, without a format object:
// the tables write several on every row.
std::wstring FixedText(double value, int decimals);
