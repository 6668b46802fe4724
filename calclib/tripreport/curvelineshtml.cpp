/*
 * Builds the table of straights. WriteLinesTable recalculates the plan, checks that the needed
 * data is loaded and returns either a message for the reader or, once the table is written, an
 * empty string. WriteHeader opens the first table body, and WriteLineRows starts another after
 * each group and closes the last one, so the header has to be written before the rows.
 */
#include "calclib/tripreport/curvelineshtml.h"

#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/utf8stream.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/line.h"
#include "calclib/lists/planpointview.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curveplaces.h"
#include "calclib/tripreport/curvereportpages.h"

#include <cstdint>
#include <iomanip>

namespace {

// Equal bounds mark a straight of no frames. It keeps its index in the list, where its piece
// number still counts for grouping, but gets no row.
bool IsEmptyLine(const VLine& line) { return line.startFrame == line.endFrame; }

// The way coordinate and the GNSS position of a frame.
void WritePlace(VUtf8Stream& writer, VDataSet& dataSet, std::uint32_t frame)
{
    writer << L"<td>" << WayCoordText(dataSet, dataSet.GetAbsCoord().GetItem(frame)) << L"</td>";
    writer.WriteNewLines(1);
    WriteGpsCells(writer, dataSet, frame);
}

void WriteHeader(VUtf8Stream& writer)
{
    // Each place spans four columns: the coordinate written by WritePlace itself and three filled
    // by WriteGpsCells. A change to the cells of a row has to be matched in these spans.
    const wchar_t* const pieces[] = {
        L"<thead><tr>",
        L"<th rowspan=2>No.</th>",
        L"<th rowspan=2>subIdx</th>",
        L"<th colspan=4>начало</th>",
        L"<th colspan=4>конец</th>",
        L"<th rowspan=2>длина</th>",
        L"<th rowspan=2>уклон</th>",
        L"<th rowspan=2>угол перелома</th>",
    };
    for (const wchar_t* piece : pieces)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
    writer << L"<th colspan=2>макс. откл</th>"
              L"</tr><tr><th>коорд</th><th>широта</th><th>долгота</th><th>возв</th>"
              L"<th>коорд</th><th>широта</th><th>долгота</th><th>возв</th>"
              L"<th>тек</th><th>сум</th></tr></thead>";
    writer.WriteNewLines(2);
    writer << L"<tbody>";
}

} // namespace

void WriteLineRows(const VCurvePage& page, const VLineList& lines)
{
    VUtf8Stream& writer = page.writer;
    VDataSet& dataSet = page.dataSet;
    const VPlanPointView plan(dataSet.GetPlan());
    const VParameter& offsets = dataSet.GetPlanOffset(MODEL_PLAN_OFFSET);
    const std::size_t count = lines.GetCount();
    std::uint64_t row = 0;
    // The group of the straight: from its main straight (or the list's start) up to the next.
    std::size_t groupStart = 0;
    std::size_t groupEnd = 0;
    std::uint64_t groupRows = 0;
    bool groupOpened = false;
    for (std::size_t l = 0; l < count; ++l)
    {
        const VLine& line = lines.GetItem(l);
        // A new group begins where the last one ended, and groupEnd starts at 0, so the first
        // straight opens one. With pieces 0, 1, 2, 0, 1 the groups are items 0 to 2 and 3 to 4.
        // This must stay ahead of the skip below: if an empty straight began a group and were
        // skipped first, l would pass groupEnd and no later group would be found.
        if (l == groupEnd)
        {
            groupStart = l;
            groupEnd = l + 1;
            while (groupEnd < count && lines.GetItem(groupEnd).piece != 0)
                ++groupEnd;
            // Counts the rows that will really be written, because this becomes the rowspan of the
            // total; counting empty straights too would stretch the cell past its group.
            groupRows = 0;
            for (std::size_t i = groupStart; i < groupEnd; ++i)
                groupRows += IsEmptyLine(lines.GetItem(i)) ? 0 : 1;
            groupOpened = false;
        }
        if (IsEmptyLine(line))
            continue;
        ++row;
        const std::int32_t next = l + 1 < count ? lines.GetItem(l + 1).piece : 0;
        writer << L"<!-- cur subIndex is " << line.piece << L"; next is " << next << L" -->";
        writer.WriteNewLines(1);
        writer << L"<tr><th>" << row << L"</th><td>" << line.piece << L"</td>";
        WritePlace(writer, dataSet, line.startFrame);
        WritePlace(writer, dataSet, line.endFrame);
        const double length =
            dataSet.GetAbsCoord().GetItem(line.endFrame) - dataSet.GetAbsCoord().GetItem(line.startFrame);
        WriteNumberCell(writer, length, 0);
        writer.WriteNewLines(1);
        // WriteNumberCell has left the stream at precision 0, so it is set anew. The six digits
        // hold for the turn angle below as well, and the 2 set after it also serves the group's
        // total.
        writer << std::setprecision(6) << L"<td>" << lines.GetLineAngle(plan, l) << L"</td>";
        // The turn is measured against the preceding item of the list, so the first item has none,
        // and neither has a main straight, whose piece is 0.
        if (l != 0 && line.piece != 0)
            writer << L"<td>" << lines.GetTurnAngle(plan, l - 1, l) << L"</td>";
        else
            writer << HtmlSpaces(1);
        writer << std::setprecision(2) << L"<td>" << offsets.GetMaxAbs(line.startFrame, line.endFrame + 1)
               << L"</td>";
        writer.WriteNewLines(1);
        // The first row of the group written carries the group's total, over the rows written.
        if (!groupOpened)
        {
            // The range runs from the start of the group's first straight to the end of its last,
            // empty ones included, so it also covers frames lying between the parts.
            const std::size_t first = lines.GetItem(groupStart).startFrame;
            const std::size_t last = lines.GetItem(groupEnd - 1).endFrame;
            writer << HtmlCellTag(false, 0, groupRows, L"") << offsets.GetMaxAbs(first, last + 1) << HtmlCellEnd();
            groupOpened = true;
        }
        writer << HtmlRowEnd();
        // Looks past empty straights to learn whether this is the last row of its group. If the
        // last of three parts is empty, the second one's row already has to start the next body,
        // as no later row of the group will.
        std::size_t following = l + 1;
        while (following < groupEnd && IsEmptyLine(lines.GetItem(following)))
            ++following;
        if (following == groupEnd)
            writer << L"<tbody>";
        writer.WriteNewLines(2);
    }
    writer << L"</tbody>";
    writer.WriteNewLines(2);
}

std::wstring WriteLinesTable(const VCurvePage& page)
{
    VDataSet& dataSet = page.dataSet;
    dataSet.RecalcPlan(true);
    if (!dataSet.IsLoaded(LINES))
        return L"Не загружены прямые";
    if (!dataSet.IsLoaded(LINE_MARKS))
        VLog::Instance().Write(VLogRecord(L"Не загружена разметка прямых", LOG_LEVEL_WARN));
    if (!dataSet.IsLoaded(PLAN))
        return L"Не загружен план";
    if (!dataSet.IsLoaded(MODEL_PLAN_OFFSET))
        return L"Не загружены отклонения от плана";
    // Nothing goes to the page before this point, so an early return leaves no half-written table.
    // Missing line marks are merely logged and do not stop the page.
    WriteHeader(page.writer);
    WriteLineRows(page, dataSet.GetLines());
    return std::wstring();
}
