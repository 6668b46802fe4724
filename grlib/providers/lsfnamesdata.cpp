/*
 * Cuts the trip into runs of frames with equal file code, once, in the constructor, and hands each
 * run to the base as a point. Nothing here builds the points again, so codes changed in the data
 * set later do not show.
 */
#include "grlib/providers/lsfnamesdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/packedtime.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/framedata.h"

#include <algorithm>

VLsfNamesData::VLsfNamesData(const boost::shared_ptr<VDataSet>& dataSet) : dataSet(RequireDataSet(dataSet))
{
    dataSet->Load(ABS_COORD);
    if (!dataSet->Load(PPR_FILE_CODE) || !dataSet->Load(PPR_KADR_CODE))
        return;
    const auto& coordinate = dataSet->GetAbsCoord();
    const auto& files = dataSet->GetUlongParameter(PPR_FILE_CODE);
    const auto& frames = dataSet->GetUlongParameter(PPR_KADR_CODE);
    // The shortest list bounds the loop, which keeps every index below valid in all three.
    const std::size_t count = std::min({coordinate.GetCount(), files.GetCount(), frames.GetCount()});
    for (std::size_t first = 0; first < count;)
    {
        std::size_t last = first;
        // Codes 7 7 7 9 give the runs 0-2 and 3-3, the second with size 0. A code that returns
        // after another one starts a new run.
        while (last + 1 < count && files.GetItem(last + 1) == files.GetItem(first))
            ++last;
        const double x = coordinate.GetItem(first);
        Add(x, coordinate.GetItem(last) - x, 0, 0,
            FormatPackedTime(files.GetItem(first)) + L" [" + std::to_wstring(frames.GetItem(first)) + L"-" +
                std::to_wstring(frames.GetItem(last)) + L"]");
        first = last + 1;
    }
}

double VLsfNamesData::GetMaxX() const
{
    // The last point's x is only the start of its run, so the size is added.
    return Points().empty() ? 0 : Points().back().x + Points().back().sizeX;
}
