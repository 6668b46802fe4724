#pragma once

// The progress windows of the trip operations in tests: each window the operation makes records
// into one recording interface that outlives it, and the factory keeps what it was asked for and
// how many of its windows are still open.

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/tripprogress.h"

#include <memory>
#include <string>
#include <vector>

class VRecordingWindows
{
public:
    struct VWindow
    {
        unsigned levels = 0;
        std::wstring title;
        bool allowCancel = false;
    };

    VTripProgressFactory Factory()
    {
        return [this](unsigned levels, const std::wstring& title, bool allowCancel)
        {
            windows.push_back({levels, title, allowCancel});
            return std::make_unique<VForwarding>(recording, open);
        };
    }

    const std::vector<VWindow>& GetWindows() const { return windows; }
    VRecordingProgress& GetProgress() { return recording; }
    int GetOpenCount() const { return open; }

private:
    class VForwarding : public VProgressInterface
    {
    public:
        VForwarding(VRecordingProgress& target, int& open) : target(target), open(open) { ++open; }
        ~VForwarding() override { --open; }
        void SetRange(unsigned level, int range) override { target.SetRange(level, range); }
        void SetPosition(unsigned level, int value) override { target.SetPosition(level, value); }
        void Step(unsigned level) override { target.Step(level); }
        void SetMessage(unsigned level, const wchar_t* text) override { target.SetMessage(level, text); }
        void SetTitle(const wchar_t* text) override { target.SetTitle(text); }
        bool GetStopFlag() override { return target.GetStopFlag(); }
        void Update() override { target.Update(); }

    private:
        VRecordingProgress& target;
        int& open;
    };

    std::vector<VWindow> windows;
    VRecordingProgress recording;
    int open = 0;
};
