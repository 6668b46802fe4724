#pragma once

// The rail cant condition, for a cant and a rolling-surface inclination given as 100/n for 1/n:
// outside the norm above 100/11, or below 100/31 on the inner rail where the level norm exceeds
// 85 mm, below 100/61 elsewhere; any length.

#include "baselib/signal/overstepcondition.h"

class VCantingCondition : public VOverstepCondition
{
public:
    // levelNorm: the elevation norm at the place, mm; onRichSide: the rail is the alignment side.
    VCantingCondition(double levelNorm, bool onRichSide);
    bool Test(double value, double length) const override;

private:
    double levelNorm;
    bool onRichSide;
};
