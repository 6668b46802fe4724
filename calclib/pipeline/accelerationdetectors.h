#pragma once

// The detectors of the car body's dynamics. VAccelerationOverstepDetector finds runs of the
// accelerations from long irregularities of plan and profile above their limit at high speed;
// VAnpOverstepDetectorOld rates the unbalanced acceleration and its rate of change on the curve
// ramps where the plan and the level do not ramp together (and, under "ГН-617", for Talgo trains).

#include "calclib/assembly/anpwindow.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"

#include <boost/shared_ptr.hpp>

class VBasicOverstep;
class VLiveParameter;

// Horizontal runs come from the frames outside plan curves only; a run open before a curve goes
// on with the first frame after it. Vertical runs only with ENABLE_ACCELERATIONS_VERTICAL_DETECTOR.
// A run is reported when it is longer than ACCELERATION_LENGTH. Flush ends the open runs; the
// destructor writes nothing.
class VAccelerationOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Flush() override;

private:
    // Moves the finished runs of the finder out, the long enough ones as oversteps of the kind.
    template <class Overstep>
    void Drain(VFindExcess& finder);

    VFindExcess vertical;
    VFindExcess horizontal;
};

// Collects the frames where one working zero line ramps from or to zero while the other stays
// at a constant non-zero value, and rates such a stretch once it ends, when it is longer than
// 20 m. End rates the stretch still open, so the last ramp of the data is not lost; Flush does
// nothing, so kilometre and division boundaries do not split a stretch.
class VAnpOverstepDetectorOld
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VAnpOverstepDetectorOld() = default;
    VAnpOverstepDetectorOld(const VAnpOverstepDetectorOld&) = delete;
    VAnpOverstepDetectorOld& operator=(const VAnpOverstepDetectorOld&) = delete;
    // Oversteps nobody took are reported as lost.
    ~VAnpOverstepDetectorOld() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void End() override;

private:
    // Rates the window when it is longer than 20 m, then empties it.
    void Evaluate();

    VAnpWindow window;
};
