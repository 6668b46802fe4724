/*
 * Answers chart queries about a trip's profile from the element list selected by a slope code. The
 * common base loads that list and fetches it anew for every answer, and the height, segment and
 * angle providers format what they find there. The difference provider instead stores its points,
 * computed from the chosen list and the list per element, and has to rebuild them when the code
 * changes. The free functions at the top hold the grade and height rules that the providers share.
 */
#include "grlib/providers/slopedata.h"

#include "baselib/core/exception.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/slope.h"
#include "grlib/providers/framedata.h"

#include <boost/format.hpp>

#include <cmath>
#include <locale>
#include <map>
#include <sstream>

namespace {

// The code whose list the data set answers for a slope code.
std::int32_t ListCode(std::int32_t code)
{
    // The range test relies on the list codes lying together between these two constants; a code
    // outside them loads the list per element.
    return code >= PROFILE_SLOPE_ELEMENT && code <= PROFILE_SLOPE_FICTION ? code : PROFILE_SLOPE_ELEMENT;
}

bool IsLevel(double slope)
{
    // Both limits are exclusive: 0.09 counts as level, while 0.1 and -0.1 are already a rising and
    // a falling grade. Flags and label both use this test, so a segment flagged 0 is also labelled
    // "0.0".
    return slope > -0.1 && slope < 0.1;
}

} // namespace

std::uint64_t GetGradeFlags(double slope)
{
    if (IsLevel(slope))
        return 0;
    return slope > 0 ? 1 : 2;
}

std::wstring GetGradeLabel(double slope)
{
    if (IsLevel(slope))
        return L"0.0";
    // The sign is kept for a falling grade: -12.34 gives "-12.3".
    return (boost::wformat(L"%0.1f") % slope).str();
}

const VProfilePoint& GetHeightPoint(const VSlopeList& slopes, std::size_t i)
{
    // With no elements the count less one wraps round to the largest index, which GetItem then
    // rejects with its out-of-range error.
    return i < slopes.GetCount() ? slopes.GetItem(i).start : slopes.GetItem(slopes.GetCount() - 1).end;
}

std::wstring GetHeightLabel(double height)
{
    // Heights are in centimetres, so 12345 is shown as "123.45".
    return (boost::wformat(L"%0.2f") % (height / 100)).str();
}

// VSlopeParameterType

