#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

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
std::wstring HtmlCellBegin(std::uint64_t columnSpan, std::uint64_t rowSpan, const std::wstring& cssClass);
std::wstring HtmlHeaderCellBegin(const std::wstring& cssClass);
std::wstring HtmlHeaderCellBegin(std::uint64_t columnSpan, std::uint64_t rowSpan, const std::wstring& cssClass);
std::wstring HtmlCellEnd();
std::wstring HtmlHeaderCellEnd();
std::wstring HtmlCell(const std::wstring& text);
std::wstring HtmlHeaderCell(const std::wstring& text);
std::wstring HtmlCellWithClass(const std::wstring& cssClass, const std::wstring& text);
// The value in fixed notation with exactly that many decimals and a point, whatever the locale.
std::wstring HtmlCellWithClass(const std::wstring& cssClass, double value, std::uint64_t decimals);
std::wstring HtmlCellWithClass(const std::wstring& cssClass, std::int64_t value);
// A real without its decimals would be cut to an integer by the overload above.
template <class Real>
    requires std::is_floating_point_v<Real>
std::wstring HtmlCellWithClass(const std::wstring& cssClass, Real value) = delete;
// count empty data cells, each "<td>&nbsp;</td>".
std::wstring HtmlSpaces(std::uint64_t count);

std::wstring HtmlRowBegin();
std::wstring HtmlRowEnd();
std::wstring HtmlListBegin();
std::wstring HtmlListEnd();
std::wstring HtmlListItemBegin();
std::wstring HtmlListItemEnd();
std::wstring HtmlNoBreakBegin();
std::wstring HtmlNoBreakEnd();
// "<strong>" and "</strong>" when strong is set, else nothing: pass the same condition to both.
std::wstring HtmlStrongBegin(bool strong);
std::wstring HtmlStrongEnd(bool strong);
