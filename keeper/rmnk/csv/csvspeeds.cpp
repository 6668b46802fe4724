/*
 * Recognises a speed line by its cell count and numeric cells, reduces the three layouts to one
 * set of texts, and adds from these a row of three speeds plus a row for each train type with a
 * non-zero speed. Rows are added after the layout is recognised and the way's record is found, so
 * a refused line adds none. The speed row and the train rows of a line share one interval and one
 * record.
 */
#include "keeper/rmnk/csv/csvspeeds.h"

#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvlinetexts.h"
#include "t6flib/coords/waysectiontext.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{

struct VSpeedTexts
{
    VCsvIntervalTexts interval;
    std::array<std::wstring, 3> speeds;
    // By CsvTrainTypes; empty in the layouts without them.
    std::vector<std::wstring> trainSpeeds;
    std::wstring wayCell;
};

// Both ends are included, and the caller must have tested the line's size already, as last is not
// checked here.
bool AllDigits(const VCsvLine& line, std::size_t first, std::size_t last)
{
    return std::all_of(line.begin() + first, line.begin() + last + 1, IsDigitsOnly);
}

std::optional<VSpeedTexts> ReadSpeeds(const VCsvLine& line)
{
    VSpeedTexts texts;
    std::size_t speeds = 0;
    // The size test stands first in each condition because the cell indexes after it rely on it.
    // In this layout the speeds are cells 8 to 10.
    if (line.size() == 12 && AllDigits(line, 2, 10))
    {
        texts.interval = CellsInterval(line, 2);
        speeds = 8;
        texts.wayCell = line[1];
    }
    else if (line.size() == 10 && DottedInterval(line[2], line[3], texts.interval) && AllDigits(line, 4, 8))
    {
        speeds = 6;
        texts.wayCell = line[1];
    }
    else if (line.size() == 11 && DottedInterval(line[1], line[2], texts.interval) && AllDigits(line, 3, 9))
    {
        speeds = 7;
        texts.wayCell = line[0];
        // Keeps the order of CsvTrainTypes, since AddOrderedSpeeds pairs speed and type by index.
        // The train cells are 3 to 6, ahead of the three speeds in 7 to 9.
        for (const VCsvTrainType& type : CsvTrainTypes())
            texts.trainSpeeds.push_back(line[type.cell]);
    }
    else
        return std::nullopt;
    std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(speeds), 3, texts.speeds.begin());
    return texts;
}

} // namespace

void AddOrderedSpeeds(const VCsvLine& line, VCsvLineContext& context)
{
    if (context.state.distance.empty())
        return;
    const VCsvLineTexts& speedTexts = CsvLineTexts(VCsvLineTable::Speed);
    const std::optional<VSpeedTexts> texts = ReadSpeeds(line);
    if (!texts)
    {
        LogUnknownCsvFormat(line, context, speedTexts.unknownFormat);
        return;
    }
    const VDistWayRecord* record = FindCsvLineRecord(context, texts->wayCell);
    if (!record)
        return;
    const std::wstring range = WaySectionToShortString(texts->interval.Section());
    VSqlRowBuilder& row = AddCsvInterval(speedTexts.table, texts->interval, *record, context,
                                         speedTexts.description + range + L" " + texts->speeds[0] + L"/" +
                                             texts->speeds[1] + L"/" + texts->speeds[2]);
    row.AddWString("speed1", texts->speeds[0]);
    row.AddWString("speed2", texts->speeds[1]);
    row.AddWString("speed3", texts->speeds[2]);
    const VCsvLineTexts& trainTexts = CsvLineTexts(VCsvLineTable::TrainSpeed);
    for (std::size_t i = 0; i < texts->trainSpeeds.size(); ++i)
    {
        const std::wstring& speed = texts->trainSpeeds[i];
        if (!IsNonZeroDigits(speed))
            continue;
        const VCsvTrainType& type = CsvTrainTypes()[i];
        // A copy, because the texts are shared by later lines and must not keep this row's train
        // type.
        VCsvIntervalTable table = trainTexts.table;
        table.trainType = type.id;
        AddCsvInterval(table, texts->interval, *record, context,
                       trainTexts.description + type.word + L" " + range + L" " + speed)
            .AddWString("speed", speed);
    }
}
