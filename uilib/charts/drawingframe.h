#pragma once

// The top-level window of a chart: the canvas that shows it, a tool bar with one button per tool
// action of the drawing and the context menu of the drawing's current actions. A button or a menu
// entry runs its action through the menu and tool-bar route: IsEnabled, the question in a box
// "Внимание", Execute and a repaint; a failure is shown in the "Ошибка" box. A button is enabled
// exactly while its action is; an action whose IsEnabled fails counts as disabled, its error shown
// once. GUI thread only.

#include "grlib/actions/actionroutes.h"

#include <wx/frame.h>

#include <memory>
#include <vector>

class VCanvas;
class VDrawing;
class wxMenu;

class VDrawingFrame : public wxFrame
{
public:
    // Opens maximized; no drawing yet.
    VDrawingFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                  const wxString& name = wxFrameNameStr);
    ~VDrawingFrame() override;

    // Called once, before the frame is shown: the canvas shows the drawing from its smallest x and
    // each tool action i becomes the button TOOL_ACTION_ID + i with the action's name as label and
    // short help and its XPM picture, greyed while disabled. A failure is shown and the frame
    // closes.
    void SetDrawing(const std::shared_ptr<VDrawing>& drawing);

    VCanvas* GetCanvas() const { return canvas; }
    // The context menu as the last right click built it.
    wxMenu* GetContextMenu() const { return contextMenu.get(); }

private:
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnRightUp(wxMouseEvent& event);
    // Buttons (TOOL_ACTION_ID + i) and context-menu entries (MENU_ACTION_ID + i); other commands
    // go on.
    void OnCommand(wxCommandEvent& event);
    void OnUpdateToolAction(wxUpdateUIEvent& event);

    void AddToolActions(VDrawing& drawing);
    // Questions and errors of context-menu entries stand over the frame, those of buttons over no
    // window.
    VActionRoute MakeRoute(wxWindow* parent);

    VCanvas* canvas = nullptr;
    std::unique_ptr<wxMenu> contextMenu;
    VToolStates toolStates;

    wxDECLARE_EVENT_TABLE();
};
