#pragma once

// The panes of the database editor's main frame and its two layouts (the main-ways and the
// station-ways perspective of the pane manager), the pages of the main-way object notebook and the
// status-bar texts that follow them. The frame owns the pane manager and calls these operations
// from its menu items, keys and constructor; the layout keeps the remembered perspective texts.
// GUI thread only.

#include "keeper/tables/tableeditors.h"

#include <string>
#include <vector>

class wxAuiManager;
class wxAuiNotebookEvent;
class wxConfigBase;
class wxFrame;
class wxWindow;

// The panes that are not grids.
extern const wchar_t KEEPER_OBJECTS_PANE[];
extern const wchar_t KEEPER_LOG_PANE[];
// The page that "Показать все" leaves closed.
extern const wchar_t KEEPER_CROSSINGS_PAGE[];
// The submenu "Объекты главных путей", enabled only in the main-ways layout.
inline constexpr int KEEPER_OBJECTS_MENU_ID = 11;

enum VKeeperPerspective
{
    KEEPER_NO_PERSPECTIVE = -1,
    KEEPER_MAIN_WAYS = 0,
    KEEPER_STATION_WAYS = 1,
};

// The keys of ".keeper" the layout reads and writes.
extern const wchar_t KEEPER_MAIN_WAYS_KEY[];
extern const wchar_t KEEPER_STATION_WAYS_KEY[];
extern const wchar_t KEEPER_PERSPECTIVE_KEY[];
extern const wchar_t KEEPER_NOTEBOOK_KEY[];

// Shows or hides the window and every window inside it. A grid is one window (its parts are its
// own); a notebook shows only its selected page and hides all of them, so that a page shown again
// looks as it was left.
void ShowWindowAndChildren(wxWindow* window, bool show);

// The page list of the captions: each in single quotes, followed by a semicolon.
std::wstring MakeKeeperPageList(const std::vector<std::wstring>& captions);

class VKeeperLayout
{
public:
    // Adds the seventeen panes to the manager (which manages the frame) and binds the tab close of
    // the object notebook: the closed page is hidden and taken out, never destroyed. The status
    // bar of the frame, when it has one, gets the texts; its menu bar the state of the submenu.
    // The frame keeps the editors (and the manager) for as long as the layout lives.
    VKeeperLayout(wxFrame& frame, wxAuiManager& panes, const VKeeperTableEditors& editors, wxWindow* log);

    // The default panes of a perspective, in the order the panes were added.
    const std::vector<std::wstring>& GetDefaultPanes(int perspective) const;
    // Hides every pane, then shows the named ones.
    void ShowDefaultPanes(const std::vector<std::wstring>& names);

    int GetPerspective() const { return perspective; }
    // The remembered text of perspective 0 or 1 (the present layout is remembered on leaving).
    const std::wstring& GetRememberedText(int perspective) const;
    // Switches the layout: the one shown is remembered first; a text that cannot be loaded gives
    // the default panes. 0 enables the submenu and reloads "Дороги", 1 disables it; any other
    // number only remembers. The status texts follow in every case.
    void SelectPerspective(int number);

    // Reads the remembered texts and the perspective (anything but "0" or "1" is logged and read as
    // 0), selects it and opens the pages of Notebook.
    void Restore(const wxConfigBase& settings);
    // Writes both texts (the present layout for the one shown), CurPerspective and Notebook.
    void Save(wxConfigBase& settings) const;

    // Opens exactly the pages the list names, in the order of the page table; entries naming no
    // page are ignored.
    void RestorePages(const std::wstring& list);
    // The tabs in their order as a page list.
    std::wstring GetPageList() const;
    bool IsPageOpen(const VKeeperObjectPage& page) const;
    bool IsPageOpen(int menuId) const;
    // The page item: shows the object pane, then opens the page as the last tab (not selected) or
    // closes it.
    void TogglePage(int menuId);
    // "Показать все": every page but "Глухие пересечения".
    void ShowAllPages();
    // "Убрать все": the object pane shown with an empty notebook.
    void RemoveAllPages();
    // Hides the page of the tab and takes it out of the notebook.
    void ClosePage(int tab);

    bool IsPaneShown(const std::wstring& name) const;
    // "Журнал": the log pane shown when hidden, hidden when shown.
    void ToggleLog();

    // With the default panes shown (no remembered layout): the panes of the top row share it by the
    // widths their grids' columns take, and the left column is as wide as its widest grid (at most
    // two fifths of the frame), so that each shows its headers. Once the grids are filled.
    void FitDefaultPanes();
    // What the shown panes of the top row need to show their grids' columns whole, their borders
    // and the sashes between them counted; 0 before the grids are filled.
    int GetTopRowWidth() const;

    // Field 0: the ВЕКТОН version; field 1: the way header in the main-ways layout, else empty.
    void UpdateWayHeader();

private:
    void AddPanes();
    void OnPageClose(wxAuiNotebookEvent& event);
    void OpenPage(const VKeeperObjectPage& page);
    void ClosePage(const VKeeperObjectPage& page);
    void LoadPerspective(int number);
    std::wstring PresentText() const;

    wxFrame& frame;
    wxAuiManager& panes;
    const VKeeperTableEditors& editors;
    wxWindow* log;
    int perspective = KEEPER_NO_PERSPECTIVE;
    bool defaultsShown = false;
    std::wstring remembered[2];
    std::vector<std::wstring> defaultPanes[2];
};
