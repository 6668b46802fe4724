// Gauge narrowing: points by norm gauge, highest set speed and measured gauge in mm. The
// second 1540 mm group at 26-120 km/h follows a group of the same norm and speeds that covers every
// gauge below 1524 mm, so no lookup reaches it; it is kept as the table has it.
// Rows in lookup order: the first row that matches decides.
#include "calclib/norms/penaltytables.h"

VPenaltyTable NarrowPenaltyRows()
{
    const VInterval any = VInterval::All();
    return {
        // 1520 mm, 201-250 km/h
        MakePenaltyRow(100, 1520, VIntRange(201, 250), VInterval::Span(0, 1513), any, any),
        MakePenaltyRow(18, 1520, VIntRange(201, 250), VInterval::Unit(1514), any, any),
        MakePenaltyRow(2, 1520, VIntRange(201, 250), VInterval::Unit(1515), any, any),
        MakePenaltyRow(1, 1520, VIntRange(201, 250), VInterval::Unit(1516), any, any),
        // 1520 mm, 161-200 km/h
        MakePenaltyRow(100, 1520, VIntRange(161, 200), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(24, 1520, VIntRange(161, 200), VInterval::Unit(1512), any, any),
        MakePenaltyRow(18, 1520, VIntRange(161, 200), VInterval::Unit(1513), any, any),
        MakePenaltyRow(2, 1520, VIntRange(161, 200), VInterval::Unit(1514), any, any),
        MakePenaltyRow(1, 1520, VIntRange(161, 200), VInterval::Unit(1515), any, any),
        // 1520 mm, 141-160 km/h
        MakePenaltyRow(100, 1520, VIntRange(141, 160), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(18, 1520, VIntRange(141, 160), VInterval::Unit(1512), any, any),
        MakePenaltyRow(2, 1520, VIntRange(141, 160), VInterval::Unit(1513), any, any),
        MakePenaltyRow(1, 1520, VIntRange(141, 160), VInterval::Unit(1514), any, any),
        // 1520 mm, 0-140 km/h
        MakePenaltyRow(100, 1520, VIntRange(0, 140), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(18, 1520, VIntRange(0, 140), VInterval::Unit(1512), any, any),
        MakePenaltyRow(1, 1520, VIntRange(0, 140), VInterval::Unit(1513), any, any),
        // 1524 mm, 121-140 km/h
        MakePenaltyRow(100, 1524, VIntRange(121, 140), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(24, 1524, VIntRange(121, 140), VInterval::Unit(1512), any, any),
        MakePenaltyRow(18, 1524, VIntRange(121, 140), VInterval::Unit(1513), any, any),
        MakePenaltyRow(2, 1524, VIntRange(121, 140), VInterval::Unit(1514), any, any),
        MakePenaltyRow(1, 1524, VIntRange(121, 140), VInterval::Unit(1515), any, any),
        // 1524 mm, 101-120 km/h
        MakePenaltyRow(100, 1524, VIntRange(101, 120), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(18, 1524, VIntRange(101, 120), VInterval::Unit(1512), any, any),
        MakePenaltyRow(5, 1524, VIntRange(101, 120), VInterval::Unit(1513), any, any),
        MakePenaltyRow(1, 1524, VIntRange(101, 120), VInterval::Unit(1514), any, any),
        // 1524 mm, 0-100 km/h
        MakePenaltyRow(100, 1524, VIntRange(0, 100), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(18, 1524, VIntRange(0, 100), VInterval::Unit(1512), any, any),
        MakePenaltyRow(1, 1524, VIntRange(0, 100), VInterval::Unit(1513), any, any),
        // 1530 mm, 26-140 km/h
        MakePenaltyRow(100, 1530, VIntRange(26, 140), VInterval::Span(0, 1514), any, any),
        MakePenaltyRow(24, 1530, VIntRange(26, 140), VInterval::Unit(1515), any, any),
        MakePenaltyRow(5, 1530, VIntRange(26, 140), VInterval::Unit(1516), any, any),
        MakePenaltyRow(3, 1530, VIntRange(26, 140), VInterval::Unit(1517), any, any),
        MakePenaltyRow(2, 1530, VIntRange(26, 140), VInterval::Unit(1518), any, any),
        MakePenaltyRow(1, 1530, VIntRange(26, 140), VInterval::Unit(1519), any, any),
        // 1530 mm, 0-25 km/h
        MakePenaltyRow(100, 1530, VIntRange(0, 25), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(32, 1530, VIntRange(0, 25), VInterval::Unit(1512), any, any),
        MakePenaltyRow(18, 1530, VIntRange(0, 25), VInterval::Unit(1513), any, any),
        MakePenaltyRow(5, 1530, VIntRange(0, 25), VInterval::Unit(1514), any, any),
        MakePenaltyRow(3, 1530, VIntRange(0, 25), VInterval::Unit(1515), any, any),
        MakePenaltyRow(2, 1530, VIntRange(0, 25), VInterval::Span(1516, 1517), any, any),
        MakePenaltyRow(1, 1530, VIntRange(0, 25), VInterval::Span(1518, 1519), any, any),
        // 1535 mm, 61-140 km/h
        MakePenaltyRow(100, 1535, VIntRange(61, 140), VInterval::Span(0, 1516), any, any),
        MakePenaltyRow(24, 1535, VIntRange(61, 140), VInterval::Unit(1517), any, any),
        MakePenaltyRow(18, 1535, VIntRange(61, 140), VInterval::Unit(1518), any, any),
        MakePenaltyRow(5, 1535, VIntRange(61, 140), VInterval::Unit(1519), any, any),
        MakePenaltyRow(3, 1535, VIntRange(61, 140), VInterval::Unit(1520), any, any),
        MakePenaltyRow(2, 1535, VIntRange(61, 140), VInterval::Unit(1521), any, any),
        MakePenaltyRow(1, 1535, VIntRange(61, 140), VInterval::Unit(1522), any, any),
        // 1535 mm, 26-60 km/h
        MakePenaltyRow(100, 1535, VIntRange(26, 60), VInterval::Span(0, 1516), any, any),
        MakePenaltyRow(24, 1535, VIntRange(26, 60), VInterval::Unit(1517), any, any),
        MakePenaltyRow(18, 1535, VIntRange(26, 60), VInterval::Unit(1518), any, any),
        MakePenaltyRow(2, 1535, VIntRange(26, 60), VInterval::Unit(1519), any, any),
        MakePenaltyRow(1, 1535, VIntRange(26, 60), VInterval::Unit(1520), any, any),
        // 1535 mm, 0-25 km/h
        MakePenaltyRow(100, 1535, VIntRange(0, 25), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(32, 1535, VIntRange(0, 25), VInterval::Span(1512, 1513), any, any),
        MakePenaltyRow(24, 1535, VIntRange(0, 25), VInterval::Unit(1514), any, any),
        MakePenaltyRow(18, 1535, VIntRange(0, 25), VInterval::Unit(1515), any, any),
        MakePenaltyRow(5, 1535, VIntRange(0, 25), VInterval::Unit(1516), any, any),
        MakePenaltyRow(3, 1535, VIntRange(0, 25), VInterval::Unit(1517), any, any),
        MakePenaltyRow(2, 1535, VIntRange(0, 25), VInterval::Unit(1518), any, any),
        MakePenaltyRow(1, 1535, VIntRange(0, 25), VInterval::Span(1519, 1520), any, any),
        // 1540 mm, 26-120 km/h
        MakePenaltyRow(100, 1540, VIntRange(26, 120), VInterval::Span(0, 1519), any, any),
        MakePenaltyRow(32, 1540, VIntRange(26, 120), VInterval::Unit(1520), any, any),
        MakePenaltyRow(18, 1540, VIntRange(26, 120), VInterval::Unit(1521), any, any),
        MakePenaltyRow(2, 1540, VIntRange(26, 120), VInterval::Unit(1522), any, any),
        MakePenaltyRow(1, 1540, VIntRange(26, 120), VInterval::Unit(1523), any, any),
        // 1540 mm, 26-120 km/h, the second group: shadowed by the first
        MakePenaltyRow(100, 1540, VIntRange(26, 120), VInterval::Span(0, 1511), any, any),
        MakePenaltyRow(32, 1540, VIntRange(26, 120), VInterval::Span(1512, 1513), any, any),
        MakePenaltyRow(24, 1540, VIntRange(26, 120), VInterval::Span(1514, 1515), any, any),
        MakePenaltyRow(18, 1540, VIntRange(26, 120), VInterval::Span(1516, 1517), any, any),
        MakePenaltyRow(5, 1540, VIntRange(26, 120), VInterval::Span(1518, 1519), any, any),
        MakePenaltyRow(2, 1540, VIntRange(26, 120), VInterval::Span(1520, 1521), any, any),
        MakePenaltyRow(1, 1540, VIntRange(26, 120), VInterval::Span(1522, 1523), any, any),
    };
}
