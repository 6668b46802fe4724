#pragma once

// The window "Произвольный запрос": any SQL text typed by the user run in the main frame's
// connection and transaction, its rows shown read-only, with a history of the texts run. What a
// statement changes stays pending in the frame's transaction until the frame saves or drops it.
// The frame makes one window and keeps it; closing it (its "Закрыть", Escape, the title bar) only
// hides it.

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <string>
#include <vector>

class VDBGrid;
class VKeeperConnection;
class wxSplitterWindow;
class wxToolBar;

class VQueryWindow : public wxDialog
{
public:
    enum VToolId
    {
        ID_EXECUTE = 5,
        ID_EDITOR = 79,
        ID_PREVIOUS = 80,
        ID_NEXT = 81,
    };

    // The query editor: its keys go to the window first, then to the editor as usual.
    class VQueryEditor : public wxTextCtrl
    {
    public:
        explicit VQueryEditor(VQueryWindow& window, wxWindow* parent);

    private:
        void OnKeyDown(wxKeyEvent& event);

        VQueryWindow& window;
        wxDECLARE_EVENT_TABLE();
    };

    // Over the frame's connection, whose database, transaction and master grids it uses.
    VQueryWindow(VKeeperConnection& connection, wxWindow* parent);

    // Runs the editor's text as the result grid's select (a failure shown by the grid), enters it
    // in the history, sets the history tools and, when the frame's transaction now holds changes,
    // reloads the frame's master grids.
    void Execute();
    // Removes the entries equal to the text without its surrounding blanks, appends it so and
    // makes it current.
    void AddToHistory(const std::wstring& text);

    void OnExecute(wxCommandEvent& event);
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    // F9 runs the query; every other key goes on.
    void OnEditorKeyDown(wxKeyEvent& event);

    const std::vector<std::wstring>& GetHistory() const { return history; }
    std::size_t GetHistoryIndex() const { return current; }
    VQueryEditor& GetEditor() const { return *editor; }
    VDBGrid& GetResultGrid() const { return *grid; }
    wxToolBar& GetTools() const { return *tools; }
    wxSplitterWindow& GetSplitter() const { return *splitter; }

private:
    // Puts the entry at the index into the editor and sets both history tools by it.
    void ShowEntry(std::size_t index);
    void OnClose(wxCloseEvent& event);

    VKeeperConnection& connection;
    wxToolBar* tools = nullptr;
    wxSplitterWindow* splitter = nullptr;
    VQueryEditor* editor = nullptr;
    VDBGrid* grid = nullptr;
    std::vector<std::wstring> history;
    std::size_t current = 0;

    wxDECLARE_EVENT_TABLE();
};
