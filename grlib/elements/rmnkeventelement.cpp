/*
 * Draws events as narrow columns of text turned to read upwards, and beside the area a header
 * naming the rows of those columns. VRMNKEventElement::Paint finds the visible span, turns each
 * event's X into pixels, lets PlaceEventColumns spread them apart and writes each placed event
 * from the bottom up. The header shares no data with the table: both measure their own centimetre
 * heights from 0.1 cm above the area's bottom, so a row moved in one must be moved in the other.
 */
#include "grlib/elements/rmnkeventelement.h"

#include "baselib/core/exception.h"
#include "calclib/options/detectoptions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/liveeventinfodata.h"

#include <algorithm>
#include <numbers>
#include <string>

namespace {

constexpr double UPWARDS = -std::numbers::pi / 2;

// Shows the text turned to read upwards from y, centred on the vertical x.
void ShowColumnText(cairo_t* cr, double x, double y, const std::wstring& text)
{
    // Turned upwards, the letters lie to the left of their baseline, so the baseline goes half the
    // text height to the right of x.
    const VTextSize size = MeasureText(cr, text);
    ShowTurnedTextAt(cr, x + size.height / 2, y, UPWARDS, text);
}

// Shows the text turned to read upwards so that it ends at y, centred on the vertical x.
void ShowColumnTextEndingAt(cairo_t* cr, double x, double y, const std::wstring& text)
{
    const VTextSize size = MeasureText(cr, text);
    ShowTurnedTextAt(cr, x + size.height / 2, y + size.width, UPWARDS, text);
}

} // namespace

std::vector<std::optional<double>> PlaceEventColumns(const std::vector<double>& eventX, double width,
                                                     double column, bool reversed)
{
    std::vector<std::optional<double>> placed;
    placed.reserve(eventX.size());
    // The nearest place the next column may take. With column 8 and width 100, events at 10, 12
    // and 50 land at 10, 18 and 50; reversed, events at 90, 88 and 50 land at 90, 82 and 50.
    double next = reversed ? width : 0;
    for (double x : eventX)
    {
        // The first limit is the page edge itself, so an event lying before that edge is moved
        // onto it rather than dropped.
        x = reversed ? std::min(next, x) : std::max(next, x);
        if (!(x >= 0 && x <= width))
        {
            // The empty entry keeps the result as long as eventX, which Paint needs to find the
            // event of entry k at first + k.
            placed.emplace_back();
            continue;
        }
        placed.emplace_back(x);
        next = reversed ? x - column : x + column;
    }
    return placed;
}

int GetEventArrow(std::uint64_t kind, bool reversed)
{
    if (kind == 2)
        return reversed ? -1 : 1;
    if (kind == 0)
        return reversed ? 1 : -1;
    return 0;
}

