/*
 * Gives the display size through one stored function, which starts empty, so that the toolkit
 * answers until a replacement is set.
 */
#include "live/frame/displaysize.h"

#include <utility>

namespace {

VDisplaySizeFunction& DisplaySizeFunction()
{
    static VDisplaySizeFunction function;
    return function;
}

} // namespace

wxSize GetLiveDisplaySize()
{
    const VDisplaySizeFunction& function = DisplaySizeFunction();
    return function ? function() : wxGetDisplaySize();
}

VDisplaySizeFunction SetLiveDisplaySizeFunction(VDisplaySizeFunction function)
{
    return std::exchange(DisplaySizeFunction(), std::move(function));
}
