/*
 * Gives providers neutral defaults, so that a concrete one overrides only what it supports, and
 * adds lookups for providers whose X is ordered. The base keeps the shared state, such as the
 * name, the current index, the selection and the X and Y ranges. The ordered part rests on two
 * searches that bracket an x between point numbers: GetYAt interpolates inside the bracket, and
 * GetVisibleRanges uses it to choose the points of a window. These searches need X to rise with
 * the index.
 */
#include "grlib/providers/dataprovider.h"

#include <boost/iterator/counting_iterator.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
using VIndex = boost::counting_iterator<std::size_t>;
} // namespace

bool VDataProvider::ProcessEvent(VEvent&)
{
    return false;
}

void VDataProvider::Refresh() {}

void VDataProvider::SetName(const std::wstring& value)
{
    name = value;
}

const std::wstring& VDataProvider::GetName() const
{
    return name;
}

double VDataProvider::GetSizeX(std::size_t) const
{
    return 0;
}

double VDataProvider::GetSizeY(std::size_t) const
{
    return 0;
}

std::uint64_t VDataProvider::GetFlags(std::size_t) const
{
    return 0;
}

bool VDataProvider::PrepareToReadAtOnce() const
{
    return false;
}

// Reads point by point through the virtual getters, so a provider gets block reading without
// further work. The range is not checked here: first + count must not exceed GetCount().
void VDataProvider::GetPoints(std::size_t first, std::size_t count, VPointBlock& block) const
{
    block.x.resize(count);
    block.y.resize(count);
    block.flags.resize(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        block.x[k] = GetX(first + k);
        block.y[k] = GetY(first + k);
        block.flags[k] = GetFlags(first + k);
    }
}

std::wstring VDataProvider::GetLabel(std::size_t) const
{
    return {};
}

std::wstring VDataProvider::GetShortLabel(std::size_t) const
{
    return {};
}

std::wstring VDataProvider::GetLabelX(std::size_t) const
{
    return {};
}

std::wstring VDataProvider::GetLabelY(std::size_t) const
{
    return {};
}

double VDataProvider::GetMinY() const
{
    return 0;
}

double VDataProvider::GetMaxY() const
{
    return 0;
}

// Editable by default, although the default editing methods do nothing; a provider that overrides
// them needs this only to exclude single points.
bool VDataProvider::IsEditable(std::size_t) const
{
    return true;
}

void VDataProvider::UpdateItem(std::size_t, double, double) {}

void VDataProvider::SetFlags(std::size_t, std::uint64_t) {}

void VDataProvider::InsertItem(double, double, double, double, const std::wstring&, int) {}

void VDataProvider::DeleteItem(std::size_t) {}

void VDataProvider::DeleteAll() {}

void VDataProvider::SetCurrentIndex(std::size_t i)
{
    currentIndex = i;
}

std::size_t VDataProvider::GetCurrentIndex() const
{
    return currentIndex;
}

void VDataProvider::ClearCurrentIndex()
{
    currentIndex = noIndex;
}

// Both ends are included: 3 to 5 selects 3, 4 and 5. An inverted range, or noIndex as the end,
// still drops the old selection and leaves it empty.
void VDataProvider::SelectRange(std::size_t from, std::size_t to)
{
    selection.clear();
    if (from > to || to == noIndex)
        return;
    selection.reserve(to - from + 1);
    for (std::size_t i = from; i <= to; ++i)
        selection.push_back(i);
}

void VDataProvider::ClearSelection()
{
    selection.clear();
}

// DBL_MAX stands for "no value at this x", and callers have to test for it before using the
// result.
double VDataProvider::GetYAt(double) const
{
    return DBL_MAX;
}

std::vector<std::size_t> VDataProvider::GetVisibleRanges(double, double, double, double) const
{
    const std::size_t n = GetCount();
    // Without this test n - 1 would wrap to the largest index for an empty provider.
    if (n == 0)
        return {};
    return {0, n - 1};
}

void VDataProvider::SetChangeAction(std::shared_ptr<VAction> action)
{
    changeAction = std::move(action);
}

void VDataProvider::SetXRange(const VInterval& range)
{
    xRange = range;
}

void VDataProvider::SetYRange(const VInterval& range)
{
    yRange = range;
}

bool VDataProvider::CanSaveCSV() const
{
    return false;
}

void VDataProvider::SaveCSV(const std::wstring&, const VInterval&) {}

