#pragma once

// The windows that stay open beside a program's main frame, not modal (lists, a query window, a
// report or a chart). Without a window manager there is no title bar to close them by and no
// click that brings one to the front, so each has a "Закрыть" of its own and closes on Escape,
// and its command brings the window to the front when it is open already.

class wxSizer;
class wxTopLevelWindow;
class wxWindow;

inline constexpr wchar_t CLOSE_WINDOW_TEXT[] = L"Закрыть";

// A "Закрыть" button (wxID_CLOSE, on the parent) in the sizer's bottom right corner, and Escape
// anywhere in the window pressing it. The button and Escape close the window as its title bar
// does: a dialog is ended (a shown one hidden), a frame gets a close event that may be vetoed.
void AddCloseButton(wxTopLevelWindow& window, wxWindow& parent, wxSizer& sizer);

// Makes a frame close on Escape and on the command wxID_CLOSE (a tool or menu item "Закрыть" of
// its own), as its title bar's close button does.
void CloseOnEscape(wxTopLevelWindow& window);

// Shows the window in front of the others with the keyboard focus in it: a second press of the
// command that shows it raises the open window.
void ShowInFront(wxTopLevelWindow& window);
