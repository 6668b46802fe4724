/*
 * Builds the text lines of passport cells and paints them in a row of cells along each curve.
 * GetLevelPassportLines and GetAnpPassportLines compute the lines without touching cairo. Each
 * element's Paint hands PaintCells a callback; PaintCells sets the area clip, font and colour,
 * strokes the cell borders and calls back once per cell inside that cell's clip. The callback
 * fetches the lines and passes them to ShowLine, so the two passports differ only in their lines
 * and the vertical placement of these.
 */
#include "grlib/elements/passportelements.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/findcurve.h"
#include "calclib/norms/additionalconditions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/curvessource.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;
constexpr std::uint32_t RED = 0xff0000ff;

// Passenger, the high-speed and special kinds and the experiment: no freight.
constexpr std::array<VSpeedCategory, 9> LEVEL_PASSPORT_CATEGORIES = {
    SPEED_PASSENGER,      SPEED_TARVEL,        SPEED_VELTON, SPEED_MIRENA,      SPEED_NORIDA,
    SPEED_NORIDA_TILTING, SPEED_ORVEN_EXPRESS, SPEED_TALGO,  SPEED_EXPERIMENTAL};
// Every category but empty freight.
constexpr std::array<VSpeedCategory, 13> ANP_PASSPORT_CATEGORIES = {
    SPEED_PASSENGER,   SPEED_FREIGHT,     SPEED_AVERAGE_FREIGHT, SPEED_TARVEL,        SPEED_VELTON,
    SPEED_MIRENA,      SPEED_NORIDA,      SPEED_NORIDA_TILTING,  SPEED_ORVEN_EXPRESS, SPEED_TALGO,
    SPEED_FREIGHT_120, SPEED_FREIGHT_140, SPEED_EXPERIMENTAL};

// The categories of the set that curve i has a speed for, in the set's order.
template <std::size_t N>
std::vector<VSpeedCategory> SetCategories(const VCurvesSource& source, std::size_t i,
                                          const std::array<VSpeedCategory, N>& categories)
{
    // A category without a set speed is dropped here, so the callers never compare a value with an
    // unset speed or print a line for it.
    std::vector<VSpeedCategory> result;
    std::copy_if(categories.begin(), categories.end(), std::back_inserter(result),
                 [&](VSpeedCategory category) { return IsSpeedSet(source.GetSpeed(i, category)); });
    return result;
}

// A line of the permitted speed of each category, red below the set speed.
template <class Speed>
void AddSpeedLines(std::vector<VPassportLine>& lines, const VCurvesSource& source, std::size_t i,
                   const std::vector<VSpeedCategory>& categories, const wchar_t* format, Speed speed)
{
    // The callable supplies the permitted speed of a category, which lets one function serve Vkr,
    // Vpr and Viz. The format has to take the category name first and the speed second. With a set
    // speed of 120, a permitted 100 is red and a permitted 120 is not.
    for (VSpeedCategory category : categories)
    {
        const std::int32_t permitted = speed(category);
        lines.push_back({(ClassicFormat(format) % SpeedCategoryName(category) % permitted).str(),
                         permitted < source.GetSpeed(i, category)});
    }
}

void ShowLine(cairo_t* cr, double x, double y, const VPassportLine& line)
{
    // The point is the start of the text's base line. A line that isn't red sets no colour and
    // relies on the black that PaintCells selected for the curve.
    cairo_move_to(cr, x, y);
    if (line.red)
        ShowTextInColor(cr, line.text, RED);
    else
        CairoShowText(cr, line.text);
}

