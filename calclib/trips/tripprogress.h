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

// The progress of a run that shows nothing and that no one can stop: a program without a window
// (the sample maker), benchmarks and fuzz bodies.
class VQuietProgress : public VProgressInterface
{
public:
    void SetRange(unsigned, int) override {}
    void SetPosition(unsigned, int) override {}
    void Step(unsigned) override {}
    void SetMessage(unsigned, const wchar_t*) override {}
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return false; }
    void Update() override {}
};

inline VTripProgressFactory QuietProgressFactory()
{
    return [](unsigned, const std::wstring&, bool) { return std::make_unique<VQuietProgress>(); };
}
