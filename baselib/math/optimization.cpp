/*
 * Supplies the vector helpers of the pattern search and a problem for it to minimise: fitting a
 * window of candidates to reference points by a shift and a rotation. Construction cuts the window
 * to the list and sorts it into a grid once; SetPoint then changes only the motion, so the grid
 * stays valid during the whole search. FitError and the nearest-point queries go through
 * FindNearest, which searches the grid in the candidates' own frame and falls back to a full scan
 * where the grid cannot serve. Nothing is cached between queries, so each FitError call searches
 * again for every reference point.
 */
#include "baselib/math/optimization.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

// Each coordinate becomes 2c - p: from p = 1 through c = 3 it lands on 5, as far past c as p lies
// before it.
VSearchPoint ReflectPoint(const VSearchPoint& p, const VSearchPoint& c)
{
    if (p.size() != c.size())
        throw OUT_OF_BOUNDS_ERROR;
    VSearchPoint r(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        r[i] = p[i] + 2 * (c[i] - p[i]);
    return r;
}

// The negated comparison makes a NaN on either side count as not less.
bool IsElementwiseLess(const VSearchSteps& a, const VSearchSteps& b)
{
    if (a.size() != b.size())
        throw OUT_OF_BOUNDS_ERROR;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] < b[i]))
            return false;
    return true;
}

// The initialisers run in the order the members are declared, so firstCandidate is already cut
// when candidateCount subtracts it from the size, and the unsigned difference cannot wrap. With 10
// candidates, a window of 5 from 8 becomes 2 from 8, and one from 12 becomes an empty window at
// 10.
VReferencePointFit::VReferencePointFit(std::vector<VPlanePoint> referencePoints,
                                       const std::vector<VPlanePoint>& candidates, std::size_t firstCandidate,
                                       std::size_t candidateCount, double shiftScale, double angleScale)
    : referencePoints(std::move(referencePoints)), candidates(candidates),
      firstCandidate(std::min(firstCandidate, candidates.size())),
      candidateCount(std::min(candidateCount, candidates.size() - this->firstCandidate)), shiftScale(shiftScale),
      angleScale(angleScale)
{
    BuildGrid();
}

void VReferencePointFit::BuildGrid()
{
    if (candidateCount == 0)
        return;
    const auto first = candidates.begin() + static_cast<std::ptrdiff_t>(firstCandidate);
    const auto last = first + static_cast<std::ptrdiff_t>(candidateCount);
    // Leaving here keeps cellStart empty, which FindNearest takes as the sign to scan. A NaN or
    // infinite coordinate has no cell, and converting it to an index would be undefined.
    if (!std::all_of(first, last, [](const VPlanePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }))
        return;
    double minX = first->x, maxX = first->x, minY = first->y, maxY = first->y;
    for (auto p = first; p != last; ++p)
    {
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
        candidateMagnitude = std::max({candidateMagnitude, std::abs(p->x), std::abs(p->y)});
    }
    // About sixteen cells per candidate over the covered rectangle, and no more along a line of
    // candidates: a track fills few of them, so that a query meets a handful of candidates.
    const double width = maxX - minX;
    const double height = maxY - minY;
    const double cells = 16.0 * static_cast<double>(candidateCount);
    // For 100 candidates over 40 by 10 this gives max(sqrt(400 / 1600), 40 / 1600) = 0.5, so 81 by
    // 21 cells. The second term takes over when the rectangle is thin and its area tends to zero;
    // without it a straight line of candidates would get cells of no size.
    gridCell = std::max(std::sqrt(width * height / cells), std::max(width, height) / cells);
    // Candidates that all coincide give a side of 0; any positive side will do, since they share
    // one cell.
    if (!(gridCell > 0) || !std::isfinite(gridCell))
        gridCell = 1;
    gridX = minX;
    gridY = minY;
    gridColumns = static_cast<std::size_t>(width / gridCell) + 1;
    gridRows = static_cast<std::size_t>(height / gridCell) + 1;

    // Counting sort of the candidates by cell, each cell keeping them in ascending order.
    std::vector<std::size_t> cellOf(candidateCount);
    cellStart.assign(gridColumns * gridRows + 1, 0);
    for (std::size_t i = 0; i < candidateCount; ++i)
    {
        const VPlanePoint& p = candidates[firstCandidate + i];
        // The cut to the last column, and likewise to the last row, keeps a candidate on the far
        // edge inside the grid whatever the division rounds to.
        const std::size_t column = std::min(static_cast<std::size_t>((p.x - gridX) / gridCell), gridColumns - 1);
        const std::size_t row = std::min(static_cast<std::size_t>((p.y - gridY) / gridCell), gridRows - 1);
        cellOf[i] = row * gridColumns + column;
        // Counting one place higher lets the running sum below turn counts into starts: cells
        // holding 2, 0 and 3 candidates give 0, 2, 2, 5, the last entry closing the last cell.
        ++cellStart[cellOf[i] + 1];
    }
    for (std::size_t k = 1; k < cellStart.size(); ++k)
        cellStart[k] += cellStart[k - 1];
    cellCandidates.resize(candidateCount);
    // The next free place of each cell; a copy, because cellStart itself must keep the starts for
    // the queries.
    std::vector<std::size_t> filled(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < candidateCount; ++i)
        cellCandidates[filled[cellOf[i]]++] = firstCandidate + i;
}

