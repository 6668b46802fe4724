#include "live/ride/ridedescr.h"

VLiveRideDescr::VLiveRideDescr() : stamp(VTime::CurrentTime()) {}

std::wstring VLiveRideDescr::GetSourceText(bool shortForm) const
{
    if (dataSource == LIVE_SOURCE_NETWORK)
        return L"сеть";
    if (shortForm)
        return L" файл [" + inmFile.file.GetName() + L"]";
    // A file not read yet has no frames rather than the one that all-ones indices would give.
    const bool known = inmFile.firstFrame != VLiveInmFileInfo::UNKNOWN_FRAME &&
                       inmFile.lastFrame != VLiveInmFileInfo::UNKNOWN_FRAME && inmFile.lastFrame >= inmFile.firstFrame;
    const std::uint64_t count = known ? inmFile.lastFrame - inmFile.firstFrame + 1 : 0;
    return L" файл [" + inmFile.file.GetPath() + L"] " + std::to_wstring(count) + L" кадров";
}
