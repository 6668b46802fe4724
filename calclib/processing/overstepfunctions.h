#pragma once

// Small helpers of the processing chain: which oversteps bound the rated span of a kilometre,
// the whole-metre length of several overstep kinds and the minimum of records by two keys.
// The compensated running sum of the derivative functions is baselib/math/compensatedsum.h.

#include <boost/shared_ptr.hpp>

class VBasicOverstep;

// Not excluded, not of degree 1, and of a code the kilometre counts under the current norm
// document ("УТН-436/р" or the others).
bool IsMainRangeOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);

// |b - a| rounded down to whole metres, at least 1.
double WholeMetreLength(double a, double b);

// The first record of [first, last) with the smallest first key, ties broken by the smaller
// second key; last for an empty range. A comparison with NaN keeps the record held so far.
// Key1 and Key2 read the two keys of a record.
template <class Iterator, class Key1, class Key2>
Iterator FindMinByTwoKeys(Iterator first, Iterator last, Key1 key1, Key2 key2)
{
    Iterator best = first;
    for (Iterator i = first; i != last; ++i)
    {
        const double a = key1(*i);
        const double bestA = key1(*best);
        if (a < bestA || (a == bestA && key2(*i) < key2(*best)))
            best = i;
    }
    return best;
}
