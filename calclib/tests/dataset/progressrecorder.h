#pragma once

#include "baselib/progress/auiprogressdialog.h"

#include <stdexcept>
#include <string>
#include <vector>

// What an operation told its dialog, one line per call; it stops the operation (or throws) at a
// chosen poll of the stop flag within the phase whose message begins with a chosen text.
class VProgressRecorder : public VAUIProgressDialog
{
public:
    void Start(int bars, const std::wstring& title) override
    {
        Record(L"Start " + std::to_wstring(bars) + L" " + title);
    }
    void Finish() override { Record(L"Finish"); }
    void SetRange(int bar, int maximum) override
    {
        Record(L"Range " + std::to_wstring(bar) + L" " + std::to_wstring(maximum));
    }
    void SetPosition(int bar, int value) override
    {
        if (bar != 0)
            Record(L"Position on another bar");
        lastPosition = value;
    }
    void SetMessage(int bar, const std::wstring& text) override
    {
        Record(L"Message " + std::to_wstring(bar) + L" " + text);
        message = text;
    }
    bool GetStopFlag() override
    {
        ++polls;
        if (phase.empty() || message.rfind(phase, 0) != 0)
            return false;
        if (phasePolls++ < afterPolls)
            return false;
        if (throwInstead)
            throw std::runtime_error("сбой посреди операции");
        stopped = true;
        return true;
    }

    // Stops (or throws) at the poll that follows afterPolls polls in the phase.
    void StopIn(const std::wstring& phaseMessage, int after, bool fail = false)
    {
        phase = phaseMessage;
        afterPolls = after;
        throwInstead = fail;
    }
    bool Contains(const std::wstring& line) const
    {
        for (const std::wstring& call : calls)
            if (call == line)
                return true;
        return false;
    }

    std::vector<std::wstring> calls;
    int polls = 0;
    int lastPosition = -1;
    bool stopped = false;

private:
    void Record(const std::wstring& line) { calls.push_back(line); }

    std::wstring message;
    std::wstring phase;
    int afterPolls = 0;
    int phasePolls = 0;
    bool throwInstead = false;
};
