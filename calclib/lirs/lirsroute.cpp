/*
 * Builds route.xml, the description of the track a package covers, from the a-priori information.
 * MakeRouteXml writes a header that keeps the travel order and then one group of objects after
 * another, each selected over the same stretch with its ends put in ascending order. Small helpers
 * write points, intervals and coded values so that the groups share one form. WriteRouteXml
 * chooses the section, either the repair section or the whole trip, and stores the result in the
 * work folder. Elements are nested by paired Start and End calls, so each one opened must be
 * closed before its parent.
 */
#include "calclib/lirs/lirsroute.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/xml/xmlelementwriter.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Object positions are written with whole metres; the header uses HeaderCoord, which keeps three
// decimals.
void Point(VXmlElementWriter& xml, const VWayCoord& coord)
{
    xml.Integer("Km", coord.km);
    xml.Raw("Meter", ClassicFixedText(coord.m, 0));
}

void Interval(VXmlElementWriter& xml, const VWaySection& section)
{
    xml.Integer("Km_beg", section.start.km);
    xml.Raw("Meter_beg", ClassicFixedText(section.start.m, 0));
    xml.Integer("Km_end", section.end.km);
    xml.Raw("Meter_end", ClassicFixedText(section.end.m, 0));
}

void HeaderCoord(VXmlElementWriter& xml, const char* name, const VWayCoord& coord)
{
    xml.Start(name);
    xml.Integer("Km", coord.km);
    xml.Raw("Meter", ClassicFixedText(coord.m, 3));
    xml.End();
}

void TextElement(VXmlElementWriter& xml, const char* name, const std::wstring& text)
{
    xml.Start(name);
    xml.Content(text);
    xml.End();
}

// An object of a group over an interval of the way, its own attributes added by `fill`.
template <class Fill>
void IntervalObject(VXmlElementWriter& xml, const VAprinfo& aprinfo, const char* name, double base, double end,
                    Fill fill)
{
    // The attributes from `fill` land in the element opened here, after the interval. `fill` runs
    // before this function returns, so the callers' lambdas can capture their loop record by
    // reference.
    xml.Start(name);
    Interval(xml, aprinfo.GetRealSection(lix::interval<double>(base, end)));
    fill();
    xml.End();
}

// The curvature of an alignment zero line; 50000 stands for a straight and is written 0.
std::string Curvature(double rich)
{
    // Rounding comes before the comparison, so a value such as 49999.7 also counts as a straight
    // and is written 0.
    const long n = std::lround(RichToCurvature(rich));
    return n == 50000 ? std::string("0") : std::to_string(n);
}

// A category without a set speed gives "-1", which keeps it apart from a real speed of 0.
std::string Speed(const VSpeeds& speeds, VSpeedCategory category)
{
    return speeds.HasSpeed(category) ? std::to_string(speeds.GetSpeed(category)) : std::string("-1");
}

// A bridge, tunnel or level crossing: its point, its interval and its kind.
struct VIssoObject
{
    VWayCoord point;
    VWaySection section;
    // Holds a pointer and no copy, so it must be given text that outlives the object; IssoObjects
    // passes string literals.
    const char* kind;

    auto Key() const
    {
        // Orders by the point first and then by the ends of the interval. The kind is not part of
        // the key, so two objects at the same place compare equal.
        return std::make_tuple(point.km, point.m, section.start.km, section.start.m, section.end.km, section.end.m);
    }
};

