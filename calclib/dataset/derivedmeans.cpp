/*
 * Fills a smoothed channel from its source channel: the code picks the source, the target is sized
 * to match it, and one of two averaging routines writes the values. The AWMA codes take the
 * routine that follows the set speeds only while the instruction 436 option is on; otherwise they
 * are averaged like the other codes. A channel that is already loaded is left as it is.
 */
#include "calclib/dataset/derivedloaders.h"

#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/windowfunctions.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

namespace {

// The channel a mean is taken of.
std::int32_t MeanSource(std::int32_t code)
{
    switch (code)
    {
    case MID_LEVEL:
    case AWMA_LEVEL:
    case AWMA_LEVEL_LOW:
        return LEVEL;
    case MID_CURV:
    case AWMA_CURV:
    case AWMA_CURV_LOW:
        return CURV;
    case MID_WIDTH:
        return WIDTH;
    case MID_RICH_LEFT:
        return RICH_LEFT;
    case MID_RICH_RIGHT:
        return RICH_RIGHT;
    // A code not listed above ends up here, so a new mean needs its own case unless it is taken of
    // CURV_FROM_KURS.
    default:
        return CURV_FROM_KURS;
    }
}

bool IsAwma(std::int32_t code)
{
    return code == AWMA_CURV || code == AWMA_LEVEL || code == AWMA_CURV_LOW || code == AWMA_LEVEL_LOW;
}

} // namespace

bool ComputeMean(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    const VParameter& source = dataSet.GetParameter(MeanSource(code));
    VParameter& target = dataSet.GetParameter(code);
    target.Create(source.GetCount(), 1, 0.0f);
    if (IsAwma(code) && DetectOptions().IsInstruction436())
    {
        // The window follows the set speeds; the high-speed pair counts the high-speed trains.
        CalcAnpBaseMean(source, target, dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                        code == AWMA_CURV || code == AWMA_LEVEL);
        return true;
    }
    CalcMean(source, target, dataSet.GetAbsCoord(), DebugOptionValue<debugtags::MEAN_PARAMETER_BASE>());
    return true;
}
