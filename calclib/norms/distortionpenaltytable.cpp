// Distortion: points by highest set speed and deviation in mm, for lengths up to 20 m.
// Rows in lookup order: the first row that matches decides.
#include "calclib/norms/penaltytables.h"

// Builds the whole table anew at each call and returns it by value. The eight speed bands run from
// 250 down to 0 km/h with no whole speed left out or covered twice, and within a band the points
// never fall as the deviation grows. A deviation of 13 mm costs 19 points at 130 km/h but 4 at 100
// km/h; at 50 km/h no row covers it, since that band starts at 15 mm. Speeds above 250 km/h have
// no row either.
VPenaltyTable DistortionPenaltyRows()
{
    // Stands in the last place of every row, so that condition rules nothing out and speed,
    // deviation and length decide between the rows. Unlike the narrowing rows for concrete
    // sleepers, which pass the norm gauge 1520, these rows name no gauge.
    const VInterval any = VInterval::All();
    // Shared by all the rows, so the length limit is set in this one place. The end at 20 belongs
    // to the range and the end at 0 does not: a distortion of exactly 20 m can still earn points,
    // while one of 20.5 m matches no row, whatever its speed and deviation. Points for longer
    // distortions would need rows with a length range of their own.
    const VInterval upTo20(0, 20, false, true);
    // The last row of each band has no upper limit and gives 100 points. It starts one millimetre
    // above the end of degree 3 for distortions in GeometryNormTable: at 61-120 km/h degree 3 ends
    // at 20 and the 100 points start at 21. Above 15 km/h the 1-point row likewise starts with
    // degree 2: at 41-60 km/h that degree begins above 14, the points at 15. The tables are
    // separate literals, so a limit changed in one has to be changed in the other to keep them
    // aligned. Within a band, whole millimetres are covered without gap or overlap.
    return {
        // 201-250 km/h
        MakePenaltyRowAllBase(1, VIntRange(201, 250), VInterval::Unit(9), upTo20, any),
        MakePenaltyRowAllBase(2, VIntRange(201, 250), VInterval::Unit(10), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(201, 250), VInterval::Unit(11), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(201, 250), VInterval::Unit(12), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(201, 250), VInterval::Unit(13), upTo20, any),
        MakePenaltyRowAllBase(36, VIntRange(201, 250), VInterval::Unit(14), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(201, 250), VInterval::From(15), upTo20, any),
        // 161-200 km/h
        MakePenaltyRowAllBase(1, VIntRange(161, 200), VInterval::Unit(10), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(161, 200), VInterval::Unit(11), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(161, 200), VInterval::Unit(12), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(161, 200), VInterval::Unit(13), upTo20, any),
        MakePenaltyRowAllBase(26, VIntRange(161, 200), VInterval::Unit(14), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(161, 200), VInterval::Unit(15), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(161, 200), VInterval::From(16), upTo20, any),
        // 141-160 km/h
        MakePenaltyRowAllBase(1, VIntRange(141, 160), VInterval::Unit(10), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(141, 160), VInterval::Unit(11), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(141, 160), VInterval::Unit(12), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(141, 160), VInterval::Unit(13), upTo20, any),
        MakePenaltyRowAllBase(22, VIntRange(141, 160), VInterval::Unit(14), upTo20, any),
        MakePenaltyRowAllBase(36, VIntRange(141, 160), VInterval::Unit(15), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(141, 160), VInterval::Unit(16), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(141, 160), VInterval::From(17), upTo20, any),
        // 121-140 km/h
        MakePenaltyRowAllBase(1, VIntRange(121, 140), VInterval::Unit(10), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(121, 140), VInterval::Unit(11), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(121, 140), VInterval::Unit(12), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(121, 140), VInterval::Unit(13), upTo20, any),
        MakePenaltyRowAllBase(22, VIntRange(121, 140), VInterval::Unit(14), upTo20, any),
        MakePenaltyRowAllBase(26, VIntRange(121, 140), VInterval::Unit(15), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(121, 140), VInterval::Unit(16), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(121, 140), VInterval::From(17), upTo20, any),
        // 61-120 km/h
        MakePenaltyRowAllBase(1, VIntRange(61, 120), VInterval::Unit(11), upTo20, any),
        MakePenaltyRowAllBase(2, VIntRange(61, 120), VInterval::Unit(12), upTo20, any),
        MakePenaltyRowAllBase(4, VIntRange(61, 120), VInterval::Unit(13), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(61, 120), VInterval::Unit(14), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(61, 120), VInterval::Unit(15), upTo20, any),
        MakePenaltyRowAllBase(22, VIntRange(61, 120), VInterval::Unit(16), upTo20, any),
        MakePenaltyRowAllBase(26, VIntRange(61, 120), VInterval::Span(17, 18), upTo20, any),
        MakePenaltyRowAllBase(36, VIntRange(61, 120), VInterval::Unit(19), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(61, 120), VInterval::Unit(20), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(61, 120), VInterval::From(21), upTo20, any),
        // 41-60 km/h
        MakePenaltyRowAllBase(1, VIntRange(41, 60), VInterval::Span(15, 17), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(41, 60), VInterval::Unit(18), upTo20, any),
        MakePenaltyRowAllBase(4, VIntRange(41, 60), VInterval::Unit(19), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(41, 60), VInterval::Unit(20), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(41, 60), VInterval::Unit(21), upTo20, any),
        MakePenaltyRowAllBase(22, VIntRange(41, 60), VInterval::Unit(22), upTo20, any),
        MakePenaltyRowAllBase(26, VIntRange(41, 60), VInterval::Unit(23), upTo20, any),
        MakePenaltyRowAllBase(36, VIntRange(41, 60), VInterval::Unit(24), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(41, 60), VInterval::Unit(25), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(41, 60), VInterval::From(26), upTo20, any),
        // 16-40 km/h
        MakePenaltyRowAllBase(1, VIntRange(16, 40), VInterval::Span(17, 18), upTo20, any),
        MakePenaltyRowAllBase(2, VIntRange(16, 40), VInterval::Span(19, 20), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(16, 40), VInterval::Span(21, 22), upTo20, any),
        MakePenaltyRowAllBase(4, VIntRange(16, 40), VInterval::Span(23, 24), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(16, 40), VInterval::Unit(25), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(16, 40), VInterval::Unit(26), upTo20, any),
        MakePenaltyRowAllBase(22, VIntRange(16, 40), VInterval::Unit(27), upTo20, any),
        MakePenaltyRowAllBase(26, VIntRange(16, 40), VInterval::Unit(28), upTo20, any),
        MakePenaltyRowAllBase(36, VIntRange(16, 40), VInterval::Unit(29), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(16, 40), VInterval::Unit(30), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(16, 40), VInterval::From(31), upTo20, any),
        // 0-15 km/h
        MakePenaltyRowAllBase(1, VIntRange(0, 15), VInterval::Span(17, 20), upTo20, any),
        MakePenaltyRowAllBase(2, VIntRange(0, 15), VInterval::Span(21, 25), upTo20, any),
        MakePenaltyRowAllBase(3, VIntRange(0, 15), VInterval::Span(26, 29), upTo20, any),
        MakePenaltyRowAllBase(4, VIntRange(0, 15), VInterval::Span(30, 33), upTo20, any),
        MakePenaltyRowAllBase(6, VIntRange(0, 15), VInterval::Unit(34), upTo20, any),
        MakePenaltyRowAllBase(19, VIntRange(0, 15), VInterval::Span(35, 38), upTo20, any),
        MakePenaltyRowAllBase(22, VIntRange(0, 15), VInterval::Span(39, 42), upTo20, any),
        MakePenaltyRowAllBase(26, VIntRange(0, 15), VInterval::Span(43, 46), upTo20, any),
        MakePenaltyRowAllBase(36, VIntRange(0, 15), VInterval::Span(47, 49), upTo20, any),
        MakePenaltyRowAllBase(55, VIntRange(0, 15), VInterval::Unit(50), upTo20, any),
        MakePenaltyRowAllBase(100, VIntRange(0, 15), VInterval::From(51), upTo20, any),
    };
}
