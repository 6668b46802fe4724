/*
 * Shows one chart in a maximised top-level frame and turns its buttons, menu entries and keys into
 * calls on the drawing that the canvas holds. SetDrawing hands the drawing to the canvas first and
 * then adds a button per tool action; the handlers fetch the drawing back from the canvas when an
 * event arrives and do without it when there is none. Drawing actions run through a VActionRoute,
 * which supplies the question, the repaint and the error boxes, while saving and printing run
 * inside RunReported. Closing passes through OnClose, which can refuse while edits are unsaved.
 */
#include "uilib/charts/drawingframe.h"

#include "baselib/core/exception.h"
#include "grlib/actions/action.h"
#include "grlib/drawing/drawing.h"
#include "baselib/text/strlib.h"
#include "uilib/app/windowplacement.h"
#include "uilib/charts/canvas.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/dialogs/toolwindow.h"
#include "uilib/printing/fastprint.h"
#include "uilib/printing/printdocument.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <stdexcept>
#include <string>

// Entries of one event type are tried in the order written here, so the wxID_ANY entry must stay
// after the fixed commands. Placed before them it would receive ID_PRINT and the others first, and
// they would reach their own handlers only if it skipped them.
wxBEGIN_EVENT_TABLE(VDrawingFrame, wxFrame)
    EVT_CLOSE(VDrawingFrame::OnClose)
    EVT_MENU(ID_SAVE_SCREEN, VDrawingFrame::OnSaveScreen)
    EVT_MENU(ID_SAVE_WHOLE, VDrawingFrame::OnSaveWhole)
    EVT_MENU(ID_PRINT, VDrawingFrame::OnPrint)
    EVT_MENU(ID_PREVIEW, VDrawingFrame::OnPreview)
    EVT_SIZE(VDrawingFrame::OnSize)
    EVT_KEY_DOWN(VDrawingFrame::OnKeyDown)
    EVT_RIGHT_UP(VDrawingFrame::OnRightUp)
    EVT_MENU(wxID_ANY, VDrawingFrame::OnCommand)
    EVT_UPDATE_UI_RANGE(TOOL_ACTION_ID, LAST_TOOL_ACTION_ID, VDrawingFrame::OnUpdateToolAction)
wxEND_EVENT_TABLE()

namespace {

// The side of the tool-bar pictures.
constexpr int TOOL_PICTURE_SIZE = 22;

// The button picture of a drawing's action: its XPM if it has one, otherwise a fully transparent
// square, which keeps the row of buttons even.
wxBitmap ToolPicture(const VAction& action)
{
    if (const char* const* icon = action.GetIcon())
        return wxBitmap(icon);
    // An action without a picture still gets a button of the usual size, labelled by its help.
    wxImage blank(TOOL_PICTURE_SIZE, TOOL_PICTURE_SIZE);
    // A new wxImage has no alpha channel and GetAlpha would return null, so the channel is created
    // before it is filled. It holds one byte per pixel, 22 * 22 = 484 here, and 0 means
    // transparent.
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), TOOL_PICTURE_SIZE * TOOL_PICTURE_SIZE, 0);
    return wxBitmap(blank);
}

