#pragma once

// The operator's web service's reply to a delivered document: an XML document whose first
// element "out" (depth first, the root included, letter case counting) carries the answer of a
// document taken, and "Error" or "ErrorDesc" that of a refusal.

#include <string>

struct VWebServiceReply
{
    // Only a reply with an "out" element.
    bool delivered = false;
    // The log line of the reply and its level.
    int level = 0;
    std::wstring line;
};

// "Ответ web-службы: <text>" at level info for "out", at level error for "Error" or
// "ErrorDesc"; "Не удалось прочитать ответ web-службы" for a text that is no XML and
// "Неопознанный формат ответа web-службы" for one without those elements, both at level error.
// Never throws for any bytes.
VWebServiceReply ReadWebServiceReply(const std::string& text);
