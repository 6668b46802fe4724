/*
 * Keeps a line over the track coordinate as points joined by straight segments and answers
 * questions about the segment at a coordinate or the points in a range. The points come from
 * merged curve marks, width records, a given list or a data block; curves that are not merged go
 * to the repositories instead. IndexPoints derives the array indexed, with the equation of each
 * segment, and has to run after a change of points, since the segment lookups read that copy.
 * These go through FindSegment to FindRight, which first tries a remembered position. Load and
 * Save carry the points as records of two doubles.
 */
#include "calclib/curves/zeroline.h"

#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/utf8stream.h"
#include "calclib/parameters/listblock.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"
#include "t6flib/files/filename.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// A stored point: x, then value, both little-endian doubles.
constexpr std::uint64_t RECORD_SIZE = 2 * sizeof(double);

double PlanValue(float curvature)
{
    return CurvatureToRichByChord(curvature, 17.4, 4.1);
}

// Curves marked as not there are left out; one that is there but has no marks still gives an empty
// element.
template <class Curve, class Convert>
std::vector<VZeroLine::VElement> CurveElements(const std::vector<Curve>& curves, Convert convert)
{
    std::vector<VZeroLine::VElement> elements;
    for (const Curve& curve : curves)
    {
        if (!curve.isThere)
            continue;
        VZeroLine::VElement element;
        for (const VAprinfoCrvLabel& mark : curve.label)
            element.push_back({mark.coord, convert(mark.value)});
        elements.push_back(std::move(element));
    }
    return elements;
}

// Coordinate and value must both match: two marks at one coordinate with different values form a
// step and are kept apart.
bool SamePoint(const point_t& a, const point_t& b)
{
    return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.value, b.value);
}

// Appends the element, dropping each point equal to the one kept before it.
void AddElement(std::vector<VZeroLine::VElement>& repository, const VZeroLine::VElement& element)
{
    VZeroLine::VElement kept;
    for (const point_t& point : element)
        if (kept.empty() || !SamePoint(kept.back(), point))
            kept.push_back(point);
    repository.push_back(std::move(kept));
}

std::int32_t Sign(double value)
{
    return (value > 0) - (value < 0);
}

double Identity(float value)
{
    return value;
}

} // namespace

VZeroLine::VZeroLine() : traits(std::make_shared<VZeroLineTraits>())
{
    ResetEnds();
}

// With merge the marks go into points; without it they go to mainRepository and points keeps just
// its two far ends.
VZeroLine::VZeroLine(const std::vector<VAprinfoLevelCurve>& levelCurves, bool merge) : VZeroLine()
{
    for (const VElement& element : CurveElements(levelCurves, Identity))
    {
        if (!merge)
            AddMainElement(element);
        else
            points.insert(points.end() - 1, element.begin(), element.end());
    }
    // The marks were inserted before the far end curve by curve, so they may be out of order. A
    // stable sort keeps marks of equal coordinate as given; otherwise a step from 0 to 5 could
    // turn into one from 5 to 0.
    std::stable_sort(points.begin(), points.end(), [](const point_t& a, const point_t& b) { return a.x < b.x; });
    IndexPoints();
}

VZeroLine::VZeroLine(const std::vector<VAprinfoPlanCurve>& planCurves, bool merge) : VZeroLine()
{
    for (const VElement& element : CurveElements(planCurves, PlanValue))
    {
        if (!merge)
            AddMainElement(element);
        else
            points.insert(points.end() - 1, element.begin(), element.end());
    }
    // Stable for the same reason as with the level curves: the two sides of a step must not change
    // places.
    std::stable_sort(points.begin(), points.end(), [](const point_t& a, const point_t& b) { return a.x < b.x; });
    IndexPoints();
}

VZeroLine::VZeroLine(const std::vector<VAprinfoPlanCurve>& planCurves, std::shared_ptr<VZeroLineTraits> traits)
    : VZeroLine()
{
    // A delegating constructor can have no further member initialisers, so the given traits
    // replace the default ones here.
    this->traits = std::move(traits);
    // Unlike the other plan constructors this one converts with CurvatureToRich, not with the
    // chord of PlanValue, so the values of the two kinds are not interchangeable.
    for (const VElement& element : CurveElements(planCurves, [](float k) { return CurvatureToRich(k); }))
        AddMainElement(element);
}

