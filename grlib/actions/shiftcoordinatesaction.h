#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

class VAUIInputDialog;
class VAxes;
class VDataSet;

// Moves every coordinate of the trip by one distance (VDataSet::ShiftCoordinates): the
// coordinate and the curve and profile marks tied to frames are marked changed for the save.
// The distance is, in this order of choice: the number the user enters in the input dialog; with
// axes, one fiftieth of a centimetre of screen at the current X scale in the direction of the
// value's sign; else the value itself, in metres. Left and right (Ctrl+L, Ctrl+R) use the axes
// or a fixed step; "Сдвинуть ..." asks. A cancelled question shifts by the value, 0 for
// "Сдвинуть ...": nothing moves, but the coordinate is marked changed all the same.
class VShiftCoordinatesAction : public VAction
{
public:
    // An empty data set, dialog or axes raises the null-pointer error.
    VShiftCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value, const std::wstring& name);
    VShiftCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value, const std::wstring& name,
                            const std::shared_ptr<VAUIInputDialog>& dialog);
    VShiftCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, double value,
                            const std::shared_ptr<VAxes>& axes, const std::wstring& name);

    // While the coordinate is loaded.
    bool IsEnabled() const override;
    // Asks with the name as message and "0" as default. Entered text that is not one finite
    // decimal number throws boost::bad_lexical_cast before anything changes.
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
    double value;
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VAUIInputDialog> dialog;
};