VSearchPoint VReferencePointFit::GetPoint() const
{
    return {dx * shiftScale, dy * shiftScale, angle * angleScale};
}

// Undoes the scaling of GetPoint, so both scales must be nonzero. No objective is computed here;
// FitError works it out from the new motion when asked.
void VReferencePointFit::SetPoint(const VSearchPoint& point)
{
    dx = point.at(0) / shiftScale;
    dy = point.at(1) / shiftScale;
    angle = point.at(2) / angleScale;
}

void VReferencePointFit::SetShift(double shiftX, double shiftY)
{
    dx = shiftX;
    dy = shiftY;
}

void VReferencePointFit::SetAngle(double radians)
{
    angle = radians;
}

// A positive angle turns clockwise with y pointing up: at a quarter turn (1, 0) goes to (0, -1)
// before the shift is added.
VPlanePoint VReferencePointFit::Transform(const VPlanePoint& candidate) const
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {candidate.x * c + candidate.y * s + dx, -candidate.x * s + candidate.y * c + dy};
}

double VReferencePointFit::MeasuredDistance(std::size_t candidate, const VPlanePoint& r) const
{
    const VPlanePoint m = Transform(candidates[candidate]);
    return std::hypot(m.x - r.x, m.y - r.y);
}

// The strict comparison keeps the earliest of equal distances and lets no NaN win, so the window's
// first index remains when no distance is finite. For an empty window that index names no
// candidate, which is why the callers test candidateCount first.
VReferencePointFit::VNearest VReferencePointFit::ScanNearest(const VPlanePoint& r) const
{
    VNearest nearest{firstCandidate, std::numeric_limits<double>::infinity()};
    for (std::size_t i = firstCandidate; i < firstCandidate + candidateCount; ++i)
    {
        const double d = MeasuredDistance(i, r);
        if (d < nearest.distance)
            nearest = {i, d};
    }
    return nearest;
}