VZeroLine::VZeroLine(const std::vector<VAprinfoLevelCurve>& levelCurves,
                     const std::vector<VAprinfoPlanCurve>& planCurves, std::shared_ptr<VZeroLineTraits> traits)
    : VZeroLine()
{
    this->traits = std::move(traits);
    // Neither kind enters points: level elements go to the main repository, plan elements to the
    // additional one.
    for (const VElement& element : CurveElements(levelCurves, Identity))
        AddMainElement(element);
    for (const VElement& element : CurveElements(planCurves, PlanValue))
        AddAdditionalElement(element);
}

// Builds a line without the far ends, so coordinates outside the records give defaultValue.
// Records 0 to 100 beginning with 20 and 100 to 200 beginning with 24 and ending with 30 give the
// points (0, 20), (100, 24), (200, 30), and the value at 50 is 22.
VZeroLine::VZeroLine(const std::vector<VAprinfoWidthRecord>& records, double defaultValue,
                     float VAprinfoWidthRecord::*beginField, float VAprinfoWidthRecord::*endField)
    : defaultValue(defaultValue), traits(std::make_shared<VZeroLineTraits>())
{
    for (const VAprinfoWidthRecord& record : records)
        points.push_back({record.base, record.*beginField});
    // The end field counts for the last record alone; elsewhere the line runs straight to the
    // beginning of the next record.
    if (!records.empty())
        points.push_back({records.back().end, records.back().*endField});
    IndexPoints();
}

// Takes the points as they are, without sorting them or adding far ends.
VZeroLine::VZeroLine(std::deque<point_t> points) : points(std::move(points))
{
    IndexPoints();
}

VZeroLine& VZeroLine::operator=(VZeroLine&& other)
{
    version = other.version;
    mainRepository = std::move(other.mainRepository);
    additionalRepository = std::move(other.additionalRepository);
    points = std::move(other.points);
    dppTags = std::move(other.dppTags);
    defaultValue = other.defaultValue;
    traits = std::move(other.traits);
    ordered = other.ordered;
    indexed = std::move(other.indexed);
    // The hint is a position in indexed and therefore moves together with it.
    hint = other.hint;
    status = std::move(other.status);
    return *this;
}

// The temporary line replaces everything, not just the points: repositories, tags, version and
// status of this line are lost.
void VZeroLine::AssignPoints(const VZeroLine& other)
{
    *this = VZeroLine(other.points);
}

// Meant for empty points, as a second call would put another pair around the first. With the ends
// in place every finite coordinate falls into a segment.
void VZeroLine::ResetEnds()
{
    points.push_front({-DBL_MAX, 0});
    points.push_back({DBL_MAX, 0});
    IndexPoints();
}

// Entry i describes the segment from point i - 1 to point i. Equal coordinates still count as
// ordered, so a step does not switch off the hint in FindRight.
void VZeroLine::IndexPoints()
{
    ordered = true;
    indexed.clear();
    indexed.reserve(points.size());
    for (auto point = points.begin(); point != points.end(); ++point)
    {
        VIndexedPoint& entry = indexed.emplace_back();
        entry.point = *point;
        // The first point has no left neighbour and so no segment of its own.
        if (point == points.begin())
            continue;
        const point_t& left = *std::prev(point);
        ordered = ordered && left.x <= point->x;
        // Two coinciding points define no line; lookups that land on such a pair answer with
        // defaultValue.
        entry.regular = !SamePoint(left, *point);
        if (entry.regular)
            entry.line = VLineEquation::FromTwoPoints({left.x, left.value}, {point->x, point->value});
    }
    // Positions remembered for the former points mean nothing now.
    hint.Set(0);
}

void VZeroLine::AddMainElement(const VElement& element)
{
    AddElement(mainRepository, element);
}

void VZeroLine::AddAdditionalElement(const VElement& element)
{
    AddElement(additionalRepository, element);
}

// The pointers in the result lead into indexed and hold until the points are indexed again or the
// line is assigned to.
VZeroLine::VSegment VZeroLine::FindSegment(double x) const
{
    VSegment segment;
    // Written as a negation so that a NaN coordinate, which fails both comparisons, also gets the
    // empty segment.
    if (indexed.empty() || !(indexed.front().point.x <= x && x <= indexed.back().point.x))
        return segment;
    const std::size_t right = FindRight(x);
    const VIndexedPoint& entry = indexed[right];
    segment.right = &entry.point;
    segment.left = right == 0 ? segment.right : &indexed[right - 1].point;
    segment.regular = entry.regular;
    segment.line = &entry.line;
    return segment;
}

