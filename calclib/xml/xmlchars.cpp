#include "calclib/xml/xmlchars.h"

#include "baselib/log/log.h"

#include <cstdint>

namespace {

bool IsXmlChar(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x20)
        return code == 0x9 || code == 0xA || code == 0xD;
    if (code >= 0xD800 && code <= 0xDFFF)
        return false;
    return code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

} // namespace

std::wstring ReplaceXmlForbiddenChars(const std::wstring& text, bool& replaced)
{
    std::wstring result = text;
    for (wchar_t& c : result)
        if (!IsXmlChar(c))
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