// The pictures of the fixed buttons, drawn over a transparent ground.
wxBitmap CommandPicture(int id)
{
    // The depth of 24 bits leaves the picture without an alpha channel; its transparency comes
    // from the mask set at the end. An id that no branch below knows gives a wholly transparent
    // picture.
    wxBitmap picture(TOOL_PICTURE_SIZE, TOOL_PICTURE_SIZE, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        if (id == ID_SAVE_SCREEN || id == ID_SAVE_WHOLE)
        {
            // A disk, with a second one behind it for the whole chart.
            if (id == ID_SAVE_WHOLE)
            {
                dc.SetBrush(wxBrush(wxColour(0x80, 0xa0, 0xe0)));
                // Drawn before the front disk, which then covers all but the upper right edge of
                // this one.
                dc.DrawRectangle(6, 1, 15, 15);
            }
            dc.SetBrush(wxBrush(wxColour(0x20, 0x50, 0xb0)));
            dc.DrawRectangle(2, 5, 15, 15);
            dc.SetBrush(*wxLIGHT_GREY_BRUSH);
            dc.DrawRectangle(5, 6, 9, 5);
        }
        else if (id == ID_PRINT || id == ID_PREVIEW)
        {
            // A printer with its sheet, under a lens for the preview.
            dc.SetBrush(*wxLIGHT_GREY_BRUSH);
            dc.DrawRectangle(1, 9, 20, 8);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(5, 3, 12, 7);
            dc.DrawRectangle(5, 15, 12, 6);
            if (id == ID_PREVIEW)
            {
                // The lens comes last, over the printer. Its brush is transparent so that the
                // sheet still shows through the circle.
                dc.SetPen(wxPen(wxColour(0xb0, 0x40, 0x00), 2));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawCircle(13, 9, 5);
                dc.DrawLine(16, 13, 21, 19);
            }
        }
        else if (id == wxID_CLOSE)
        {
            dc.SetPen(wxPen(wxColour(0x40, 0x40, 0x40), 3));
            dc.DrawLine(5, 5, 17, 17);
            dc.DrawLine(17, 5, 5, 17);
        }
        // The bitmap has to leave the memory DC before it is used elsewhere, here to build the
        // mask from its pixels.
        dc.SelectObject(wxNullBitmap);
    }
    // Pure white becomes transparent, and that covers the white inside of the sheets as well as
    // the ground. A part that must stay opaque needs another colour, as the light grey ones have.
    // The bitmap takes ownership of the mask.
    picture.SetMask(new wxMask(picture, *wxWHITE));
    return picture;
}

// The file types of the two save commands and the chart format of each, in order.
const wchar_t* const SCREEN_FILE_TYPES[] = {L"Файлы png(*.png)|*.png", L"Файлы pdf(*.pdf)|*.pdf",
                                            L"Файлы svg(*.svg)|*.svg"};
// Indexed by the file type chosen in the dialog, so the order must match the filter string: type 1
// is the pdf filter and gives DRAWING_FORMAT_PDF. A format added here needs its filter at the same
// place.
const int SCREEN_FORMATS[] = {DRAWING_FORMAT_PNG, DRAWING_FORMAT_PDF, DRAWING_FORMAT_SVG};
// The dialog for the whole chart leaves png out, so its numbering starts at pdf: type 0 is PDF and
// type 1 is SVG, one less than in SCREEN_FORMATS.
const int WHOLE_FORMATS[] = {DRAWING_FORMAT_PDF, DRAWING_FORMAT_SVG};

// Runs a command of the frame; a failure inside the chart engine or the printing framework is
// reported over the frame instead of ending the program with the trip's edits unsaved.
template <class Command>
void RunReported(wxWindow* parent, const Command& command)
{
    // Exceptions of other types pass through to the caller. The command runs at once, within this
    // call, so a lambda may capture the caller's locals by reference.
    try
    {
        command();
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, parent);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, parent);
    }
}

} // namespace

// The route given to toolStates captures this frame while it is still being built. That works
// because the lambdas touch the frame only when they are called.
VDrawingFrame::VDrawingFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                             const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, position, size, style | wxMAXIMIZE, name),
      contextMenu(std::make_unique<wxMenu>()),
      toolStates(MakeRoute(nullptr))
{
    wxToolBar* toolBar = CreateToolBar();
    toolBar->SetToolBitmapSize(wxSize(TOOL_PICTURE_SIZE, TOOL_PICTURE_SIZE));
    const std::pair<int, const wchar_t*> commands[] = {{ID_SAVE_SCREEN, L"Сохранить экран"},
                                                       {ID_SAVE_WHOLE, L"Сохранить график целиком"},
                                                       {ID_PRINT, L"Печать"},
                                                       {ID_PREVIEW, L"Предварительный просмотр печати"},
                                                       {wxID_CLOSE, CLOSE_WINDOW_TEXT}};
    for (const auto& [id, text] : commands)
        toolBar->AddTool(id, text, CommandPicture(id), text);
    // A tool bar shows added tools only after Realize, which is why AddToolActions calls it again
    // for its own buttons.
    toolBar->Realize();
    CloseOnEscape(*this);
    SetStatusBar(CreateStatusBar());
    // The frame, as the parent window, destroys the canvas, so the plain pointer is never deleted
    // here.
    canvas = new VCanvas(this);
    // The style asks for a maximised window, which needs a window manager; without one the chart
    // keeps this size.
    if (size == wxDefaultSize)
        PlaceOnDisplay(*this);
}

