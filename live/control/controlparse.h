#pragma once

// The check the receiver makes of a control message before the main frame sees it: the form by
// its first character ("<" XML, "{" the JSON key tree) and the keys without which no ride can be
// started or stopped. Every reason is logged at level error; nothing is kept.

#include <string>

bool ParseControlXml(const std::wstring& text);