// On ordered points this is the first point not below x. At a step (100, 0), (100, 5) the lookup
// at 100 stops at (100, 0), so the segment before the step answers.
std::size_t VZeroLine::FindRight(double x) const
{
    const std::size_t count = indexed.size();
    if (ordered)
    {
        // The hint's point and the next one.
        const std::size_t at = hint.Get();
        // Suits callers that move along the track in small steps. With points at 0, 100, 200 and
        // the hint at 1, x = 150 fails at 100 and matches at 200, and the hint moves on to 2.
        for (std::size_t right = at; right < count && right <= at + 1; ++right)
            if (x <= indexed[right].point.x && (right == 0 || indexed[right - 1].point.x < x))
            {
                if (right != at)
                    hint.Set(right);
                return right;
            }
    }
    // FindSegment has checked that the last point is not below x, so the result is a valid index
    // even when the points are not ordered.
    const std::size_t right =
        std::partition_point(indexed.begin(), indexed.end(), [x](const VIndexedPoint& p) { return p.point.x < x; }) -
        indexed.begin();
    hint.Set(right);
    return right;
}

// Between (100, 0) and (200, 50) the value at 150 is 25.
double VZeroLine::GetValue(double x) const
{
    return GetLine(x).GetY(x);
}

// Outside the points and between coinciding ones the answer is a level line at defaultValue, so
// callers need no special case.
VLineEquation VZeroLine::GetLine(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return VLineEquation::Horizontal(defaultValue);
    return *segment.line;
}

// Compares magnitudes but returns the point with its sign: of -80 and 50 the one with -80 wins.
// Equal magnitudes give the left point.
point_t VZeroLine::GetMaxPoint(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return {x, defaultValue};
    return std::fabs(segment.right->value) > std::fabs(segment.left->value) ? *segment.right : *segment.left;
}

// The result is a magnitude, so the sign is lost, whereas defaultValue is returned as it stands.
double VZeroLine::GetMaxValue(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return defaultValue;
    return std::max(std::fabs(segment.left->value), std::fabs(segment.right->value));
}

double VZeroLine::GetMinValue(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return defaultValue;
    return std::min(std::fabs(segment.left->value), std::fabs(segment.right->value));
}

// Tests left instead of regular, so a pair of coinciding points still has a sign. One positive end
// is enough for 1, whatever the other end is; -1 needs a negative end and no positive one.
std::int32_t VZeroLine::GetSign(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.left)
        return 0;
    const double left = segment.left->value;
    const double right = segment.right->value;
    if (left > 0 || right > 0)
        return 1;
    if (left < 0 || right < 0)
        return -1;
    return 0;
}

std::int32_t VZeroLine::GetSegmentType(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.left)
        return 0;
    const auto zero = [](double v) { return v >= -1 && v <= 1; };
    const double left = segment.left->value;
    const double right = segment.right->value;
    if (left != right)
        return zero(left) || zero(right) ? 2 : 4;
    return zero(left) ? 1 : 3;
}

VInterval VZeroLine::GetSegmentRange(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.left)
        return VInterval(0, 0, false, false);
    // Minimum and maximum are needed because unordered points can have the right end at the
    // smaller coordinate.
    return VInterval(std::min(segment.left->x, segment.right->x), std::max(segment.left->x, segment.right->x), true,
                     true);
}

// A segment that reaches a far end has a length of the order of DBL_MAX, and the one between both
// far ends overflows to infinity.
double VZeroLine::GetSegmentLength(double x) const
{
    const VSegment segment = FindSegment(x);
    return segment.left ? std::fabs(segment.right->x - segment.left->x) : 0;
}