// Defined here and not in the header because the header only declares wxMenu, and unique_ptr needs
// the full type to delete it.
VDrawingFrame::~VDrawingFrame() = default;

// Builds the callbacks in the order question, repaint, VException, std::exception. They hold bare
// pointers to this frame and to the parent, so a route must not be used after either is gone. A
// null parent gives boxes with no owner window.
VActionRoute VDrawingFrame::MakeRoute(wxWindow* parent)
{
    return {[parent](const std::wstring& question) { return AskYesNo(question, parent); },
            [this] { Refresh(); },
            [parent](const VException& error) { ShowVExceptionMessage(error, parent); },
            [parent](const std::exception& error) { ShowStdExceptionMessage(error, parent); }};
}

// The success path returns inside the try block; whatever reaches the end has failed and closes
// the frame. That is an ordinary Close, so it still goes through OnClose. A null drawing goes to
// the canvas and adds no buttons.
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
    // Both ends of the id range are usable, hence the + 1. A larger count would give buttons ids
    // beyond the range that OnCommand and the update handler recognise, so it is refused before
    // the tool bar is touched.
    if (count > static_cast<std::size_t>(LAST_TOOL_ACTION_ID - TOOL_ACTION_ID + 1))
        throw std::runtime_error("Слишком много кнопок панели инструментов: " + std::to_string(count));
    toolBar->AddSeparator();
    for (std::size_t i = 0; i < count; ++i)
    {
        // A null action stops the loop with the earlier buttons already added; SetDrawing catches
        // the error and closes the frame.
        const auto action = drawing.GetToolAction(i);
        if (!action)
            throw NULL_POINTER_ERROR;
        const wxBitmap picture = ToolPicture(*action);
        // The grey variant is made from the same picture, so an action needs to supply just one
        // icon.
        const wxBitmap disabled(picture.ConvertToImage().ConvertToDisabled(255));
        toolBar->AddTool(TOOL_ACTION_ID + static_cast<int>(i), action->GetName(), picture, disabled,
                         wxITEM_NORMAL, action->GetName(), wxEmptyString);
    }
    toolBar->Realize();
}

// Keeps the canvas over the whole client area. The event is skipped so that the frame's own size
// handling still runs.
void VDrawingFrame::OnSize(wxSizeEvent& event)
{
    canvas->SetSize(GetClientSize());
    canvas->Move(0, 0);
    event.Skip();
}

// Asks for a repaint on a key press and passes the key on, so that other handlers still receive
// it.
void VDrawingFrame::OnKeyDown(wxKeyEvent& event)
{
    Refresh();
    event.Skip();
}

// Builds the menu anew for the click, so its entries match the actions the drawing offers at that
// moment. Without a drawing no menu appears.
void VDrawingFrame::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
    const auto& drawing = canvas->GetDrawing();
    if (!drawing)
        return;
    // Destroy deletes the item, submenu included, where Remove would merely detach it. Taking
    // position 0 until the count is 0 avoids skipping items as the rest move up.
    while (contextMenu->GetMenuItemCount() > 0)
        contextMenu->Destroy(contextMenu->FindItemByPosition(0));
    for (const VMenuEntry& entry : BuildContextMenu(*drawing, MakeRoute(this)))
        contextMenu->Append(entry.id, entry.text, wxEmptyString);
    // The canvas passes its own right clicks on, in its coordinates.
    wxPoint position = event.GetPosition();
    // PopupMenu expects coordinates of this frame. A click reported by a child window is converted
    // through screen coordinates; one from the frame itself is already right.
    if (auto* source = dynamic_cast<wxWindow*>(event.GetEventObject()); source && source != this)
        position = ScreenToClient(source->ClientToScreen(position));
    PopupMenu(contextMenu.get(), position);
}

void VDrawingFrame::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    const bool tool = id >= TOOL_ACTION_ID && id <= LAST_TOOL_ACTION_ID;
    // Ids that are neither in the tool range nor at or above MENU_ACTION_ID belong to someone else
    // and are skipped, or this catch-all would swallow them.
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
    // Returns the keyboard to the chart after a button or menu entry, even when there was no
    // drawing to act on.
    canvas->SetFocus();
}

// wxWidgets asks this repeatedly while the frame is idle, so the check goes through the lasting
// toolStates member and not through a route made for the occasion. Without a drawing the buttons
// are disabled.
void VDrawingFrame::OnUpdateToolAction(wxUpdateUIEvent& event)
{
    const auto& drawing = canvas->GetDrawing();
    event.Enable(drawing && toolStates.IsToolEnabled(*drawing, event.GetId()));
}

