#include "live/broadcast/registrationmessage.h"

#include "calclib/xml/xmlchars.h"

namespace
{

const wchar_t DECLARATION[] = L"<?xml version='1.0' encoding='UTF-8'?>";

} // namespace

std::wstring MakeRegistrationMessage(const std::wstring& tripFile)
{
    return DECLARATION + std::wstring(L"\n<registrationInfo><t6f>") + EscapeXmlSpecialChars(tripFile) +
           L"</t6f></registrationInfo>\n";
}

std::wstring MakeSaveStatusMessage(const std::wstring& tripFile, bool saved)
{
    return DECLARATION + std::wstring(L"<registrationInfo><t6f>") + EscapeXmlSpecialChars(tripFile) +
           L"</t6f><saveStatus>" + (saved ? L"1" : L"0") + L"</saveStatus></registrationInfo>";
}
