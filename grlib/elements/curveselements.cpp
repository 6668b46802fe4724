/*
 * Draws curves along the path coordinate as a stepped diagram, as numbered boxes and as passport
 * tables. The three paint methods share one course: clip to the area, walk the source's curves by
 * index, let FindDrawnExtent drop those that are invalid or out of sight, and draw the rest from
 * the pixel ends it returns. The boxes and tables also share BandOf, which picks the side of the
 * zero line. Texts are measured before they are placed, so the font has to be set on the context
 * first. Nothing is kept between paints; everything is read from the source and axes again.
 */
#include "grlib/elements/curveselements.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/text/classicformat.h"
#include "calclib/curves/curve.h"
#include "calclib/options/calcoptions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/curvessource.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

constexpr std::uint32_t BLACK = 0x000000FF;
constexpr std::uint32_t RED = 0xFF0000FF;

// The pixel extent of curve i: its first and last plan marks. False for a curve that is not
// valid or lies wholly outside the area; with X reversed the extent runs leftwards, so the test
// takes its smaller and larger end.
bool FindDrawnExtent(const VCurvesSource& source, const VAxes& axes, std::size_t i, double& xs, double& xe)
{
    // Validity comes first, so the plan marks of an invalid curve are not read and xs and xe keep
    // the caller's values.
    if (!source.IsValid(i))
        return false;
    xs = axes.XToPixel(source.GetPlanStart(i));
    xe = axes.XToPixel(source.GetPlanEnd(i));
    // Touching an edge counts as visible. In an area 400 wide with X reversed, xs = 450 and xe =
    // 380 pass: the smaller end 380 is within 400 and the larger is not negative.
    return std::min(xs, xe) <= axes.GetArea()->GetWidth() && std::max(xs, xe) >= 0;
}

// The band of a curve's box: above the zero line for direction -1, below it otherwise.
std::pair<double, double> BandOf(int orientation, double zero, double height)
{
    // Pixels grow downwards, so the upper band starts at 0. With the zero line at 60 and a height
    // of 200, direction -1 gives 0 to 60 and any other value gives 60 to 200.
    return orientation == -1 ? std::make_pair(0.0, zero) : std::make_pair(zero, height);
}

void SetArialFont(cairo_t* cr, const VAxes& axes)
{
    // The local pointer holds the face for the whole call, while SetFont works with the raw
    // pointer taken from it.
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes.GetFontSize());
}

std::wstring Format(const wchar_t* pattern, double value) { return (ClassicFormat(pattern) % value).str(); }

double ReadMaxPlanOffset()
{
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    return options.GetOption(L"MAX_PLAN_OFFSET").GetDouble();
}

