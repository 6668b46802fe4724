#include "baselib/progress/progresswindow.h"

#include "baselib/theme/windowtheme.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int windowWidth = 640;
constexpr int initialRange0 = 200;

bool AskToStop(wxWindow* parent)
{
    return wxMessageBox(STOP_QUESTION_TEXT, L"Вопрос", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

VProgressWindow::VCancelQuestion& DefaultQuestion()
{
    static VProgressWindow::VCancelQuestion question = AskToStop;
    return question;
}

} // namespace

VProgressWindow::VProgressWindow(unsigned levels, const std::wstring& title, bool allowCancel)
    : VProgressWindow(levels, title, allowCancel, wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
{
}

VProgressWindow::VProgressWindow(unsigned levels, const std::wstring& title, bool allowCancel, wxWindow* parent,
                                 bool everyLevel)
    : wxDialog(parent, wxID_ANY, title), cancelQuestion(DefaultQuestion())
{
    disabler = std::make_unique<wxWindowDisabler>(this);
    Build(levels, allowCancel, everyLevel);
}

VProgressWindow::~VProgressWindow()
{
    // The other windows come back before this one goes.
    disabler.reset();
}

void VProgressWindow::Build(unsigned levels, bool allowCancel, bool everyLevel)
{
    EnableCloseButton(false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto border = wxSizerFlags().Border(wxALL);

    const unsigned lines = std::max(1u, everyLevel ? levels : std::min(levels, 2u));
    for (unsigned level = 0; level < lines; ++level)
    {
        messages.push_back(new wxStaticText(this, wxID_ANY, wxEmptyString));
        sizer->Add(messages.back(), border);
        wxGauge* bar = nullptr;
        if (level < levels)
        {
            bar = new wxGauge(this, wxID_ANY, level == 0 ? initialRange0 : 0, wxDefaultPosition, wxDefaultSize,
                              wxGA_HORIZONTAL | wxGA_SMOOTH);
            sizer->Add(bar, wxSizerFlags(border).Expand());
        }
        bars.push_back(bar);
        determinate.push_back(false);
    }
    cancelButton = new wxButton(this, wxID_CANCEL, L"Отмена");
    cancelButton->Enable(allowCancel);
    sizer->Add(cancelButton, wxSizerFlags(border).Center());
    Bind(wxEVT_BUTTON, &VProgressWindow::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &VProgressWindow::OnClose, this);

    SetSizerAndFit(sizer);
    SetSize(windowWidth, GetSize().GetHeight() + 8);
    CentreOnScreen(wxBOTH);
    ApplyWindowTheme(this);
    Show();
}

wxStaticText* VProgressWindow::GetMessageLine(unsigned level) const
{
    return level < messages.size() ? messages[level] : nullptr;
}

wxGauge* VProgressWindow::GetBar(unsigned level) const
{
    return level < bars.size() ? bars[level] : nullptr;
}

bool VProgressWindow::IsDeterminate(unsigned level) const
{
    return level < determinate.size() && determinate[level];
}

int VProgressWindow::GetPixelStep(wxGauge* bar) const
{
    // A bar not laid out yet has no width; then every value counts.
    const int range = bar->GetRange();
    const int pixels = std::min(range, bar->GetSize().GetWidth());
    return pixels > 0 ? range / pixels : 1;
}

void VProgressWindow::SetRange(unsigned level, int range)
{
    if (wxGauge* bar = GetBar(level))
    {
        // A negative range is no range: the bar pulses, as for 0.
        determinate[level] = range > 0;
        if (range > 0)
            bar->SetRange(range);
    }
    Update();
}

void VProgressWindow::SetPosition(unsigned level, int value)
{
    wxGauge* bar = GetBar(level);
    if (!bar)
        return;
    if (IsDeterminate(level))
    {
        if (std::abs(value - bar->GetValue()) <= GetPixelStep(bar))
            return;
        bar->SetValue(std::clamp(value, 0, bar->GetRange()));
    }
    else
        bar->Pulse();
    Update();
}

void VProgressWindow::Step(unsigned level)
{
    wxGauge* bar = GetBar(level);
    if (!bar || (level == 0 && bar->GetRange() == 0))
        return;
    if (IsDeterminate(level))
    {
        const int value = std::min(bar->GetRange(), bar->GetValue() + 1);
        bar->SetValue(value);
        if (value % GetPixelStep(bar) != 0)
            return;
    }
    else
        bar->Pulse();
    Update();
}

void VProgressWindow::SetMessage(unsigned level, const wchar_t* text)
{
    if (wxStaticText* line = GetMessageLine(level))
        line->SetLabelText(text ? text : L"");
    Update();
}

void VProgressWindow::SetTitle(const wchar_t* text)
{
    wxDialog::SetTitle(text ? text : L"");
}

bool VProgressWindow::GetStopFlag()
{
    return stopFlag;
}

bool VProgressWindow::WaitForStopAnswer()
{
    if (std::this_thread::get_id() != ownThread)
    {
        std::unique_lock<std::mutex> lock(questionMutex);
        questionAnswered.wait(lock, [this] { return !questionOpen || stopFlag; });
    }
    return stopFlag;
}

void VProgressWindow::SetQuestionOpen(bool open)
{
    {
        const std::lock_guard<std::mutex> lock(questionMutex);
        questionOpen = open;
    }
    if (!open)
        questionAnswered.notify_all();
}

void VProgressWindow::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(questionMutex);
        stopFlag = true;
    }
    questionAnswered.notify_all();
}

void VProgressWindow::Update()
{
    // wxWidgets itself may call Update on this window; only repaint then.
    if (updating)
    {
        wxDialog::Update();
        return;
    }
    updating = true;
    // The yield repaints this window, its controls and the main window: GTK paints in its
    // frame cycle, which the yield runs. Forcing a paint before it (wxWindow::Update) would
    // draw a gauge before its new value is laid out, and the bar would stay behind.
    wxSafeYield(this, true);
    if (!IsShown())
        Stop();
    updating = false;
}

void VProgressWindow::StopEveryWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<VProgressWindow*>(window))
            progress->Stop();
}

