#pragma once

// What the verification dialog, its CSV table and the file quality report show of the phasing
// checks of a trip, without windows: the grid rows, the table rows and the report's head and
// rows. The dialog (verifydialog.h) and the report (filequalityreport.h) are thin over these.

#include <string>
#include <vector>

class VDataSet;
class VVerifyFile;
class VVerifyFileList;

// The grid's text of a check status: "Тест успешно пройден", "Предупреждение", "Ошибка",
// "Данные не загружены", "Расчёт не проводился"; empty for another value.
std::wstring GetVerifyStatusText(int status);

// One row of the verification grid.
struct VVerifyGridRow
{
    std::wstring name;
    // Every result text of the check, each followed by a line feed.
    std::wstring comment;
    std::wstring status;
    // The "Расчёт" cell is enabled while the check needs computing, "Коррекция" while a shift
    // is available.
    bool computeEnabled = false;
    bool applyEnabled = false;
};

VVerifyGridRow MakeVerifyGridRow(const VVerifyFile& check);

// The column names of the CSV table and one row of it: the check's name, its result and its
// comment (none for a check without data or not yet searched).
const std::vector<std::wstring>& GetVerifyCsvHeader();
std::vector<std::wstring> MakeVerifyCsvRow(const VVerifyFile& check);

// Writes the table of the checks through the text table file (mode 1 delimited text with the
// user's list separator, 2 an HTML page). False when the file cannot be written; the old file
// then stays as it was.
bool SaveVerifyCsv(const VVerifyFileList& checks, const std::wstring& path, int mode);

// The quality report's table head over the checks of its first file: file name, trip date and
// car number, one column per check, then orientation, direction and path length; ends with
// "<tbody>".
std::wstring MakeFileQualityHead(const VVerifyFileList& checks);

// The report's row of one trip file: its name without the folder, the trip date, the car number,
// each check's comment ("Данные не загружены" without data), "к.в." when the first speed is
// positive else "к.н.", "вперёд" for a positive movement direction else "назад", and the path
// length in whole metres. A file without frames leaves the orientation and length cells empty, a
// header without a date the date cell.
std::wstring MakeFileQualityRow(const std::wstring& path, VDataSet& dataSet, const VVerifyFileList& checks);
