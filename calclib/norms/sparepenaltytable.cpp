// The spare table built in with the others: no penalty rule reads it.
// Rows in lookup order: the first row that matches decides.
#include "calclib/norms/penaltytables.h"

VPenaltyTable SparePenaltyRows()
{
    const VInterval any = VInterval::All();
    return {
        // 201-250 km/h
        MakePenaltyRowAllBase(5, VIntRange(201, 250), VInterval::Span(10, 14), any, any),
        MakePenaltyRowAllBase(10, VIntRange(201, 250), VInterval::From(15), any, any),
        // 141-200 km/h
        MakePenaltyRowAllBase(5, VIntRange(141, 200), VInterval::Span(14, 20), any, any),
        MakePenaltyRowAllBase(10, VIntRange(141, 200), VInterval::From(21), any, any),
        // 121-140 km/h
        MakePenaltyRowAllBase(5, VIntRange(121, 140), VInterval::Span(16, 25), any, any),
        MakePenaltyRowAllBase(10, VIntRange(121, 140), VInterval::From(26), any, any),
        // 61-120 km/h
        MakePenaltyRowAllBase(5, VIntRange(61, 120), VInterval::Span(20, 30), any, any),
        MakePenaltyRowAllBase(10, VIntRange(61, 120), VInterval::From(31), any, any),
        // 0-60 km/h
        MakePenaltyRowAllBase(5, VIntRange(0, 60), VInterval::Span(30, 40), any, any),
        MakePenaltyRowAllBase(10, VIntRange(0, 60), VInterval::From(41), any, any),
    };
}
