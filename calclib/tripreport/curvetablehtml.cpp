// The curve table of modes 0 and 1: per curve a group of rows for the whole curve and one per
// circular part, a row per speed kind of the curve in each group.

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"
#include "calclib/curves/curve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/tripreport/curvecells.h"
#include "calclib/tripreport/curvereportpages.h"
#include "t6flib/coords/waycoord.h"

#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

namespace {

// One group of rows: the whole curve (element WHOLE_CURVE, transition 0) or circular part e
// (transition e + 1). The group of the whole curve writes its tags as text, those of the parts
// through the cell builders; both give the same cells.
struct VCurveGroup
{
    // The group holds references only, so the page, the curve and the list of kinds have to
    // outlive it. WriteCurveTableRows keeps the list as a local and passes each group as a
    // temporary that ends with the WriteGroup call.
    const VCurvePage& page;
    const VCurve& curve;
    // May be empty; the group then still has one row, with dashes in the speed columns.
    const std::vector<VSpeedCategory>& kinds;
    std::size_t number;
    // The index for the getters of radius, level, width, wear and speed.
    int element;
    // The index for the getters of ramps and transitions. It runs one ahead of the element: the
    // second circular part has element 1 and transition 2, so the two must not be exchanged.
    std::size_t transition;
    // Rows of the group, and of the whole curve.
    std::size_t rows;
    // The span of the cells that are written once per curve, in the group of the whole curve, and
    // reach down over the groups of all its parts.
    std::size_t curveRows;

    bool IsWholeCurve() const { return element == WHOLE_CURVE; }
    VDataSet& DataSet() const { return page.dataSet; }
    VUtf8Stream& Writer() const { return page.writer; }