// Works in two passes: rings of cells around the moved-back point collect estimated distances,
// then the candidates close to the best estimate are measured as ScanNearest measures them. The
// second pass decides, so rounding in the inverse motion cannot change the answer.
VReferencePointFit::VNearest VReferencePointFit::FindNearest(const VPlanePoint& r) const
{
    if (cellStart.empty() || !std::isfinite(r.x) || !std::isfinite(r.y))
        return ScanNearest(r);
    // The reference point moved back: its distance from an unmoved candidate is the distance of
    // the moved candidate from it, up to rounding.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double qx = c * (r.x - dx) - s * (r.y - dy);
    const double qy = s * (r.x - dx) + c * (r.y - dy);
    const double column = std::floor((qx - gridX) / gridCell);
    const double row = std::floor((qy - gridY) / gridCell);
    // Far beyond the grid a scan costs no more than the rings would.
    const double reach = static_cast<double>(gridColumns + gridRows);
    // Written as negated comparisons so that a NaN from a motion that is not finite also goes to
    // the scan. The test must precede the conversions below, which are undefined for values an
    // integer cannot hold.
    if (!(std::abs(column) < reach * 4 + 4) || !(std::abs(row) < reach * 4 + 4))
        return ScanNearest(r);
    const auto cx = static_cast<std::ptrdiff_t>(column);
    const auto cy = static_cast<std::ptrdiff_t>(row);
    const auto columns = static_cast<std::ptrdiff_t>(gridColumns);
    const auto rows = static_cast<std::ptrdiff_t>(gridRows);

    // Rounding of both ways of measuring, with a wide allowance: a candidate the scan could find
    // nearest, or equally near, lies within it of the best estimate.
    const double allowance =
        1e-12 * (1 + 2 * candidateMagnitude + std::abs(r.x) + std::abs(r.y) + std::abs(dx) + std::abs(dy));
    double best = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, std::size_t>> seen;
    std::size_t visitedCells = 0;
    // Rings that lie wholly outside the grid are skipped. With 10 columns, one row and a query at
    // column -3, row 0, the search runs from ring 3, which touches column 0, to ring 12, which
    // reaches column 9.
    const std::ptrdiff_t firstRing = std::max({std::ptrdiff_t(0), -cx, cx - (columns - 1), -cy, cy - (rows - 1)});
    const std::ptrdiff_t lastRing = std::max({std::abs(cx), std::abs(cx - (columns - 1)), std::abs(cy),
                                              std::abs(cy - (rows - 1))});
    auto visit = [&](std::ptrdiff_t i, std::ptrdiff_t j) {
        ++visitedCells;
        const std::size_t cell = static_cast<std::size_t>(j) * gridColumns + static_cast<std::size_t>(i);
        for (std::size_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k)
        {
            const VPlanePoint& p = candidates[cellCandidates[k]];
            const double estimate = std::hypot(p.x - qx, p.y - qy);
            best = std::min(best, estimate);
            seen.emplace_back(estimate, cellCandidates[k]);
        }
    };
    // With cells of 0.5 and a best estimate of 0.7 the search ends before ring 3, whose cells are
    // at least 1.0 away. Until a candidate is seen best is infinite, so empty rings never end it.
    for (std::ptrdiff_t ring = firstRing; ring <= lastRing; ++ring)
    {
        // Every cell of ring k lies at least (k - 1) cells from the cell of the query point.
        if (best + allowance < static_cast<double>(ring - 1) * gridCell)
            break;
        // Bounds the cost: once more cells than candidates have been visited, mostly empty ones,
        // the plain scan is the cheaper way to finish.
        if (visitedCells > candidateCount)
            return ScanNearest(r);
        const std::ptrdiff_t left = std::max(cx - ring, std::ptrdiff_t(0));
        const std::ptrdiff_t right = std::min(cx + ring, columns - 1);
        for (const std::ptrdiff_t j : {cy - ring, cy + ring})
        {
            if (j >= 0 && j < rows)
                for (std::ptrdiff_t i = left; i <= right; ++i)
                    visit(i, j);
            // Ring 0 is a single cell, and both row numbers name it; without the break it would be
            // visited twice.
            if (ring == 0)
                break;
        }
        // The side columns leave out the corner cells, which the two rows above have already
        // covered.
        const std::ptrdiff_t bottom = std::max(cy - ring + 1, std::ptrdiff_t(0));
        const std::ptrdiff_t top = std::min(cy + ring - 1, rows - 1);
        for (std::ptrdiff_t j = bottom; j <= top; ++j)
            for (const std::ptrdiff_t i : {cx - ring, cx + ring})
                if (i >= 0 && i < columns)
                    visit(i, j);
    }
    VNearest nearest{firstCandidate, std::numeric_limits<double>::infinity()};
    for (const auto& [estimate, index] : seen)
    {
        if (!(estimate <= best + allowance))
            continue;
        const double d = MeasuredDistance(index, r);
        // Cells are not visited in index order, so a tie has to be settled by the index to match
        // the scan's earliest candidate.
        if (d < nearest.distance || (d == nearest.distance && index < nearest.index))
            nearest = {index, d};
    }
    return nearest;
}

std::size_t VReferencePointFit::FindNearestTrackPoint(std::size_t reference) const
{
    if (candidateCount == 0)
        throw std::out_of_range("FindNearestTrackPoint: no candidates");
    return FindNearest(referencePoints.at(reference)).index;
}

double VReferencePointFit::GetNearestDistance(std::size_t reference) const
{
    return MeasuredDistance(FindNearestTrackPoint(reference), referencePoints.at(reference));
}

// Two reference points at distances 3 and 4 with 5 candidates give sqrt(25 / 10), about 1.58. The
// divisor stays fixed during a search, so it scales the objective without moving its minimum.
double VReferencePointFit::FitError() const
{
    // Nothing to match gives no error, so a search over such a model stays where it is.
    if (referencePoints.empty() || candidateCount == 0)
        return 0;
    double sum = 0;
    for (const auto& r : referencePoints)
    {
        const double nearest = FindNearest(r).distance;
        sum += nearest * nearest;
    }
    return std::sqrt(sum / (static_cast<double>(referencePoints.size()) * static_cast<double>(candidateCount)));
}