VSlopeParameterType::VSlopeParameterType(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : dataSet(RequireDataSet(dataSet)), code(code)
{
    this->dataSet->Load(ListCode(code));
}

void VSlopeParameterType::SetSlopeType(std::int32_t value)
{
    // The code is kept as given, not as ListCode maps it, so GetSlopeType returns what the caller
    // set.
    code = value;
    dataSet->Load(ListCode(code));
}

std::int32_t VSlopeParameterType::GetSlopeType() const
{
    return code;
}

const VSlopeList& VSlopeParameterType::GetSlopes() const
{
    return dataSet->GetSlopeList(code);
}

// VHeightData

VHeightData::VHeightData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : VSlopeParameterType(dataSet, code)
{
}

std::size_t VHeightData::GetCount() const
{
    const std::size_t count = GetSlopes().GetCount();
    // The extra point is the end of the last element: n elements have n + 1 boundaries.
    return count == 0 ? 0 : count + 1;
}

double VHeightData::GetX(std::size_t i) const
{
    return GetHeightPoint(GetSlopes(), i).coordinate;
}

double VHeightData::GetY(std::size_t i) const
{
    return GetHeightPoint(GetSlopes(), i).height;
}

std::wstring VHeightData::GetLabel(std::size_t i) const
{
    return GetHeightLabel(GetY(i));
}

// VSlopeData

VSlopeData::VSlopeData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : VSlopeParameterType(dataSet, code)
{
}

std::size_t VSlopeData::GetCount() const
{
    return GetSlopes().GetCount();
}

double VSlopeData::GetX(std::size_t i) const
{
    return GetSlopes().GetItem(i).start.coordinate;
}

double VSlopeData::GetY(std::size_t i) const
{
    return GetSlopes().GetItem(i).start.height;
}

double VSlopeData::GetSizeX(std::size_t i) const
{
    const VSlope& slope = GetSlopes().GetItem(i);
    return slope.end.coordinate - slope.start.coordinate;
}

double VSlopeData::GetSizeY(std::size_t i) const
{
    const VSlope& slope = GetSlopes().GetItem(i);
    return slope.end.height - slope.start.height;
}

std::uint64_t VSlopeData::GetFlags(std::size_t i) const
{
    const VSlope& slope = GetSlopes().GetItem(i);
    // Curves are told apart first because their flags and label do not come from the gradient;
    // GetLabel makes the same split, and the two must stay in step.
    if (slope.IsCurve())
        return slope.GetConvexity() > 0 ? 3 : 4;
    return GetGradeFlags(slope.GetSlope());
}

std::wstring VSlopeData::GetLabel(std::size_t i) const
{
    const VSlope& slope = GetSlopes().GetItem(i);
    // The radius is divided by 1000 for the label, so 10000 is shown as "R=10.00".
    if (slope.IsCurve())
        return (boost::wformat(L"R=%0.2f") % (slope.GetRadius() / 1000)).str();
    return GetGradeLabel(slope.GetSlope());
}

bool VSlopeData::CanSaveCSV() const
{
    return true;
}

void VSlopeData::SaveCSV(const std::wstring& path, const VInterval& xInterval)
{
    const VAprinfo& aprinfo = GetDataSet().GetAprinfo();
    std::ostringstream stream;
    // The classic locale keeps a decimal point and no digit grouping whatever the program's locale
    // is; a decimal comma would be read as a column separator.
    stream.imbue(std::locale::classic());
    // The default of six digits would turn 1234567.89 into 1.23457e+06 and lose the metres; twelve
    // digits keep it whole.
    stream.precision(12);
    stream << WStringToCp1251(L"Начало (м), Км, м, Профиль (см), Конец (м), Км, м, Профиль (см), Уклон/Радиус, "
                              L"Длина (м)")
           << '\n';
    for (std::size_t i : GetIndicesIn(xInterval))
    {
        const VSlope& slope = GetSlopes().GetItem(i);
        const VWayCoord start = aprinfo.GetRealCoord(slope.start.coordinate);
        const VWayCoord end = aprinfo.GetRealCoord(slope.end.coordinate);
        stream << slope.start.coordinate << ", " << start.km << ", " << start.m << ", " << slope.start.height << ", "
               << slope.end.coordinate << ", " << end.km << ", " << end.m << ", " << slope.end.height << ", "
               << WStringToCp1251(GetLabel(i)) << ", "
               << std::floor(slope.end.coordinate - slope.start.coordinate + 0.5) << '\n';
    }
    // The text is complete in memory before the file is touched, so an error while an element is
    // being formatted leaves an existing file alone.
    if (!WriteFileAtomically(ToNativePath(path), stream.str()))
        throw VSimpleException(L"Не удалось открыть файл для записи", path, V_SOURCE);
}

// VSlopeAngleData

VSlopeAngleData::VSlopeAngleData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : VSlopeParameterType(dataSet, code)
{
}

std::size_t VSlopeAngleData::GetCount() const
{
    return GetSlopes().GetCount();
}

double VSlopeAngleData::GetX(std::size_t i) const
{
    // The point sits at the element's end because the label describes the change at the boundary
    // to the next element.
    return GetSlopes().GetItem(i).end.coordinate;
}

double VSlopeAngleData::GetY(std::size_t) const
{
    return 0;
}

std::wstring VSlopeAngleData::GetLabel(std::size_t i) const
{
    const VSlopeList& slopes = GetSlopes();
    // Fetched before the test for the last element, so that an index beyond the list raises the
    // error instead of giving an empty label.
    const VSlope& slope = slopes.GetItem(i);
    if (i + 1 >= slopes.GetCount())
        return {};
    const VSlope& next = slopes.GetItem(i + 1);
    if (slope.IsCurve() || next.IsCurve())
        return {};
    // The sign follows the direction of travel along the list: a grade of 5.0 followed by -3.0
    // gives "-8.0".
    return (boost::wformat(L"%0.1f") % (next.GetSlope() - slope.GetSlope())).str();
}

// VSlopeDiffData

VSlopeDiffData::VSlopeDiffData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
    : VSlopeParameterType(dataSet, code)
{
    // The base constructor has loaded just the chosen list; Build reads the list per element as
    // well, so it has to be loaded before the call.
    GetDataSet().Load(PROFILE_SLOPE_ELEMENT);
    Build();
}

void VSlopeDiffData::SetSlopeType(std::int32_t code)
{
    // The base must switch the code first, since Build takes the chosen list through it. Calling
    // this with the current code also refreshes the stored differences after a list has been
    // recomputed.
    VSlopeParameterType::SetSlopeType(code);
    Build();
}

void VSlopeDiffData::Build()
{
    const VSlopeList& chosen = GetSlopes();
    const VSlopeList& elements = GetDataSet().GetSlopeList(PROFILE_SLOPE_ELEMENT);
    // emplace keeps the first difference found at an X.
    std::map<double, double> differences;
    for (std::size_t i = 0; i < chosen.GetCount(); ++i)
    {
        const VSlope& slope = chosen.GetItem(i);
        for (const VProfilePoint& point : {slope.start, slope.end})
        {
            // A height is asked for only where the other list covers the coordinate. Both loops
            // subtract the chosen height from the height per element: 1215 against 1200 gives 15
            // from either side.
            if (elements.Contains(point.coordinate))
                differences.emplace(point.coordinate, elements.GetHeight(point.coordinate) - point.height);
        }
    }
    // This loop adds only coordinates the first one did not store. Keys are compared exactly, so
    // boundaries that differ by a fraction of a metre stay separate points.
    for (std::size_t i = 0; i < elements.GetCount(); ++i)
    {
        const VSlope& slope = elements.GetItem(i);
        for (const VProfilePoint& point : {slope.start, slope.end})
        {
            if (chosen.Contains(point.coordinate))
                differences.emplace(point.coordinate, point.height - chosen.GetHeight(point.coordinate));
        }
    }
    // The map yields its pairs in ascending X, the order an X-ordered provider needs, and assign
    // discards the points of the previous list.
    entries.assign(differences.begin(), differences.end());
}

const std::pair<double, double>& VSlopeDiffData::GetEntry(std::size_t i) const
{
    // GetX, GetY and GetLabel all reach the entries through this check, so a bad index throws from
    // each of them.
    if (i >= entries.size())
        throw OUT_OF_BOUNDS_ERROR;
    return entries[i];
}

std::size_t VSlopeDiffData::GetCount() const
{
    return entries.size();
}

double VSlopeDiffData::GetX(std::size_t i) const
{
    return GetEntry(i).first;
}

double VSlopeDiffData::GetY(std::size_t i) const
{
    return GetEntry(i).second;
}

std::wstring VSlopeDiffData::GetLabel(std::size_t i) const
{
    return (boost::wformat(L"%0.0f") % GetY(i)).str();
}
