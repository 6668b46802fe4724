#pragma once

// How long operations report their progress: an outer line and bar (level 0), optionally an
// inner line and bar (level 1), and a stop flag the operation tests between steps. The window
// behind the interface is in progresswindow.h;
// calculation code only sees this header, so it builds and runs without a display.

#include <memory>
#include <string>

class VProgressInterface
{
public:
    virtual ~VProgressInterface() = default;

    // A non-zero range makes the level's bar determinate; 0 makes it pulse.
    virtual void SetRange(unsigned level, int range) = 0;
    virtual void SetPosition(unsigned level, int value) = 0;
    virtual void Step(unsigned level) = 0;
    virtual void SetMessage(unsigned level, const wchar_t* text) = 0;
    virtual void SetTitle(const wchar_t* text) = 0;
    // True once the user asked to stop; operations then end early, typically by throwing
    // VUserException.
    virtual bool GetStopFlag() = 0;
    // The stop flag as a run on another thread than the interface's tests it at a safe point:
    // while the user is being asked whether to stop, it waits for the answer, so that the run
    // neither finishes nor writes meanwhile; then true when the operation is to stop. Safe on
    // any thread. An interface that asks nothing answers false at once: such a run takes the stop
    // from the thread that drives the interface.
    virtual bool WaitForStopAnswer() { return false; }
    // Shows the changes at once and lets the user interface handle pending input.
    virtual void Update() = 0;
};

// The optional progress interface handed to calculation code, which runs the same with an
// empty box. The box owns the interface: destroying the box closes the window.
class VProgressBox
{
public:
    VProgressBox() = default;
    explicit VProgressBox(std::unique_ptr<VProgressInterface> progress) : progress(std::move(progress)) {}
    VProgressBox(const VProgressBox&) = delete;
    VProgressBox& operator=(const VProgressBox&) = delete;

    bool IsEmpty() const { return !progress; }
    VProgressInterface* GetInterface() const { return progress.get(); }

    void SetMessage(unsigned level, const std::wstring& text)
    {
        if (progress)
            progress->SetMessage(level, text.c_str());
    }
    void SetPosition(unsigned level, int value)
    {
        if (progress)
            progress->SetPosition(level, value);
    }
    void SetRange(unsigned level, int range)
    {
        if (progress)
            progress->SetRange(level, range);
    }
    void Step(unsigned level)
    {
        if (progress)
            progress->Step(level);
    }
    // An empty box is never stopped.
    bool GetStopFlag() const { return progress && progress->GetStopFlag(); }

private:
    std::unique_ptr<VProgressInterface> progress;
};
