/*
 * Turns the marks of a repair project into a slope list once, in the base constructor, and then
 * answers chart queries from that list alone. The constructors check their pointers, parse the
 * project id, load the marks and build the slopes in that order, so a failure at any step throws
 * before a provider exists. The two providers differ in how they read the finished list: one as
 * boundary points, the other as segments with an extent. Neither keeps the connection or the data
 * set, so a later change to the project or the trip shows only in a newly built provider.
 */
#include "grlib/providers/repairslopedata.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"
#include "dblib/connection/database.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/slopedata.h"

#include <boost/lexical_cast.hpp>

namespace {

// The id of a decimal text; nothing else enters a query.
std::int64_t ParseProjectId(const std::wstring& text)
{
    try
    {
        // The cast takes the whole text or throws: "42" gives 42, while an empty text, "42 " or a
        // number beyond 64 bits ends in the catch below.
        return boost::lexical_cast<std::int64_t>(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw VSimpleException(L"Некорректный номер проекта ремонта", text, V_SOURCE);
    }
}

void RequireConnection(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction)
{
    // Checked up front because both constructors dereference the two pointers when they load the
    // marks.
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
}

} // namespace

// VRepairSlopeSource

VRepairSlopeSource::VRepairSlopeSource(const std::shared_ptr<VIBDatabase>& database,
                                       const std::shared_ptr<VIBTransaction>& transaction,
                                       const std::wstring& projectId)
{
    RequireConnection(database, transaction);
    const std::int64_t id = ParseProjectId(projectId);
    VProfileMarkList marks;
    marks.LoadRepairMarks(*database, *transaction, id);
    slopes.BuildFromMarks(marks);
}

VRepairSlopeSource::VRepairSlopeSource(const std::shared_ptr<VIBDatabase>& database,
                                       const std::shared_ptr<VIBTransaction>& transaction,
                                       const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& projectId)
{
    // The data set is checked first, so with several bad arguments its error is the one the caller
    // sees.
    RequireDataSet(dataSet);
    RequireConnection(database, transaction);
    const std::int64_t id = ParseProjectId(projectId);
    // The profile has to be loaded before the next steps, which read it twice: to place the marks
    // on the trip and to build the slopes from them.
    dataSet->Load(PROFILE);
    VProfileMarkList marks;
    marks.LoadRepairMarksOnTrip(*database, *transaction, dataSet->GetAbsCoord(), dataSet->GetProfile(), id);
    slopes.Build(dataSet->GetProfile(), marks, dataSet->GetAbsCoord(), dataSet->GetAprinfo(), PROFILE_SLOPE_ELEMENT);
}

// VRepairHeightData

VRepairHeightData::VRepairHeightData(const std::shared_ptr<VIBDatabase>& database,
                                     const std::shared_ptr<VIBTransaction>& transaction,
                                     const std::wstring& projectId)
    : VRepairSlopeSource(database, transaction, projectId)
{
}

VRepairHeightData::VRepairHeightData(const std::shared_ptr<VIBDatabase>& database,
                                     const std::shared_ptr<VIBTransaction>& transaction,
                                     const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& projectId)
    : VRepairSlopeSource(database, transaction, dataSet, projectId)
{
}

std::size_t VRepairHeightData::GetCount() const
{
    const std::size_t count = GetSlopes().GetCount();
    // Three elements give four points: the starts of elements 0, 1 and 2, then the end of element
    // 2 as point 3. An empty list must give 0 and not 1, since there is no element whose end could
    // serve as a point.
    return count == 0 ? 0 : count + 1;
}

double VRepairHeightData::GetX(std::size_t i) const
{
    return GetHeightPoint(GetSlopes(), i).coordinate;
}

double VRepairHeightData::GetY(std::size_t i) const
{
    return GetHeightPoint(GetSlopes(), i).height;
}

std::wstring VRepairHeightData::GetLabel(std::size_t i) const
{
    return GetHeightLabel(GetY(i));
}

// VRepairSlopeData

VRepairSlopeData::VRepairSlopeData(const std::shared_ptr<VIBDatabase>& database,
                                   const std::shared_ptr<VIBTransaction>& transaction, const std::wstring& projectId)
    : VRepairSlopeSource(database, transaction, projectId)
{
}

VRepairSlopeData::VRepairSlopeData(const std::shared_ptr<VIBDatabase>& database,
                                   const std::shared_ptr<VIBTransaction>& transaction,
                                   const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& projectId)
    : VRepairSlopeSource(database, transaction, dataSet, projectId)
{
}

std::size_t VRepairSlopeData::GetCount() const
{
    return GetSlopes().GetCount();
}

double VRepairSlopeData::GetX(std::size_t i) const
{
    return GetSlopes().GetItem(i).start.coordinate;
}

double VRepairSlopeData::GetY(std::size_t i) const
{
    return GetSlopes().GetItem(i).start.height;
}

double VRepairSlopeData::GetSizeX(std::size_t i) const
{
    const VSlope& slope = GetSlopes().GetItem(i);
    // The extents are differences from the start that GetX and GetY answer, so adding them to that
    // point gives the element's end; GetSizeY is negative where the element falls.
    return slope.end.coordinate - slope.start.coordinate;
}

double VRepairSlopeData::GetSizeY(std::size_t i) const
{
    const VSlope& slope = GetSlopes().GetItem(i);
    return slope.end.height - slope.start.height;
}

std::uint64_t VRepairSlopeData::GetFlags(std::size_t i) const
{
    // The index test keeps GetItem from raising its error; GetLabel gets its "0.0" in the same
    // way, by passing a gradient of 0 on to the formatter.
    return i < GetCount() ? GetGradeFlags(GetSlopes().GetItem(i).GetSlope()) : 0;
}

std::wstring VRepairSlopeData::GetLabel(std::size_t i) const
{
    return GetGradeLabel(i < GetCount() ? GetSlopes().GetItem(i).GetSlope() : 0);
}
