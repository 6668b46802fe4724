// The deviation summary page of a trip.
#include "calclib/dataset/dataset.h"

#include "baselib/html/htmlpage.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/runningstat.h"
#include "baselib/text/utf8stream.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"

#include <cmath>
#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

namespace {

const wchar_t TITLE[] = L"Ведомость СКО параметров";

// What a row is the deviation of.
enum class VReference
{
    // The parameter's own values, with nothing subtracted.
    None,
    // The difference from the norm that the a-priori information gives at the frame's coordinate.
    GaugeNorm,
    LevelMarks,
    PlanMarks,
    // The difference from the plan mark line after CurvatureToRich, since those marks hold
    // curvature.
    RichFromPlanMarks
};

struct VSummaryRow
{
    std::int32_t code;
    VReference reference;
};

// The order here is the order of the printed rows; a parameter that cannot be loaded is left out.
constexpr VSummaryRow ROWS[] = {
    {WIDTH, VReference::GaugeNorm},          {WIDTH_FRONT, VReference::GaugeNorm},
    {WIDTH_BACK, VReference::GaugeNorm},     {PPR_WIDTH, VReference::GaugeNorm},
    {LEVEL, VReference::LevelMarks},         {PIT_LEFT, VReference::None},
    {PIT_RIGHT, VReference::None},           {CURV, VReference::PlanMarks},
    {RICH_LEFT, VReference::RichFromPlanMarks}, {RICH_RIGHT, VReference::RichFromPlanMarks},
    {DIST_SHORT, VReference::None},          {DIST_LONG, VReference::None},
    {WEAR_LEFT, VReference::None},           {WEAR_RIGHT, VReference::None},
    {USK_VERT, VReference::None},            {USK_HOR, VReference::None}};

// One computed row, kept apart from the output so that both formats print the same numbers.
// normRow adds the note about deviations from the norm to the title.
struct VSummaryValue
{
    std::int32_t code = 0;
    bool normRow = false;
    double mean = 0;
    double deviation = 0;
};

// The line of one kind of marks of the marked curve holding the frame, linear by coordinate
// between the marks around it; 0 outside every marked curve.
double MarkLineAt(const VCurveList& curves, const VTemplateParameter<double>& coord, std::size_t frame, bool level)
{
    const double x = coord.GetItem(frame);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        const VCurve& curve = curves.GetItem(i);
        const std::size_t count = level ? curve.GetLevelMarkCount() : curve.GetPlanMarkCount();
        auto mark = [&](std::size_t j) -> const VCurveMark&
        { return level ? curve.GetLevelMark(j) : curve.GetPlanMark(j); };
        for (std::size_t j = 0; j + 1 < count; ++j)
        {
            const VCurveMark& a = mark(j);
            const VCurveMark& b = mark(j + 1);
            // Both marks must lie within the coordinates before they are used as indexes. The
            // bounds are inclusive, so a frame exactly on a mark shared by two segments is taken
            // by the earlier one and gets that mark's value.
            if (a.index >= coord.GetCount() || b.index >= coord.GetCount() || frame < a.index || frame > b.index)
                continue;
            const double xa = coord.GetItem(static_cast<std::size_t>(a.index));
            const double xb = coord.GetItem(static_cast<std::size_t>(b.index));
            // Marks without a positive distance between them would make the division below
            // meaningless, so the first mark's value is taken.
            if (xb <= xa)
                return a.value;
            // Marks of 0 at 100 m and 80 at 140 m give 0 + 80 * 10 / 40 = 20 at 110 m.
            return a.value + (b.value - a.value) * (x - xa) / (xb - xa);
        }
    }
    return 0;
}

std::wstring Fixed2(double value)
{
    std::wostringstream text;
    // The classic locale keeps a decimal point and no digit grouping whatever the global locale
    // is: 1234.5 becomes "1234.50". In the text format a comma separator therefore cannot split a
    // number.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

} // namespace

