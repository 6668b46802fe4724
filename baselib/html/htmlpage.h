#pragma once

#include <cstdint>
#include <string>

// Fragments of the HTML pages the programs write themselves. Nothing is escaped: callers may
// put markup into the texts they pass.

// The page head: doctype, meta charset (utf-8 when charset is 1, else windows-1251), the title
// when not empty, the given style or else the built-in style sheet, then "<body>".
std::wstring HtmlPageBegin(const std::wstring& title, const std::wstring& style, int charset);
std::wstring HtmlPageEnd();
// Text from outside (a trip file, a database, a user) as HTML text: & < > " and ' escaped.
std::wstring HtmlEscape(const std::wstring& text);
// "<th" or "<td", an optional class, optional column and row spans, ">".
std::wstring HtmlCellTag(bool header, std::uint64_t columnSpan, std::uint64_t rowSpan, const std::wstring& cssClass);
std::wstring HtmlCellBegin(const std::wstring& cssClass);