// Strokes the cells of every valid curve that reaches into the area, one per plan element, the
// curve's level extent cut into equal widths over the area's height, and has
// writeCell(i, j, x) write the lines of each inside its cell's clip, x being where they start.
template <class WriteCell>
void PaintCells(cairo_t* cr, const VCurvesSource& source, const VAxes& axes, WriteCell writeCell)
{
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetFont(cr, GetArialFont().get(), axes.GetFontSize());
    const double width = area.GetWidth();
    const double height = area.GetHeight();
    const double gap = axes.CmToPixelsX(0.1);
    for (std::size_t i = 0; i < source.GetCount(); ++i)
    {
        // Comes before the level extent and the plan marks are read, so an invalid curve is not
        // asked for either.
        if (!source.IsValid(i))
            continue;
        const double bs = axes.XToPixel(source.GetLevelStart(i));
        const double be = axes.XToPixel(source.GetLevelEnd(i));
        // With X reversed or on a ride against the kilometres the start lies right of the end.
        if (std::min(bs, be) > width || std::max(bs, be) < 0)
            continue;
        SetLineWidth(cr, axes.CmToPixelsX(0.02));
        SetSourceColor(cr, BLACK);
        // Neighbouring marks bound one element, so 5 marks over 400 pixels give 4 cells of 100.
        // With 0 or 1 marks the loop below has no pass and the quotient goes unused; its test is
        // written j + 1 < marks because marks - 1 would wrap round at 0.
        const std::size_t marks = source.GetCurve(i).GetPlanMarkCount();
        // Keeps the sign of the direction. From bs = 300 to be = 100 with 3 marks the cell is -100
        // wide, the cells begin at 300 and 200, and the first one's text starts at min(300, 200) +
        // gap, inside its left border.
        const double cell = (be - bs) / static_cast<double>(marks - 1);
        for (std::size_t j = 0; j + 1 < marks; ++j)
        {
            const double cx = bs + static_cast<double>(j) * cell;
            cairo_rectangle(cr, cx, 0, cell, height);
            // The rectangle must survive the stroke because the clip below uses the same path; a
            // plain stroke would clear it and leave an empty clip.
            cairo_stroke_preserve(cr);
            cairo_save(cr);
            cairo_clip(cr);
            writeCell(i, j, std::min(cx, cx + cell) + gap);
            // Lifts this cell's clip before the next border is stroked; otherwise the clips would
            // intersect and the following cells would vanish.
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

} // namespace

// Both branches push a length line before anything else, so the result is never empty;
// VLevelPassportElement::Paint depends on that when it measures the first line.
std::vector<VPassportLine> GetLevelPassportLines(const VCurvesSource& source, std::size_t i, std::size_t j)
{
    std::vector<VPassportLine> lines;
    const std::vector<VSpeedCategory> categories = SetCategories(source, i, LEVEL_PASSPORT_CATEGORIES);
    const double length = source.GetLevelElementLength(i, j);
    if (source.IsRadiusElement(i, j))
    {
        lines.push_back({(ClassicFormat(L"L=%0.1f H=%0.0f") % length % source.GetLevelElementElevation(i, j)).str()});
        AddSpeedLines(lines, source, i, categories, L"Vкр %1%=%2%",
                      [&](VSpeedCategory category) { return source.GetVkr(i, j, category); });
        return lines;
    }
    lines.push_back({(ClassicFormat(L"L=%0.1f") % length).str()});
    AddSpeedLines(lines, source, i, categories, L"Vпр %1%=%2%",
                  [&](VSpeedCategory category) { return source.GetVpr(i, j, category); });
    AddSpeedLines(lines, source, i, categories, L"Vиз %1%=%2%",
                  [&](VSpeedCategory category) { return source.GetViz(i, j, category); });
    // The ramp line and the anp lines below give only a text, which leaves red at its default:
    // neither is ever marked as breaking a norm.
    const auto [markStart, markEnd] = source.GetMarkOffsets(i, j);
    lines.push_back({(ClassicFormat(L"Отв.=%1% dОтв.=%2%/%3%") % source.GetRamp(i, j) % markStart % markEnd).str()});
    for (VSpeedCategory category : categories)
    {
        const auto [anpStart, anpEnd] = source.GetAnpOffsets(i, j, category);
        lines.push_back({(ClassicFormat(L"dAнп.%1%=%2%/%3%") % SpeedCategoryName(category) % anpStart % anpEnd).str()});
    }
    return lines;
}

// The result is empty when no category of the set has a speed on the curve, so a caller must not
// take its first line unchecked.
std::vector<VPassportLine> GetAnpPassportLines(const VCurvesSource& source, std::size_t i, std::size_t j)
{
    std::vector<VPassportLine> lines;
    const bool radius = source.IsRadiusElement(i, j);
    for (VSpeedCategory category : SetCategories(source, i, ANP_PASSPORT_CATEGORIES))
    {
        if (radius)
        {
            // The same value is printed and tested, and a true result of the test makes the line
            // red. The limit depends on the category and on the element's radius.
            const double anp = source.GetModelAnp(i, j, category);
            lines.push_back({(ClassicFormat(L"Aнп мод. %1%=%2%") % SpeedCategoryName(category) % anp).str(),
                             VModelAnpCondition(category, source.GetElementRadius(i, j)).Test(anp, 0)});
        }
        else
        {
            // The psi condition takes neither category nor radius, so one limit holds for all the
            // categories.
            const double psi = source.GetModelPsi(i, j, category);
            lines.push_back({(ClassicFormat(L"Пси %1%=%2%") % SpeedCategoryName(category) % psi).str(),
                             VModelPsiCondition().Test(psi, 0)});
        }
    }
    return lines;
}

VLevelPassportElement::VLevelPassportElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes)
    : source(std::move(source)), axes(std::move(axes))
{
    if (!this->source || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VLevelPassportElement::Paint(cairo_t* cr)
{
    const double gap = axes->CmToPixelsX(0.1);
    // The callback runs only while PaintCells does, so the references it captures stay valid. The
    // text has to be measured in here, since PaintCells is what selects the font.
    PaintCells(cr, *source, *axes, [&](std::size_t i, std::size_t j, double x) {
        const std::vector<VPassportLine> lines = GetLevelPassportLines(*source, i, j);
        // Every line keeps the pitch of the first.
        const double pitch = gap + MeasureText(cr, lines.front().text).height;
        // The factor n + 1 puts the first base line one pitch below the top, because text stands
        // on its base line: from top 0 with a pitch of 12 the lines sit at 12, 24 and 36.
        const double top = source->GetOrientation(i) == -1 ? 0 : axes->YToPixel(0);
        for (std::size_t n = 0; n < lines.size(); ++n)
            ShowLine(cr, x, top + static_cast<double>(n + 1) * pitch, lines[n]);
    });
}

VAnpPassportElement::VAnpPassportElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes)
    : source(std::move(source)), axes(std::move(axes))
{
    if (!this->source || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VAnpPassportElement::Paint(cairo_t* cr)
{
    const double gap = axes->CmToPixelsX(0.1);
    PaintCells(cr, *source, *axes, [&](std::size_t i, std::size_t j, double x) {
        // The offset is a multiple of the line's own height, not a running sum: with a gap of 4
        // and heights of 8 and 10 the first two base lines are at 1 * 12 = 12 and 2 * 14 = 28.
        const std::vector<VPassportLine> lines = GetAnpPassportLines(*source, i, j);
        // Each line goes by its own height.
        for (std::size_t n = 0; n < lines.size(); ++n)
            ShowLine(cr, x, static_cast<double>(n + 1) * (gap + MeasureText(cr, lines[n].text).height), lines[n]);
    });
}
