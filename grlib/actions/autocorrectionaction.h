#pragma once

#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

class VDataSet;

// Corrects the coordinate by the trip's way markers (VDataSet::AutoCorrectCoordinates): by the
// straight correction line, or by the piecewise correction function. The history records it, the
// coordinate and the marks tied to frames are marked changed, and the markers are bound again.
// Both are named "Автоматическая коррекция координаты по маркерам"; only their pictures differ.
class VAutocorrectionAction : public VAction
{
public:
    // An empty data set raises the null-pointer error.
    explicit VAutocorrectionAction(const boost::shared_ptr<VDataSet>& dataSet);

    // While the data set holds a valid way-marker correction.
    bool IsEnabled() const override;
    // A correction the data set refuses (no line once the markers are bound again, a history that
    // cannot take the record) throws VSimpleException with its reason; nothing has changed then.
    void Execute() override;

protected:
    VAutocorrectionAction(const boost::shared_ptr<VDataSet>& dataSet, bool linear);

private:
    boost::shared_ptr<VDataSet> dataSet;
    bool linear;
};

// The same by the piecewise function; a function that does not cover every coordinate of the
// trip is refused as a whole.
class VAutocorrectionNonlinearAction : public VAutocorrectionAction
{
public:
    explicit VAutocorrectionNonlinearAction(const boost::shared_ptr<VDataSet>& dataSet);
};
