#pragma once

#include "grlib/providers/aprinfodata.h"

#include <boost/shared_ptr.hpp>

class VDataSet;

// "LSF_NAMES": the stretches of a trip covered by each file of rail cross-section pictures, one
// point per run of frames with the same file code: X the coordinate of the run's first frame,
// size X up to its last frame, the label "<file name> [<first frame code>-<last frame code>]".
// A trip without file codes gives an empty provider; frames beyond the shorter of the
// coordinate and the code lists are not read. The X upper bound is the end of the last run.
class VLsfNamesData : public VAprinfoPointsData
{
public:
    // Loads the coordinate and both code lists; raises "Null pointer" for an empty pointer.
    explicit VLsfNamesData(const boost::shared_ptr<VDataSet>& dataSet);

    double GetMaxX() const override;

private:
    boost::shared_ptr<VDataSet> dataSet;
};
