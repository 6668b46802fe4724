#pragma once

// The top-level window of a chart: the canvas that shows it, a tool bar with one button per tool
// action of the drawing and the context menu of the drawing's current actions. A button or a menu
// entry runs its action through the menu and tool-bar route: IsEnabled, the question in a box
// "Внимание", Execute and a repaint; a failure is shown in the "Ошибка" box. A button is enabled
// exactly while its action is; an action whose IsEnabled fails counts as disabled, its error shown
// once. The fixed buttons save the view or the whole chart, print the view, preview it and close
// the frame ("Закрыть", as Escape does). Closing asks whether to keep the trip's edits; a close
// whose save fails stays open, so no edit is lost unasked. GUI thread only.

#include "grlib/actions/actionroutes.h"

#include <wx/cmndata.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

class VCanvas;
class VDrawing;
class wxMenu;

// The fixed commands of the frame's tool bar.
enum VDrawingFrameCommand
{
    ID_SAVE_SCREEN = 10000,
    ID_PRINT = 10001,
    ID_PREVIEW = 10002,
    ID_SAVE_WHOLE = 10003,
};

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
    // The printer settings of the print command, kept from one print to the next.
    wxPrintDialogData& GetPrintDialogData() { return printDialogData; }

private:
    // "Сохранить экран": the view as PNG, PDF or SVG by the file type chosen (the name is taken
    // as it is typed).
    void OnSaveScreen(wxCommandEvent& event);
    // "Сохранить график целиком": the whole chart as PDF or SVG.
    void OnSaveWhole(wxCommandEvent& event);
    // The view on one landscape page, the print dialog first.
    void OnPrint(wxCommandEvent& event);
    // The preview of the pages in a frame of its own titled with the chart's name.
    void OnPreview(wxCommandEvent& event);
    // Asks whether to save the chart's edits: Cancel keeps the frame, Yes saves (a failed save
    // keeps the frame), No closes without saving.
    void OnClose(wxCloseEvent& event);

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
    wxPrintDialogData printDialogData;

    wxDECLARE_EVENT_TABLE();
};
