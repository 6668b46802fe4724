#pragma once

// Texts from a trip file may hold characters XML does not allow (control characters other than
// tab, line feed and carriage return, surrogates, U+FFFE, U+FFFF, code points beyond U+10FFFF);
// libxml2 writes them as they are and the document no longer parses.

#include <string>

// The text with each such character replaced by U+FFFD; `replaced` is set when one was.
std::wstring ReplaceXmlForbiddenChars(const std::wstring& text, bool& replaced);

// The text as XML character data or as an attribute value between double quotes: "&", "<", ">",
// '"' and carriage return as references, by libxml2 (xmlEncodeSpecialChars); the rest unchanged.
std::wstring EscapeXmlSpecialChars(const std::wstring& text);

// The log's warning when a document's texts held such characters, written once per document.
void WarnXmlForbiddenChars();

// The texts of one document as UTF-8, each forbidden character replaced, the warning written at
// the first replacement of the document. The XML writers keep one per document.
class VXmlDocumentTexts
{
public:
    std::string ToUtf8(const std::wstring& text);

private:
    bool warned = false;
};
