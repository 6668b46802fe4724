#pragma once

// The error reports of the windows: each writes the error to the program log at level "error" and
// then shows it in a modal box captioned "Ошибка" with an OK button and the error icon, over the
// given window (may be none), through ShowMessageBox. They are the last step of exception
// handlers and never throw.

#include <exception>
#include <string>

class VException;
class wxWindow;

// Whether an error's details are the engine's or a library's own words rather than the offending
// value (a path, a code, "ID = 7"): besides its paths, two Latin words or more between blanks,
// with more Latin letters than Russian ones. The box wraps whichever stands on its line.
bool IsForeignDetail(const std::wstring& details);
// Logs the full description (message, details and location); shows the description, the
// details under the message where IsForeignDetail says so, never the location.
void ShowVExceptionMessage(const VException& error, wxWindow* parent = nullptr);
// Logs and shows the text.
void ShowErrorMessage(const std::wstring& text, wxWindow* parent = nullptr);
// Logs the first text and shows the second.
void ShowErrorMessage(const std::wstring& logged, const std::wstring& shown, wxWindow* parent);
// Logs the exception's text, read as UTF-8 as all narrow program text; shows it without the
// source location of a located runtime error (WithoutSourceLocation). A text whose first line is
// followed by the engine's or a library's words (IsForeignDetail) shows that line as the box's
// text and the words as its details.
void ShowStdExceptionMessage(const std::exception& error, wxWindow* parent = nullptr);