bool VDataProvider::CanSaveSpectrum() const
{
    return false;
}

void VDataProvider::SaveSpectrum(const std::wstring&, const VInterval&) {}

bool VDataProvider::CanSaveStatistics() const
{
    return false;
}

void VDataProvider::SaveStatistics(const std::wstring&, const VInterval&) {}

// Tests every point, because the base class knows nothing about the order of X; the cost grows
// with the number of points.
std::vector<std::size_t> VDataProvider::GetIndicesIn(const VInterval& xInterval) const
{
    std::vector<std::size_t> indices;
    const std::size_t n = GetCount();
    for (std::size_t i = 0; i < n; ++i)
        if (xInterval.Contains(GetX(i)))
            indices.push_back(i);
    return indices;
}

double VXOrderedDataProvider::GetMinX() const
{
    const std::size_t n = GetCount();
    // Only the two ends are read, which is enough for ordered X; taking the smaller one also
    // covers X that falls with the index.
    return n == 0 ? 0 : std::min(GetX(0), GetX(n - 1));
}

double VXOrderedDataProvider::GetMaxX() const
{
    const std::size_t n = GetCount();
    return n == 0 ? 0 : std::max(GetX(0), GetX(n - 1));
}

// Outside the ends both searches return the same end point, so its Y is held. Between points it
// interpolates: from (0, 5) to (10, 7), x = 4 gives 5 + 2 * 4 / 10 = 5.8. A point with an extent
// in X is a step, and its Y holds without interpolation.
double VXOrderedDataProvider::GetYAt(double x) const
{
    if (GetCount() == 0)
        return DBL_MAX;
    const std::size_t a = FindIndexBefore(x);
    const std::size_t b = FindIndexAfter(x);
    // A NaN extent counts as an extent.
    if (!(GetSizeX(a) == 0) || a == b)
        return GetY(a);
    const double ya = GetY(a);
    const double yb = GetY(b);
    // Not just a shortcut: for two equal infinite values the difference below would be NaN.
    if (ya == yb)
        return ya;
    const double xa = GetX(a);
    // The divisor cannot be zero for ordered X: a and b differ only when x lies strictly between
    // the ends, and then X(a) < x < X(b).
    return ya + (yb - ya) * (x - xa) / (GetX(b) - xa);
}

std::vector<std::size_t> VXOrderedDataProvider::GetVisibleRanges(double xMin, double, double xMax, double) const
{
    const std::size_t n = GetCount();
    if (n == 0)
        return {};
    // The points that bracket the window are included although they lie outside it, so that a line
    // crossing the edge has both its ends.
    const std::size_t first = FindIndexBefore(std::max(xMin, GetXRange().lower));
    const std::size_t last = FindIndexAfter(std::min(xMax, GetXRange().upper));
    if (first < n && last < n)
        return {first, last};
    return {};
}

// Between the ends X(0) < x < X(n - 1): Before answers the index in front of the first inner point
// whose X is not below x, After the first inner point whose X is above x (n - 1 when none is),
// which is where the bisection over 0 .. n - 1 ends.
std::size_t VXOrderedDataProvider::FindIndexBefore(double x) const
{
    const std::size_t n = GetCount();
    if (n <= 1)
        return n == 0 ? noIndex : 0;
    if (x <= GetX(0))
        return 0;
    if (x >= GetX(n - 1))
        return n - 1;
    // The iterator counts indexes instead of walking a container, so *hi is valid even at the end
    // of the range. With X = 0, 10, 20, 30 and x = 15, hi is 2 and the answer 1; with two points
    // the range is empty, hi is 1 and the answer 0.
    const auto hi = std::partition_point(VIndex(1), VIndex(n - 1), [&](std::size_t i) { return !(x <= GetX(i)); });
    return *hi - 1;
}

std::size_t VXOrderedDataProvider::FindIndexAfter(double x) const
{
    const std::size_t n = GetCount();
    if (n <= 1)
        return n == 0 ? noIndex : 0;
    if (x <= GetX(0))
        return 0;
    if (x >= GetX(n - 1))
        return n - 1;
    // For x = 15 in X = 0, 10, 20, 30 this gives 2. On an exact hit at an inner point the two
    // searches answer its neighbours: x = 10 gives 0 before and 2 after.
    return *std::partition_point(VIndex(1), VIndex(n - 1), [&](std::size_t i) { return x >= GetX(i); });
}
