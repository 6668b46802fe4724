#include "calclib/xml/xmlchars.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <libxml/chvalid.h>

std::wstring ReplaceXmlForbiddenChars(const std::wstring& text, bool& replaced)
{
    std::wstring result = text;
    for (wchar_t& c : result)
        if (!xmlIsCharQ(static_cast<unsigned int>(c)))
        {
            c = L'\xFFFD';
            replaced = true;
        }
    return result;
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
