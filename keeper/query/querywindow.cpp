#include "keeper/query/querywindow.h"

#include "keeper/connection/keeperconnection.h"
#include "dblib/connection/database.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/dialogs/toolwindow.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace
{

// The blanks the history trims: blank, tab, line feed, vertical tab, form feed, carriage return.
std::wstring TrimBlanks(const std::wstring& text)
{
    static const wchar_t blanks[] = L" \t\n\v\f\r";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::wstring::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

} // namespace

wxBEGIN_EVENT_TABLE(VQueryWindow::VQueryEditor, wxTextCtrl)
    EVT_KEY_DOWN(VQueryWindow::VQueryEditor::OnKeyDown)
wxEND_EVENT_TABLE()

VQueryWindow::VQueryEditor::VQueryEditor(VQueryWindow& window, wxWindow* parent)
    : wxTextCtrl(parent, ID_EDITOR, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE),
      window(window)
{
}

void VQueryWindow::VQueryEditor::OnKeyDown(wxKeyEvent& event)
{
    window.OnEditorKeyDown(event);
    event.Skip();
}

wxBEGIN_EVENT_TABLE(VQueryWindow, wxDialog)
    EVT_TOOL(VQueryWindow::ID_EXECUTE, VQueryWindow::OnExecute)
    EVT_TOOL(VQueryWindow::ID_PREVIOUS, VQueryWindow::OnPrevious)
    EVT_TOOL(VQueryWindow::ID_NEXT, VQueryWindow::OnNext)
    EVT_CLOSE(VQueryWindow::OnClose)
wxEND_EVENT_TABLE()

VQueryWindow::VQueryWindow(VKeeperConnection& connection, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Произвольный запрос"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      connection(connection)
{
    tools = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_TEXT | wxTB_FLAT);
    const wxSize iconSize(22, 22);
    tools->SetToolBitmapSize(iconSize);
    tools->AddTool(ID_EXECUTE, wxString::FromUTF8("Выполнить"),
                   wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_TOOLBAR, iconSize),
                   wxString::FromUTF8("Выполнить запрос"));
    tools->AddTool(ID_PREVIOUS, wxString::FromUTF8("Предыдущий"),
                   wxArtProvider::GetBitmap(wxART_GO_BACK, wxART_TOOLBAR, iconSize),
                   wxString::FromUTF8("Предыдущий запрос"));
    tools->AddTool(ID_NEXT, wxString::FromUTF8("Следующий"),
                   wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_TOOLBAR, iconSize),
                   wxString::FromUTF8("Следующий запрос"));
    tools->EnableTool(ID_PREVIOUS, false);
    tools->EnableTool(ID_NEXT, false);
    tools->Realize();

    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_NOBORDER | wxSP_LIVE_UPDATE, "splitter");
    splitter->SetMinimumPaneSize(100);
    editor = new VQueryEditor(*this, splitter);
    // The result is only read: no templates, no cell editing, no transaction of its own.
    grid = new VDBGrid(connection.GetDatabase(), connection.GetTransaction(), splitter, wxID_ANY, wxDefaultPosition,
                       wxDefaultSize, wxWANTS_CHARS, VDBGridTransactionFactory());
    grid->EnableEditing(false);
    grid->SetFailureFilter(
        [&lost = this->connection](const std::wstring& failure) { return lost.NoticeLostConnection(failure); });
    splitter->SetSashGravity(0.5);
    splitter->SplitHorizontally(editor, grid);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(splitter, 1, wxEXPAND);
    AddCloseButton(*this, *this, *sizer);
    SetSizer(sizer);
    SetMinSize(wxSize(400, 300));
    // Smaller than a frame that opens at most of the screen, so that its menus stay in sight.
    SetSize(GetDialogSize(1));
    CentreOnParent();
}

void VQueryWindow::Execute()
{
    const std::wstring text = editor->GetValue().ToStdWstring();
    // The statement runs in the frame's transaction, read-committed and read-write as the frame
    // starts it, never in one the grid would start on its own. Without a database the grid only
    // empties: the database's refusal to start one tells why.
    if (connection.IsConnected())
        connection.StartTransaction();
    else
        RunShowingFailure(
            [&] { connection.GetDatabase()->StartReadCommittedTransaction(*connection.GetTransaction()); }, this);
    grid->SetQueries(text, L"", L"", L"");
    AddToHistory(text);
    tools->EnableTool(ID_PREVIOUS, current != 0);
    tools->EnableTool(ID_NEXT, false);
    if (connection.HasChanges())
        connection.GetView().ReloadMasterGrids();
}

void VQueryWindow::AddToHistory(const std::wstring& text)
{
    // Compared as stored, so that a text run again with a line break more stays one entry.
    const std::wstring entry = TrimBlanks(text);
    history.erase(std::remove(history.begin(), history.end(), entry), history.end());
    history.push_back(entry);
    current = history.size() - 1;
}

void VQueryWindow::ShowEntry(std::size_t index)
{
    current = index;
    editor->ChangeValue(history[current]);
    tools->EnableTool(ID_PREVIOUS, current != 0);
    tools->EnableTool(ID_NEXT, current + 1 < history.size());
}

void VQueryWindow::OnExecute(wxCommandEvent&)
{
    Execute();
}

void VQueryWindow::OnPrevious(wxCommandEvent&)
{
    if (current > 0)
        ShowEntry(current - 1);
}

void VQueryWindow::OnNext(wxCommandEvent&)
{
    if (current + 1 < history.size())
        ShowEntry(current + 1);
}

void VQueryWindow::OnEditorKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F9)
        Execute();
}

void VQueryWindow::OnClose(wxCloseEvent& event)
{
    // The window lives as long as the frame: the text, the result and the history wait for the
    // next show. The frame's own destruction destroys it.
    if (event.CanVeto())
    {
        event.Veto();
        Hide();
    }
    else
        event.Skip();
}
