/*
 * Turns the state of the phasing checks into text for three outputs: rows of the verification
 * grid, a table file, and the HTML quality report. The checks are read only through their getters,
 * so any loading or computing has to happen before these functions are called. The report's head
 * and its rows are built by separate calls that walk a check list in order; a row lines up with
 * the head only when both lists hold the same checks in the same order.
 */
#include "uilib/corrections/verifyrows.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/reports/exportimporttextfile.h"
#include "t6flib/files/filename.h"
#include "uilib/corrections/verifyfilelist.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr wchar_t NOT_LOADED[] = L"Данные не загружены";

// Escapes the text, so a name or comment holding < or & cannot break the table markup.
std::wstring Cell(const std::wstring& text)
{
    return L"<td>" + HtmlEscape(text) + L"</td>";
}

} // namespace

std::wstring GetVerifyStatusText(int status)
{
    switch (status)
    {
    case VVerifyFile::STATUS_PASSED:
        return L"Тест успешно пройден";
    case VVerifyFile::STATUS_WARNING:
        return L"Предупреждение";
    case VVerifyFile::STATUS_ERROR:
        return L"Ошибка";
    case VVerifyFile::STATUS_NOT_LOADED:
        return NOT_LOADED;
    case VVerifyFile::STATUS_NOT_COMPUTED:
        return L"Расчёт не проводился";
    // The status is a plain int, so a value outside the enumeration can arrive here and shows as
    // empty.
    default:
        return std::wstring();
    }
}

VVerifyGridRow MakeVerifyGridRow(const VVerifyFile& check)
{
    VVerifyGridRow row;
    row.name = check.GetName();
    for (const std::wstring& text : check.GetTexts())
        row.comment += text + L"\n";
    row.status = GetVerifyStatusText(check.GetStatus());
    row.computeEnabled = check.NeedsComputing();
    row.applyEnabled = check.IsShiftAvailable();
    return row;
}

const std::vector<std::wstring>& GetVerifyCsvHeader()
{
    static const std::vector<std::wstring> header = {L"Название теста", L"Результат", L"Комментарий"};
    return header;
}

// The first two cases return without calling GetComment, whose coefficients mean nothing until a
// search has run. Passed, warning and error share the default branch and take their result text
// from GetVerifyStatusText.
std::vector<std::wstring> MakeVerifyCsvRow(const VVerifyFile& check)
{
    const int status = check.GetStatus();
    switch (status)
    {
    case VVerifyFile::STATUS_NOT_LOADED:
        return {check.GetName(), NOT_LOADED, std::wstring()};
    case VVerifyFile::STATUS_NOT_COMPUTED:
        return {check.GetName(), L"Расчёт сдвигов не проводился", std::wstring()};
    default:
        return {check.GetName(), GetVerifyStatusText(status), check.GetComment()};
    }
}

bool SaveVerifyCsv(const VVerifyFileList& checks, const std::wstring& path, int mode)
{
    VExportImportTextFile table(path, mode, L"Оценка качества");
    table.SetHeader(GetVerifyCsvHeader());
    for (std::size_t i = 0; i < checks.GetCount(); ++i)
        table.AddRow(MakeVerifyCsvRow(*checks.GetItem(i)));
    return table.Save();
}

std::wstring MakeFileQualityHead(const VVerifyFileList& checks)
{
    // The fixed columns, three before the checks and three after them, must be matched cell for
    // cell in MakeFileQualityRow.
    std::wstring head = L"<table><thead><tr><th>Имя файла</th><th>Дата поездки</th><th>Номер вагона</th>";
    for (std::size_t i = 0; i < checks.GetCount(); ++i)
        head += L"<th>" + HtmlEscape(checks.GetItem(i)->GetName()) + L"</th>";
    head += L"<th>Ориентация</th><th>Направление</th><th>Длина пути</th></tr></thead>\n<tbody>";
    return head;
}

std::wstring MakeFileQualityRow(const std::wstring& path, VDataSet& dataSet, const VVerifyFileList& checks)
{
    const VTime date = dataSet.GetHeader().GetTripDate();
    std::wstring row = L"<tr>\n";
    row += Cell(VFileName(path).GetName());
    // A header that holds no date (a file that did not open) shows none.
    row += Cell(date.year == 0 ? std::wstring()
                               : (ClassicFormat(L"%04i-%02i-%02i") % date.year % date.month % date.day).str());
    row += Cell(dataSet.GetCarNumber());
    for (std::size_t i = 0; i < checks.GetCount(); ++i)
    {
        const VVerifyFile& check = *checks.GetItem(i);
        row += Cell(check.GetStatus() == VVerifyFile::STATUS_NOT_LOADED ? std::wstring(NOT_LOADED)
                                                                          : check.GetComment());
    }
    const VParameter& speed = dataSet.GetParameter(SPEED);
    // The count is tested first, since GetItem(0) needs a frame. A first speed of exactly zero
    // falls to "к.н.".
    row += Cell(speed.GetCount() == 0 ? std::wstring() : speed.GetItem(0) > 0 ? L"к.в." : L"к.н.");
    row += Cell(dataSet.GetMoveDirection() > 0 ? L"вперёд" : L"назад");
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    // The difference is signed and cut toward zero: a trip from 1000.9 to 250.2 gives -750.7 and
    // prints -750. The cast to an integer keeps decimals out of to_wstring.
    row += Cell(coordinates.GetCount() == 0
                    ? std::wstring()
                    : std::to_wstring(static_cast<std::int64_t>(
                          std::trunc(coordinates.GetLast() - coordinates.GetItem(0)))));
    row += L"</tr>\n";
    return row;
}
