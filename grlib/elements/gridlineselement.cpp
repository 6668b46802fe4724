/*
 * Draws the dashed grid of a chart with its labels, one element for the vertical lines and one for
 * the horizontal ones. Both take the visible range from the axes, derive step and label format
 * from its span, draw the zero line on its own and then walk the other multiples of the step. Line
 * positions are collected while the labels are drawn and stroked together afterwards, because each
 * label sets the colour to black.
 */
#include "grlib/elements/gridlineselement.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;
constexpr std::uint32_t X_ZERO_LINE_COLOR = 0x00000064;
constexpr std::uint32_t X_LINE_COLOR = 0x00000032;
constexpr std::uint32_t Y_LINE_COLOR = 0x00000040;
const std::wstring ZERO_LABEL = L"0";

std::wstring GridLabel(const wchar_t* format, double value)
{
    return (ClassicFormat(format) % value).str();
}

void StrokeVerticals(cairo_t* cr, const std::vector<double>& xs, double height)
{
    for (double x : xs)
    {
        cairo_move_to(cr, x, 1);
        cairo_line_to(cr, x, height - 2);
    }
    // The colour is set here, after the caller's labels, and one stroke draws the whole run. The
    // ends stay 1 pixel off the top and 2 off the bottom.
    SetSourceColor(cr, X_LINE_COLOR);
    cairo_stroke(cr);
}

} // namespace

double GetGridStep(double span, double scale)
{
    // Halves the step when the range holds two scale units or fewer. For a scale of 40, a span of
    // 100 keeps 40, while a span of 60 gives 20.
    return span / scale > 2 ? scale : scale / 2;
}

const wchar_t* GetGridLabelFormat(double span)
{
    // A short range gets a second decimal so that neighbouring labels stay distinct; a span of
    // exactly 10 still does.
    return span > 10 ? L"%0.1f" : L"%0.2f";
}

VGridLinesXElement::VGridLinesXElement(std::shared_ptr<VAxes> axes, bool showLabels, bool showLines)
    : axes(std::move(axes)), showLabels(showLabels), showLines(showLines)
{
    if (!this->axes)
        throw NULL_POINTER_ERROR;
}

void VGridLinesXElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    const double width = area.GetWidth();
    const double height = area.GetHeight();
    const double minX = axes->GetVisibleMinX();
    const double maxX = axes->GetVisibleMaxX();
    const double span = std::fabs(maxX - minX);
    const double step = GetGridStep(span, axes->GetScaleX());
    const wchar_t* format = GetGridLabelFormat(span);

    // Limits drawing from side to side only, because the labels stand below the bottom edge.
    area.ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    SetLineWidth(cr, axes->CmToPixelsY(0.02));
    SetFont(cr, GetArialFont().get(), axes->GetFontSize());

    SetDash(cr, axes->CmToPixelsX(0.25), axes->CmToPixelsX(0.25));
    const double zero = axes->XToPixel(0);
    if (0 < zero && zero < width)
    {
        if (showLines)
        {
            SetSourceColor(cr, X_ZERO_LINE_COLOR);
            cairo_move_to(cr, zero, 1);
            cairo_line_to(cr, zero, height - 2);
            cairo_stroke(cr);
        }
        if (showLabels)
        {
            SetSourceColor(cr, BLACK);
            ShowTurnedTextAt(cr, zero, height + 2, std::numbers::pi / 2, ZERO_LABEL);
        }
    }

    // A range or step that is not finite, or a step of zero, would make the multiples below
    // meaningless; only the zero line is drawn then.
    if (std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(step) && step > 0)
    {
        SetDash(cr, axes->CmToPixelsX(0.5), axes->CmToPixelsX(0.125));
        const double labelY = height + axes->CmToPixelsX(0.1);
        std::vector<double> lines;
        // One run from +step upwards, one from -step downwards; each starts at the first multiple in sight.
        const double firsts[] = {std::max(1.0, std::ceil(minX / step) - 1),
                                 std::min(-1.0, std::floor(maxX / step) + 1)};
        for (int run = 0; run < 2; ++run)
        {
            const double direction = run == 0 ? 1 : -1;
            lines.clear();
            // The limit counts the multiples tried in a run, including those skipped as out of
            // sight.
            for (int n = 0; n < MAX_GRID_LINES; ++n)
            {
                // Multiplying anew each time keeps rounding errors from adding up along the run.
                const double x = (firsts[run] + direction * n) * step;
                if (run == 0 ? !(x < maxX) : !(x > minX))
                    break;
                const double px = axes->XToPixel(x);
                // Skips instead of stopping, as the first multiple may lie just before the visible
                // range and the next one inside it.
                if (!(0 < px && px < width))
                    continue;
                lines.push_back(px);
                if (showLabels)
                {
                    SetSourceColor(cr, BLACK);
                    ShowTurnedTextAt(cr, px, labelY, std::numbers::pi / 2, GridLabel(format, x));
                }
            }
            if (showLines)
                StrokeVerticals(cr, lines, height);
        }
    }
    cairo_restore(cr);
}

