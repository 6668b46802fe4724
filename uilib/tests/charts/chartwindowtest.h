#pragma once

// The window tests of the chart frame: a frame of a fixed size at the screen's top left corner
// showing a test chart, every box answered by a recorder. They need an X display (xvfb-run).

#include "baselib/tests/fixtures/wxtestapp.h"
#include "uilib/charts/canvas.h"
#include "uilib/charts/drawingframe.h"
#include "uilib/tests/charts/testchart.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <functional>
#include <memory>

// 22 x 22: an orange square with a black diagonal, the picture of the test tools.
inline const char* const ORANGE_TOOL_XPM[] = {
    "22 22 3 1", ". c None", "o c #E07000", "# c #000000",
    "......................", ".oooooooooooooooooooo.", ".#ooooooooooooooooooo.", ".o#oooooooooooooooooo.",
    ".oo#ooooooooooooooooo.", ".ooo#oooooooooooooooo.", ".oooo#ooooooooooooooo.", ".ooooo#oooooooooooooo.",
    ".oooooo#ooooooooooooo.", ".ooooooo#oooooooooooo.", ".oooooooo#ooooooooooo.", ".ooooooooo#oooooooooo.",
    ".oooooooooo#ooooooooo.", ".ooooooooooo#oooooooo.", ".oooooooooooo#ooooooo.", ".ooooooooooooo#oooooo.",
    ".oooooooooooooo#ooooo.", ".ooooooooooooooo#oooo.", ".oooooooooooooooo#ooo.", ".ooooooooooooooooo#oo.",
    ".oooooooooooooooooo#o.", "......................",
};

// The frame's own buttons before those of the chart's tool actions: save the view, save the
// whole chart, print, preview, close.
constexpr int FIXED_TOOLS = 5;

class ChartWindowTest : public ::testing::Test
{
protected:
    static constexpr int FRAME_WIDTH = 360;
    static constexpr int FRAME_HEIGHT = 240;

    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        boxes = std::make_unique<VMessageBoxRecorder>();
        chart = std::make_shared<VTestChart>(0, 1000, 200);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // The frame over the chart as it stands, shown and painted.
    void OpenFrame()
    {
        frame = new VDrawingFrame(nullptr, wxID_ANY, L"График", wxPoint(0, 0), wxSize(FRAME_WIDTH, FRAME_HEIGHT));
        frame->SetDrawing(chart);
        frame->Show();
        // The frame opens maximized where a window manager is there to do it; the pictures of the
        // tests are taken at the fixed size.
        frame->Maximize(false);
        frame->SetSize(wxRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT));
        WaitFor([this] { return frame->GetSize() == wxSize(FRAME_WIDTH, FRAME_HEIGHT); }, "the frame at its size");
        WaitForPainted(Canvas());
    }

    VCanvas& Canvas() const { return *frame->GetCanvas(); }

    static void SendKey(wxWindow& window, int code, int modifiers, wxEventType type = wxEVT_KEY_DOWN)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.m_altDown = (modifiers & wxMOD_ALT) != 0;
        key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        key.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(key);
    }

    static void SendMouse(wxWindow& window, wxEventType type, int x, int y)
    {
        wxMouseEvent mouse(type);
        mouse.m_x = x;
        mouse.m_y = y;
        mouse.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(mouse);
    }

    std::unique_ptr<VMessageBoxRecorder> boxes;
    std::shared_ptr<VTestChart> chart;
    wxWeakRef<VDrawingFrame> frame;
};