// The texts of radius element j in the trapezoid of top width `top` centred on `centre`: three
// lines when they fit, else radius and elevation, else the radius turned across, else nothing.
void ShowRadiusTexts(cairo_t* cr, const VCurvesSource& source, const VAxes& axes, std::size_t i, int j, int o,
                     double m, double top, double centre)
{
    // One margin of 0.1 cm is added to each text's width in the tests below. With g = 4 and a
    // widest text of 90, the three lines need a top wider than 94.
    const double g = axes.CmToPixelsX(0.1);
    const double radius = source.GetRadius(i, j);
    const double level = source.GetRadiusLevel(i, j);
    const std::wstring t1 = (ClassicFormat(L"R=%0.0f H=%0.0f") % radius % level).str();
    const std::wstring t2 = (ClassicFormat(L"K=%0.0f A=%s") % source.GetCircleLength(i, j) %
                             source.GetTurnAngle(i, j).ToDmsText())
                                .str();
    const std::wstring t3 =
        (ClassicFormat(L"L1=%0.0f L2=%0.0f") % source.GetEntryLength(i, j) % source.GetExitLength(i, j)).str();
    const VTextSize s1 = MeasureText(cr, t1);
    const VTextSize s2 = MeasureText(cr, t2);
    const VTextSize s3 = MeasureText(cr, t3);
    if (g + s1.width < top && g + s2.width < top && g + s3.width < top)
    {
        // The base lines are spread around m by the second text's height. With a height of 10 and
        // a vertical gap of 4 they lie at m - 9, m + 5 and m + 19, the middle text being centred
        // on m.
        ShowTextAt(cr, centre - s1.width / 2, m - s2.height / 2 - axes.CmToPixelsY(0.1), t1);
        ShowTextAt(cr, centre - s2.width / 2, m + s2.height / 2, t2);
        ShowTextAt(cr, centre - s3.width / 2, m + 1.5 * s2.height + axes.CmToPixelsY(0.1), t3);
        return;
    }
    const std::wstring r = Format(L"R=%0.0f", radius);
    const std::wstring h = Format(L"H=%0.0f", level);
    const VTextSize sr = MeasureText(cr, r);
    const VTextSize sh = MeasureText(cr, h);
    if (g + sr.width < top && g + sh.width < top)
    {
        // Two lines leave m free between them: the radius ends above it, while the elevation is
        // lowered by its own height because y is a base line.
        ShowTextAt(cr, centre - sr.width / 2, m - axes.CmToPixelsY(0.1), r);
        ShowTextAt(cr, centre - sh.width / 2, m + axes.CmToPixelsY(0.1) + sh.height, h);
        return;
    }
    // Turned text takes up its height across the trapezoid, so the height is what has to fit. The
    // sign of o turns both the angle and the offsets, which keeps the text centred on the same
    // point in either direction.
    if (g + sr.height < top)
        ShowTurnedTextAt(cr, centre - o * sr.height / 2, m - axes.CmToPixelsX(0.1) - o * sr.width / 2,
                         o * std::numbers::pi / 2, r);
}

// The metres of the element's ends just inside it, reading away from the base line on the side
// opposite the step; the end metre only for the last element. Only when both fit the slope.
void ShowMetres(cairo_t* cr, const VCurvesSource& source, const VAxes& axes, std::size_t i, int j, bool last,
                int o, double m, double left, double right, double inset)
{
    const double g = axes.CmToPixelsX(0.1);
    const std::wstring start = Format(L"%0.0f", source.GetStartMetre(i, j));
    const std::wstring end = Format(L"%0.0f", source.GetEndMetre(i, j));
    const VTextSize ss = MeasureText(cr, start);
    const VTextSize se = MeasureText(cr, end);
    // Both ends are measured for every element, also where only the start is shown, so a long end
    // metre can suppress the start as well.
    if (!(g + ss.height < inset && se.height < inset))
        return;
    const double angle = o * std::numbers::pi / 2;
    // Text turned by a positive angle extends to the right of its starting point, by a negative
    // one to the left. Adding the height evens this out: with left = 100, g = 4 and a height of
    // 10, both directions cover 104 to 114.
    ShowTurnedTextAt(cr, o >= 0 ? left + g : left + g + ss.height, m, angle, start);
    if (last)
        ShowTurnedTextAt(cr, o >= 0 ? right - g - se.height : right - g, m, angle, end);
}

} // namespace

