/*
 * Presents the side-track sections of a trip as chart points and passes chart edits back to the
 * data set. Sections are stored as frame numbers, so each X answer goes through the absolute
 * coordinate list. An insertion is left to the data set's own declaration, while deletion and a
 * change of kind alter the section list here and must mark SIDEWAYS as changed themselves.
 */
#include "grlib/providers/sidewaydata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

VSidewayData::VSidewayData(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    // The coordinates serve the X answers; the curve and straight marks are needed by the checks
    // made when a section is declared or changes its kind.
    for (const std::int32_t code : {ABS_COORD, SIDEWAYS, CURVE_MARKS, MODEL_CURVES, LINE_MARKS})
        dataSet->Load(code);
}

double VSidewayData::CoordinateOf(std::uint64_t frame) const
{
    return dataSet->GetAbsCoord().GetItem(frame);
}

std::size_t VSidewayData::GetCount() const
{
    return dataSet->GetSideways().GetCount();
}

double VSidewayData::GetX(std::size_t i) const
{
    return CoordinateOf(dataSet->GetSideways().GetItem(i).start);
}

double VSidewayData::GetY(std::size_t i) const
{
    // The item is fetched for its range check alone: without this line a bad index would answer 0
    // instead of raising the list's error.
    static_cast<void>(dataSet->GetSideways().GetItem(i));
    return 0;
}

double VSidewayData::GetSizeX(std::size_t i) const
{
    const VSideway& section = dataSet->GetSideways().GetItem(i);
    return CoordinateOf(section.end) - CoordinateOf(section.start);
}

std::wstring VSidewayData::GetLabel(std::size_t i) const
{
    return VSidewayList::GetKindShortName(dataSet->GetSideways().GetItem(i));
}

double VSidewayData::GetMinX() const
{
    const VSidewayList& sections = dataSet->GetSideways();
    return sections.GetCount() == 0 ? 0 : CoordinateOf(sections.GetItem(0).start);
}

double VSidewayData::GetMaxX() const
{
    const VSidewayList& sections = dataSet->GetSideways();
    return sections.GetCount() == 0 ? 0 : CoordinateOf(sections.GetItem(sections.GetCount() - 1).end);
}

double VSidewayData::GetMinY() const
{
    // With the maximum below, this forms an inverted range: taking the minimum with DBL_MAX or the
    // maximum with -DBL_MAX leaves another provider's bounds as they are.
    return DBL_MAX;
}

double VSidewayData::GetMaxY() const
{
    return -DBL_MAX;
}

void VSidewayData::InsertItem(double x, double, double sizeX, double, const std::wstring&, int flags)
{
    // A stretch selected leftwards is the same stretch: the list keeps only forward sections.
    const double other = x + sizeX;
    // With x = 500 and sizeX = -120 the section declared runs from 380 to 500.
    dataSet->DeclareSideway(std::min(x, other), std::max(x, other), flags);
}

void VSidewayData::DeleteItem(std::size_t i)
{
    VSidewayList& sections = dataSet->GetSideways();
    if (i >= sections.GetCount())
        return;
    std::vector<VSideway> kept;
    for (std::size_t k = 0; k < sections.GetCount(); ++k)
    {
        if (k != i)
            kept.push_back(sections.GetItem(k));
    }
    // The list is replaced as a whole by the sections kept, together with the trip's frame count;
    // deleting section 1 of three leaves the former 0 and 2 in their order.
    sections.Assign(std::move(kept), dataSet->GetAbsCoord().GetCount());
    dataSet->MarkChanged(SIDEWAYS);
}

void VSidewayData::SetFlags(std::size_t i, std::uint64_t value)
{
    VSideway& section = dataSet->GetSideways().GetItem(i);
    // The higher bits are dropped, so 0x100000002 becomes kind 2.
    const std::int32_t kind = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // A section that becomes a crossover or an incomplete curve must clear the marking as a
    // declared one does; meanwhile a kind that blocks nothing keeps it from blocking itself.
    const std::int32_t old = section.kind;
    section.kind = VSideway::WAY;
    // Both curve lists have to agree. The section is edited in place through the reference, so a
    // refusal must put the old kind back, and only an accepted kind is marked for saving.
    const bool allowed = dataSet->CanDeclareSideway(section.start, section.end, CURVE_MARKS, kind) &&
                         dataSet->CanDeclareSideway(section.start, section.end, MODEL_CURVES, kind);
    section.kind = allowed ? kind : old;
    if (allowed)
        dataSet->MarkChanged(SIDEWAYS);
}
