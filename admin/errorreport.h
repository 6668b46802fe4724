#pragma once

#include <functional>
#include <string>

class wxWindow;

// Opens a written file for the user; the default opens it with the desktop's default program.
using VReportFileOpener = std::function<void(const std::wstring& path)>;

// What a command that works through many files tells the user at its end: nothing when the
// error text is empty (true), else a box with the text and false. With a default file name the
// user may keep the text: asked Yes, a save dialog in the log folder offers the name (asking
// before overwriting only with overwritePrompt), the chosen file is written whole in UTF-8 and
// opened. A file that cannot be written is named in a box "Ошибка" and not opened.
bool ReportOperationErrors(wxWindow* parent, const std::wstring& errors, const wchar_t* defaultName,
                           bool overwritePrompt, const VReportFileOpener& open = {});
