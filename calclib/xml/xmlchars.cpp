#include "calclib/xml/xmlchars.h"

#include "baselib/log/log.h"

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
