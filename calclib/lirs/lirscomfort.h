#pragma once

// The ride-comfort package's tables: the places where comfort fell short and the index of the
// acceleration data files.

#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"

#include <cstdint>
#include <string>

struct VGpsPoint;
struct VWayCoord;

// Whether a transition's comfort index gives a row: above 1, or not a number (an index that
// could not be rated is reported rather than hidden).
bool IsComfortShortfall(double index);

// ikarinfo.csv: one line per data file with its start, frame step, speed and GNSS point.
class VLIRS_Processor::ComfortInfoCsv
{
public:
    // The index with its header line in the package folder; VSimpleException "Ошибка"/"Не
    // удалось создать файл ikarinfo.csv" when it cannot be made.
    ComfortInfoCsv(VLIRS_Processor& processor, const std::wstring& direction, const std::wstring& way, double step);

    // The line of the data file that starts at the way coordinate with the speed (km/h).
    void AddSection(const std::wstring& fileName, const VWayCoord& start, double speed, const VGpsPoint& point);
    // Puts the index in place after the data files, lists and registers it.
    void Close();

private:
    VLIRS_Processor& processor;
    VLIRS_CSV table;
    std::uint64_t counter = 0;
    std::wstring direction;
    std::wstring way;
    double step = 0;
};