VGridLinesYElement::VGridLinesYElement(std::shared_ptr<VAxes> axes, bool showLabels, int labelSide)
    : axes(std::move(axes)), showLabels(showLabels), labelSide(labelSide)
{
    if (!this->axes)
        throw NULL_POINTER_ERROR;
}

void VGridLinesYElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    const double width = area.GetWidth();
    const double height = area.GetHeight();
    const double minY = axes->GetVisibleMinY();
    const double maxY = axes->GetVisibleMaxY();
    const double span = std::fabs(maxY - minY);
    const double step = GetGridStep(span, axes->GetScaleY());
    const wchar_t* format = GetGridLabelFormat(span);
    const double labelGap = axes->CmToPixelsX(0.1);

    // No clip flags are given, since the labels stand left or right of the area.
    area.ClipAndTranslate(cr, 0);
    SetLineWidth(cr, axes->CmToPixelsX(0.02));
    SetFont(cr, GetArialFont().get(), axes->GetFontSize());
    SetDash(cr, axes->CmToPixelsY(0.5), axes->CmToPixelsY(0.15));

    const auto label = [&](double py, const std::wstring& text) {
        const VTextSize size = MeasureText(cr, text);
        // Labels on the left end at the gap before the edge: a gap of 4 and a width of 30 give x =
        // -34. Any side other than -1 means the right.
        const double x = labelSide == -1 ? -(labelGap + size.width) : width + labelGap;
        SetSourceColor(cr, BLACK);
        ShowTextAt(cr, x, py + size.height / 2, text);
    };

    const double zero = axes->YToPixel(0);
    // Strictly inside: a zero line on an edge is left out, while the other lines below may lie on
    // one.
    if (0 < zero && zero < height)
    {
        SetSourceColor(cr, Y_LINE_COLOR);
        cairo_move_to(cr, 1, zero);
        cairo_line_to(cr, width - 2, zero);
        cairo_stroke(cr);
        if (showLabels)
            label(zero, ZERO_LABEL);
    }

    // Rounds both ends to the nearest multiple. With step 5, -7 to 12 gives -1 and 2, so lines at
    // -5, 5 and 10; -8 gives -2, whose line at -10 the pixel test then drops.
    const double low = std::floor(minY / step + 0.5);
    const double high = std::floor(maxY / step + 0.5);
    // A step of zero makes the quotients infinite or not a number, which ends here before the
    // loop.
    if (std::isfinite(low) && std::isfinite(high) && step > 0)
    {
        std::vector<double> lines;
        for (int n = 0; n < MAX_GRID_LINES && low + n <= high; ++n)
        {
            // Multiples of the step, so that only the zero line itself is skipped.
            const double k = low + n;
            if (k == 0)
                continue;
            const double y = k * step;
            const double py = axes->YToPixel(y);
            if (!(0 <= py && py <= height))
                continue;
            lines.push_back(py);
            if (showLabels)
                label(py, GridLabel(format, y));
        }
        // All lines go into one path and one stroke, after the last label has changed the colour.
        for (double py : lines)
        {
            cairo_move_to(cr, 1, py);
            cairo_line_to(cr, width - 2, py);
        }
        SetSourceColor(cr, Y_LINE_COLOR);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}
