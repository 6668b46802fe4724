// Short distortion: distortions shorter than 10 m at 61-120 km/h.
// Rows in lookup order: the first row that matches decides.
#include "calclib/norms/penaltytables.h"

VPenaltyTable ShortDistortionPenaltyRows()
{
    const VInterval any = VInterval::All();
    const VInterval below10(0, 10, false, false);
    return {
        // 61-120 km/h, length (0, 10) m
        MakePenaltyRowAllBase(1, VIntRange(61, 120), VInterval::Unit(11), below10, any),
        MakePenaltyRowAllBase(2, VIntRange(61, 120), VInterval::Unit(12), below10, any),
        MakePenaltyRowAllBase(4, VIntRange(61, 120), VInterval::Unit(13), below10, any),
        MakePenaltyRowAllBase(6, VIntRange(61, 120), VInterval::Unit(14), below10, any),
        MakePenaltyRowAllBase(22, VIntRange(61, 120), VInterval::Unit(15), below10, any),
        MakePenaltyRowAllBase(28, VIntRange(61, 120), VInterval::Unit(16), below10, any),
        MakePenaltyRowAllBase(40, VIntRange(61, 120), VInterval::Unit(17), below10, any),
        MakePenaltyRowAllBase(60, VIntRange(61, 120), VInterval::Unit(18), below10, any),
        MakePenaltyRowAllBase(100, VIntRange(61, 120), VInterval::From(19), below10, any),
    };
}