std::vector<VIssoObject> IssoObjects(const VAprinfo& aprinfo, double lo, double hi)
{
    std::vector<VIssoObject> objects;
    // Bridges and tunnels come as intervals, so their point is the middle: 1200 to 1260 gives
    // 1230.
    const auto structures = [&](const std::vector<VAprinfoIndexRecord>& records, const char* kind) {
        for (const VAprinfoIndexRecord& record : records)
            objects.push_back({aprinfo.GetRealCoord((record.base + record.end) / 2),
                               aprinfo.GetRealSection(lix::interval<double>(record.base, record.end)), kind});
    };
    structures(aprinfo.GetBridgeList(lo, hi, true), "мост");
    structures(aprinfo.GetTunnelList(lo, hi, true), "тоннель");
    // A crossing comes as a centre and a length, so the interval is built around it: centre 1000
    // and length 12 give 994 to 1006.
    for (const VAprinfoCrossing& crossing : aprinfo.GetCrossingList(lo, hi))
        objects.push_back({aprinfo.GetRealCoord(crossing.coord),
                           aprinfo.GetRealSection(
                               lix::interval<double>(crossing.coord - crossing.len / 2, crossing.coord + crossing.len / 2)),
                           "переезд"});
    // Merges the three kinds into one order along the way. The stable sort leaves objects with
    // equal keys in the order they were added: bridge, tunnel, crossing.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const VIssoObject& x, const VIssoObject& y) { return x.Key() < y.Key(); });
    return objects;
}

// The sleeper kind as the receiver numbers it; empty for a kind it has no number for.
std::string SleeperType(std::int32_t kind)
{
    // The numbers do not follow the source order, so they can't be computed from the kind. The
    // empty result is a signal to the caller, which logs the kind and skips the record.
    switch (kind)
    {
    case 2:
        return "1";
    case 0:
        return "2";
    case 1:
        return "3";
    case -1:
        return "4";
    default:
        return {};
    }
}

std::string SideOfSwitch(const VAprinfoSwitchRecord& record)
{
    // Tested before the side, so a double crossover gives "3" even when its record also names a
    // side. A side other than -1 or 1 gives "0".
    if (IsDoubleCrossover(record.cross_mark))
        return "3";
    if (record.side == -1)
        return "1";
    if (record.side == 1)
        return "2";
    return "0";
}

} // namespace

