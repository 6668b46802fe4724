/*
 * Writes the readings for the track coordinate under the pointer at the bottom of the area,
 * counters to its left and position to its right. Paint turns the mouse pixel into a coordinate,
 * and the two text methods look that up in the data set, using FrameAt for the arrays. Nothing is
 * cached, so each paint reads afresh.
 */
#include "grlib/elements/trackcoordelement.h"

#include "baselib/core/exception.h"
#include "baselib/math/angle.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/providers/dataprovider.h"

VTrackCoordElement::VTrackCoordElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> mouse,
                                       std::shared_ptr<VDataSet> dataSet)
    : axes(std::move(axes)), dataSet(std::move(dataSet)), mouse(std::move(mouse))
{
    if (!this->axes || !this->mouse || !this->dataSet)
        throw NULL_POINTER_ERROR;
}

std::size_t VTrackCoordElement::FrameAt(double x) const
{
    // An index into the coordinate array. Other arrays can be shorter, so it is compared with
    // their count before use.
    return dataSet->GetAbsCoord().FindIndex(x, true);
}

std::wstring VTrackCoordElement::GetOdometerText(double x) const
{
    // These two counters are required together; the third is optional and is not shown without
    // them.
    if (!dataSet->IsLoaded(DPP) || !dataSet->IsLoaded(PPR_DPP))
        return std::wstring();
    const std::size_t i = FrameAt(x);
    std::wstring text;
    // A counter shorter than the coordinates (a damaged file) has no value past its end.
    const auto counter = [&](std::int32_t code, const wchar_t* caption) {
        if (!dataSet->IsLoaded(code))
            return;
        const VTemplateParameter<unsigned int>& values = dataSet->GetUlongParameter(code);
        if (i < values.GetCount())
            text += caption + std::to_wstring(values.GetItem(i)) + L" ";
    };
    counter(DPP, L"ДПП: ");
    counter(PPR_DPP, L"ДПП ППР: ");
    counter(RA_SYSCOORD, L"СК МДК: ");
    return text;
}

std::wstring VTrackCoordElement::GetPositionText(double x) const
{
    const VWayCoord way = dataSet->GetAprinfo().GetRealCoord(x);
    // No decimals are printed, so 12 km and 345.6 m read as 346 m.
    std::wstring text = (ClassicFormat(L"%d км %0.0f м") % way.km % way.m).str();
    // Nothing past the end of a shorter position array.
    const auto position = [&](const auto& latitude, const auto& longitude) {
        const std::size_t i = FrameAt(x);
        if (i < latitude.GetCount() && i < longitude.GetCount())
            text += L" " + VAngle(latitude.GetItem(i)).ToLatitudeText() + L" : " +
                    VAngle(longitude.GetItem(i)).ToLongitudeText();
    };
    // A pair is used only when both halves are loaded, and the two sources are never mixed. The
    // choice depends on loading alone: if the first pair is loaded but too short, the GPS pair is
    // not tried.
    if (dataSet->IsLoaded(LATITUDE) && dataSet->IsLoaded(LONGITUDE))
        position(dataSet->GetParameter(LATITUDE), dataSet->GetParameter(LONGITUDE));
    else if (dataSet->IsLoaded(GPS_LATITUDE) && dataSet->IsLoaded(GPS_LONGITUDE))
        position(dataSet->GetDoubleParameter(GPS_LATITUDE), dataSet->GetDoubleParameter(GPS_LONGITUDE));
    return text;
}

void VTrackCoordElement::Paint(cairo_t* cr)
{
    const VArea& area = *axes->GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes->GetFontSize());
    SetSourceColor(cr, 0x000000FF);
    // The mouse provider's first point holds the pointer in drawing pixels; it must become an area
    // pixel before the axes can convert it.
    const double px = area.ToLocalX(mouse->GetX(0));
    const double x = axes->PixelToX(px);
    const double bottom = area.GetHeight() - axes->CmToPixelsY(0.1);
    const std::wstring odometer = GetOdometerText(x);
    if (!odometer.empty())
    {
        cairo_text_extents_t extents;
        CairoTextExtents(cr, odometer, extents);
        // Right-aligned by its measured width: with the pointer at 200, 1 mm equal to 4 pixels and
        // a text 90 wide, it starts at 106 and ends at 196.
        cairo_move_to(cr, px - axes->CmToPixelsX(0.1) - extents.width, bottom);
        CairoShowText(cr, odometer);
    }
    cairo_move_to(cr, px + axes->CmToPixelsX(0.1), bottom);
    CairoShowText(cr, GetPositionText(x));
    cairo_restore(cr);
}
