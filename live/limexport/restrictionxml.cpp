#include "live/limexport/restrictionxml.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/options/detectoptions.h"
#include "calclib/xml/xmlchars.h"
#include "live/limexport/limexportrecord.h"
#include "live/ride/ridedescr.h"
#include "t6flib/files/filename.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// The maker whose cars the incident systems know by code 5.
const wchar_t RADIOAVIONIKA[] = L"РАДИОАВИОНИКА";

const VBasicOverstep& ExportedOverstep(const VLiveLimExportRecord& record)
{
    if (!record.overstep)
        throw NULL_POINTER_ERROR;
    return *record.overstep;
}

// An attribute value between double quotes. Besides libxml2's references, tabs and line feeds
// become references too: a reader would turn them into blanks and the value would not come back.
std::wstring EscapeAttribute(const std::wstring& value)
{
    bool replaced = false;
    const std::wstring escaped = EscapeXmlSpecialChars(ReplaceXmlForbiddenChars(value, replaced));
    std::wstring result;
    result.reserve(escaped.size());
    for (const wchar_t c : escaped)
        if (c == L'\t')
            result += L"&#9;";
        else if (c == L'\n')
            result += L"&#10;";
        else
            result += c;
    return result;
}

std::wstring Attribute(const wchar_t* name, const std::wstring& value)
{
    return name + std::wstring(L"=\"") + EscapeAttribute(value) + L"\"";
}

// The lines of an element's attributes after its first: each on a line of its own after a tab.
std::wstring NextAttribute(const wchar_t* name, const std::wstring& value)
{
    return L"\n\t" + Attribute(name, value);
}

std::wstring Number(double value)
{
    return Utf8ToWString(ClassicNumberText(value));
}

// Whole metres toward zero; 0 for metres that are no number.
std::int64_t WholeMetres(float metres)
{
    return std::isfinite(metres) ? static_cast<std::int64_t>(std::trunc(metres)) : 0;
}

// Six decimals, right-aligned in at least nine characters.
std::wstring Degrees(double value)
{
    std::wstring text = Utf8ToWString(ClassicFixedText(value, 6));
    if (text.size() < 9)
        text.insert(0, 9 - text.size(), L' ');
    return text;
}

// The lowest speed of the restriction, -1 for an empty one.
std::int32_t LowestSpeed(const VSpeeds& restriction)
{
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (const auto& [category, speed] : restriction.GetSpeeds())
        if (IsSpeedSet(speed))
            lowest = std::min(lowest, speed);
    return lowest == std::numeric_limits<std::int32_t>::max() ? NoSpeed : lowest;
}

std::wstring PackageId(const VLiveLimExportRecord& record)
{
    const std::uint64_t id = record.number + 100000u * static_cast<std::uint64_t>(record.created.ToTimeT());
    return (ClassicFormat(L"%x") % id).str();
}

std::wstring Specialization(std::int32_t rideKind)
{
    return rideKind == 0 ? L"0" : rideKind == 1 ? L"1" : L"2";
}

} // namespace

