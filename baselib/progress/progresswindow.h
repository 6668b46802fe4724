#pragma once

// The progress window of long operations: message lines with their bars and a Cancel button. While it exists every other window of the program is disabled; each update
// repaints it and handles pending input, which is where a press of Cancel is noticed.
// Cancel asks "Прервать текущую операцию?" inside that update, so an operation on the window's
// thread waits for the answer there; runs on other threads wait at their next safe point
// (WaitForStopAnswer). Yes stops the operation, No lets it go on.
// It belongs to the user interface thread; GetStopFlag and WaitForStopAnswer may be called from any.

#include "baselib/progress/progressbox.h"

#include <wx/dialog.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class wxButton;
class wxGauge;
class wxStaticText;
class wxWindowDisabler;

// The question of Cancel.
inline constexpr wchar_t STOP_QUESTION_TEXT[] = L"Прервать текущую операцию?";

class VProgressWindow : public wxDialog, public VProgressInterface
{
public:
    // The question asked when the user presses Cancel; true stops the operation.
    using VCancelQuestion = std::function<bool(wxWindow* parent)>;

    // levels 0: a message line and the Cancel button; 1: one bar; 2 or more: two lines and
    // two bars, or, with everyLevel, a line and a bar for each level (the operations on several
    // files at once: one line each). The first form's parent is the application's main window.
    VProgressWindow(unsigned levels, const std::wstring& title, bool allowCancel);
    VProgressWindow(unsigned levels, const std::wstring& title, bool allowCancel, wxWindow* parent,
                    bool everyLevel = false);
    ~VProgressWindow() override;

    void SetRange(unsigned level, int range) override;
    void SetPosition(unsigned level, int value) override;
    void Step(unsigned level) override;
    void SetMessage(unsigned level, const wchar_t* text) override;
    void SetTitle(const wchar_t* text) override;
    // The dialog's own title setter stays callable beside the progress interface's.
    using wxDialog::SetTitle;
    bool GetStopFlag() override;
    // On another thread, waits while the stop question is open; on the window's own thread (which
    // asks it) it never waits.
    bool WaitForStopAnswer() override;
    // Also stands in for wxWindow::Update: repaints this window and the main window and
    // handles pending events while only this window accepts input.
    void Update() override;

    // Replaces the message box "Прервать текущую операцию?" (tests answer it themselves).
    void SetCancelQuestion(VCancelQuestion question);
    // The question of the windows made from now on: a program's start puts its own box function
    // in place (one that its end can close); until then the toolkit's message box.
    static void SetDefaultCancelQuestion(VCancelQuestion question);

    // Every progress window open now answers stopped from here on, as after Cancel and Yes: the
    // program is ending (a signal), and each running operation stops at its next safe point.
    static void StopEveryWindow();

protected:
    wxStaticText* GetMessageLine(unsigned level) const;
    wxGauge* GetBar(unsigned level) const;
    wxButton* GetCancelButton() const { return cancelButton; }
    // Bar values that differ by no more than this move the bar by less than a pixel.
    int GetPixelStep(wxGauge* bar) const;

private:
    void Build(unsigned levels, bool allowCancel, bool everyLevel);
    bool IsDeterminate(unsigned level) const;
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // The question opened or answered; a stop wakes the waiting runs too.
    void SetQuestionOpen(bool open);
    void Stop();

    std::unique_ptr<wxWindowDisabler> disabler;
    // By level: the message lines, their bars (null where a line has none) and whether each bar
    // has a range.
    std::vector<wxStaticText*> messages;
    std::vector<wxGauge*> bars;
    std::vector<char> determinate;
    wxButton* cancelButton = nullptr;
    std::atomic<bool> stopFlag = false;
    bool updating = false;
    VCancelQuestion cancelQuestion;
    // Whether the stop question is open, under its mutex; its condition wakes the runs that wait
    // for the answer.
    const std::thread::id ownThread = std::this_thread::get_id();
    std::mutex questionMutex;
    std::condition_variable questionAnswered;
    bool questionOpen = false;
};

// A progress window over the application's main window; the caller owns it.
std::unique_ptr<VProgressInterface> NewProgressWindow(unsigned levels, const std::wstring& title, bool allowCancel);
// The same with a line and a bar for each level.
std::unique_ptr<VProgressInterface> NewLinesProgressWindow(unsigned levels, const std::wstring& title,
                                                           bool allowCancel);
