#include "uilib/charts/drawingframe.h"

#include "baselib/core/exception.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/drawing.h"
#include "uilib/charts/canvas.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <stdexcept>
#include <string>

wxBEGIN_EVENT_TABLE(VDrawingFrame, wxFrame)
    EVT_SIZE(VDrawingFrame::OnSize)
    EVT_KEY_DOWN(VDrawingFrame::OnKeyDown)
    EVT_RIGHT_UP(VDrawingFrame::OnRightUp)
    EVT_MENU(wxID_ANY, VDrawingFrame::OnCommand)
    EVT_UPDATE_UI_RANGE(TOOL_ACTION_ID, LAST_TOOL_ACTION_ID, VDrawingFrame::OnUpdateToolAction)
wxEND_EVENT_TABLE()

namespace {

// The side of the tool-bar pictures.
constexpr int TOOL_PICTURE_SIZE = 22;

wxBitmap ToolPicture(const VAction& action)
{
    if (const char* const* icon = action.GetIcon())
        return wxBitmap(icon);
    // An action without a picture still gets a button of the usual size, labelled by its help.
    wxImage blank(TOOL_PICTURE_SIZE, TOOL_PICTURE_SIZE);
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), TOOL_PICTURE_SIZE * TOOL_PICTURE_SIZE, 0);
    return wxBitmap(blank);
}

} // namespace

VDrawingFrame::VDrawingFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                             const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, position, size, style | wxMAXIMIZE, name),
      contextMenu(std::make_unique<wxMenu>()),
      toolStates(MakeRoute(nullptr))
{
    CreateToolBar();
    GetToolBar()->Realize();
    canvas = new VCanvas(this);
}

VDrawingFrame::~VDrawingFrame() = default;

VActionRoute VDrawingFrame::MakeRoute(wxWindow* parent)
{
    return {[parent](const std::wstring& question) { return AskYesNo(question, parent); },
            [this] { Refresh(); },
            [parent](const VException& error) { ShowVExceptionMessage(error, parent); },
            [parent](const std::exception& error) { ShowStdExceptionMessage(error, parent); }};
}

void VDrawingFrame::SetDrawing(const std::shared_ptr<VDrawing>& drawing)
{
    try
    {
        canvas->SetDrawing(drawing);
        if (drawing)
            AddToolActions(*drawing);
        return;
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error);
    }
    Close();
}

void VDrawingFrame::AddToolActions(VDrawing& drawing)
{
    wxToolBar* toolBar = GetToolBar();
    const std::size_t count = drawing.GetToolActionCount();
    if (count == 0)
        return;
    if (count > static_cast<std::size_t>(LAST_TOOL_ACTION_ID - TOOL_ACTION_ID + 1))
        throw std::runtime_error("Слишком много кнопок панели инструментов: " + std::to_string(count));
    toolBar->AddSeparator();
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto action = drawing.GetToolAction(i);
        if (!action)
            throw NULL_POINTER_ERROR;
        const wxBitmap picture = ToolPicture(*action);
        const wxBitmap disabled(picture.ConvertToImage().ConvertToDisabled(255));
        toolBar->AddTool(TOOL_ACTION_ID + static_cast<int>(i), action->GetName(), picture, disabled,
                         wxITEM_NORMAL, action->GetName(), wxEmptyString);
    }
    toolBar->Realize();
}

void VDrawingFrame::OnSize(wxSizeEvent& event)
{
    canvas->SetSize(GetClientSize());
    canvas->Move(0, 0);
    event.Skip();
}

void VDrawingFrame::OnKeyDown(wxKeyEvent& event)
{
    Refresh();
    event.Skip();
}

void VDrawingFrame::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
    const auto& drawing = canvas->GetDrawing();
    if (!drawing)
        return;
    while (contextMenu->GetMenuItemCount() > 0)
        contextMenu->Destroy(contextMenu->FindItemByPosition(0));
    for (const VMenuEntry& entry : BuildContextMenu(*drawing, MakeRoute(this)))
        contextMenu->Append(entry.id, entry.text, wxEmptyString);
    // The canvas passes its own right clicks on, in its coordinates.
    wxPoint position = event.GetPosition();
    if (auto* source = dynamic_cast<wxWindow*>(event.GetEventObject()); source && source != this)
        position = ScreenToClient(source->ClientToScreen(position));
    PopupMenu(contextMenu.get(), position);
}

void VDrawingFrame::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    const bool tool = id >= TOOL_ACTION_ID && id <= LAST_TOOL_ACTION_ID;
    if (!tool && id < MENU_ACTION_ID)
    {
        event.Skip();
        return;
    }
    if (const auto& drawing = canvas->GetDrawing())
    {
        if (tool)
            RunToolAction(*drawing, id, MakeRoute(nullptr));
        else
            RunMenuEntry(*drawing, id, MakeRoute(this));
    }
    canvas->SetFocus();
}

void VDrawingFrame::OnUpdateToolAction(wxUpdateUIEvent& event)
{
    const auto& drawing = canvas->GetDrawing();
    event.Enable(drawing && toolStates.IsToolEnabled(*drawing, event.GetId()));
}
