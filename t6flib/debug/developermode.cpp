/*
 * Gives callers the developer-mode flag without pulling in the option templates.
 */
#include "t6flib/debug/developermode.h"

#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

bool GetDeveloperMode()
{
    return DebugOptionValue<debugtags::DEVELOPER_MODE>();
}
