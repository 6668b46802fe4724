/*
 * Writes the joint records of a flaw detector as a wide HTML table driven by one array of column
 * descriptions. The same array yields the headings and, for each record, the cells, so their order
 * cannot drift apart. A column's kind chooses the getter, the alignment and the number format of
 * its cell. The frame number stands outside the array, as it is a property of the record and not
 * one of its keys.
 */
#include "calclib/tripreport/exportrarailgapshtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/rarailgaplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/reportsection.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A new kind needs its own case in ValueCell; otherwise it falls through to the text output at the
// end.
enum class VColumnKind
{
    Integer,
    // An integer, or a real (newer gaps) with its decimals when it has a fraction.
    Number,
    Flag,
    Real,
    Text
};

// The key serves both as the lookup name in the record and as the visible heading, so renaming it
// changes where the value comes from.
struct VColumn
{
    const wchar_t* key;
    VColumnKind kind;
    // Decimals of a real.
    std::uint64_t decimals = 0;
};

// The keys after the frame, in the order of the maker's record; "nakl" and "bolt" are not shown.
const VColumn COLUMNS[] = {
    {L"syskoor", VColumnKind::Integer},   {L"km", VColumnKind::Integer},
    {L"m", VColumnKind::Real, 2},         {L"left", VColumnKind::Flag},
    {L"zazor", VColumnKind::Number, 1},     {L"temp", VColumnKind::Integer},
    {L"gapid", VColumnKind::Text},        {L"gaptype", VColumnKind::Integer},
    {L"nakltype", VColumnKind::Integer},  {L"speedlimit", VColumnKind::Integer},
    {L"stpros", VColumnKind::Text},       {L"pros", VColumnKind::Integer},
    {L"vstup", VColumnKind::Integer},     {L"gstup", VColumnKind::Integer},
    {L"smatie", VColumnKind::Integer},    {L"viplesk", VColumnKind::Integer},
    {L"skrepl", VColumnKind::Integer},    {L"podkl", VColumnKind::Integer},
    {L"shpal", VColumnKind::Integer},     {L"epur", VColumnKind::Integer},
    {L"ballast", VColumnKind::Integer},   {L"sneg", VColumnKind::Flag},
    {L"diffelasticity", VColumnKind::Integer}, {L"pic", VColumnKind::Text},
    {L"latitude", VColumnKind::Real, 6},  {L"longitude", VColumnKind::Real, 6},
    {L"altitude", VColumnKind::Real, 2},
};

// A record bound to no frame.
constexpr std::uint64_t NO_FRAME = std::numeric_limits<std::uint64_t>::max();

// Returns one complete cell for each call, also when the key is missing, so that later values stay
// under their headings.
std::wstring ValueCell(const VRaRailgap& record, const VColumn& column)
{
    const std::wstring key = column.key;
    if (!record.Has(key))
        return HtmlSpaces(1);
    switch (column.kind)
    {
    case VColumnKind::Integer:
        return HtmlCellWithClass(L"right", record.GetInt(key, 0));
    case VColumnKind::Number:
    {
        // The integer reading is the fallback of the real one, so a value stored either way is
        // found: an integer 12 arrives here as 12.0.
        const double value = record.GetDouble(key, static_cast<double>(record.GetInt(key, 0)));
        // A whole value is printed without decimals, so 12.0 gives 12 while 12.5 keeps its one
        // decimal. The bound keeps the cast within the 64-bit range; larger values and infinity go
        // to the real branch, and so does NaN, which equals nothing.
        if (value == std::trunc(value) && std::abs(value) < 1e15)
            return HtmlCellWithClass(L"right", static_cast<std::int64_t>(value));
        return HtmlCellWithClass(L"right", value, column.decimals);
    }
    case VColumnKind::Flag:
        // Shown as 1 or 0, with the explicit 64-bit type matching the other whole-number cells.
        return HtmlCellWithClass(L"right", std::int64_t{record.GetBool(key, false) ? 1 : 0});
    case VColumnKind::Real:
        return HtmlCellWithClass(L"right", record.GetDouble(key, 0), column.decimals);
    // Leaves the switch for the shared return below it, which also gives the function a result on
    // every path.
    case VColumnKind::Text:
        break;
    }
    // The maker's texts are outside text: escaped, never markup.
    return HtmlCellWithClass(L"left", HtmlEscape(record.GetString(key, std::wstring())));
}

} // namespace

std::wstring ExportRaRailgapsToHtml(VDataSet& dataSet, const VFileName& output)
{
    VReportSection section(dataSet, L"Экспорт стыков (Радиоавионика) в таблицу HTML");
    section.SetStage(L"Подготовка данных");
    // Records the data set already holds are used as they are, without another load.
    if (!section.LoadRequiredUnlessHeld({RA_RAILGAP}))
        return section.GetFailure();

    const VRaRailgapList& records = dataSet.GetRaRailgaps();
    VUtf8Stream& writer = section.BeginPage(L"Стыки (Радиоавионика)");
    section.WriteHeadEndedByBreak(L"<strong>Всего записей:</strong> " + std::to_wstring(records.GetCount()));
    VProgressBox& progress = section.GetProgress();
    progress.SetRange(0, static_cast<int>(records.GetCount()));

    writer << L"<table><thead><tr>";
    writer.WriteNewLines(1);
    writer << HtmlHeaderCell(L"kadr");
    for (const VColumn& column : COLUMNS)
        writer << HtmlHeaderCell(column.key);
    writer << L"</tr></thead><tbody>";
    writer.WriteNewLines(1);
    for (std::size_t i = 0; i < records.GetCount(); ++i)
    {
        progress.SetPosition(0, static_cast<int>(i));
        const VRaRailgap& record = records.GetItem(i);
        writer << HtmlRowBegin();
        // The marker is tested before the cast, since the largest unsigned value would turn into
        // -1 and be shown as a frame number.
        writer << (record.GetFrameIndex() == NO_FRAME
                       ? HtmlSpaces(1)
                       : HtmlCellWithClass(L"right", static_cast<std::int64_t>(record.GetFrameIndex())));
        writer.WriteNewLines(1);
        // Adds 27 cells to the frame cell, 28 in each row.
        for (const VColumn& column : COLUMNS)
        {
            writer << ValueCell(record, column);
            writer.WriteNewLines(1);
        }
        writer << HtmlRowEnd();
        writer.WriteNewLines(1);
    }
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
