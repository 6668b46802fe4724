#pragma once

#include "baselib/math/optimization.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>

class VAUIProgressDialog;
class VDataSet;

// The objective of the profile optimisation for one inner profile mark: the mark moves to a frame
// strictly between its neighbours' frames, taking that frame's coordinate and profile height, and
// the value is the root mean square of DIFF_PROFILE from the frame of the mark before to that of
// the mark after, the profile elements recomputed around the mark. Positions already evaluated
// are remembered and not recomputed. A search problem of VOptimizer.
class VProfileMarkFit
{
public:
    // Throws std::runtime_error "Out of bounds [file:line]" for the first and the last mark (or a
    // mark that is not there). Evaluates the mark where it is.
    VProfileMarkFit(std::size_t mark, const boost::shared_ptr<VDataSet>& dataSet);

    // The frame of the mark, as the one coordinate of the position.
    VSearchPoint GetPosition() const;
    // Moves the mark to the frame position[0] and evaluates it; a frame not strictly between the
    // neighbours' frames changes nothing.
    void Evaluate(const VSearchPoint& position);
    double GetValue() const { return value; }

    // The search problem's names of the three.
    VSearchPoint GetPoint() const { return GetPosition(); }
    void SetPoint(const VSearchPoint& point) { Evaluate(point); }
    double FitError() const { return value; }

private:
    std::size_t mark;
    boost::shared_ptr<VDataSet> dataSet;
    double value = 0;
    VSearchMemo memo;
    double lower = 0;
    double upper = 0;
};

// "Оптимизация профиля": every inner profile mark in turn moves to the frame between its
// neighbours where the deviation from the ideal profile around it is smallest (pattern search
// with steps 10 to 0.1); then the marks are marked changed. Stops after the mark being moved when
// the user stops. Without the deviation from the ideal profile (loaded first) nothing moves and
// the reason is the last error text.
void OptimizeProfileMarks(const boost::shared_ptr<VDataSet>& dataSet,
                          const std::shared_ptr<VAUIProgressDialog>& progress);
