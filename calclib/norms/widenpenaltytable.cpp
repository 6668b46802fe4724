// Gauge widening: points by norm gauge, highest set speed and measured gauge in mm. On the
// 1520 mm norm at 141-200 km/h curves of radius up to 3000 m have thresholds of their own.
// Rows in lookup order: the first row that matches decides.
#include "calclib/norms/penaltytables.h"

#include <cfloat>

// The whole table is built anew and returned by value on each call, so a caller with many lookups
// should hold on to one result. A row gives, in this order, points, norm gauge, set speed,
// measured gauge, length and radius. Norm gauge is a single exact number, so only 1520, 1524,
// 1530, 1535 and 1540 mm have rows. Their speed bands join without gaps in whole km/h, from 0 to
// 250 on 1520 mm but only to 140 on the other four. A 1524 mm norm at 150 km/h therefore matches
// no row.
VPenaltyTable WidenPenaltyRows()
{
    // Stands in both the length and the radius place of the rows that depend on neither: 1520 mm
    // at 201-250 km/h, and every row for speeds up to 140 km/h. Norm gauge, speed and measured
    // gauge alone decide there. On 1520 mm at 130 km/h, for example, a measured 1537 mm gives 18
    // points, 1538 and 1539 give 24, 1540 gives 32, and 1541 or more gives 100, on a curve and on
    // straight track alike. To make one of these groups depend on radius, replace the last
    // argument in all its rows, not in some of them.
    const VInterval any = VInterval::All();
    // The two flags say whether the lower and the upper bound belong to the interval, as the
    // radius bands noted beside the rows show. This one is therefore [0, DBL_MAX): a length of 0
    // is inside, a negative one is not. It is used only in the 1520 mm rows at 141-200 km/h, the
    // ones split by radius. Since the straight and the curve rows carry the same length interval,
    // length never chooses between them, but it still has to lie inside the interval for a row to
    // match.
    const VInterval anyLength(0, DBL_MAX, true, false);
    // Radius band (0, 3000]: the upper bound is included, so exactly 3000 m counts as a curve,
    // while a radius of 0 lies in neither this band nor the next one. Curve rows tolerate a wider
    // gauge before the same points are given. At 150 km/h a measured 1534 mm gives 2 points with a
    // radius of 3000 m, but 18 with 3001 m. At 180 km/h a measured 1535 mm gives 18 points on the
    // curve, where the straight rows already give 100.
    const VInterval curve(0, 3000, false, true);
    // Radius band (3000, DBL_MAX), with both bounds left out. At 141-200 km/h, straight track has
    // to come with a radius inside this band to find its rows; 0 as a mark for no curve would find
    // none. The bound of 3000 is shared with the curve band and must be moved in both together.
    // Lowering it only in the curve band to 2000 would leave radii above 2000 and up to 3000 m
    // without a row; lowering it only here would make both bands match, and the straight rows
    // would win because they stand first.
    const VInterval straight(3000, DBL_MAX, false, false);
    // Within a group of equal norm gauge, speed and radius, measured gauge and points both rise
    // from row to row. The steps join without a gap in whole millimetres, and the last row is an
    // open one of 100 points, so no gauge is too wide to be found. A gauge below the first step
    // has no row: on 1520 mm at 80 km/h that means 1538 mm or less. When a threshold moves, the
    // neighbouring step must move with it. Groups need not start at 1 point: 1535 mm at 121-140
    // km/h starts at 18, and 1540 mm at 61-140 km/h has only the 100-point row.
    return {
        // 1520 mm, 201-250 km/h
        MakePenaltyRow(1, 1520, VIntRange(201, 250), VInterval::Unit(1527), any, any),
        MakePenaltyRow(2, 1520, VIntRange(201, 250), VInterval::Unit(1528), any, any),
        MakePenaltyRow(3, 1520, VIntRange(201, 250), VInterval::Unit(1529), any, any),
        MakePenaltyRow(5, 1520, VIntRange(201, 250), VInterval::Unit(1530), any, any),
        MakePenaltyRow(10, 1520, VIntRange(201, 250), VInterval::Unit(1531), any, any),
        MakePenaltyRow(18, 1520, VIntRange(201, 250), VInterval::Unit(1532), any, any),
        MakePenaltyRow(24, 1520, VIntRange(201, 250), VInterval::Unit(1533), any, any),
        MakePenaltyRow(32, 1520, VIntRange(201, 250), VInterval::Unit(1534), any, any),
        MakePenaltyRow(100, 1520, VIntRange(201, 250), VInterval::From(1535), any, any),
        // 1520 mm, 161-200 km/h, radius (3000, DBL_MAX)
        MakePenaltyRow(1, 1520, VIntRange(161, 200), VInterval::Unit(1528), anyLength, straight),
        MakePenaltyRow(2, 1520, VIntRange(161, 200), VInterval::Span(1529, 1530), anyLength, straight),
        MakePenaltyRow(3, 1520, VIntRange(161, 200), VInterval::Unit(1531), anyLength, straight),
        MakePenaltyRow(5, 1520, VIntRange(161, 200), VInterval::Unit(1532), anyLength, straight),
        MakePenaltyRow(18, 1520, VIntRange(161, 200), VInterval::Unit(1533), anyLength, straight),
        MakePenaltyRow(24, 1520, VIntRange(161, 200), VInterval::Unit(1534), anyLength, straight),
        MakePenaltyRow(100, 1520, VIntRange(161, 200), VInterval::From(1535), anyLength, straight),
        // 1520 mm, 161-200 km/h, radius (0, 3000]
        MakePenaltyRow(1, 1520, VIntRange(161, 200), VInterval::Span(1530, 1531), anyLength, curve),
        MakePenaltyRow(2, 1520, VIntRange(161, 200), VInterval::Unit(1532), anyLength, curve),
        MakePenaltyRow(3, 1520, VIntRange(161, 200), VInterval::Unit(1533), anyLength, curve),
        MakePenaltyRow(5, 1520, VIntRange(161, 200), VInterval::Unit(1534), anyLength, curve),
        MakePenaltyRow(18, 1520, VIntRange(161, 200), VInterval::Unit(1535), anyLength, curve),
        MakePenaltyRow(24, 1520, VIntRange(161, 200), VInterval::Unit(1536), anyLength, curve),
        MakePenaltyRow(100, 1520, VIntRange(161, 200), VInterval::From(1537), anyLength, curve),
        // 1520 mm, 141-160 km/h, radius (3000, DBL_MAX)
        MakePenaltyRow(1, 1520, VIntRange(141, 160), VInterval::Span(1529, 1530), anyLength, straight),
        MakePenaltyRow(2, 1520, VIntRange(141, 160), VInterval::Unit(1531), anyLength, straight),
        MakePenaltyRow(3, 1520, VIntRange(141, 160), VInterval::Unit(1532), anyLength, straight),
        MakePenaltyRow(5, 1520, VIntRange(141, 160), VInterval::Unit(1533), anyLength, straight),
        MakePenaltyRow(18, 1520, VIntRange(141, 160), VInterval::Unit(1534), anyLength, straight),
        MakePenaltyRow(24, 1520, VIntRange(141, 160), VInterval::Unit(1535), anyLength, straight),
        MakePenaltyRow(32, 1520, VIntRange(141, 160), VInterval::Unit(1536), anyLength, straight),
        MakePenaltyRow(100, 1520, VIntRange(141, 160), VInterval::From(1537), anyLength, straight),
        // 1520 mm, 141-160 km/h, radius (0, 3000]
        MakePenaltyRow(1, 1520, VIntRange(141, 160), VInterval::Span(1531, 1532), anyLength, curve),
        MakePenaltyRow(2, 1520, VIntRange(141, 160), VInterval::Span(1533, 1534), anyLength, curve),
        MakePenaltyRow(3, 1520, VIntRange(141, 160), VInterval::Unit(1535), anyLength, curve),
        MakePenaltyRow(5, 1520, VIntRange(141, 160), VInterval::Unit(1536), anyLength, curve),
        MakePenaltyRow(18, 1520, VIntRange(141, 160), VInterval::Unit(1537), anyLength, curve),
        MakePenaltyRow(24, 1520, VIntRange(141, 160), VInterval::Unit(1538), anyLength, curve),
        MakePenaltyRow(100, 1520, VIntRange(141, 160), VInterval::From(1539), anyLength, curve),
        // 1520 mm, 121-140 km/h
        MakePenaltyRow(1, 1520, VIntRange(121, 140), VInterval::Unit(1535), any, any),
        MakePenaltyRow(2, 1520, VIntRange(121, 140), VInterval::Unit(1536), any, any),
        MakePenaltyRow(18, 1520, VIntRange(121, 140), VInterval::Unit(1537), any, any),
        MakePenaltyRow(24, 1520, VIntRange(121, 140), VInterval::Span(1538, 1539), any, any),
        MakePenaltyRow(32, 1520, VIntRange(121, 140), VInterval::Unit(1540), any, any),
        MakePenaltyRow(100, 1520, VIntRange(121, 140), VInterval::From(1541), any, any),
        // 1520 mm, 101-120 km/h
        MakePenaltyRow(1, 1520, VIntRange(101, 120), VInterval::Unit(1537), any, any),
        MakePenaltyRow(2, 1520, VIntRange(101, 120), VInterval::Unit(1538), any, any),
        MakePenaltyRow(5, 1520, VIntRange(101, 120), VInterval::Unit(1539), any, any),
        MakePenaltyRow(18, 1520, VIntRange(101, 120), VInterval::Unit(1540), any, any),
        MakePenaltyRow(24, 1520, VIntRange(101, 120), VInterval::Unit(1541), any, any),
        MakePenaltyRow(32, 1520, VIntRange(101, 120), VInterval::Unit(1542), any, any),
        MakePenaltyRow(100, 1520, VIntRange(101, 120), VInterval::From(1543), any, any),
        // 1520 mm, 61-100 km/h
        MakePenaltyRow(1, 1520, VIntRange(61, 100), VInterval::Unit(1539), any, any),
        MakePenaltyRow(2, 1520, VIntRange(61, 100), VInterval::Unit(1540), any, any),
        MakePenaltyRow(5, 1520, VIntRange(61, 100), VInterval::Unit(1541), any, any),
        MakePenaltyRow(18, 1520, VIntRange(61, 100), VInterval::Unit(1542), any, any),
        MakePenaltyRow(24, 1520, VIntRange(61, 100), VInterval::Unit(1543), any, any),
        MakePenaltyRow(32, 1520, VIntRange(61, 100), VInterval::Unit(1544), any, any),
        MakePenaltyRow(100, 1520, VIntRange(61, 100), VInterval::From(1545), any, any),
        // 1520 mm, 26-60 km/h
        MakePenaltyRow(1, 1520, VIntRange(26, 60), VInterval::Span(1539, 1540), any, any),
        MakePenaltyRow(2, 1520, VIntRange(26, 60), VInterval::Unit(1541), any, any),
        MakePenaltyRow(3, 1520, VIntRange(26, 60), VInterval::Unit(1542), any, any),
        MakePenaltyRow(5, 1520, VIntRange(26, 60), VInterval::Unit(1543), any, any),
        MakePenaltyRow(18, 1520, VIntRange(26, 60), VInterval::Unit(1544), any, any),
        MakePenaltyRow(24, 1520, VIntRange(26, 60), VInterval::Unit(1545), any, any),
        MakePenaltyRow(32, 1520, VIntRange(26, 60), VInterval::Unit(1546), any, any),
        MakePenaltyRow(100, 1520, VIntRange(26, 60), VInterval::From(1547), any, any),
        // 1520 mm, 0-25 km/h
        MakePenaltyRow(1, 1520, VIntRange(0, 25), VInterval::Span(1539, 1541), any, any),
        MakePenaltyRow(2, 1520, VIntRange(0, 25), VInterval::Span(1542, 1543), any, any),
        MakePenaltyRow(3, 1520, VIntRange(0, 25), VInterval::Span(1544, 1545), any, any),
        MakePenaltyRow(5, 1520, VIntRange(0, 25), VInterval::Unit(1546), any, any),
        MakePenaltyRow(18, 1520, VIntRange(0, 25), VInterval::Unit(1547), any, any),
        MakePenaltyRow(24, 1520, VIntRange(0, 25), VInterval::Unit(1548), any, any),
        MakePenaltyRow(100, 1520, VIntRange(0, 25), VInterval::From(1549), any, any),
        // 1524 mm, 121-140 km/h
        MakePenaltyRow(1, 1524, VIntRange(121, 140), VInterval::Span(1535, 1536), any, any),
        MakePenaltyRow(2, 1524, VIntRange(121, 140), VInterval::Unit(1537), any, any),
        MakePenaltyRow(5, 1524, VIntRange(121, 140), VInterval::Unit(1538), any, any),
        MakePenaltyRow(18, 1524, VIntRange(121, 140), VInterval::Unit(1539), any, any),
        MakePenaltyRow(24, 1524, VIntRange(121, 140), VInterval::Unit(1540), any, any),
        MakePenaltyRow(100, 1524, VIntRange(121, 140), VInterval::From(1541), any, any),
        // 1524 mm, 101-120 km/h
        MakePenaltyRow(1, 1524, VIntRange(101, 120), VInterval::Unit(1537), any, any),
        MakePenaltyRow(2, 1524, VIntRange(101, 120), VInterval::Unit(1538), any, any),
        MakePenaltyRow(5, 1524, VIntRange(101, 120), VInterval::Unit(1539), any, any),
        MakePenaltyRow(18, 1524, VIntRange(101, 120), VInterval::Unit(1540), any, any),
        MakePenaltyRow(24, 1524, VIntRange(101, 120), VInterval::Unit(1541), any, any),
        MakePenaltyRow(32, 1524, VIntRange(101, 120), VInterval::Unit(1542), any, any),
        MakePenaltyRow(100, 1524, VIntRange(101, 120), VInterval::From(1543), any, any),
        // 1524 mm, 61-100 km/h
        MakePenaltyRow(1, 1524, VIntRange(61, 100), VInterval::Unit(1539), any, any),
        MakePenaltyRow(2, 1524, VIntRange(61, 100), VInterval::Unit(1540), any, any),
        MakePenaltyRow(5, 1524, VIntRange(61, 100), VInterval::Unit(1541), any, any),
        MakePenaltyRow(18, 1524, VIntRange(61, 100), VInterval::Unit(1542), any, any),
        MakePenaltyRow(24, 1524, VIntRange(61, 100), VInterval::Unit(1543), any, any),
        MakePenaltyRow(32, 1524, VIntRange(61, 100), VInterval::Unit(1544), any, any),
        MakePenaltyRow(100, 1524, VIntRange(61, 100), VInterval::From(1545), any, any),
        // 1524 mm, 26-60 km/h
        MakePenaltyRow(1, 1524, VIntRange(26, 60), VInterval::Span(1539, 1540), any, any),
        MakePenaltyRow(2, 1524, VIntRange(26, 60), VInterval::Unit(1541), any, any),
        MakePenaltyRow(5, 1524, VIntRange(26, 60), VInterval::Unit(1542), any, any),
        MakePenaltyRow(18, 1524, VIntRange(26, 60), VInterval::Span(1543, 1544), any, any),
        MakePenaltyRow(24, 1524, VIntRange(26, 60), VInterval::Unit(1545), any, any),
        MakePenaltyRow(32, 1524, VIntRange(26, 60), VInterval::Unit(1546), any, any),
        MakePenaltyRow(100, 1524, VIntRange(26, 60), VInterval::From(1547), any, any),
        // 1524 mm, 0-25 km/h
        MakePenaltyRow(1, 1524, VIntRange(0, 25), VInterval::Span(1539, 1541), any, any),
        MakePenaltyRow(2, 1524, VIntRange(0, 25), VInterval::Span(1542, 1543), any, any),
        MakePenaltyRow(3, 1524, VIntRange(0, 25), VInterval::Span(1544, 1545), any, any),
        MakePenaltyRow(5, 1524, VIntRange(0, 25), VInterval::Unit(1546), any, any),
        MakePenaltyRow(18, 1524, VIntRange(0, 25), VInterval::Unit(1547), any, any),
        MakePenaltyRow(24, 1524, VIntRange(0, 25), VInterval::Unit(1548), any, any),
        MakePenaltyRow(100, 1524, VIntRange(0, 25), VInterval::From(1549), any, any),
        // 1530 mm, 121-140 km/h
        MakePenaltyRow(1, 1530, VIntRange(121, 140), VInterval::Unit(1541), any, any),
        MakePenaltyRow(32, 1530, VIntRange(121, 140), VInterval::Unit(1542), any, any),
        MakePenaltyRow(100, 1530, VIntRange(121, 140), VInterval::From(1543), any, any),
        // 1530 mm, 26-120 km/h
        MakePenaltyRow(1, 1530, VIntRange(26, 120), VInterval::Unit(1543), any, any),
        MakePenaltyRow(2, 1530, VIntRange(26, 120), VInterval::Unit(1544), any, any),
        MakePenaltyRow(18, 1530, VIntRange(26, 120), VInterval::Unit(1545), any, any),
        MakePenaltyRow(24, 1530, VIntRange(26, 120), VInterval::Unit(1546), any, any),
        MakePenaltyRow(100, 1530, VIntRange(26, 120), VInterval::From(1547), any, any),
        // 1530 mm, 0-25 km/h
        MakePenaltyRow(1, 1530, VIntRange(0, 25), VInterval::Unit(1545), any, any),
        MakePenaltyRow(2, 1530, VIntRange(0, 25), VInterval::Unit(1546), any, any),
        MakePenaltyRow(18, 1530, VIntRange(0, 25), VInterval::Unit(1547), any, any),
        MakePenaltyRow(24, 1530, VIntRange(0, 25), VInterval::Unit(1548), any, any),
        MakePenaltyRow(100, 1530, VIntRange(0, 25), VInterval::From(1549), any, any),
        // 1535 mm, 121-140 km/h
        MakePenaltyRow(18, 1535, VIntRange(121, 140), VInterval::Unit(1545), any, any),
        MakePenaltyRow(24, 1535, VIntRange(121, 140), VInterval::Unit(1546), any, any),
        MakePenaltyRow(100, 1535, VIntRange(121, 140), VInterval::From(1547), any, any),
        // 1535 mm, 61-120 km/h
        MakePenaltyRow(1, 1535, VIntRange(61, 120), VInterval::Unit(1545), any, any),
        MakePenaltyRow(24, 1535, VIntRange(61, 120), VInterval::Unit(1546), any, any),
        MakePenaltyRow(100, 1535, VIntRange(61, 120), VInterval::From(1547), any, any),
        // 1535 mm, 0-60 km/h
        MakePenaltyRow(1, 1535, VIntRange(0, 60), VInterval::Unit(1546), any, any),
        MakePenaltyRow(18, 1535, VIntRange(0, 60), VInterval::Unit(1547), any, any),
        MakePenaltyRow(24, 1535, VIntRange(0, 60), VInterval::Unit(1548), any, any),
        MakePenaltyRow(100, 1535, VIntRange(0, 60), VInterval::From(1549), any, any),
        // 1540 mm, 61-140 km/h
        MakePenaltyRow(100, 1540, VIntRange(61, 140), VInterval::From(1547), any, any),
        // 1540 mm, 0-60 km/h
        MakePenaltyRow(1, 1540, VIntRange(0, 60), VInterval::Unit(1548), any, any),
        MakePenaltyRow(100, 1540, VIntRange(0, 60), VInterval::From(1549), any, any),
    };
}
