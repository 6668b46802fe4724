/*
 * Turns the operator marks of a trip into list rows and carries the rows' boxes back into the
 * marks. Rows and marks are joined by the position stored in the row, so rows stay usable only
 * while the marks list keeps its order. Saving runs the applying step first and goes to the file
 * only when that step reports a change. The off flag is the one thing written back; the texts
 * serve display.
 */
#include "uilib/corrections/opmarkrows.h"

#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/opmark.h"

namespace {

// The off flag, then the bridge, radar, separation point, switch, picket and km post.
constexpr std::size_t OFF_FLAG = 0;
constexpr std::size_t LAST_LISTED_FLAG = 6;

bool IsListed(const VOpMark& mark)
{
    for (std::size_t i = 1; i <= LAST_LISTED_FLAG; ++i)
    {
        if (mark.flags[i])
            return true;
    }
    return false;
}

} // namespace

std::vector<VOpMarkRow> BuildOpMarkRows(VDataSet& dataSet)
{
    const VOpMarkList& marks = dataSet.GetOpMarks();
    const VTemplateParameter<double>& absCoord = dataSet.GetAbsCoord();
    std::vector<VOpMarkRow> rows;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const VOpMark& mark = marks.GetItem(i);
        // The frame test comes first because it keeps the GetItem below inside the coordinates.
        // Skipped marks make row numbers and mark positions drift apart: if mark 0 is skipped, row
        // 0 holds mark 1.
        if (mark.frameIndex >= absCoord.GetCount() || !IsListed(mark))
            continue;
        const double coordinate = absCoord.GetItem(static_cast<std::size_t>(mark.frameIndex));
        const VWayCoord way = dataSet.GetAprinfo().GetRealCoord(coordinate);
        VOpMarkRow row;
        row.mark = i;
        row.texts[0] = (ClassicFormat(L"%d км %.0f м") % way.km % way.m).str();
        row.texts[1] = (ClassicFormat(L"%.2f") % coordinate).str();
        row.texts[2] = mark.GetObjectText();
        row.checked = !mark.flags[OFF_FLAG];
        rows.push_back(row);
    }
    return rows;
}

std::size_t ApplyOpMarkRows(VOpMarkList& marks, const std::vector<VOpMarkRow>& rows)
{
    std::size_t changed = 0;
    for (const VOpMarkRow& row : rows)
    {
        if (row.mark >= marks.GetCount())
            continue;
        bool& off = marks.GetItem(row.mark).flags[OFF_FLAG];
        // The flag is the inverse of the box, so equal values mean that the two disagree. Off with
        // a ticked box is switched on and counted; off with an empty box already agrees and is
        // passed over.
        if (off != row.checked)
            continue;
        off = !row.checked;
        ++changed;
    }
    return changed;
}

bool SaveOpMarkRows(VDataSet& dataSet, const std::vector<VOpMarkRow>& rows)
{
    VOpMarkList& marks = dataSet.GetOpMarks();
    std::vector<bool> before;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
        before.push_back(marks.GetItem(i).flags[OFF_FLAG]);
    if (ApplyOpMarkRows(marks, rows) == 0)
        return true;
    // Asked before MarkChanged, so that after a failed save a change that was already pending
    // keeps its mark.
    const bool wasChanged = dataSet.IsChanged(OP_MARKS);
    dataSet.MarkChanged(OP_MARKS);
    if (dataSet.Save())
        return true;
    for (std::size_t i = 0; i < before.size(); ++i)
        marks.GetItem(i).flags[OFF_FLAG] = before[i];
    if (!wasChanged)
        dataSet.ClearChanged(OP_MARKS);
    return false;
}
