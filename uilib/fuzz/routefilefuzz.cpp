/*
 * Feeds bytes to the route reader and sorts the result into a failed number, a recognised refusal
 * or a loaded route. A loaded route goes to CheckRoute, which tests its kind and order and then
 * writes it, reads it back and writes it again. The two written texts are compared by their
 * section lines rather than as a whole, because the order of equal sections is left open.
 */
#include "uilib/fuzz/routefilefuzz.h"

#include "baselib/text/strlib.h"
#include "uilib/tripfiles/routelist.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>

namespace
{

const std::wstring ROUTE_PATH = L"/fuzz/route.xml";

bool StartsWith(const std::string& text, const std::string& start)
{
    // A text shorter than the start compares as unequal; nothing is thrown, as position 0 is valid
    // even in an empty text.
    return text.compare(0, start.size(), start) == 0;
}

// The written lines of the sections, in any order: sections equal in their four keys may swap.
std::vector<std::string> SectionLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < text.size();)
    {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(begin, end - begin);
        if (StartsWith(line, " <section "))
            lines.push_back(line);
        // Steps over the line end. After a last line without one, begin passes text.size() and the
        // loop stops.
        begin = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool Before(const VWaySectionEntry& left, const VWaySectionEntry& right)
{
    // The codes compare as text, so way "10" comes before way "3". UTF-16 matters for characters
    // beyond U+FFFF: U+10000 starts with the unit D800 and sorts before U+FF21, though its code
    // point is higher. The end of a section plays no part.
    return std::make_tuple(WStringToUtf16(left.dirCode), WStringToUtf16(left.wayCode), left.section.start.km,
                           left.section.start.m) < std::make_tuple(WStringToUtf16(right.dirCode),
                                                                   WStringToUtf16(right.wayCode),
                                                                   right.section.start.km, right.section.start.m);
}

void CheckRoute(const VWaySelection& route, VFuzzOutcome& outcome)
{
    outcome.reached.insert("loaded");
    if (route.Count() > 0)
        outcome.reached.insert("sections");
    if (route.GetKind() != -1)
        outcome.failure = "a route of another kind than -1";
    // Asks that no section comes before its predecessor, so neighbours with equal keys pass.
    for (std::uint64_t i = 1; i < route.Count(); ++i)
        if (Before(route.At(i), route.At(i - 1)))
            outcome.failure = "sections out of section order";
    // The first writing rounds the metres to six decimals; from then on the text is stable.
    const std::string written = WriteRouteText(route);
    // Compared with the first writing, not the input: 0.1234567 m is written as 0.123457 and keeps
    // that form afterwards. An exception from this reading is not caught here, so text the writer
    // produced has to be readable.
    const VWaySelection again = ReadRouteText(written, ROUTE_PATH);
    if (again.GetName() != route.GetName() || again.Count() != route.Count())
        outcome.failure = "the written route reads back as another";
    else if (SectionLines(WriteRouteText(again)) != SectionLines(written))
        outcome.failure = "the written sections read back as others";
}

} // namespace

VFuzzOutcome FuzzRouteFile(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    return RunFuzzChecks("the route reader", [&](VFuzzOutcome& outcome) {
        VWaySelection route;
        try
        {
            route = ReadRouteText(bytes, ROUTE_PATH);
        }
        catch (const boost::bad_lexical_cast&)
        {
            // boost::bad_lexical_cast derives from std::bad_cast, not from std::runtime_error, so
            // the handler below would not catch it.
            outcome.reached.insert("bad number");
            return;
        }
        catch (const std::runtime_error& error)
        {
            // The bracket after the path opens details that vary, so the comparison ends there.
            const std::string path = WStringToUtf8(ROUTE_PATH) + " [";
            if (!StartsWith(error.what(), "Неправильно составлен шаблон: " + path) &&
                !StartsWith(error.what(), "Файл маршрута больше 1 МиБ: " + path))
                outcome.failure = std::string("an unknown refusal: ") + error.what();
            outcome.reached.insert("refused");
            return;
        }
        CheckRoute(route, outcome);
    });
}

// In "sections" two entries share direction 90001, way 3 and start 12 km 250 m but end
// differently, the case in which lines may swap. boost::lexical_cast accepts "+2", "1e3", "nan"
// and "-inf", yet refuses " 5" for its space and "1e" for its missing exponent.
std::vector<VFuzzSeed> MakeRouteFileSeeds()
{
    return {
        {"empty-route", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<route name=\"Летний\"/>\n"},
        {"sections",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<route name=\"R\">\n"
         " <section direction=\"90001\" way=\"3\" start_km=\"12\" start_m=\"250.000000\" end_km=\"13\" end_m=\"0.5\"/>\n"
         " <section direction=\"90001\" way=\"10\" start_km=\"-1\" start_m=\"1e3\" end_km=\"+2\" end_m=\"nan\"/>\n"
         " <section direction=\"90001\" way=\"3\" start_km=\"12\" start_m=\"250\" end_km=\"14\" end_m=\"-inf\"/>\n"
         " <section/>\n</route>\n"},
        {"skipped-children", "<route><!-- c --><Section way=\"1\"/><other/>text<?pi x?><section way=\"2\"/></route>"},
        {"escaped", "<route name=\"&lt;1&gt; &amp; &quot;2&quot; &#9;\"><section direction=\"a'b\" way=\"&#x416;\"/></route>"},
        {"bad-km", "<route name=\"R\"><section start_km=\" 5\"/></route>"},
        {"bad-metres", "<route name=\"R\"><section start_m=\"1e\"/></route>"},
        {"not-xml", "<route name=\"R\"><section"},
        {"doctype", "<!DOCTYPE route [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><route name=\"&e;\"/>"},
    };
}