    // A data cell spanning the group's rows.
    std::wstring Cell(const std::wstring& cssClass = std::wstring()) const
    {
        if (IsWholeCurve())
        {
            // The class is put in without quotes, so it has to be a single word.
            std::wstring tag = L"<td";
            if (!cssClass.empty())
                tag += L" class=" + cssClass;
            return tag + L" rowspan=" + std::to_wstring(rows) + L">";
        }
        return HtmlCellBegin(0, rows, cssClass);
    }
    // A data cell of one row.
    std::wstring RowCell(const std::wstring& cssClass) const
    {
        // Has no row span, unlike Cell: it serves the speed cells, which are written again for
        // every kind.
        return IsWholeCurve() ? L"<td class=" + cssClass + L">" : HtmlCellBegin(cssClass);
    }
};

// The groups of this row that are one row high span 64 columns, and HEADER_SECOND_ROW holds 64
// cells in the same order. For example the six columns of "расх шк" take two runs of three below.
// The row's own tags are left to WriteCurveTableHeader, which may add a last column before closing
// it.
const wchar_t* const HEADER_FIRST_ROW[] = {
    L"<th rowspan=2>No.<br>(ориент)</th>",
    L"<th colspan=2>границы план</th>",
    L"<th colspan=2>границы ур</th>",
    L"<th colspan=4 rowspan=2>ограничивающие метки<br>/&nbsp;&Delta;Анп</th>",
    L"<th rowspan=2>угол</th>",
    L"<th rowspan=2>t<sub>1</sub></th>",
    L"<th rowspan=2>t<sub>2</sub></th>",
    L"<th colspan=4>радиус</th>",
    L"<th colspan=5>возв</th>",
    L"<th colspan=5>шк</th>",
    L"<th colspan=6>расх шк</th>",
    L"<th colspan=2>отжатия</th>",
    L"<th colspan=2>отвод план</th>",
    L"<th colspan=2>отвод ур</th>",
    L"<th rowspan=2>&Delta; коорд</th>",
    L"<th rowspan=2>Тип скорости</th><th rowspan=2>V<sub>прк</sub></th>",
    // Its first cell is closed: the page is a table other programs read.
    L"<th colspan=2>a<sub>нп</sub></th><th colspan=3>a<sub>г</sub></th><th rowspan=2>V<sub>кр</sub></th>",
    L"<th colspan=3>psi</th><th rowspan=2>V<sub>из</sub></th>",
    L"<th rowspan=2>V<sub>пр</sub></th><th rowspan=2>V<sub>пр рем</sub></th>",
    L"<th rowspan=2>V<sub>+0.3</sub></th>",
    L"<th rowspan=2>V<sub>-0.3</sub></th>",
    L"<th rowspan=2>h<sub>опт</sub></th>",
    L"<th rowspan=2>a<sub>опт</sub></th>",
    L"<th colspan=10>износ нагр</th>",
    L"<th colspan=8>износ ненагр</th>",
    L"<th colspan=2>план</th>",
    L"<th colspan=2>ур</th>",
    L"<th colspan=2>a<sub>нп</sub></th>",
    L"<th colspan=2>коорд</th>",
    L"<th rowspan=2>P<sub>сум</sub></th>",
};

// Unlike the first row, this one carries its own row tags and also closes the table head, so
// nothing can be appended after its last piece.
const wchar_t* const HEADER_SECOND_ROW[] = {
    L"<tr><th>нач</th><th>кон</th>",
    L"<th>нач</th><th>кон</th>",
    L"<th>мин</th><th>ср</th><th>макс</th><th>СКО</th>",
    L"<th>мин</th><th>ср</th><th>ср.факт</th><th>макс</th><th>СКО</th>",
    L"<th>мин</th><th>ср</th><th>макс</th><th>СКО</th><th>% сбоев</th>",
    L"<th>перед ср</th><th>перед макс</th><th>% сбоев</th>",
    L"<th>задн ср</th><th>задн макс</th><th>% сбоев</th>",
    L"<th>отж ср</th><th>отж макс</th>",
    L"<th>ср</th><th>макс</th>",
    L"<th>ср</th><th>макс</th>",
    L"<th>ср</th><th>порог</th><th>макс</th><th>порог</th><th>коорд</th>",
    L"<th>макс</th><th>порог</th><th>коорд</th>",
    L"<th>&gt;6</th><th>&gt;10</th><th>&gt;15</th>",
    L"<th>мин</th><th>ср</th><th>макс</th><th>ско</th>",
    L"<th>корр</th><th>% сбоев</th><th>% сбоев корр</th>",
    L"<th>&gt;6</th><th>&gt;10</th><th>&gt;15</th>",
    L"<th>мин</th><th>ср</th><th>макс</th><th>ско</th><th>% сбоев</th>",
    L"<th>P</th><th>D</th>",
    L"<th>P</th><th>D</th>",
    L"<th>P</th><th>D</th>",
    L"<th>P</th><th>D</th></tr></thead>",
};

// The header and WriteGroup both ask this, which keeps the optional last column present in both or
// in neither. Mode 1 does not show it even with a threshold above 0.
bool ShowsExperimentalSpeed(const VCurvePage& page)
{
    return page.mode == 0 && page.experimentalAnp > 0;
}

// A number cell spanning the group's rows.
void NumberCell(const VCurveGroup& group, double value, int precision)
{
    group.Writer() << group.Cell();
    WriteNumber(group.Writer(), value, precision);
    group.Writer() << L"</td>";
}

// The text goes in as markup, without escaping: WriteGroupSpeeds passes a non-breaking space
// entity through here.
void TextCell(const VCurveGroup& group, const std::wstring& text, const std::wstring& cssClass = std::wstring())
{
    group.Writer() << group.Cell(cssClass) << text << L"</td>";
}

// From the curve number to the column "Δ коорд".
void WriteGeometry(const VCurveGroup& group)
{
    VUtf8Stream& writer = group.Writer();
    VDataSet& dataSet = group.DataSet();
    const VCurve& curve = group.curve;
    const int g = group.element;
    const std::size_t t = group.transition;
    WriteCurveFirstCells(writer, dataSet, curve, group.number, g, group.rows);
    if (group.IsWholeCurve())
    {
        // The tangents belong to the curve, so they are written once with the span of all its
        // rows. A part that wrote them too would push its later cells two columns to the right.
        // With 2 kinds and 3 parts the span is 2 * 4 = 8.
        for (double tangent : {curve.GetTangent1(dataSet), curve.GetTangent2(dataSet)})
        {
            writer << L"<td rowspan=" << static_cast<std::uint64_t>(group.curveRows) << L">";
            WriteNumber(writer, tangent, 2);
            writer << L"</td>";
        }
    }

    // From here on the cells follow the header strictly: minimum, average, maximum, deviation. The
    // same calls serve both sorts of group, since the getters take WHOLE_CURVE as well as the
    // index of a part.
    NumberCell(group, curve.GetMinRadius(dataSet, g), 0);
    NumberCell(group, curve.GetAvgRadius(dataSet, g), 0);
    NumberCell(group, curve.GetMaxRadius(dataSet, g), 0);
    NumberCell(group, curve.GetRadiusSKO(dataSet, g), 2);

    NumberCell(group, curve.GetMinLevel(dataSet, g), 0);
    NumberCell(group, curve.GetAvgLevel(dataSet, g), 0);
    // The measured average has its own column between the average and the maximum, which the width
    // block below lacks.
    NumberCell(group, curve.GetAvgMeasuredLevel(dataSet, g), 0);
    NumberCell(group, curve.GetMaxLevel(dataSet, g), 0);
    NumberCell(group, curve.GetLevelSKO(dataSet, g), 2);

    NumberCell(group, curve.GetMinWidth(dataSet, g), 0);
    NumberCell(group, curve.GetAvgWidth(dataSet, g), 0);
    NumberCell(group, curve.GetMaxWidth(dataSet, g), 0);
    NumberCell(group, curve.GetWidthSKO(dataSet, g), 2);
    NumberCell(group, curve.GetWidthCorruptPercent(dataSet, g), 2);

    NumberCell(group, curve.GetAvgWidthIncrease(dataSet, g), 2);
    NumberCell(group, curve.GetMaxWidthIncrease(dataSet, g), 2);
    NumberCell(group, curve.GetWidthFrontCorruptPercent(dataSet, g), 2);
    NumberCell(group, curve.GetAvgWidthDecrease(dataSet, g), 2);
    NumberCell(group, curve.GetMaxWidthDecrease(dataSet, g), 2);
    NumberCell(group, curve.GetWidthBackCorruptPercent(dataSet, g), 2);

    // The squeezes are a circular part's own.
    if (group.IsWholeCurve())
    {
        // Two empty cells hold the places of the columns, or everything after them would move to
        // the left.
        TextCell(group, L"");
        TextCell(group, L"");
    }
    else
    {
        NumberCell(group, curve.GetAvgDiffWidth(dataSet, g), 2);
        NumberCell(group, curve.GetMaxDiffWidth(dataSet, g), 2);
    }

    // These getters take the transition, not the element: the first circular part asks for 1 here
    // and for 0 above.
    NumberCell(group, curve.GetAvgCurvatureOtvod(dataSet, t), 2);
    NumberCell(group, curve.GetMaxCurvatureOtvod(dataSet, t), 2);
    NumberCell(group, curve.GetAvgLevelOtvod(dataSet, t), 2);
    // The largest ramp in bold, with the norms its set speeds break.
    const bool ordinary = curve.IsTapLimited(dataSet, false, t);
    // The flag picks the norm: false for the ordinary one, marked N, true for the repair one,
    // marked R. Both marks can stand on the same number.
    const bool repair = curve.IsTapLimited(dataSet, true, t);
    writer << group.Cell();
    if (ordinary || repair)
        writer << L"<b>";
    WriteNumber(writer, curve.GetMaxLevelOtvod(dataSet, t), 2);
    if (ordinary)
        writer << L"<sup>N</sup>";
    if (repair)
        writer << L"<sup>R</sup>";
    // Has to repeat the condition that opened the bold text, so that the tags stay paired.
    if (ordinary || repair)
        writer << L"</b>";
    writer << L"</td>";

    // One cell holds four values: the mismatch, the place of the transition's middle, its length
    // and the change of level over it.
    writer << group.Cell();
    WriteNumber(writer, curve.GetTransitionMismatch(dataSet, t), 2);
    writer << L" @ <nobr>" << WayCoordToString(curve.GetTransitionMiddle(dataSet, t)) << L"</nobr> (L=";
    const double length = curve.GetTransitionLength(dataSet, t);
    // Cuts the fraction before the number is written without decimals: 49.7 is shown as 49, where
    // rounding would give 50.
    WriteNumber(writer, std::trunc(length), 0);
    writer << L", dH=";
    WriteNumber(writer, curve.GetLevelChange(dataSet, t), 2);
    writer << L")</td>";
}

// The fourteen speed cells of one kind, from "Тип скорости" to "V пр рем".
void WriteSpeeds(const VCurveGroup& group, VSpeedCategory kind)
{
    VUtf8Stream& writer = group.Writer();
    VDataSet& dataSet = group.DataSet();
    const VCurve& curve = group.curve;
    const int g = group.element;
    // The cell is the same for the five highlighted speeds of the row, so its tag is built once.
    const std::wstring selected = group.RowCell(L"selected");
    writer << group.RowCell(L"left") << SpeedCategoryName(kind) << L"</td>";
    writer << selected << L"<b>" << SpeedListText(curve.GetVpz(dataSet, kind, g)) << L"</b></td>";
    const auto number = [&](double value) {
        writer << L"<td>";
        WriteNumber(writer, value, 2);
        writer << L"</td>";
    };
    number(curve.GetAvgAnp(dataSet, kind, g));
    number(curve.GetAnpAverageNorm(kind, g));
    // GetMaxAnp hands back the place of the maximum through this variable, so the cell with the
    // coordinate has to be written after the call. The psi maximum below works the same way.
    double anpAt = 0;
    number(curve.GetMaxAnp(dataSet, &anpAt, kind, g));
    number(curve.GetAnpNorm(kind, g));
    writer << L"<td>" << WayCoordText(dataSet, anpAt) << L"</td>";
    writer << selected << SpeedListText(curve.GetVkr(dataSet, kind, g)) << L"</td>";
    double psiAt = 0;
    number(curve.GetMaxPsi(dataSet, &psiAt, kind, g));
    // Takes the kind alone: this norm does not depend on the part, unlike the two acceleration
    // norms above.
    number(curve.GetPsiNorm(kind));
    writer << L"<td>" << WayCoordText(dataSet, psiAt) << L"</td>";
    writer << selected << SpeedListText(curve.GetViz(dataSet, kind, g)) << L"</td>";
    writer << selected << SpeedListText(curve.GetVpr(dataSet, kind, false, g)) << L"</td>";
    // The flag true asks for the repair speed; the cell before it passes false for the ordinary
    // one.
    writer << selected << SpeedListText(curve.GetVpr(dataSet, kind, true, g)) << L"</td>";
}

// The cells of a curve without speed kinds in the speed columns.
void WriteSpeedPlaceholders(VUtf8Stream& writer)
{
    // The cells number 2 + 5 + 4 + 3 = 14, as many as WriteSpeeds writes and with the same classes
    // in the same places. A column added there is needed here too.
    writer << L"<td class=left>-</td><td class=selected><b>-</b></td>";
    writer << L"<td>-</td><td>-</td><td>-</td><td>-</td><td>-</td>";
    writer << L"<td class=selected>-</td><td>-</td><td>-</td><td>-</td>";
    writer << L"<td class=selected>-</td><td class=selected>-</td><td class=selected>-</td>";
}

// "V +0.3", "V -0.3", and the balanced elevation with its acceleration, which only a circular
// part of a curve with speed kinds has.
void WriteGroupSpeeds(const VCurveGroup& group)
{
    VUtf8Stream& writer = group.Writer();
    VDataSet& dataSet = group.DataSet();
    const int g = group.element;
    // These speeds do not depend on the kind, so they span the group's rows and are written once,
    // after the cells of the first kind.
    TextCell(group, SpeedToString(group.curve.GetVPlus03(dataSet, g)), L"selected");
    TextCell(group, SpeedToString(group.curve.GetVMinus03(dataSet, g)), L"selected");
    if (group.IsWholeCurve())
    {
        TextCell(group, L"&nbsp;", L"selected");
        TextCell(group, L"&nbsp;", L"selected");
        return;
    }
    // Without speed kinds the curve is not asked for a balanced level at all.
    const VCurveBalancedLevel balanced = group.kinds.empty() ? VCurveBalancedLevel()
                                                             : group.curve.GetBalancedLevel(dataSet, g, true);
    // The acceleration loses its sign: -0.12 is shown as 0.12. Both cells hang on the same flag,
    // so they show two numbers or two dashes.
    for (double value : {balanced.level, std::abs(balanced.anp)})
    {
        writer << group.Cell(L"selected");
        if (balanced.found)
            WriteNumber(writer, value, 2);
        else
            writer << L"-";
        writer << L"</td>";
    }
}

// The side wear of the outer ("нагр") and the inner rail.
void WriteWear(const VCurveGroup& group)
{
    VDataSet& dataSet = group.DataSet();
    const VCurve& curve = group.curve;
    const int g = group.element;
    // The thresholds repeat those in the header (6, 10 and 15), which is plain text and does not
    // follow a change made here.
    for (float threshold : {6.0f, 10.0f, 15.0f})
        NumberCell(group, curve.GetWearLenOver(dataSet, threshold, g), 0);
    NumberCell(group, curve.GetMinWear(dataSet, g), 0);
    NumberCell(group, curve.GetAvgWear(dataSet, g), 0);
    NumberCell(group, curve.GetMaxWear(dataSet, g), 0);
    NumberCell(group, curve.GetSKOWear(dataSet, g), 2);
    NumberCell(group, curve.GetCorrWear(dataSet, g), 0);
    NumberCell(group, curve.GetWearCorruptPercent(dataSet, g), 2);
    NumberCell(group, curve.GetCorrWearCorruptPercent(dataSet, g), 2);

    // The inner rail has 3 + 5 = 8 columns against 3 + 7 = 10 above, as it has no corrected wear
    // and no corrupt share of it.
    for (float threshold : {6.0f, 10.0f, 15.0f})
        NumberCell(group, curve.GetWearUnloadedLenOver(dataSet, threshold, g), 0);
    NumberCell(group, curve.GetMinWearUnloaded(dataSet, g), 0);
    NumberCell(group, curve.GetAvgWearUnloaded(dataSet, g), 0);
    NumberCell(group, curve.GetMaxWearUnloaded(dataSet, g), 0);
    NumberCell(group, curve.GetSKOWearUnloaded(dataSet, g), 2);
    NumberCell(group, curve.GetWearUnloadedCorruptPercent(dataSet, g), 2);
}

// The indices of the whole curve with their degrees, spanning all its rows.
void WriteIndices(const VCurveGroup& group)
{
    VUtf8Stream& writer = group.Writer();
    VDataSet& dataSet = group.DataSet();
    const VCurve& curve = group.curve;
    // Spans the rows of all groups, so WriteGroup calls this for the whole curve only; the parts
    // leave these columns to it.
    const std::wstring cell = L"<td rowspan=" + std::to_wstring(group.curveRows) + L">";
    const auto pair = [&](float index, std::int32_t degree) {
        writer << cell;
        WriteNumber(writer, index, 2);
        writer << L"</td>" << cell << degree << L"</td>";
    };
    // The acceleration index and the total are shown only for a curve with speed kinds; the plan,
    // level and coordinate indices need none.
    const bool speeds = !group.kinds.empty();
    pair(curve.GetPpl(dataSet), curve.GetSpl(dataSet));
    pair(curve.GetPlev(dataSet), curve.GetSlev(dataSet));
    // The dash branch writes two cells, because the pair it replaces fills an index column and a
    // degree column.
    if (speeds)
        pair(curve.GetPanp(dataSet), curve.GetSanp(dataSet));
    else
        writer << cell << L"-</td>" << cell << L"-</td>";
    pair(curve.GetPdlt(dataSet), curve.GetSdlt(dataSet));
    writer << cell;
    if (speeds)
        WriteNumber(writer, curve.GetPint(dataSet), 2);
    else
        writer << L"-";
    writer << L"</td>";
}

// Writes the first row in the order of the header: geometry, the first kind's speeds, then the
// cells that span the group. Rows for further kinds hold the fourteen speed cells alone, since the
// spanning cells already cover every other column in them.
void WriteGroup(const VCurveGroup& group)
{
    VUtf8Stream& writer = group.Writer();
    WriteGeometry(group);
    if (group.kinds.empty())
        WriteSpeedPlaceholders(writer);
    else
        WriteSpeeds(group, group.kinds.front());
    WriteGroupSpeeds(group);
    WriteWear(group);
    if (group.IsWholeCurve())
        WriteIndices(group);
    // Stays the last cell, as its heading is appended after the last piece of the first header
    // row. It spans one group only, so every part writes its own.
    if (ShowsExperimentalSpeed(group.page))
        TextCell(group,
                 SpeedToString(group.curve.GetSpeedForAnp(group.DataSet(), group.page.experimentalAnp, group.element)),
                 L"selected");
    writer << L"</tr>";
    writer.WriteNewLines(1);
    // Starts at 1 because the first kind is already in the row above. With one kind or none the
    // loop does not run and the group is a single row.
    for (std::size_t k = 1; k < group.kinds.size(); ++k)
    {
        // The group of the whole curve writes plain tags here and the parts use the builders, the
        // same split as in the cells.
        writer << (group.IsWholeCurve() ? L"<tr>" : HtmlRowBegin());
        WriteSpeeds(group, group.kinds[k]);
        writer << (group.IsWholeCurve() ? L"</tr>" : HtmlRowEnd());
        writer.WriteNewLines(1);
    }
    writer.WriteNewLines(1);
}

} // namespace

