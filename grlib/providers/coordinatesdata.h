#pragma once

#include "grlib/providers/dataprovider.h"

#include <cstdint>
#include <deque>
#include <string>

class VAprinfo;
class VInterval;

// Kind codes of the coordinate items, in the low 32 bits of their flags.
constexpr std::uint64_t COORDINATE_KM_ROUND = 0; // a km whose number is a multiple of 5
constexpr std::uint64_t COORDINATE_KM = 1;
// A picket; the high 32 bits hold its position in its km's picket list, from 0.
constexpr std::uint64_t COORDINATE_PICKET = 2;
constexpr std::uint64_t COORDINATE_FIRST_KM = 3;
constexpr std::uint64_t COORDINATE_LAST_KM = 4;

// The km and picket marks of an a-priori track description, taken once at construction: each km
// that overlaps the interval, then its pickets, then the next km. Item X is where the km or
// picket starts, its X extent its length, its flags its kind, its label the number (a negative
// number as its absolute value in brackets, "(2)"); Y is 0.
//
// Its Y bounds are +DBL_MAX and -DBL_MAX, so the coordinate grid never widens an autoscale. Its
// X bounds are those of the first and last item, 0 without any: a description without kms
// gives an empty provider. An index beyond the items raises the deque's out-of-range error.
class VCoordinatesData : public VXOrderedDataProvider
{
public:
    // The interval's bounds, not its inclusive flags, choose the kms; they are not cut to it.
    VCoordinatesData(const VAprinfo& aprinfo, const VInterval& interval);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    void Add(double x, double length, std::uint64_t kind, const std::wstring& label);

    std::deque<double> xs;
    std::deque<double> lengths;
    std::deque<std::uint64_t> kinds;
    std::deque<std::wstring> labels;
};
