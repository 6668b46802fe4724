#pragma once

// Single "name = value" settings read out of text files.

#include <algorithm>
#include <regex>
#include <string>

// "<key>(\t|\s){0,}=(\t|\s){0,}.+": the key, optional blanks or tabs, "=", optional blanks or
// tabs and at least one more character. The key goes in unchanged, so its regular-expression
// characters keep their meaning.
std::regex MakeKeyAssignmentExpression(const std::string& key);

// True when the whole line is an assignment to the key. One carriage return at the end of the
// line is ignored, so that files written with CR LF line ends read the same.
bool IsKeyAssignmentLine(const std::string& line, const std::regex& expression);

// The first line of [first, last) that assigns a value to the key, or last.
template <typename LineIterator>
LineIterator FindKeyAssignmentLine(LineIterator first, LineIterator last, const std::string& key)
{
    const std::regex expression = MakeKeyAssignmentExpression(key);
    return std::find_if(first, last, [&](const std::string& line) { return IsKeyAssignmentLine(line, expression); });
}
