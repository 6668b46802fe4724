#include "live/ride/dirway.h"

#include <boost/property_tree/json_parser.hpp>

namespace
{

std::wstring JsonMember(const wchar_t* key, const std::wstring& value)
{
    return std::wstring(L"\"") + key + L"\": \"" + boost::property_tree::json_parser::create_escapes(value) + L"\"";
}

} // namespace

std::wstring VDirWay::GetDirWayText() const
{
    return directionCode + L"-" + wayNumber + L" (" + directionName + L")";
}

std::wstring VDirWay::GetSectionText() const
{
    return GetDirWayText() + L" " + FormatWaySection(section);
}

std::wstring VDirWay::GetFragmentJson() const
{
    return JsonMember(L"siteid", roadNumber) + L", " + JsonMember(L"upnom", directionCode) + L", " +
           JsonMember(L"putnom", wayNumber);
}