void VDrawingFrame::OnSaveScreen(wxCommandEvent&)
{
    const auto& drawing = canvas->GetDrawing();
    if (!drawing)
        return;
    const std::wstring types = (boost::wformat(L"%1%|%2%|%3%") % SCREEN_FILE_TYPES[0] % SCREEN_FILE_TYPES[1] %
                                SCREEN_FILE_TYPES[2]).str();
    const auto chosen = ChooseFile({L"Сохранить", L"", L"", types, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this});
    // A cancelled dialog gives no choice. The range check keeps a type outside the filter list
    // from indexing past SCREEN_FORMATS.
    if (!chosen || chosen->fileType < 0 || chosen->fileType >= static_cast<int>(std::size(SCREEN_FORMATS)))
        return;
    RunReported(this, [&] { drawing->Save(WStringToUtf8(chosen->path), SCREEN_FORMATS[chosen->fileType]); });
}

void VDrawingFrame::OnSaveWhole(wxCommandEvent&)
{
    const auto& drawing = canvas->GetDrawing();
    if (!drawing)
        return;
    const std::wstring types = (boost::wformat(L"%1%|%2%") % SCREEN_FILE_TYPES[1] % SCREEN_FILE_TYPES[2]).str();
    const auto chosen = ChooseFile({L"Сохранить", L"", L"", types, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this});
    if (!chosen || chosen->fileType < 0 || chosen->fileType >= static_cast<int>(std::size(WHOLE_FORMATS)))
        return;
    // Output writes the whole chart, where the screen command calls Save for the view.
    RunReported(this, [&] { drawing->Output(WStringToUtf8(chosen->path), WHOLE_FORMATS[chosen->fileType]); });
}

void VDrawingFrame::OnPrint(wxCommandEvent&)
{
    const auto& drawing = canvas->GetDrawing();
    if (!drawing)
        return;
    // Set before every print, so landscape and the default bin apply whatever the stored data
    // held.
    printDialogData.GetPrintData().SetOrientation(wxLANDSCAPE);
    printDialogData.GetPrintData().SetBin(wxPRINTBIN_DEFAULT);
    RunReported(this, [&] {
        // wxPrinter does not take ownership of the printout, so both can live on the stack until
        // Print returns.
        wxPrinter printer(&printDialogData);
        VFastPrint printout(drawing);
        printer.Print(this, &printout, true);
    });
}

void VDrawingFrame::OnPreview(wxCommandEvent&)
{
    const auto& drawing = canvas->GetDrawing();
    if (!drawing)
        return;
    RunReported(this, [&] {
        // Works on a copy, so turning the page for the preview leaves the settings of the print
        // command alone.
        wxPrintDialogData data(printDialogData);
        data.GetPrintData().SetOrientation(wxLANDSCAPE);
        // The first document is drawn in the preview, the second is used when the user prints from
        // it. The preview owns and deletes both, so they must be separate objects on the heap.
        auto* preview = new wxPrintPreview(new VPrintDocument(drawing), new VPrintDocument(drawing), &data);
        auto* frame = new wxPreviewFrame(preview, this, drawing->GetName(), wxDefaultPosition, wxDefaultSize,
                                         wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
        frame->Centre(wxBOTH);
        // Initialize creates the preview's canvas and control bar and has to run before the frame
        // is shown.
        frame->Initialize();
        frame->Show();
        frame->Maximize();
    });
}

void VDrawingFrame::OnClose(wxCloseEvent& event)
{
    const auto& drawing = canvas->GetDrawing();
    bool keepOpen = false;
    try
    {
        if (drawing && drawing->IsChanged())
        {
            const int answer = ShowMessageBox(L"Были внесены изменения в исходные данные. Сохранить?", L"Внимание",
                                              wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
            if (answer == wxYES)
                drawing->SaveChanges();
            else if (answer != wxNO)
                keepOpen = true;
        }
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error);
        // The edits are still only in the chart: the user can try again or close with No.
        keepOpen = true;
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error);
        keepOpen = true;
    }
    // A close that cannot be vetoed goes ahead even after Cancel or a failed save.
    if (keepOpen && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // Skipping lets the default close handler destroy the frame.
    event.Skip();
}