// Gives the index of the first point not below the lower bound, or the number of points if there
// is none. For points at 0, 10, 20, 30 and a bound of 15 it tests 20, then 10, and returns 2.
// Whether the bound itself belongs to the range is left to the caller.
std::uint64_t VZeroLine::FirstInRange(const VInterval& range) const
{
    // The halving of std::partition_point step for step, over indices: the detectors ask for
    // every wave, and a step of the deque's iterators costs several times its indexing.
    const double lower = range.lower;
    std::size_t first = 0;
    std::size_t count = points.size();
    while (count > 0)
    {
        const std::size_t half = count / 2;
        if (points[first + half].x < lower)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    return first;
}

std::uint64_t VZeroLine::FirstInRange(const VInterval& range, VCursor& cursor) const
{
    // Past this many points a step costs more than the halving.
    constexpr std::size_t MAX_STEPS = 8;
    const double lower = range.lower;
    const std::size_t count = indexed.size();
    // The cursor may come from a time when the line had more points, so it is cut to the present
    // count.
    std::size_t at = std::min(cursor.at, count);
    // On ordered points everything left of a place whose left neighbour lies below the range is
    // below it too, so the first point not below it is the one the halving finds.
    if (ordered && (at == 0 || indexed[at - 1].point.x < lower))
    {
        const std::size_t last = std::min(at + MAX_STEPS, count);
        while (at < last && indexed[at].point.x < lower)
            ++at;
        // False when the steps ran out while the point is still below the bound; then the halving
        // below takes over, as it does for a cursor that is too far right.
        if (at == count || !(indexed[at].point.x < lower))
        {
            cursor.at = at;
            return at;
        }
    }
    cursor.at = FirstInRange(range);
    return cursor.at;
}

bool VZeroLine::HasPointOfSign(const VInterval& range, std::int32_t sign) const
{
    // The search starts at the lower bound and stops past the upper one; Contains then decides
    // about points lying exactly on a bound.
    for (std::uint64_t i = FirstInRange(range); i < points.size() && points[i].x <= range.upper; ++i)
        if (range.Contains(points[i].x) && Sign(points[i].value) == sign)
            return true;
    return false;
}

std::uint64_t VZeroLine::CountPointsInRange(const VInterval& range) const
{
    std::uint64_t count = 0;
    for (std::uint64_t i = FirstInRange(range); i < points.size() && points[i].x <= range.upper; ++i)
        count += range.Contains(points[i].x) ? 1 : 0;
    return count;
}

// Counts the same points as the version without a cursor but reads them from indexed, so both
// agree only while IndexPoints is up to date.
std::uint64_t VZeroLine::CountPointsInRange(const VInterval& range, VCursor& cursor) const
{
    std::uint64_t count = 0;
    for (std::size_t i = FirstInRange(range, cursor); i < indexed.size() && indexed[i].point.x <= range.upper; ++i)
        count += range.Contains(indexed[i].point.x) ? 1 : 0;
    return count;
}

const point_t& VZeroLine::GetPoint(std::uint64_t i) const
{
    // Throws std::out_of_range for an index past the end.
    return points.at(i);
}

// Tags are looked up by the exact coordinate, so a point whose x has changed loses its tag. The
// result 0 can also be a stored tag of 0.
std::int32_t VZeroLine::GetPointTag(std::uint64_t i) const
{
    const auto tag = dppTags.find(GetPoint(i).x);
    return tag == dppTags.end() ? 0 : tag->second;
}

// Leaves out the first and the last point, which are taken to be the far ends, and cuts between
// two neighbouring zero points. The values 0, 50, 50, 0, 0, -40, 0 give the elements 0, 50, 50, 0
// and 0, -40, 0.
std::vector<VZeroLine::VElement> VZeroLine::GetElements() const
{
    std::vector<VElement> elements;
    VElement current;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        // The size test keeps an element that begins with two zero points in one piece.
        if (current.size() > 1 && current.back().value == 0 && points[i].value == 0)
        {
            elements.push_back(std::move(current));
            // A vector that was moved from has unspecified contents, so it is emptied before
            // reuse.
            current.clear();
        }
        current.push_back(points[i]);
    }
    if (!current.empty())
        elements.push_back(std::move(current));
    return elements;
}

void VZeroLine::WriteText(VUtf8Stream& stream, const std::wstring& separator) const
{
    // Adding to i instead of subtracting from the size keeps the condition right for an empty
    // line, where size() - 1 would wrap around.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        stream << (ClassicFormat(L"%1$.6f%2%%3$.6f%2%%4%\n") % points[i].x % separator % points[i].value %
                   GetPointTag(i))
                      .str();
}

void VZeroLine::SetPointTag(double x, std::int32_t tag)
{
    dppTags[x] = tag;
}

