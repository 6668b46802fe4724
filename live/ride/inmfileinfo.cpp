#include "live/ride/inmfileinfo.h"

VLiveInmFileInfo::VLiveInmFileInfo()
{
    Reset();
}

void VLiveInmFileInfo::Reset()
{
    file.SetHomeFolder();
    time = VTime(std::int64_t(0));
    creationTime = 0;
    lastWriteTime = 0;
    size = 0;
    extendedFormat = 0;
    version = -1;
    firstCoord = 0;
    lastCoord = 0;
    firstFrame = UNKNOWN_FRAME;
    lastFrame = UNKNOWN_FRAME;
    frameStep = 0;
    replayStart = 0;
    replayEnd = 0;
    firstSpare = 0;
    secondSpare = 0;
    metresPerPulse = 0;
}