std::string MakeRouteXml(const VAprinfo& aprinfo, double a, double b, const VLIRS_RouteHeader& header)
{
    // A ride towards falling coordinates gives a > b; the objects lie over the same stretch.
    const double lo = std::min(a, b);
    // With a = 5000 and b = 3000 the lists below are queried from 3000 to 5000.
    const double hi = std::max(a, b);

    VXmlElementWriter xml("UTF-8");
    xml.Start("Route");
    xml.Start("Header");
    // The road code is taken at the middle of the section, which is the same point for both
    // directions of travel.
    TextElement(xml, "ASETNUM", aprinfo.GetVektonWayCode(aprinfo.GetRoadCode((a + b) / 2)));
    TextElement(xml, "Direction", header.dirCode);
    TextElement(xml, "Way", header.wayCode);
    // An unknown direction is logged and leaves Move empty; the document is still built.
    std::wstring move;
    if (header.moveDirection == -1)
        move = L"0";
    else if (header.moveDirection == 1)
        move = L"1";
    else
        VLogStream(LOG_LEVEL_ERROR) << L"Направление движения не определено!";
    TextElement(xml, "Move", move);
    // Built from a and b and not from the ordered ends, so BegCoord is where the ride starts.
    const VWaySection section = aprinfo.GetRealSection(lix::interval<double>(a, b));
    HeaderCoord(xml, "BegCoord", section.start);
    HeaderCoord(xml, "EndCoord", section.end);
    xml.End();

    xml.Start("Objects");

    xml.Start("Radius");
    for (const VAprinfoZLRecord& record : aprinfo.GetPassportRichZeroLineList(lo, hi))
        IntervalObject(xml, aprinfo, "RadiusObj", record.base, record.end, [&] {
            xml.Raw("Val1", Curvature(record.value_base));
            xml.Raw("Val2", Curvature(record.value_end));
        });
    xml.End();

    xml.Start("Heights");
    for (const VAprinfoZLRecord& record : aprinfo.GetPassportLevelZeroLineList(lo, hi))
        IntervalObject(xml, aprinfo, "HeightsObj", record.base, record.end, [&] {
            xml.Raw("Val1", ClassicFixedText(record.value_base, 0));
            xml.Raw("Val2", ClassicFixedText(record.value_end, 0));
        });
    xml.End();

    // Fetched once because two groups use it: NormW takes the gauge norms from these records and
    // Isn takes the wear.
    const std::vector<VAprinfoWidthRecord> norms = aprinfo.GetPassportWidthList(lo, hi, false);
    xml.Start("NormW");
    for (const VAprinfoWidthRecord& record : norms)
        IntervalObject(xml, aprinfo, "NormWObj", record.base, record.end, [&] {
            xml.Raw("Val1", ClassicFixedText(record.width_begin, 0));
            xml.Raw("Val2", ClassicFixedText(record.width_end, 0));
        });
    xml.End();

    xml.Start("Isn");
    // Each record gives one wear value, the larger of its two ends: 0.25 and 0.5 give 0.5.
    for (const VAprinfoWidthRecord& record : norms)
        IntervalObject(xml, aprinfo, "IsnObj", record.base, record.end,
                       [&] { xml.Raw("Val", ClassicFixedText(std::max(record.wear_begin, record.wear_end), 2)); });
    xml.End();

    xml.Start("IJoints");
    for (const VAprinfoBasicLabel& joint : aprinfo.GetInsJointList(lo, hi))
    {
        xml.Start("IJointsObj");
        Point(xml, aprinfo.GetRealCoord(joint.coord));
        xml.Raw("Typ", "0");
        xml.Raw("Zone", "");
        xml.End();
    }
    xml.End();

    xml.Start("RihtLine");
    std::vector<VAprinfoIndexRecord> threads = aprinfo.GetThreadStraightList(lo, hi, true);
    // Without any record the whole stretch becomes a single one with value 1, so the group still
    // holds an object, and its Typ is "2".
    if (threads.empty())
    {
        VAprinfoIndexRecord whole;
        whole.base = lo;
        whole.end = hi;
        whole.value = 1;
        threads.push_back(whole);
    }
    // Just -1 is written as "1"; every other value falls to "2".
    for (const VAprinfoIndexRecord& record : threads)
        IntervalObject(xml, aprinfo, "RihtLineObj", record.base, record.end,
                       [&] { xml.Raw("Typ", record.value == -1 ? "1" : "2"); });
    xml.End();

    xml.Start("Nkm");
    for (const VAprinfoKmRecord& km : aprinfo.GetKmList(lo, hi, false))
    {
        // Standard kilometres are left out, so the group lists the exceptions alone.
        if (km.IsStandard())
            continue;
        xml.Start("NkmObj");
        xml.Integer("Km", km.km);
        xml.Raw("Meter_beg", ClassicFixedText(km.start_m, 0));
        // The end is derived from the start and the length: a start of 0 and a length of 1020 give
        // 1020.
        xml.Raw("Meter_end", ClassicFixedText(km.start_m + km.len, 0));
        xml.End();
    }
    xml.End();

    xml.Start("ISSO");
    for (const VIssoObject& object : IssoObjects(aprinfo, lo, hi))
    {
        xml.Start("ISSOObj");
        Point(xml, object.point);
        Interval(xml, object.section);
        xml.Raw("Typ", object.kind);
        xml.End();
    }
    xml.End();

    xml.Start("Class");
    for (const VAprinfoIndexRecord& record : aprinfo.GetWayClassList(lo, hi))
        IntervalObject(xml, aprinfo, "ClassObj", record.base, record.end, [&] {
            xml.Integer("Class", record.value);
            // The category is not in the class record; it is looked up over the same interval.
            xml.Integer("Categ", aprinfo.GetWayCategory(record.base, record.end));
        });
    xml.End();

    xml.Start("Speeds");
    for (const VAprinfoSpeedRecord& record : aprinfo.GetSpeedList(lo, hi, false))
        IntervalObject(xml, aprinfo, "SpeedsObj", record.base, record.end, [&] {
            xml.Raw("Pass", Speed(record.spd, SPEED_PASSENGER));
            xml.Raw("Cargo", Speed(record.spd, SPEED_FREIGHT));
            xml.Raw("Tarv", Speed(record.spd, SPEED_TARVEL));
            xml.Raw("Mirn", Speed(record.spd, SPEED_MIRENA));
            xml.Raw("Veltn", Speed(record.spd, SPEED_VELTON));
            xml.Raw("Norida", Speed(record.spd, SPEED_NORIDA));
        });
    xml.End();

    xml.Start("Switches");
    for (const VAprinfoSwitchRecord& record : aprinfo.GetSwitchList(lo, hi))
    {
        const VWayCoord point = aprinfo.GetRealCoord(record.o);
        xml.Start("SwitchedObj");
        Point(xml, point);
        // The length is the extent of the switch record, rounded to whole metres.
        xml.Raw("Length", ClassicFixedText(record.end - record.base, 0));
        xml.Text("Mark", record.cross_mark);
        xml.Raw("Frog", IsPCrossMark(record.cross_mark) ? "1" : "2");
        xml.Raw("LoR", SideOfSwitch(record));
        // Stays empty when the record has no usable direction. The error names the position, and
        // the switch is still written.
        std::string posh;
        if (record.dir == -1)
            posh = "1";
        else if (record.dir == 1)
            posh = "0";
        else
            VLogStream(LOG_LEVEL_ERROR) << L"У стрелки отсутствуют данные о пошерстности ("
                                        << WayCoordToShortString(point) << L")";
        xml.Raw("Posh", posh);
        xml.End();
    }
    xml.End();

    xml.Start("Sleepers");
    for (const VAprinfoSpalaRecord& record : aprinfo.GetSpalaList(lo, hi, false))
    {
        // The kind is translated before the element is opened, so an unknown kind is logged and
        // leaves no half-filled object behind.
        const std::string type = SleeperType(record.value);
        if (type.empty())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Неизвестный тип шпал: " << record.value;
            continue;
        }
        IntervalObject(xml, aprinfo, "SleepersObj", record.base, record.end, [&] { xml.Raw("Typ", type); });
    }
    xml.End();

    xml.Start("WayType");
    // The records supply the intervals alone; Typ is the constant "1" for each of them.
    for (const VAprinfoWobRecord& record : aprinfo.GetWobLeftList(lo, hi))
        IntervalObject(xml, aprinfo, "WayTypeObj", record.base, record.end, [&] { xml.Raw("Typ", "1"); });
    xml.End();

    xml.Start("Admin");
    for (const VAprinfoDivisionRecord& record : aprinfo.GetDivisionList(lo, hi, false))
        IntervalObject(xml, aprinfo, "AdminObj", record.base, record.end, [&] {
            xml.Text("Pdb", record.pdbCode);
            xml.Text("Pd", record.pdCode);
            xml.Text("Pchu", record.pchuCode);
            xml.Text("Pch", record.pchCode);
        });
    xml.End();

    // These two calls close Objects and Route, after which no element is open and the text can be
    // taken.
    xml.End();
    xml.End();
    return xml.Save("  ");
}

