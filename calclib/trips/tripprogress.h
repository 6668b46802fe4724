#pragma once

#include "baselib/progress/progressbox.h"

#include <functional>
#include <memory>
#include <string>

// Makes the progress window of an operation on several trips: number of lines and bars, title,
// whether it has a cancel button. The programs pass NewProgressWindow (progresswindow.h);
// tests pass a recording interface.
using VTripProgressFactory =
    std::function<std::unique_ptr<VProgressInterface>(unsigned levels, const std::wstring& title, bool allowCancel)>;