void VProgressWindow::SetCancelQuestion(VCancelQuestion question)
{
    cancelQuestion = std::move(question);
}

void VProgressWindow::SetDefaultCancelQuestion(VCancelQuestion question)
{
    DefaultQuestion() = question ? std::move(question) : VCancelQuestion(AskToStop);
}

void VProgressWindow::OnCancel(wxCommandEvent&)
{
    if (!cancelButton->IsEnabled() || stopFlag)
        return;
    cancelButton->Disable();
    // The runs wait for the answer: what they would finish or write meanwhile could not be
    // stopped by a Yes.
    SetQuestionOpen(true);
    bool stop = false;
    try
    {
        stop = cancelQuestion(this);
    }
    catch (...)
    {
        SetQuestionOpen(false);
        cancelButton->Enable();
        throw;
    }
    if (stop)
        Stop();
    SetQuestionOpen(false);
    // The program's end may have stopped the operation meanwhile.
    if (!stopFlag)
        cancelButton->Enable();
}

void VProgressWindow::OnClose(wxCloseEvent& event)
{
    // Closing from the window manager counts as a press of Cancel: the window stays until the
    // operation ends, and cannot be closed at all when cancelling is not allowed.
    if (!event.CanVeto())
    {
        // The program is going away: the operation stops at its next test of the flag.
        Stop();
        Hide();
        return;
    }
    event.Veto();
    if (cancelButton->IsEnabled())
    {
        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
        press.SetEventObject(cancelButton);
        OnCancel(press);
    }
}

std::unique_ptr<VProgressInterface> NewProgressWindow(unsigned levels, const std::wstring& title, bool allowCancel)
{
    return std::make_unique<VProgressWindow>(levels, title, allowCancel);
}

std::unique_ptr<VProgressInterface> NewLinesProgressWindow(unsigned levels, const std::wstring& title,
                                                           bool allowCancel)
{
    return std::make_unique<VProgressWindow>(levels, title, allowCancel, wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                                             true);
}
