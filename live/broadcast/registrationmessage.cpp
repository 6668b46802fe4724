#include "live/broadcast/registrationmessage.h"

#include "baselib/text/strlib.h"

#include <libxml/entities.h>
#include <libxml/xmlmemory.h>

#include <memory>
#include <new>

namespace
{

const wchar_t DECLARATION[] = L"<?xml version='1.0' encoding='UTF-8'?>";

// The path as XML character data: "&", "<" and ">" (and quotes) as entities, by libxml2.
std::wstring XmlText(const std::wstring& text)
{
    const std::string utf8 = WStringToUtf8(text);
    const std::unique_ptr<xmlChar, decltype(xmlFree)> escaped(
        xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(utf8.c_str())), xmlFree);
    if (!escaped)
        throw std::bad_alloc();
    return Utf8ToWString(reinterpret_cast<const char*>(escaped.get()));
}

} // namespace

std::wstring MakeRegistrationMessage(const std::wstring& tripFile)
{
    return DECLARATION + std::wstring(L"\n<registrationInfo><t6f>") + XmlText(tripFile) + L"</t6f></registrationInfo>\n";
}

std::wstring MakeSaveStatusMessage(const std::wstring& tripFile, bool saved)
{
    return DECLARATION + std::wstring(L"<registrationInfo><t6f>") + XmlText(tripFile) + L"</t6f><saveStatus>" +
           (saved ? L"1" : L"0") + L"</saveStatus></registrationInfo>";
}
