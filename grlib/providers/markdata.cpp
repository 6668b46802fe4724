/*
 * Filters the trip's operator marks through the mask once, at construction, and serves the reduced
 * copies. Marks edited in the data set later do not show, while the coordinate is still read from
 * the data set at each call, through the copy's frame index.
 */
#include "grlib/providers/markdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

VMarkData::VMarkData(const boost::shared_ptr<VDataSet>& dataSet, std::uint16_t mask)
    : dataSet(RequireDataSet(dataSet)), mask(mask)
{
    dataSet->Load(ABS_COORD);
    dataSet->Load(OP_MARKS);
    const VOpMarkList& source = dataSet->GetOpMarks();
    for (std::size_t i = 0; i < source.GetCount(); ++i)
    {
        const VOpMark& mark = source.GetItem(i);
        // The copy starts without flags: flag 0 has no bit in the mark code, so no mask keeps it.
        VOpMark copy;
        // With mask binary 0011 a mark code of 0110 keeps 0010; with mask 1000 nothing remains and
        // the mark is not added.
        if (copy.FromMarkCode(static_cast<std::uint16_t>(mark.GetMarkCode() & mask), mark.frameIndex))
            marks.push_back(copy);
    }
}

std::size_t VMarkData::GetCount() const
{
    return marks.size();
}

double VMarkData::GetX(std::size_t i) const
{
    if (marks.empty())
        return 0;
    return dataSet->GetAbsCoord().GetItem(static_cast<std::size_t>(marks.at(i).frameIndex));
}

double VMarkData::GetY(std::size_t i) const
{
    // Fetched only for the range check of at, so an index beyond the count raises here too.
    static_cast<void>(marks.at(i));
    return 0;
}

std::wstring VMarkData::GetLabel(std::size_t i) const
{
    return marks.at(i).GetShortText();
}
