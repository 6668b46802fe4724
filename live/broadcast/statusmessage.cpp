#include "live/broadcast/statusmessage.h"

#include "baselib/time/timelib.h"
#include "live/ride/dirway.h"
#include "t6flib/coords/waycoord.h"

#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{

std::wstring JsonString(const std::wstring& value)
{
    return L"\"" + boost::property_tree::json_parser::create_escapes(value) + L"\"";
}

// "key": "value", the value escaped.
std::wstring Member(const wchar_t* key, const std::wstring& value)
{
    return JsonString(key) + L": " + JsonString(value);
}

// Whole metres toward zero; metres that are no number give 0 rather than an undefined conversion.
std::wstring MetresText(float metres)
{
    if (!std::isfinite(metres))
        return L"0";
    return std::to_wstring(static_cast<long long>(std::clamp(std::trunc(static_cast<double>(metres)), -1e15, 1e15)));
}

// The "beg_" or "end_" pair of a coordinate.
std::wstring CoordMembers(const wchar_t* prefix, const VWayCoord& coord)
{
    return Member((std::wstring(prefix) + L"km").c_str(), std::to_wstring(coord.km)) + L", " +
           Member((std::wstring(prefix) + L"m").c_str(), MetresText(coord.m));
}

const wchar_t SYSTEM_MEMBER[] = L"{\"system\": \"1\"";

} // namespace

VMessageNumbers& NumPac()
{
    static VMessageNumbers numbers;
    return numbers;
}

std::wstring MakeStatusMessage(std::int32_t code, const std::wstring& comment, const std::wstring& embedded)
{
    std::wostringstream text;
    text << L"{\n"
         << L"  \"meta\": {\n"
         << L"    " << Member(L"protocolVersion", L"1.0") << L",\n"
         << L"   " << Member(L"softwareVersion", L"1.0") << L",\n"
         << L"   " << Member(L"timeStamp", VTime::CurrentTime().ToWString()) << L"\n"
         << L"  },\n"
         << L"  \"common\": {\n"
         << L"    " << Member(L"code", std::to_wstring(code)) << L",\n";
    if (!comment.empty())
        text << L"    " << Member(L"comment", comment) << L",\n";
    if (!embedded.empty())
        text << L"    " << JsonString(L"lumora") << L": " << embedded << L", \n";
    text << L"    " << Member(L"NumPac", std::to_wstring(NumPac().Take())) << L"\n"
         << L"  }\n"
         << L"}\n";
    return std::move(text).str();
}

std::wstring MakeSystemObject()
{
    return SYSTEM_MEMBER + std::wstring(L"}");
}

std::wstring MakeSystemObject(const VDirWay& way)
{
    return SYSTEM_MEMBER + std::wstring(L", ") + way.GetFragmentJson() + L"}";
}

std::wstring MakeFragmentObject(const std::wstring& fragmentId, const std::wstring& tripFile, const VDirWay& way,
                                const VWayCoord& start)
{
    return SYSTEM_MEMBER + std::wstring(L", ") + Member(L"fragid", fragmentId) + L", " + Member(L"t6f", tripFile) +
           L", " + way.GetFragmentJson() + L", " + CoordMembers(L"beg_", start) + L"}";
}

std::wstring MakeNotificationObject(const std::wstring& tripFile, const VDirWay& way, const VWayCoord& begin,
                                    const VWayCoord& end, const std::wstring& registrationId,
                                    const std::wstring& fragmentId)
{
    return SYSTEM_MEMBER + std::wstring(L", ") + Member(L"t6f", tripFile) + L", " +
           Member(L"siteid", way.roadNumber.empty() ? L"0" : way.roadNumber) + L", " +
           Member(L"upnom", way.directionCode) + L", " + Member(L"putnom", way.wayNumber) + L", " +
           CoordMembers(L"beg_", begin) + L", " + CoordMembers(L"end_", end) + L", " + Member(L"guid", registrationId) +
           L", " + Member(L"fragid", fragmentId) + L"}";
}

std::wstring MakeWriteFailureComment(const std::wstring& tripFile, const std::wstring& error)
{
    return L"Сбой при записи файла: " + tripFile + L": " + error;
}
