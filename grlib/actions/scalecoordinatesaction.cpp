/*
 * Passes a stretch factor to the data set, either the stored value itself or one worked out from
 * the view. With axes only the sign of the value counts, and the factor is chosen so that the
 * middle of the view moves by a set amount on screen, however far along the trip it lies.
 */
#include "grlib/actions/scalecoordinatesaction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/coordinateicons.h"
#include "grlib/axes/axes.h"

VScaleCoordinatesAction::VScaleCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                                                 const std::wstring& name)
    : dataSet(dataSet), value(value)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
    SetIcon(value < 0 ? COMPRESS_ICON : STRETCH_ICON);
}

// The first constructor has already checked the data set and set name and icon; the axes stay
// empty until they pass the check here, and their presence selects the branch in Execute.
VScaleCoordinatesAction::VScaleCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                                                 const std::shared_ptr<VAxes>& axes, const std::wstring& name)
    : VScaleCoordinatesAction(dataSet, value, name)
{
    if (!axes)
        throw NULL_POINTER_ERROR;
    this->axes = axes;
}

bool VScaleCoordinatesAction::IsEnabled() const
{
    return dataSet->IsLoaded(ABS_COORD);
}

void VScaleCoordinatesAction::Execute()
{
    if (!axes)
    {
        dataSet->ScaleCoordinates(value);
        return;
    }
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    if (coordinates.GetCount() == 0)
        return;
    const double centre = (axes->GetVisibleMinX() + axes->GetVisibleMaxX()) * 0.5;
    const std::size_t frame = coordinates.FindIndex(centre, true);
    // The frame is the divisor below, so 0 has to leave here; the upper bound also catches an
    // index that names no frame.
    if (frame == 0 || frame >= coordinates.GetCount())
        return;
    // Frame i moves by i · factor / 1000: the centre frame by a tenth of the scale.
    const double factor = axes->GetScaleX() * (value >= 0 ? 100 : -100) / static_cast<double>(frame);
    // With an X scale of 2 and frame 500 in the middle, the factor is 2 · 100 / 500 = 0.4: frame
    // 500 moves by 0.2 and frame 1000 by 0.4.
    dataSet->ScaleCoordinates(factor);
}
