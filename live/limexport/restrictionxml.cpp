/*
 * Turns one export record into the XML text of its incident and into the file name that goes with
 * it. WriteKmXml appends the document piece by piece in a fixed order and passes the attribute
 * values through one VAttributes object, which escapes them and remembers whether a character had
 * to be replaced. The small functions before it make the values that need a rule of their own,
 * such as an empty text for a missing degree. MakeCleanKmXmlFileName builds on MakeKmXmlFileName.
 */
#include "live/limexport/restrictionxml.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/xml/xmlchars.h"
#include "live/limexport/limexportrecord.h"
#include "live/ride/ridedescr.h"
#include "t6flib/files/filename.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// The maker whose cars the incident systems know by code 5.
const wchar_t RADIOAVIONIKA[] = L"РАДИОАВИОНИКА";

// Both the document and the file name start with this call, so a record without an overstep throws
// before any text is made. The reference is good only while the record keeps its overstep.
const VBasicOverstep& ExportedOverstep(const VLiveLimExportRecord& record)
{
    if (!record.overstep)
        throw NULL_POINTER_ERROR;
    return *record.overstep;
}

// The attributes of one document, each value escaped; characters XML forbids become U+FFFD, with
// one warning in the log per document.
class VAttributes
{
public:
    // The first attribute of an element, on the line of its name.
    std::wstring First(const wchar_t* name, const std::wstring& value)
    {
        // Only the value is escaped; the name goes in as given and must already be a valid XML
        // name.
        return name + std::wstring(L"=\"") + Escape(value) + L"\"";
    }
    // Every further one on a line of its own after a tab.
    std::wstring Next(const wchar_t* name, const std::wstring& value) { return L"\n\t" + First(name, value); }
    // Once the document is made.
    void WarnIfReplaced() const
    {
        if (replaced)
            WarnXmlForbiddenChars();
    }

private:
    // Besides libxml2's references, tabs and line feeds become references too: a reader would
    // turn them into blanks and the value would not come back.
    std::wstring Escape(const std::wstring& value)
    {
        // Forbidden characters go first, then the special ones are escaped. Tabs and line feeds
        // have to wait for the loop below: made earlier, the ampersands of their references would
        // be escaped themselves.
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

    // Shared by all values of the document, which is why one VAttributes object has to serve the
    // whole of it.
    bool replaced = false;
};

// Used for the document and the file name alike, so the same value reads the same in both.
std::wstring Number(double value)
{
    return Utf8ToWString(ClassicNumberText(value));
}

// Whole metres toward zero; 0 for metres that are no number.
std::int64_t WholeMetres(float metres)
{
    // Truncation makes 345.9 into 345 and -3.7 into -3. The finite check comes first because
    // converting a NaN or an infinity to an integer is undefined.
    return std::isfinite(metres) ? static_cast<std::int64_t>(std::trunc(metres)) : 0;
}

// Six decimals, right-aligned in at least nine characters.
std::wstring Degrees(double value)
{
    std::wstring text = Utf8ToWString(ClassicFixedText(value, 6));
    // A value of 5.5 gives "5.500000", eight characters, and gets one blank in front; 55.751244
    // already has nine and stays as it is.
    if (text.size() < 9)
        text.insert(0, 9 - text.size(), L' ');
    return text;
}

// The lowest speed of the restriction, -1 when it holds none.
std::int32_t LowestSpeed(const VSpeeds& restriction)
{
    // The largest value stands for "nothing found yet". Speeds of 60, unset and 40 give 40; if
    // every speed is unset, the start value is still there at the end and NoSpeed is returned.
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (const auto& [category, speed] : restriction.GetSpeeds())
        if (IsSpeedSet(speed))
            lowest = std::min(lowest, speed);
    return lowest == std::numeric_limits<std::int32_t>::max() ? NoSpeed : lowest;
}

// Empty for degree 0.
std::wstring DegreeText(const VBasicOverstep& overstep)
{
    // The attribute itself is still written for degree 0, with an empty value.
    return overstep.GetDegree() == 0 ? std::wstring() : std::to_wstring(overstep.GetDegree());
}

// Empty without a restriction.
std::wstring SpeedLimitText(const VBasicOverstep& overstep)
{
    // A restriction whose speeds are all unset gives the text of NoSpeed, not an empty one; empty
    // means that there is no restriction at all.
    return overstep.HasRestriction() ? std::to_wstring(LowestSpeed(overstep.GetRestriction())) : std::wstring();
}

// Eighteen digits: the creation time to the millisecond.
std::wstring RecordId(const VTime& created)
{
    // Zero padding keeps the width fixed, so the digits can be told apart by position: 07:08:09
    // and 12 ms end the id with 0708090012.
    return (ClassicFormat(L"%04i%02i%02i%02i%02i%02i%04i") % created.year % created.month % created.day % created.hour %
            created.minute % created.second % created.millisecond)
        .str();
}

std::wstring PackageId(const VLiveLimExportRecord& record)
{
    // The time is moved up by five decimal digits to leave room for the record number; a number
    // below 100000 therefore never runs into the time. A time value of 1 and number 7 give 100007,
    // written as 186a7. The cast makes the product 64 bits wide, which a present-day time needs.
    const std::uint64_t id = record.number + 100000u * static_cast<std::uint64_t>(record.created.ToTimeT());
    return (ClassicFormat(L"%x") % id).str();
}

std::wstring Specialization(std::int32_t rideKind)
{
    // Every kind other than 0 and 1, negative ones included, becomes 2.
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

    VAttributes attributes;
    std::wstring text = L"<?xml version=\"1.0\"?>\n";
    text += L"<OutFile " + attributes.First(L"nsiver", record.rideDate.FormatDate()) + L">\n";
    // The whole option value must match, in the same letter case and without extra blanks;
    // anything else gives code 1.
    const bool radioavionika = options.GetOption(L"VPS_VENDOR").GetValue() == RADIOAVIONIKA;
    text += L"<header " + attributes.First(L"Manufacture", radioavionika ? L"5" : L"1");
    text += attributes.Next(L"PackageID", PackageId(record));
    text += attributes.Next(L"PackageNum", std::to_wstring(record.number));
    text += attributes.Next(L"SiteID", record.roadCode);
    text += attributes.Next(L"carID", vekton);
    text += attributes.Next(L"soft", L"ПО Бортлайна");
    text += attributes.Next(L"runDate", record.rideDate.FormatDate());
    // Taken from the clock at the call, so the same record written on another day gives a
    // different text here.
    text += attributes.Next(L"decodeDate", VTime::CurrentTime().FormatDate());
    text += attributes.Next(L"decoder", options.GetOption(L"CHIEF").GetValue());
    text += attributes.Next(L"decodePlaceID", vekton);
    // Only the station way gives 0; each other kind of way counts as 1.
    text += attributes.Next(L"pathType", record.wayKind == LIVE_SELECT_STATION_WAY ? L"0" : L"1");
    text += attributes.Next(L"pathID", record.vektonWayCode);
    text += attributes.Next(L"pathText", record.wayName) + L">\n";
    text += L"</header>\n\n";

    text += L"<Incident " + attributes.First(L"recID", RecordId(created));
    text += attributes.Next(L"time", (ClassicFormat(L"%02i.%02i.%04i %02i:%02i:%02i") % created.day % created.month %
                                      created.year % created.hour % created.minute % created.second)
                                         .str());
    text += attributes.Next(L"startKM", std::to_wstring(coord.km));
    text += attributes.Next(L"startM", std::to_wstring(WholeMetres(coord.m)));
    text += attributes.Next(L"span", L"0");
    // Code 0 leaves the attribute out altogether, unlike the degree and the speed limit, which
    // stay in the text with an empty value.
    if (overstep.GetCode() != 0)
        text += attributes.Next(L"defectID", GetOverstepClassifierCode(overstep.GetCode()));
    text += attributes.Next(L"Degree", DegreeText(overstep));
    text += attributes.Next(L"SpeedLimit", SpeedLimitText(overstep));
    text += attributes.Next(L"Length", Number(overstep.GetLength()));
    // The deviation from the norm, with its sign: a value of 1535 over a norm of 1520 gives 15,
    // and 1510 gives -10.
    text += attributes.Next(L"Amplitude", Number(overstep.GetValue() - overstep.GetNorma()));
    text += attributes.Next(L"Absolute", Number(overstep.GetValue()));
    text += attributes.Next(L"Count", std::to_wstring(overstep.GetAmount()));
    text += attributes.Next(L"Ignore", overstep.IsExcluded() ? L"1" : L"0");
    text += attributes.Next(L"Specialization", Specialization(record.rideKind));
    // Half a position is of no use, so both attributes are written or neither.
    if (record.latitudeSet && record.longitudeSet)
    {
        text += attributes.Next(L"Lat", Degrees(record.latitude));
        text += attributes.Next(L"Lon", Degrees(record.longitude));
    }
    // Always empty, but it also closes the start tag of the incident, so it has to stay last
    // whether or not the coordinates were written.
    text += attributes.Next(L"Base64", std::wstring()) + L">\n";
    text += L"</Incident>\n";
    text += L"</OutFile>\n";
    // Only now has every value been through the escaping; an earlier call could miss a
    // replacement.
    attributes.WarnIfReplaced();
    return text;
}

std::wstring MakeKmXmlFileName(const VLiveLimExportRecord& record)
{
    const VBasicOverstep& overstep = ExportedOverstep(record);
    const VTime& created = record.created;
    const VWayCoord& coord = overstep.GetWayCoord();
    // Kilometre 12 and 345.9 metres read "12KM 345M". Degree 0 is written as "0" here, although
    // the document leaves it empty, and the time has points where a colon would not do in a file
    // name.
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
    // Covers both control ranges, below the blank and from 7F to 9F: a tab or the character 85
    // becomes "_", while the no-break space A0 stays. Each character is replaced in place, so this
    // step keeps the length.
    for (wchar_t& c : name)
        if (c < L' ' || (c >= L'\x7F' && c < L'\xA0'))
            c = L'_';
    return name;
}