void WriteCurveTableHeader(const VCurvePage& page)
{
    VUtf8Stream& writer = page.writer;
    writer << L"<thead><tr>";
    for (const wchar_t* piece : HEADER_FIRST_ROW)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
    // Added after the fixed pieces and two rows high, so the second header row needs no cell for
    // it.
    if (ShowsExperimentalSpeed(page))
        writer << L"<th rowspan=2>V<sub>кр</sub> эксп</th>";
    writer << L"</tr>";
    writer.WriteNewLines(1);
    for (const wchar_t* piece : HEADER_SECOND_ROW)
    {
        writer << piece;
        writer.WriteNewLines(1);
    }
}

void WriteCurveTableRows(const VCurvePage& page, const VCurve& curve, std::size_t number)
{
    // The kinds of this curve, not those of the whole page, so the number of rows can differ from
    // curve to curve.
    const VSpeedCategorySet own = curve.GetSpeedCategories(page.dataSet);
    const std::vector<VSpeedCategory> kinds(own.begin(), own.end());
    // Never 0: a curve without kinds still fills one row in each group.
    const std::size_t rows = kinds.empty() ? 1 : kinds.size();
    const std::size_t elements = curve.GetRadiusCount();
    // One group for the whole curve and one for each part. With 3 kinds and 2 parts this is 3 * 3
    // = 9, the sum of the rows that the calls below write.
    const std::size_t curveRows = rows * (elements + 1);
    // Has to come first, because its first row holds the tangents and the indices that span the
    // parts below.
    WriteGroup(VCurveGroup{page, curve, kinds, number, WHOLE_CURVE, 0, rows, curveRows});
    for (std::size_t e = 0; e < elements; ++e)
        WriteGroup(VCurveGroup{page, curve, kinds, number, static_cast<int>(e), e + 1, rows, curveRows});
}