VCurvesElement::VCurvesElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes)
    : source(std::move(source)), axes(std::move(axes))
{
    // The members are tested because the parameters of the same names have been moved from and are
    // empty by now.
    if (!this->source || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VCurvesElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    const double w = area.GetWidth();
    const double h = area.GetHeight();
    const double lineWidth = axes->CmToPixelsX(0.02);
    const double m = h / 2;
    // The step takes 90 percent of the half height and the trapezoids end 5 pixels short of it.
    // For h = 200, m is 100, b is 90 and c is 85, so with o = 1 the step lies at y = 10 and the
    // trapezoid tops at 15.
    const double b = m * 90 / 100;
    const double c = b - 5;
    SetLineWidth(cr, lineWidth);
    cairo_move_to(cr, -10, h / 2);
    for (std::size_t i = 0; i < source->GetCount(); ++i)
    {
        double xs = 0;
        double xe = 0;
        if (!FindDrawnExtent(*source, *axes, i, xs, xe))
            continue;
        const int o = source->GetOrientation(i);
        SetLineWidth(cr, lineWidth);
        // Continues from the end of the previous drawn curve, which draws the stretch of base line
        // between the two together with this step.
        cairo_line_to(cr, xs, m);
        cairo_line_to(cr, xs, m - o * b);
        cairo_line_to(cr, xe, m - o * b);
        cairo_line_to(cr, xe, m);
        cairo_stroke(cr);
        const int n = static_cast<int>(source->GetRadiusCount(i));
        for (int j = 0; j < n; ++j)
        {
            const double left = axes->XToPixel(source->GetRadiusStart(i, j));
            const double right = axes->XToPixel(source->GetRadiusEnd(i, j));
            // A wide element gets slopes of 45 degrees, a narrow one gives up a fifth of its width
            // at each end. With c = 85, a width of 600 has an inset of 85 and a top of 430; a
            // width of 200 has an inset of 40 and a top of 120.
            const double inset = std::min(c, (right - left) / 5);
            const double t = m - o * c;
            SetLineWidth(cr, 2);
            cairo_move_to(cr, left, m);
            cairo_line_to(cr, left + inset, t);
            cairo_line_to(cr, right - inset, t);
            cairo_line_to(cr, right, m);
            cairo_stroke(cr);
            SetArialFont(cr, *axes);
            ShowRadiusTexts(cr, *source, *axes, i, j, o, m, right - left - 2 * inset, (left + right) / 2);
            ShowMetres(cr, *source, *axes, i, j, j == n - 1, o, m, left, right, inset);
        }
        // The strokes and texts above have used up or moved the current point; without this the
        // base line would not go on from the curve's end.
        cairo_move_to(cr, xe, m);
    }
    // The trapezoids leave a width of 2 pixels behind, so the thin one is set again. Without a
    // visible curve this stroke draws the whole base line.
    SetLineWidth(cr, lineWidth);
    cairo_line_to(cr, w + 10, h / 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

VCurvesInfoElement::VCurvesInfoElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes)
    : source(std::move(source)), axes(std::move(axes))
{
    if (!this->source || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VCurvesInfoElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetArialFont(cr, *axes);
    const double z = axes->YToPixel(0);
    for (std::size_t i = 0; i < source->GetCount(); ++i)
    {
        double xs = 0;
        double xe = 0;
        if (!FindDrawnExtent(*source, *axes, i, xs, xe))
            continue;
        const int o = source->GetOrientation(i);
        const auto [top, bottom] = BandOf(o, z, area.GetHeight());
        SetLineWidth(cr, axes->CmToPixelsX(0.02));
        SetSourceColor(cr, BLACK);
        // With X reversed the width is negative, which cairo takes as the same box drawn
        // leftwards.
        cairo_rectangle(cr, xs, top, xe - xs, bottom - top);
        cairo_stroke(cr);
        // The number comes from the index in the source, so curves that are skipped still count
        // and the visible ones keep their numbers while scrolling.
        const std::wstring number = (ClassicFormat(L"№ %d") % (i + 1)).str();
        const VTextSize size = MeasureText(cr, number);
        // y is the base line of the text, so below the zero line its height is added. With z =
        // 100, a gap of 4 and a height of 10 it is 96 above or 114 below.
        const double y = o == -1 ? z - axes->CmToPixelsY(0.1) : z + axes->CmToPixelsY(0.1) + size.height;
        ShowTextAt(cr, (xs + xe) / 2 - size.width / 2, y, number);
    }
    cairo_restore(cr);
}

VCurvesPassportElement::VCurvesPassportElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes)
    : source(std::move(source)), axes(std::move(axes))
{
    if (!this->source || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VCurvesPassportElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetArialFont(cr, *axes);
    const double z = axes->YToPixel(0);
    const double g = axes->CmToPixelsX(0.1);
    for (std::size_t i = 0; i < source->GetCount(); ++i)
    {
        double xs = 0;
        double xe = 0;
        if (!FindDrawnExtent(*source, *axes, i, xs, xe))
            continue;
        // Texts start at the left of each box, also where X runs leftwards.
        const double left = std::min(xs, xe);
        const double width = std::abs(xe - xs);
        const auto [top, bottom] = BandOf(source->GetOrientation(i), z, area.GetHeight());
        SetLineWidth(cr, axes->CmToPixelsX(0.02));
        SetSourceColor(cr, BLACK);
        // The header takes the upper two thirds of the band and the cells the lower third, on
        // either side of the zero line. A band from 0 to 90 is split at 60.
        cairo_rectangle(cr, left, top, width, 2 * (bottom - top) / 3);
        cairo_stroke_preserve(cr);
        // The clip can be widened again only by restoring a saved state, so the save comes first.
        // The path kept by the stroke becomes the clip and cuts off texts longer than the box.
        cairo_save(cr);
        cairo_clip(cr);
        const std::wstring title = (ClassicFormat(L"№ %d %s") % (i + 1) % source->GetTitle(i)).str();
        // The title's height sets the distance of all four lines, whatever the heights of the
        // others.
        const double pitch = g + MeasureText(cr, title).height;
        ShowTextAt(cr, left + g, top + pitch, title);
        ShowTextAt(cr, left + g, top + 2 * pitch, source->GetSpeeds(i).ToLongString());
        ShowTextAt(cr, left + g, top + 3 * pitch,
                   (ClassicFormat(L"Угол %s") % source->GetTurnAngle(i, WHOLE_CURVE).ToDmsText()).str());
        const double offset = source->GetMaxPlanOffset(i);
        cairo_move_to(cr, left + g, top + 4 * pitch);
        // The offset counts by size, to either side; one equal to the option stays black.
        ShowTextInColor(cr, Format(L"Макс. откл. %0.2f", offset), std::abs(offset) > ReadMaxPlanOffset() ? RED : BLACK);
        cairo_restore(cr);

        const std::size_t marks = source->GetCurve(i).GetPlanMarkCount();
        // Marks bound the elements, so n marks make n - 1 cells. A single mark has no element and
        // would make the divisor below zero.
        if (marks == 1)
            continue;
        const double cellWidth = width / static_cast<double>(marks - 1);
        const double cellHeight = (bottom - top) / 3;
        const double cellTop = top + 2 * cellHeight;
        for (std::size_t j = 0; j + 1 < marks; ++j)
        {
            // Element j stands at its place along the axis: from the right where X runs leftwards.
            const std::size_t slot = xe >= xs ? j : marks - 2 - j;
            // With four marks and X running leftwards, element 0 takes slot 2 and element 2 takes
            // slot 0. The slot moves only the cell; the texts are still read by j.
            const double cellLeft = left + static_cast<double>(slot) * cellWidth;
            cairo_rectangle(cr, cellLeft, cellTop, cellWidth, cellHeight);
            // Each cell is its own clip, so a text too long for it does not run into the next one.
            cairo_stroke_preserve(cr);
            cairo_save(cr);
            cairo_clip(cr);
            const std::wstring length = Format(L"L=%0.1f", source->GetElementLength(i, j));
            ShowTextAt(cr, cellLeft + g, cellTop + g + MeasureText(cr, length).height, length);
            if (source->IsRadiusElement(i, j))
            {
                const std::wstring radius = Format(L"R=%0.0f", source->GetElementRadius(i, j));
                // The second line lies at twice the gap plus height, whether or not the length
                // above has the same height.
                ShowTextAt(cr, cellLeft + g, cellTop + 2 * (g + MeasureText(cr, radius).height), radius);
            }
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}
