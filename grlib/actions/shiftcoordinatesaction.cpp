/*
 * Settles on one distance and hands it to the data set in a single call. Which source is used
 * follows from the constructor: each sets the dialog, the axes or neither, but never both. The
 * entered text is parsed before the data set is touched, so bad input leaves the coordinates
 * alone.
 */
#include "grlib/actions/shiftcoordinatesaction.h"

#include "baselib/core/exception.h"
#include "baselib/dialogs/auiinputdialog.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/coordinateicons.h"
#include "grlib/axes/axes.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <typeinfo>

namespace {

// The entered distance: one decimal number, the whole text. "nan" and "inf" would read as numbers
// and move every coordinate out of the trip.
double ParseDistance(const std::wstring& text)
{
    const double value = WStringToDouble(text);
    // Infinite and not-a-number values are reported with the conversion's exception type, so a
    // caller can treat them like any other unreadable text.
    if (!std::isfinite(value))
        throw boost::bad_lexical_cast(typeid(std::wstring), typeid(double));
    return value;
}

} // namespace

VShiftCoordinatesAction::VShiftCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                                                 const std::wstring& name)
    : dataSet(dataSet), value(value)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
    // Only the sign picks the icon; 0 counts as a shift to the right, as it does in Execute with
    // axes.
    SetIcon(value < 0 ? SHIFT_LEFT_ICON : SHIFT_RIGHT_ICON);
}

// Name, icon and data set are dealt with by the first constructor; the name also serves as the
// question put to the user.
VShiftCoordinatesAction::VShiftCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                                                 const std::wstring& name,
                                                 const std::shared_ptr<VAUIInputDialog>& dialog)
    : VShiftCoordinatesAction(dataSet, value, name)
{
    if (!dialog)
        throw NULL_POINTER_ERROR;
    this->dialog = dialog;
}

VShiftCoordinatesAction::VShiftCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                                                 const std::shared_ptr<VAxes>& axes, const std::wstring& name)
    : VShiftCoordinatesAction(dataSet, value, name)
{
    if (!axes)
        throw NULL_POINTER_ERROR;
    this->axes = axes;
}

bool VShiftCoordinatesAction::IsEnabled() const
{
    return dataSet->IsLoaded(ABS_COORD);
}

void VShiftCoordinatesAction::Execute()
{
    // The stored value is the fallback: it stands when the question is cancelled, because an
    // action with a dialog has no axes to take the second branch.
    double shift = value;
    if (dialog && dialog->Ask(GetName(), L"0"))
        shift = ParseDistance(dialog->GetValue());
    else if (axes)
        shift = axes->GetScaleX() * (value >= 0 ? 1 : -1) / 50;
    // With axes at an X scale of 5 the shift is 5 / 50 = 0.1, or -0.1 for a negative value; the
    // size of the value plays no part there.
    dataSet->ShiftCoordinates(shift);
}
