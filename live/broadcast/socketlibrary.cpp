#include "live/broadcast/socketlibrary.h"

bool InitSockets()
{
    return true;
}

bool CleanupSockets()
{
    return true;
}
