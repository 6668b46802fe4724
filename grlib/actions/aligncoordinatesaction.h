#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <string>

class VDataSet;

// Makes the measuring step constant: every coordinate becomes the first plus its frame number
// times the mean step (VDataSet::SetConstantStep), the history says so and the way markers are
// bound again to the new coordinates.
class VAlignCoordinatesAction : public VAction
{
public:
    // An empty data set raises the null-pointer error.
    VAlignCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name);

    // While the coordinate is loaded.
    bool IsEnabled() const override;
    // Nothing for fewer than two frames. A history that cannot take the record throws
    // VSimpleException with the data set's reason; nothing has changed then.
    void Execute() override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};
