/*
 * Makes texts fit for an XML document: forbidden characters are replaced first, and the result is
 * converted to UTF-8. VXmlDocumentTexts joins these steps and remembers whether it has warned, so
 * one object must serve one document. Escaping is a separate step.
 */
#include "calclib/xml/xmlchars.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <libxml/chvalid.h>
#include <libxml/entities.h>
#include <libxml/xmlmemory.h>

#include <memory>
#include <new>

std::wstring ReplaceXmlForbiddenChars(const std::wstring& text, bool& replaced)
{
    std::wstring result = text;
    for (wchar_t& c : result)
        if (!xmlIsCharQ(static_cast<unsigned int>(c)))
        {
            c = L'\xFFFD';
            // Never reset to false here, so the caller sets it before the call.
            replaced = true;
        }
    return result;
}

std::wstring EscapeXmlSpecialChars(const std::wstring& text)
{
    const std::string utf8 = WStringToUtf8(text);
    // libxml2 allocates the result, so its own xmlFree has to release it.
    const std::unique_ptr<xmlChar, decltype(xmlFree)> escaped(
        xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(utf8.c_str())), xmlFree);
    if (!escaped)
        throw std::bad_alloc();
    return Utf8ToWString(reinterpret_cast<const char*>(escaped.get()));
}

void WarnXmlForbiddenChars()
{
    VLogStream(LOG_LEVEL_WARN) << L"Недопустимые в XML знаки заменены знаком \xFFFD";
}

std::string VXmlDocumentTexts::ToUtf8(const std::wstring& text)
{
    bool replaced = false;
    std::string bytes = WStringToUtf8(ReplaceXmlForbiddenChars(text, replaced));
    if (replaced && !warned)
    {
        warned = true;
        WarnXmlForbiddenChars();
    }
    return bytes;
}
