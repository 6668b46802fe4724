#include "calclib/joints/rarailgaplist.h"

void VRaRailgapList::Unload()
{
    items.clear();
    loaded = false;
    frameCount = 0;
    status = parameterNotLoadedStatus;
}
