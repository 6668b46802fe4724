/*
 * Takes the frame range from the data set once, at construction; later indices outside it are
 * dropped silently.
 */
#include "grlib/providers/framecursor.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"

VFrameCursor::VFrameCursor(const boost::shared_ptr<VDataSet>& dataSet)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    const auto frames = static_cast<std::size_t>(dataSet->GetFrameCount());
    hasFrames = frames != 0;
    // The count is unsigned, so 0 - 1 would wrap to a huge last frame.
    last = hasFrames ? frames - 1 : 0;
}

void VFrameCursor::SetCurrent(std::size_t i)
{
    if (hasFrames && first <= i && i <= last)
        current = i;
}