// Needs the data set and the work folder to be in place. Throws when the file can't be written.
void VLIRS_Processor::WriteRouteXml()
{
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    lix::interval<double> section;
    if (HasRepairSection())
    {
        // The repair section is given in kilometres and metres, so both ends are converted to the
        // absolute coordinates MakeRouteXml works with. Without a repair section the way section
        // of the whole trip is converted instead.
        const VLIRS_Section& repair = GetRepairSection();
        section.begin = aprinfo.GetAbsCoord(VWayCoord(repair.startKm, static_cast<float>(repair.startM)), false);
        section.end = aprinfo.GetAbsCoord(VWayCoord(repair.endKm, static_cast<float>(repair.endM)), false);
    }
    else
        section = aprinfo.GetAbsSection(dataSet->GetWaySection());
    const VLIRS_RouteHeader header{dataSet->GetDirCode(), dataSet->GetWayCode(), dataSet->GetMoveDirection()};
    if (!WriteFileAtomically(workFolder + "route.xml", MakeRouteXml(aprinfo, section.begin, section.end, header)))
        throw VSimpleException(L"Ошибка", L"Не удалось создать файл route.xml", V_SOURCE);
    // Reached only after a successful write, so the package list does not name a file that failed.
    packageFiles.push_back(L"route.xml");
}