std::wstring WriteKmXml(const VLiveLimExportRecord& record)
{
    const VBasicOverstep& overstep = ExportedOverstep(record);
    const VDetectOptions& options = DetectOptions();
    const std::wstring vekton = options.GetOption(L"VPS_VEKTON").GetValue();
    const VTime& created = record.created;
    const VWayCoord& coord = overstep.GetWayCoord();

    std::wstring text = L"<?xml version=\"1.0\"?>\n";
    text += L"<OutFile " + Attribute(L"nsiver", record.rideDate.FormatDate()) + L">\n";
    text += L"<header " +
            Attribute(L"Manufacture", options.GetOption(L"VPS_VENDOR").GetValue() == RADIOAVIONIKA ? L"5" : L"1");
    text += NextAttribute(L"PackageID", PackageId(record));
    text += NextAttribute(L"PackageNum", std::to_wstring(record.number));
    text += NextAttribute(L"SiteID", record.roadCode);
    text += NextAttribute(L"carID", vekton);
    text += NextAttribute(L"soft", L"ПО Бортлайна");
    text += NextAttribute(L"runDate", record.rideDate.FormatDate());
    text += NextAttribute(L"decodeDate", VTime::CurrentTime().FormatDate());
    text += NextAttribute(L"decoder", options.GetOption(L"CHIEF").GetValue());
    text += NextAttribute(L"decodePlaceID", vekton);
    text += NextAttribute(L"pathType", record.wayKind == LIVE_SELECT_STATION_WAY ? L"0" : L"1");
    text += NextAttribute(L"pathID", record.vektonWayCode);
    text += NextAttribute(L"pathText", record.wayName) + L">\n";
    text += L"</header>\n\n";

    text += L"<Incident " + Attribute(L"recID", (ClassicFormat(L"%04i%02i%02i%02i%02i%02i%04i") % created.year %
                                                 created.month % created.day % created.hour % created.minute %
                                                 created.second % created.millisecond)
                                                    .str());
    text += NextAttribute(L"time", (ClassicFormat(L"%02i.%02i.%04i %02i:%02i:%02i") % created.day % created.month %
                                    created.year % created.hour % created.minute % created.second)
                                       .str());
    text += NextAttribute(L"startKM", std::to_wstring(coord.km));
    text += NextAttribute(L"startM", std::to_wstring(WholeMetres(coord.m)));
    text += NextAttribute(L"span", L"0");
    if (overstep.GetCode() != 0)
        text += NextAttribute(L"defectID", GetOverstepClassifierCode(overstep.GetCode()));
    text += NextAttribute(L"Degree", overstep.GetDegree() == 0 ? std::wstring() : std::to_wstring(overstep.GetDegree()));
    text += NextAttribute(L"SpeedLimit", overstep.HasRestriction()
                                             ? std::to_wstring(LowestSpeed(overstep.GetRestriction()))
                                             : std::wstring());
    text += NextAttribute(L"Length", Number(overstep.GetLength()));
    text += NextAttribute(L"Amplitude", Number(overstep.GetValue() - overstep.GetNorma()));
    text += NextAttribute(L"Absolute", Number(overstep.GetValue()));
    text += NextAttribute(L"Count", std::to_wstring(overstep.GetAmount()));
    text += NextAttribute(L"Ignore", overstep.IsExcluded() ? L"1" : L"0");
    text += NextAttribute(L"Specialization", Specialization(record.rideKind));
    if (record.latitudeSet && record.longitudeSet)
    {
        text += NextAttribute(L"Lat", Degrees(record.latitude));
        text += NextAttribute(L"Lon", Degrees(record.longitude));
    }
    text += NextAttribute(L"Base64", std::wstring()) + L">\n";
    text += L"</Incident>\n";
    text += L"</OutFile>\n";
    return text;
}

std::wstring MakeKmXmlFileName(const VLiveLimExportRecord& record)
{
    const VBasicOverstep& overstep = ExportedOverstep(record);
    const VTime& created = record.created;
    const VWayCoord& coord = overstep.GetWayCoord();
    return record.directionCode + L"-" + record.wayName + L" " + std::to_wstring(coord.km) + L"KM " +
           std::to_wstring(WholeMetres(coord.m)) + L"M " + overstep.GetFullTypeText() + L" " +
           std::to_wstring(overstep.GetDegree()) + L" " + Number(overstep.GetValue()) + L" " +
           Number(overstep.GetLength()) + L" " +
           (ClassicFormat(L"%04i-%02i-%02i %02i.%02i.%02i") % created.year % created.month % created.day %
            created.hour % created.minute % created.second)
               .str() +
           L".xml";
}

std::wstring MakeCleanKmXmlFileName(const VLiveLimExportRecord& record)
{
    std::wstring name = MakeKmXmlFileName(record);
    MakeValidName(name);
    for (wchar_t& c : name)
        if (c < L' ' || (c >= L'\x7F' && c < L'\xA0'))
            c = L'_';
    return name;
}
