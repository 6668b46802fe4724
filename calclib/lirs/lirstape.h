#pragma once

// The index of the geometry tape files, tapeinfo.csv: one line per tape section.

#include "calclib/lirs/lirscsv.h"
#include "calclib/lirs/lirsprocessor.h"

#include <cstdint>
#include <string>

struct VGpsPoint;
struct VWayCoord;

class VLIRS_Processor::TapeinfoCsv
{
public:
    // Starts tapeinfo.csv in the processor's package folder with its header line; `step` is the
    // frame step of the trip, metres. VSimpleException "Ошибка"/"Не удалось создать файл
    // tapeinfo.csv" when it cannot be made.
    TapeinfoCsv(VLIRS_Processor& processor, double step);

    // The line of the next section: its tape file, the way coordinate and the GNSS point of its
    // first frame.
    void AddSection(const std::wstring& name, const VWayCoord& coord, const VGpsPoint& point);
    // Puts the table in place, appends it to the package's files and registers it with its columns.
    void Close();

private:
    VLIRS_Processor& processor;
    VLIRS_CSV table;
    std::uint64_t counter = 0;
    std::wstring direction;
    std::wstring way;
    double step;
};
