// Gauge narrowing on concrete sleepers with the 1520 mm norm, up to 200 km/h.
// Rows in lookup order: the first row that matches decides.
#include "calclib/norms/penaltytables.h"

VPenaltyTable NarrowConcretePenaltyRows()
{
    const VInterval any = VInterval::All();
    return {
        // 1520 mm, 161-200 km/h
        MakePenaltyRow(100, 1520, VIntRange(161, 200), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(18, 1520, VIntRange(161, 200), VInterval::Unit(1512), any, any),
        MakePenaltyRow(5, 1520, VIntRange(161, 200), VInterval::Unit(1513), any, any),
        MakePenaltyRow(1, 1520, VIntRange(161, 200), VInterval::Unit(1514), any, any),
        // 1520 mm, 0-160 km/h
        MakePenaltyRow(100, 1520, VIntRange(0, 160), VInterval::Span(0, 1509), any, any),
        MakePenaltyRow(24, 1520, VIntRange(0, 160), VInterval::Unit(1510), any, any),
        MakePenaltyRow(18, 1520, VIntRange(0, 160), VInterval::Unit(1511), any, any),
        MakePenaltyRow(5, 1520, VIntRange(0, 160), VInterval::Unit(1512), any, any),
        MakePenaltyRow(1, 1520, VIntRange(0, 160), VInterval::Unit(1513), any, any),
    };
}