// Replaces each x by the tag stored for it and drops untagged points with a warning. Afterwards x
// holds tags while dppTags is still keyed by the former coordinates.
void VZeroLine::CoordinatesToDpp()
{
    std::deque<point_t> stored;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto tag = dppTags.find(points[i].x);
        // The first and the last point stay even without a tag and then get the coordinate 0.
        // After positive tags the last point thus steps back, and IndexPoints marks the line as
        // not ordered.
        const bool end = i == 0 || i + 1 == points.size();
        if (tag == dppTags.end() && !end)
        {
            VLogStream(LOG_LEVEL_WARN) << (ClassicFormat(L"Точка нулевой линии без отметки ДПП не сохраняется: "
                                                         L"x = %1$.3f, значение = %2$.3f") %
                                           points[i].x % points[i].value)
                                              .str();
            continue;
        }
        stored.push_back({tag == dppTags.end() ? 0.0 : tag->second, points[i].value});
    }
    points = std::move(stored);
    IndexPoints();
}

// The points, the version and the index change only once the block has passed the checks; after a
// failure the line is as before, apart from status.
bool VZeroLine::Load(VBaseDataFile& file, std::int32_t code)
{
    // Points that are already there win: the file is not read and the call counts as a success.
    if (HasPoints())
        return true;
    if (!file.IsOpen())
    {
        status = statustext::FILE_NOT_LOADED;
        return false;
    }
    const std::int32_t blockType = GetParameterBlockType(code);
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const std::uint64_t count = block.GetRecordCount();
    bool read = false;
    if (count == 0 || block.GetRecordSize() != RECORD_SIZE)
        status = statustext::BAD_VERSION_OR_RECORD_SIZE;
    // A count other than the records held would drop points or read past the data.
    else if (block.GetDataSize() % RECORD_SIZE != 0 || block.GetDataSize() / RECORD_SIZE != count)
        status = statustext::BAD_RECORD;
    else
    {
        std::deque<point_t> stored;
        const std::uint8_t* record = block.GetData();
        for (std::uint64_t i = 0; i < count; ++i, record += RECORD_SIZE)
        {
            point_t point;
            // Copying bytes avoids any demand on the alignment of the block's data.
            std::memcpy(&point.x, record, sizeof(double));
            std::memcpy(&point.value, record + sizeof(double), sizeof(double));
            stored.push_back(point);
        }
        points = std::move(stored);
        // Save passes this number on as the parameter code again, so it survives a round trip.
        version = static_cast<std::uint32_t>(block.GetParameterCode());
        IndexPoints();
        status.clear();
        read = true;
    }
    // Reached for rejected blocks too, so a block that was loaded is released on either outcome.
    ReleaseParameterBlock(block, file, blockType);
    return read;
}

// Writes the points as they stand, far ends included, at 16 bytes each: 40 points take 640 bytes.
// Load checks the same relation between size and count.
bool VZeroLine::Save(VBaseDataFile& file, std::int32_t code)
{
    VDataBlock block;
    if (!block.Create(GetParameterBlockType(code), ELEMENT_USER_DEFINED, points.size() * RECORD_SIZE, points.size(),
                      RECORD_SIZE, static_cast<std::int32_t>(version), false, false))
    {
        status = block.GetStatus();
        return false;
    }
    std::uint8_t* record = block.GetData();
    for (const point_t& point : points)
    {
        std::memcpy(record, &point.x, sizeof(double));
        std::memcpy(record + sizeof(double), &point.value, sizeof(double));
        record += RECORD_SIZE;
    }
    if (!block.Save(file))
    {
        status = block.GetStatus();
        return false;
    }
    status.clear();
    return true;
}

// The snapshot is the bare records without a header or a count, so the number of points follows
// from the file size divided by 16. An empty line gives empty contents.
void VZeroLine::SaveToFile(const VFileName& path) const
{
    static_assert(std::endian::native == std::endian::little, "the snapshot is little-endian");
    constexpr std::size_t RECORD = 2 * sizeof(double);
    std::string bytes(points.size() * RECORD, '\0');
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        std::memcpy(&bytes[i * RECORD], &points[i].x, sizeof(double));
        std::memcpy(&bytes[i * RECORD + sizeof(double)], &points[i].value, sizeof(double));
    }
    WriteFileAtomically(ToNativePath(path.GetPath()), bytes);
}
