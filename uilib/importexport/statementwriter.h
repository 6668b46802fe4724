#pragma once

// The statements of one trip file written to one path: each operation opens the trip into the
// data set (for reading; an open one is kept), loads what it needs and writes the whole file or
// nothing. A trip that does not open, or a code the statement needs that does not load, gives the
// data set's reason and no file, so that an empty table is never reported as written. Each
// returns an empty text on success, else why; statement numbers have a point and no grouping
// whatever the user's locale; "Не удалось сохранить файл: " and the path when
// the file cannot be written, the old file then as it was. No window of its own.

#include "uilib/importexport/statementtables.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

class VDataSet;
class VIBDatabase;
class VProgressBox;
class VUtf8Stream;

class VStatementWriter
{
public:
    // The separator goes between the cells of the CSV statements.
    VStatementWriter(VDataSet& dataSet, const std::wstring& path, const std::wstring& separator);

    // The measurement table of the chosen codes (ascending), thinned, over the section, with the
    // side-way mode (0 keep, 1 zero, 2 cut) and corrupt words as numbers or as channel names.
    std::wstring WriteMeasurements(const VFileName& trip, const std::set<std::int32_t>& codes,
                                   const VThinning& thinning, const VWaySection& section, int sidewayMode,
                                   bool hexCorrupt, VProgressBox* progress = nullptr);
    // The mean and deviation table; with a database the a-priori information is built from it for
    // the trip's own date first.
    std::wstring WriteMeanSdTable(const VFileName& trip, const std::shared_ptr<VIBDatabase>& database,
                                  VMeanSdUnit unit, const std::array<bool, MEAN_SD_ITEM_COUNT>& checked,
                                  const VWaySection& section, VProgressBox* progress = nullptr);

    // The stored a-priori block as an HTML table of its entries.
    std::wstring WriteAprinfoDump(const VFileName& trip);
    // The a-priori information report of the trip, whole page with every list.
    std::wstring WriteAprinfoReport(const VFileName& trip);
    std::wstring WriteCurveMarks(const VFileName& trip);
    // One line per way marker: its coordinate and its text.
    std::wstring WriteWayMarkers(const VFileName& trip);
    // Mode 1 the CSV table, 2 the HTML page.
    std::wstring WriteMeanSdStatement(const VFileName& trip, int mode);
    std::wstring WriteCoordinates(const VFileName& trip);
    std::wstring WriteProfileMarks(const VFileName& trip);
    std::wstring WriteStatistics(const VFileName& trip);
    // ZEROLINE_PLAN or ZEROLINE_LEVEL: "Не удалось загрузить параметр из файла: " and the
    // parameter's title when it does not load.
    std::wstring WriteZeroLine(const VFileName& trip, std::int32_t code);

private:
    // Opens the trip and loads the codes; the data set's reason when either fails.
    std::wstring Prepare(const VFileName& trip, std::initializer_list<std::int32_t> codes);
    // The writer's text saved to the path.
    std::wstring Save(const VUtf8Stream& out) const;

    VDataSet& dataSet;
    std::wstring path;
    std::wstring separator;
};
