/*
 * Presents a trip's operator marks as chart points by going from a mark to its frame index, and
 * from there to the coordinate and the Y parameter. Marks and values are not copied, so the
 * constructor has to load the coordinates, the marks and the parameter before anything is read.
 */
#include "grlib/providers/operatormarkdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/opmark.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"
#include "grlib/providers/frameparameter.h"

#include <cfloat>

VOperatorMarkData::VOperatorMarkData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t yCode)
    : dataSet(RequireDataSet(dataSet)), yCode(yCode)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(OP_MARKS);
    LoadFrameParameter(*dataSet, yCode);
}

std::size_t VOperatorMarkData::GetCount() const
{
    return dataSet->GetOpMarks().GetCount();
}

double VOperatorMarkData::GetX(std::size_t i) const
{
    const VOpMarkList& marks = dataSet->GetOpMarks();
    if (marks.GetCount() == 0)
        return 0;
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(marks.GetItem(i).frameIndex));
}

double VOperatorMarkData::GetY(std::size_t i) const
{
    return GetFrameParameter(*dataSet, yCode, dataSet->GetOpMarks().GetItem(i).frameIndex);
}

std::wstring VOperatorMarkData::GetLabel(std::size_t i) const
{
    return dataSet->GetOpMarks().GetItem(i).GetShortText();
}

// With the minimum above the maximum, these bounds leave a running minimum and maximum over
// several graphs unchanged.
double VOperatorMarkData::GetMinY() const
{
    return DBL_MAX;
}

double VOperatorMarkData::GetMaxY() const
{
    return -DBL_MAX;
}