// Computes all rows first and then writes them: format 2 as an HTML page, format 1 as separated
// text, and nothing for another format. The result is 0 on every path, so it doesn't tell whether
// anything was written.
int VDataSet::WriteHtmlSummary(VUtf8Stream& out, int format, const std::wstring& separator)
{
    if (!Load(ABS_COORD) || (!IsLoaded(APRINFO) && !Load(APRINFO)))
        return 0;
    // A copy, so the Load calls that follow don't act on the object the norms and the ПЧ list are
    // read from.
    const VAprinfo aprinfo = aprInfo;
    // A failure here doesn't stop the summary: the references taken from marks become 0, and those
    // rows describe the plain values.
    const bool curvesLoaded = Load(CURVE_MARKS);

    std::vector<VSummaryValue> values;
    for (const VSummaryRow& row : ROWS)
    {
        if (!Load(row.code) || !GetParameter(row.code).IsLoaded())
            continue;
        const VParameter& parameter = GetParameter(row.code);
        VSummaryValue value;
        value.code = row.code;
        value.normRow = row.reference == VReference::GaugeNorm;
        if (row.reference == VReference::None)
        {
            // The mean is computed first because the deviation is taken about it, narrowed to
            // float for the call.
            value.mean = parameter.GetTotalMean();
            value.deviation = parameter.GetTotalStdDev(static_cast<float>(value.mean));
        }
        else
        {
            std::function<double(std::size_t)> reference;
            // None was handled above, so the default branch serves RichFromPlanMarks. The lambdas
            // capture by reference and are used only within this pass of the loop.
            switch (row.reference)
            {
            case VReference::GaugeNorm:
                reference = [&](std::size_t i) { return aprinfo.GetWidthNorm(absCoord.GetItem(i)); };
                break;
            case VReference::LevelMarks:
                reference = [&](std::size_t i)
                { return curvesLoaded ? MarkLineAt(curveMarks, absCoord, i, true) : 0.0; };
                break;
            case VReference::PlanMarks:
                reference = [&](std::size_t i)
                { return curvesLoaded ? MarkLineAt(curveMarks, absCoord, i, false) : 0.0; };
                break;
            default:
                reference = [&](std::size_t i)
                { return curvesLoaded ? CurvatureToRich(MarkLineAt(curveMarks, absCoord, i, false)) : 0.0; };
                break;
            }
            VRunningStat stat;
            // The references are looked up by coordinate, so the shorter array sets the limit:
            // 1000 values with 998 coordinates give 998 differences.
            const std::size_t count = std::min(parameter.GetCount(), absCoord.GetCount());
            for (std::size_t i = 0; i < count; ++i)
                stat.Add(parameter.GetItem(i) - reference(i));
            // With no frames to compare the mean is set to 0 without asking the statistics for it,
            // and the row is still printed.
            value.mean = stat.GetCount() == 0 ? 0.0 : stat.GetMean();
            value.deviation = std::sqrt(stat.GetVariance());
        }
        values.push_back(value);
    }

    if (format == 2)
    {
        // Each piece is flushed as soon as it is written; line does the same and then ends the
        // line.
        auto piece = [&](const std::wstring& text)
        {
            out << text;
            out.Flush();
        };
        auto line = [&](const std::wstring& text)
        {
            piece(text);
            out.WriteNewLines(1);
        };
        VTime today;
        today.Now();
        const double first = absCoord.GetItem(0);
        const double last = absCoord.GetItem(absCoord.GetCount() - 1);
        std::wstring pch;
        // Collects the records of the list between the trip's first and last coordinate. The
        // separator goes in only before a second or later name, so two records give "1; 2".
        for (const VAprinfoDistRecord& record : aprinfo.pchList.GetRange(first, last, true))
        {
            if (!pch.empty())
                pch += L"; ";
            pch += record.GetShortName();
        }
        const VWaySection section = GetWaySection();
        piece(HtmlPageBegin(TITLE, std::wstring(), 1));
        line(std::wstring(L"<h3 align=\"center\">") + TITLE + L" <br/>от " + today.FormatDate() + L"</h3>");
        // Names and codes from the trip data are escaped, so a "<" or "&" in them shows as text
        // instead of breaking the table.
        line(L"<table width=\"100%\"><thead><tr><th colspan=\"3\">Направление: " + HtmlEscape(GetDirCode()) + L" (" +
             HtmlEscape(GetDirName()) + L"); Путь: " + HtmlEscape(GetWayCode()) + L"</th></tr>");
        line(L"<tr><th>Участок: " + HtmlEscape(GetPeregon()) + L"</th><th>ПЧ: " + HtmlEscape(pch) + L"</th><th>Км: " +
             std::to_wstring(section.start.km) + L" - " + std::to_wstring(section.end.km) + L"</th></tr>");
        line(L"<tr><th>Имя параметра</th><th>Среднее</th><th>СКО</th></tr></thead>");
        piece(L"<tbody>");
        for (const VSummaryValue& value : values)
        {
            // Only the gauge rows carry the note. Rows measured against curve marks are
            // differences too, but appear under the plain title.
            line(L"<tr><td class=\"left\">" + GetParameterTitle(value.code) +
                 (value.normRow ? L"(отклонения от нормы)" : L"") + L"</td><td class=\"right\">" + Fixed2(value.mean) +
                 L"</td><td class=\"right\">" + Fixed2(value.deviation) + L"</td></tr>");
        }
        line(L"</tbody></table>");
        piece(HtmlPageEnd());
    }
    else if (format == 1)
    {
        out << L"Имя параметра" << separator << L"Среднее" << separator << L"СКО";
        out.WriteNewLines(1);
        for (const VSummaryValue& value : values)
        {
            out << GetParameterTitle(value.code) << (value.normRow ? L" (отклонения от нормы)" : L"") << separator
                << Fixed2(value.mean) << separator << Fixed2(value.deviation);
            out.WriteNewLines(1);
        }
    }
    return 0;
}
