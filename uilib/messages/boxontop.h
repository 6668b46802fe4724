#pragma once

// A modal box stands above its frame and has the focus until it is answered. A question raised
// while its program starts may be mapped before the frame is: a window manager then stacks the
// frame, the newer window, over it and gives the frame the focus, so that the program looks idle
// and takes no key. GUI thread only.

class wxActivateEvent;
class wxDialog;
class wxShowEvent;
class wxTopLevelWindow;

// Raises the dialog with the focus once it is shown, and again each time its frame (its parent's
// top-level window, else the application's top window) is activated while the dialog is shown.
// Lives as long as the dialog's modal run, within the dialog's own life; its frame must outlive it.
class VBoxOnTop
{
public:
    explicit VBoxOnTop(wxDialog& dialog);
    ~VBoxOnTop();
    VBoxOnTop(const VBoxOnTop&) = delete;
    VBoxOnTop& operator=(const VBoxOnTop&) = delete;

private:
    void OnShow(wxShowEvent& event);
    void OnFrameActivated(wxActivateEvent& event);
    void Raise();

    wxDialog& dialog;
    wxTopLevelWindow* frame = nullptr;
};