VRMNKEventElement::VRMNKEventElement(std::shared_ptr<VLiveEventInfoData> events, std::shared_ptr<VAxes> axes)
    : axes(std::move(axes)), events(std::move(events))
{
    // The parameters of the same names are already moved from here, so the check has to go through
    // this->.
    if (!this->events || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VRMNKEventElement::Paint(cairo_t* cr)
{
    std::size_t first = 0, last = 0;
    // Returns before the clip is set up, so that the cairo_restore at the end runs only after
    // ClipAndTranslate.
    if (!GetVisibleSpan(*events, *axes, first, last))
        return;
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, 0);
    const bool reversed = axes->IsReversedX();
    const double fontSize = axes->GetFontSize();
    const double height = area.GetHeight();
    const double bottom = height - axes->CmToPixelsY(0.1);
    std::vector<double> eventX;
    for (std::size_t i = first; i <= last; ++i)
        eventX.push_back(axes->XToPixel(events->GetX(i)));
    const double column = fontSize + axes->CmToPixelsX(0.1);
    const std::vector<std::optional<double>> placed = PlaceEventColumns(eventX, area.GetWidth(), column, reversed);
    const VFontFacePtr plainFace = GetArialNarrowFont();
    const VFontFacePtr boldFace = GetArialNarrowBoldFont();
    const auto above = [&](double cm) { return bottom - axes->CmToPixelsY(cm); };
    for (std::size_t k = 0; k < placed.size(); ++k)
    {
        if (!placed[k])
            continue;
        const std::size_t i = first + k;
        const double x = *placed[k];
        events->SetPainted(i);
        SetSourceColor(cr, events->IsFaded(i) ? 0x00000050 : 0x000000ff);
        const std::uint64_t kind = events->GetFlags(i);
        if (events->IsFramed(i))
        {
            cairo_rectangle(cr, x - column / 2, 0, column, height);
            cairo_stroke(cr);
            const int arrow = GetEventArrow(kind, reversed);
            if (arrow != 0)
            {
                // The arrow hangs just below the 0.7 cm height where the type text starts. With a
                // font size of 12 its head is 6 high, its tip lies 6 to one side of x and its
                // shaft ends 6 to the other, so it stays inside the frame, which is wider than the
                // font size.
                const double t = fontSize / 2;
                const double y0 = above(0.7);
                cairo_move_to(cr, x, y0);
                cairo_line_to(cr, x + arrow * t, y0 + t / 2);
                cairo_line_to(cr, x, y0 + t);
                cairo_close_path(cr);
                cairo_fill(cr);
                cairo_move_to(cr, x, y0 + t / 2);
                cairo_line_to(cr, x - arrow * t, y0 + t / 2);
                cairo_stroke(cr);
            }
        }
        SetFont(cr, (events->IsImportant(i) ? boldFace : plainFace).get(), fontSize);
        if (kind <= 2)
            ShowColumnText(cr, x, bottom, events->GetMetreText(i));
        ShowColumnText(cr, x, above(0.7), events->GetTypeText(i));
        // These columns end 0.1 cm below the lines between them.
        ShowColumnTextEndingAt(cr, x, above(1.9 - 0.1), events->GetDegreeText(i));
        // Each of these texts has a fixed upper end and grows downwards: a score ends 3.7 cm up
        // whatever its length, which leaves the restriction free to start at 3.8 cm.
        ShowColumnTextEndingAt(cr, x, above(2.6 - 0.1), events->GetValueText(i));
        ShowColumnTextEndingAt(cr, x, above(3.1 - 0.1), events->GetLengthText(i));
        ShowColumnTextEndingAt(cr, x, above(3.8 - 0.1), events->GetScoreText(i));
        ShowColumnText(cr, x, above(3.8), events->GetRestrictionText(i));
    }
    cairo_restore(cr);
}

VRMNKEventAreaName::VRMNKEventAreaName(std::shared_ptr<VArea> area, std::shared_ptr<VDrawingDevice> device,
                                       double lineWidth)
    : area(std::move(area)), device(std::move(device)), lineWidth(lineWidth)
{
    if (!this->area || !this->device)
        throw NULL_POINTER_ERROR;
}

void VRMNKEventAreaName::Paint(cairo_t* cr)
{
    // The header lies outside the area, so it is drawn without the area's clip and shift: left and
    // top are added by hand, and the state is saved here for the restore below.
    cairo_save(cr);
    SetFont(cr, GetArialNarrowFont().get(), device->GetFontSize());
    SetLineWidth(cr, device->CmToPixelsX(lineWidth / 10));
    const double right = area->GetLeft() + area->GetWidth();
    cairo_rectangle(cr, right + device->CmToPixelsX(0.8), area->GetTop() + device->CmToPixelsY(0.05),
                    device->CmToPixelsX(0.4), area->GetHeight() - device->CmToPixelsY(0.1));
    cairo_stroke(cr);
    const double x = right + device->CmToPixelsX(1.1);
    const double bottom = area->GetTop() + area->GetHeight() - device->CmToPixelsY(0.1);
    const std::wstring score = DetectOptions().IsInstruction617() ? L"Кол" : L"Балл";
    const struct
    {
        double cm;
        std::wstring text;
    } names[] = {{0, L"м"}, {0.7, L"Отст"}, {1.5, L"Ст"}, {1.9, L"Откл"}, {2.6, L"Дл."}, {3.1, score}, {3.8, L"Огр.ск."}};
    for (const auto& name : names)
        ShowTurnedTextAt(cr, x, bottom - device->CmToPixelsY(name.cm), UPWARDS, name.text);
    cairo_restore(cr);
}
