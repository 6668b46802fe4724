#pragma once

// The result of a comparison with a ВЕКТОН package as the user sees it: the comparator's result
// document turned into HTML by the stylesheet shipped with the program, shown in a preview and,
// on "Продолжить", saved as an HTML file.

#include <string>

class wxWindow;

// "vekton_comparison.xsl" in the program's xsl folder.
std::wstring GetComparisonStylesheetPath();

// The UTF-8 HTML page of the result (UTF-8 XML; empty when nothing differs, taken as a result
// without findings): the stylesheet's output when the result parses, the stylesheet compiles and
// its output is UTF-8; otherwise the raw result text shown as text on a page of its own, the
// reason in the log.
std::string MakeComparisonPage(const std::string& resultXml, const std::wstring& stylesheetPath);

// Without the stylesheet file: the error box "Файл XSL не найден!" and a log line, nothing else.
// Otherwise the page in the preview "Результат сравнения"; on "Продолжить" the user picks the
// file ("torv6_vekton.htm" offered), which gets the page in UTF-8, whole or not at all; a file
// that cannot be written is logged and shown. The stylesheet is the shipped one unless given.
void ShowComparisonResult(wxWindow* parent, const std::string& resultXml);
void ShowComparisonResult(wxWindow* parent, const std::string& resultXml, const std::wstring& stylesheetPath);
