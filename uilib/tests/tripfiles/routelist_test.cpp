/*
 * Exercises VXMLRouteList, which loads routes from XML files into a list and saves a single route
 * back to a file. The fixture gives each of its tests a scratch folder, and the tests compare the
 * sections of loaded routes, the bytes of written files or the names left in the folder. Load
 * appends one route, or throws and leaves the list as it was; Save needs no list and reports
 * failure by returning false. Several tests make a save fail in different ways and check that the
 * earlier contents survive with no temporary file beside them.
 */
#include "uilib/tripfiles/routelist.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "uilib/tests/fixtures/waysectionentry.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

class RouteListTest : public ::testing::Test
{
protected:
    // Replaces a file of the same name, which lets a loop reuse one name for many inputs.
    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the bytes exactly as given. The stream is a temporary, so the file is
        // flushed and closed by the end of this statement, before the path is handed out for
        // loading.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return FromFsPath(folder / name);
    }
    std::string Read(const std::string& name) const
    {
        // A file that cannot be opened reads as an empty string, so a missing file fails a
        // comparison with expected text.
        std::ifstream stream(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    std::wstring Folder() const { return FromFsPath(folder.GetPath()); }
    // Lists every entry directly in the folder, subfolders included, so a leftover temporary file
    // shows up. The names are sorted because directory iteration has no fixed order.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    VScratchFolder folder;
};

// "dir|way|start km|start m|end km|end m" with the metres to three decimals, per section.
std::vector<std::string> Sections(const VWaySelection& route)
{
    std::vector<std::string> texts;
    // Sections are taken in the order the route holds them, so comparing the texts also checks the
    // sorting.
    for (std::uint64_t i = 0; i < route.Count(); ++i)
    {
        const VWaySectionEntry& e = route.At(i);
        char metres[64];
        // Only numbers go through the fixed buffer; the codes are joined as strings, whatever
        // their length. A section from 1 km 2.5 m to 3 km 4 m with codes 90001 and 3 gives
        // "90001|3|1|2.500|3|4.000".
        std::snprintf(metres, sizeof(metres), "%.3f|%d|%.3f", e.section.start.m, e.section.end.km, e.section.end.m);
        texts.push_back(WStringToUtf8(e.dirCode) + "|" + WStringToUtf8(e.wayCode) + "|" +
                        std::to_string(e.section.start.km) + "|" + metres);
    }
    return texts;
}

// The line Save puts at the head of each file, its newline included.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// One input document and the route expected from it.
struct VLoadCase
{
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* title;
    std::string text;
    std::wstring name;
    // In the form that Sections produces; an empty list means a route without sections.
    std::vector<std::string> sections;
};

// Joins the scratch folder fixture with gtest's parameter access, so the test body can use both
// Write and GetParam.
class RouteFileLoadTest : public RouteListTest, public ::testing::WithParamInterface<VLoadCase>
{
};

TEST_P(RouteFileLoadTest, LoadsTheRouteOfTheFile)
{
    VXMLRouteList list;
    list.Load(Write("route.xml", GetParam().text));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.At(0).GetName(), GetParam().name);
    // The kind is -1 for every case, even the one whose root carries kind="5": that attribute is
    // not taken over.
    EXPECT_EQ(list.At(0).GetKind(), -1);
    EXPECT_EQ(Sections(list.At(0)), GetParam().sections);
}

// The cases fix the lenient side of loading: any root element is accepted, a missing name becomes
// "Маршрут", and missing codes and numbers become empty texts and zeros. Only direct elements
// spelled exactly "section" count. The last case fixes the text order: U+1F600 comes before
// U+FF21, because its first UTF-16 unit, D83D, is smaller than FF21, although its code point is
// larger.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteFileLoadTest,
    ::testing::Values(
        VLoadCase{"no_children", "<route name=\"Летний\"/>", L"Летний", {}},
        VLoadCase{"no_name", "<route><section direction=\"90001\" way=\"3\" start_km=\"1\" start_m=\"2.5\" "
                             "end_km=\"3\" end_m=\"4\"/></route>",
                  L"Маршрут", {"90001|3|1|2.500|3|4.000"}},
        VLoadCase{"section_without_attributes", "<route name=\"R\"><section/></route>", L"R", {"||0|0.000|0|0.000"}},
        VLoadCase{"comment_and_other_elements_skipped",
                  "<route name=\"R\"><!-- <section way=\"x\"/> --><Section way=\"big\"/><other way=\"o\"/>"
                  "<section way=\"1\" start_km=\"-2\" end_km=\"+3\"/>text</route>",
                  L"R", {"|1|-2|0.000|3|0.000"}},
        VLoadCase{"root_of_another_name_and_unknown_attributes",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<selection name=\"S\" kind=\"5\">"
                  "<section colour=\"red\" start_m=\"250\" end_m=\"-1.5e2\"/></selection>",
                  L"S", {"||0|250.000|0|-150.000"}},
        VLoadCase{"escaped_texts", "<route name=\"Кат. &lt;1&gt; &amp; &quot;2&quot;\"><section direction=\"a'b\" "
                                   "way=\"&#x416;\"/></route>",
                  L"Кат. <1> & \"2\"", {"a'b|Ж|0|0.000|0|0.000"}},
        // Stored out of order: "10" before "9" as texts, the shorter "1" before "10", then km and metres.
        VLoadCase{"sections_come_in_section_order",
                  "<route name=\"R\"><section direction=\"9\" way=\"1\"/><section direction=\"10\" way=\"2\" start_km=\"5\"/>"
                  "<section direction=\"10\" way=\"2\" start_km=\"4\" start_m=\"900\"/>"
                  "<section direction=\"10\" way=\"2\" start_km=\"4\" start_m=\"100\"/>"
                  "<section direction=\"1\" way=\"7\"/><section direction=\"10\" way=\"10\"/></route>",
                  L"R",
                  {"1|7|0|0.000|0|0.000", "10|10|0|0.000|0|0.000", "10|2|4|100.000|0|0.000", "10|2|4|900.000|0|0.000",
                   "10|2|5|0.000|0|0.000", "9|1|0|0.000|0|0.000"}},
        VLoadCase{"utf16_code_units_order",
                  "<route name=\"R\"><section direction=\"\xEF\xBC\xA1\"/><section direction=\"\xF0\x9F\x98\x80\"/></route>",
                  L"R", {"\xF0\x9F\x98\x80||0|0.000|0|0.000", "\xEF\xBC\xA1||0|0.000|0|0.000"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(RouteListTest, NotANumberAndInfinityLoad)
{
    VXMLRouteList list;
    // The sections differ in start_km, 0 and 1, so their order is settled before any comparison of
    // metres, where NaN has no order.
    list.Load(Write("r.xml", "<route name=\"R\"><section start_m=\"nan\" end_m=\"inf\"/><section start_km=\"1\" "
                             "start_m=\"-inf\" end_m=\"-nan\"/></route>"));
    ASSERT_EQ(list.At(0).Count(), 2u);
    // NaN is unequal to itself, so it is checked with isnan; the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(list.At(0).At(0).section.start.m));
    EXPECT_EQ(list.At(0).At(0).section.end.m, INFINITY);
    EXPECT_EQ(list.At(0).At(1).section.start.m, -INFINITY);
    EXPECT_TRUE(std::isnan(list.At(0).At(1).section.end.m));
}

// Each bad text in each number attribute fails the whole load, the good section before it too.
TEST_F(RouteListTest, ABadNumberFailsTheWholeLoad)
{
    VXMLRouteList list;
    // One route is present beforehand, so a count of 1 after each failure shows that nothing was
    // added and nothing was lost.
    list.AddRoute(L"Есть");
    const std::vector<std::string> bad = {"1e", "+", " 5", "5a", "", "5 ", "1,5", "0x10"};
    // These fail for kilometres only. "1.0" and "1e3" are valid metres, and 99999999999 does not
    // fit a 32-bit integer but is an ordinary floating-point value.
    const std::vector<std::string> badKm = {"99999999999", "1.0", "1e3"};
    for (const char* attribute : {"start_km", "start_m", "end_km", "end_m"})
    {
        std::vector<std::string> texts = bad;
        if (std::string(attribute).find("_km") != std::string::npos)
            texts.insert(texts.end(), badKm.begin(), badKm.end());
        else
            texts.insert(texts.end(), {"1e+", "1E-", "-", "."});
        for (const std::string& text : texts)
        {
            SCOPED_TRACE(std::string(attribute) + "=\"" + text + "\"");
            // The first section is valid, so a loader that appended the route before reading all
            // of its sections would leave a partial one in the list.
            const std::wstring path = Write("bad.xml", "<route name=\"B\"><section way=\"1\"/><section " +
                                                           std::string(attribute) + "=\"" + text + "\"/></route>");
            // bad_lexical_cast does not derive from std::runtime_error, so a caller that catches
            // only the latter misses a bad number.
            EXPECT_THROW(list.Load(path), boost::bad_lexical_cast);
            EXPECT_EQ(list.GetCount(), 1u);
        }
    }
}

TEST_F(RouteListTest, AFileThatIsNoRouteDocumentFailsWithThePath)
{
    // The first four are not well-formed documents with a single root. The last two are refused
    // for their DOCTYPE, whether the entity is declared inside the document or refers to a file
    // outside it.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.xml", ""},
        {"text.xml", "маршрут"},
        {"open.xml", "<route name=\"R\"><section/>"},
        {"two_roots.xml", "<route/><route/>"},
        {"doctype.xml", "<!DOCTYPE route [<!ENTITY e \"1\">]><route name=\"&e;\"/>"},
        {"external.xml", "<!DOCTYPE route [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><route name=\"&e;\"/>"},
    };
    VXMLRouteList list;
    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE(name);
        const std::wstring path = Write(name, text);
        try
        {
            list.Load(path);
            ADD_FAILURE() << "loaded";
        }
        catch (const std::runtime_error& error)
        {
            // The message must begin with this text, path included, and go on with the place in
            // the source where the error was raised.
            const std::string expected = "Неправильно составлен шаблон: " + WStringToUtf8(path) + " [routelist.cpp:";
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
            // regex_match has to cover the whole remainder, so only digits and the closing bracket
            // may follow. The number itself is left open, because it moves whenever routelist.cpp
            // is edited.
            EXPECT_TRUE(std::regex_match(std::string(error.what()).substr(expected.size()), std::regex("[0-9]+\\]")))
                << error.what();
        }
        EXPECT_EQ(list.GetCount(), 0u);
    }
    // A missing file ends in the same exception type; its text is not checked here.
    EXPECT_THROW(list.Load(FromFsPath(folder / "missing.xml")), std::runtime_error);
    EXPECT_EQ(list.GetCount(), 0u);
}

// The bound is 1 MiB: a file of exactly that size loads, one byte more and a file of 2 MiB do not.
TEST_F(RouteListTest, FilesBeyondOneMebibyteAreRefused)
{
    // The padding sits inside an XML comment, so the document is well formed at every size and a
    // refusal can only come from its length.
    const std::string head = "<route name=\"R\"><section way=\"1\"/><!--";
    const std::string tail = "--></route>";
    // The size must be at least that of head and tail together, otherwise the unsigned subtraction
    // wraps round to a huge count.
    const auto padded = [&](std::size_t size) { return head + std::string(size - head.size() - tail.size(), 'x') + tail; };
    VXMLRouteList list;
    list.Load(Write("exact.xml", padded(1024 * 1024)));
    EXPECT_EQ(list.GetCount(), 1u);
    for (const std::size_t size : {std::size_t(1024 * 1024 + 1), std::size_t(2 * 1024 * 1024)})
    {
        const std::wstring path = Write("large.xml", padded(size));
        try
        {
            list.Load(path);
            ADD_FAILURE() << "loaded " << size;
        }
        catch (const std::runtime_error& error)
        {
            // rfind with position 0 can only match at the start, so this tests for a prefix.
            EXPECT_EQ(std::string(error.what()).rfind("Файл маршрута больше 1 МиБ: " + WStringToUtf8(path) + " [", 0), 0u)
                << error.what();
        }
        // The one route is still that of exact.xml.
        EXPECT_EQ(list.GetCount(), 1u);
        // ReadRouteText applies the same bound when it is given the text directly.
        EXPECT_THROW(ReadRouteText(padded(size), path), std::runtime_error);
    }
}

TEST_F(RouteListTest, ASavedRouteIsTheRootWithItsSectionsFirstThenLastToSecond)
{
    VWaySelection route;
    route.SetName(L"R");
    // An empty file name means that the name is derived from the route, here R.xml. Without
    // sections the root is written as a self-closed element.
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L""));
    EXPECT_EQ(Read("R.xml"), DECLARATION + "<route name=\"R\"/>\n");

    // All three share the direction, so the route holds them by way as A, B, C, although C has the
    // smallest kilometre. The file gets the first one and then the rest from the end: A, C, B.
    // Loading sorts the sections again, so this order does not alter the route that comes back.
    route.Add(WaySectionEntry(L"1", L"A", 1, 0, 2, 0.5f));
    route.Add(WaySectionEntry(L"1", L"B", 3, 250, 4, 1000));
    route.Add(WaySectionEntry(L"1", L"C", -5, 0.25f, 6, 12.125f));
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L"copy.xml"));
    EXPECT_EQ(Read("copy.xml"),
              DECLARATION + "<route name=\"R\">\n"
                            " <section direction=\"1\" way=\"A\" start_km=\"1\" start_m=\"0.000000\" end_km=\"2\" end_m=\"0.500000\"/>\n"
                            " <section direction=\"1\" way=\"C\" start_km=\"-5\" start_m=\"0.250000\" end_km=\"6\" end_m=\"12.125000\"/>\n"
                            " <section direction=\"1\" way=\"B\" start_km=\"3\" start_m=\"250.000000\" end_km=\"4\" end_m=\"1000.000000\"/>\n"
                            "</route>\n");
    // Saving under another name leaves the file named after the route untouched.
    EXPECT_EQ(Read("R.xml"), DECLARATION + "<route name=\"R\"/>\n");
}

// A reader of the file's bytes (a search, another program that does not decode references) finds
// the names as they are.
TEST_F(RouteListTest, TheFileHoldsItsTextsAsUtf8Characters)
{
    VWaySelection route;
    route.SetName(L"Октябрьская");
    route.Add(WaySectionEntry(L"90001", L"Главный", 1, 0, 2, 0));
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L"out.xml"));
    // The escapes spell the expected bytes out, two per Cyrillic letter, so a name written as
    // numeric character references would not match.
    EXPECT_EQ(Read("out.xml"),
              DECLARATION + "<route name=\"\xD0\x9E\xD0\xBA\xD1\x82\xD1\x8F\xD0\xB1\xD1\x80\xD1\x8C\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F\">\n"
                            " <section direction=\"90001\" way=\"\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD1\x8B\xD0\xB9\" "
                            "start_km=\"1\" start_m=\"0.000000\" end_km=\"2\" end_m=\"0.000000\"/>\n"
                            "</route>\n");
}

// A control character of a name would leave a file that no reader parses, and the route would be
// lost at the next load: it is written as U+FFFD, with one warning.
TEST_F(RouteListTest, CharactersXmlForbidsAreReplacedSoTheFileLoadsAgain)
{
    VWaySelection route;
    // The literal is split because a hex escape takes every hex digit that follows, and "b" would
    // become part of the number.
    route.SetName(L"a\x01" L"b");
    route.Add(WaySectionEntry(L"90001", L"1\x1F", 1, 0, 2, 0));
    // Has to exist before Save runs, or the warning would go by uncaught.
    const VDebugLogCapture log;
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L"out.xml"));
    // Two characters are replaced, one in the name and one in a way code, but a save warns once.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Недопустимые в XML знаки заменены знаком \xFFFD"});
    VXMLRouteList list;
    list.Load(FromFsPath(folder / "out.xml"));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.At(0).GetName(), L"a\xFFFD" L"b");
    // EF BF BD is U+FFFD in UTF-8. The replacement is lasting: the loaded route differs from the
    // one that was saved.
    EXPECT_EQ(Sections(list.At(0)), std::vector<std::string>{"90001|1\xEF\xBF\xBD|1|0.000|2|0.000"});
}

TEST_F(RouteListTest, MetresWithoutDecimalsAreWrittenWithSix)
{
    VXMLRouteList list;
    list.Load(Write("in.xml", "<route name=\"R\"><section start_m=\"250\" end_m=\"7\"/></route>"));
    EXPECT_EQ(list.At(0).At(0).section.start.m, 250.0f);
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), list.At(0), L"out.xml"));
    // The numbers are formatted from their values, not from the text they were read from, so "250"
    // comes back as "250.000000". Attributes missing in the input are written out too, as empty
    // texts and zero kilometres.
    EXPECT_EQ(Read("out.xml"), DECLARATION + "<route name=\"R\">\n <section direction=\"\" way=\"\" start_km=\"0\" "
                                             "start_m=\"250.000000\" end_km=\"0\" end_m=\"7.000000\"/>\n</route>\n");
}

TEST_F(RouteListTest, TwoFilesOfOneRouteNameBothLoad)
{
    VXMLRouteList list;
    list.Load(Write("a.xml", "<route name=\"Один\"><section way=\"1\"/></route>"));
    list.Load(Write("b.xml", "<route name=\"Один\"><section way=\"2\"/></route>"));
    // Load neither merges nor rejects a route whose name is already in the list. FindRoute then
    // returns the first match, so the second one is reachable by index only.
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Sections(list.At(0)), std::vector<std::string>{"|1|0|0.000|0|0.000"});
    EXPECT_EQ(Sections(list.At(1)), std::vector<std::string>{"|2|0|0.000|0|0.000"});
    EXPECT_EQ(list.FindRoute(L"Один"), 0);
}

TEST_F(RouteListTest, ARouteIsStoredUnderItsOwnFileName)
{
    VWaySelection route;
    route.SetName(L"A/B");
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L""));
    // "/" cannot be part of a file name, so it becomes an underscore there. The attribute inside
    // keeps "A/B", which is how the load below restores the real name.
    EXPECT_EQ(Files(), std::vector<std::string>{"A_B.xml"});
    VXMLRouteList list;
    list.Load(FromFsPath(folder / "A_B.xml"));
    EXPECT_EQ(list.At(0).GetName(), L"A/B");
}

TEST(RouteFileNameTest, EachOfTheNineCharactersBecomesAnUnderscore)
{
    // The character is printed as a number on failure, which shows which of the nine was not
    // replaced.
    for (const wchar_t c : std::wstring(L"\\/:*?\"<>|"))
        EXPECT_EQ(RouteFileName(std::wstring(L"a") + c + L"b"), L"a_b.xml") << static_cast<int>(c);
    EXPECT_EQ(RouteFileName(L"Путь 1. 'x' & (y) [z] {w} #%;,+=~!@$^`"), L"Путь 1. 'x' & (y) [z] {w} #%;,+=~!@$^`.xml");
    // Characters are replaced one for one: a run of two gives two underscores, not one.
    EXPECT_EQ(RouteFileName(L"\\\\"), L"__.xml");
    // An empty name is not refused; it gives the bare extension.
    EXPECT_EQ(RouteFileName(L""), L".xml");
}

// What python's own XML reader finds in a written file: the root, then one line per element.
std::vector<std::string> ReadBack(const std::filesystem::path& file)
{
    // Attributes are printed in document order, so the comparison covers their order too. With -c,
    // the first argument after the script is sys.argv[1], the file to read.
    const std::string script = "import sys, xml.etree.ElementTree as E\n"
                               "r = E.parse(sys.argv[1]).getroot()\n"
                               "print(r.tag + '|' + '|'.join(k + '=' + v for k, v in r.attrib.items()))\n"
                               "for s in r:\n"
                               "    print(s.tag + '|' + '|'.join(k + '=' + v for k, v in s.attrib.items()))\n";
    // The encoding is set explicitly so that Cyrillic comes out as UTF-8 whatever the locale; the
    // program is given 60 seconds.
    std::istringstream text(
        RunProgram({"/usr/bin/python3", "-c", script, file.string()}, std::chrono::seconds(60), {"PYTHONIOENCODING=utf-8"}));
    std::vector<std::string> lines;
    // A line break inside a value would split it into two lines, so the names tested here contain
    // none.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(RouteListTest, AnotherReaderFindsTheSameRouteInTheFile)
{
    VWaySelection route;
    // The name holds the characters XML treats specially, and a tab. A parser turns a literal tab
    // in an attribute into a space, so it survives only when written as a character reference.
    route.SetName(L"Кат. <1> & \"2\" 'x'\tконец");
    route.Add(WaySectionEntry(L"90001", L"3'<&>", 12, 345.5f, 13, 0));
    route.Add(WaySectionEntry(L"90001", L"2", -1, 0.001f, 0, 999.75f));
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L"out.xml"));
    EXPECT_EQ(ReadBack(folder / "out.xml"),
              (std::vector<std::string>{
                  "route|name=Кат. <1> & \"2\" 'x'\tконец",
                  "section|direction=90001|way=2|start_km=-1|start_m=0.001000|end_km=0|end_m=999.750000",
                  "section|direction=90001|way=3'<&>|start_km=12|start_m=345.500000|end_km=13|end_m=0.000000"}));
    VXMLRouteList list;
    list.Load(FromFsPath(folder / "out.xml"));
    EXPECT_EQ(list.At(0).GetName(), route.GetName());
    // The chosen metres survive the six decimals, and both sides are compared at three.
    EXPECT_EQ(Sections(list.At(0)), Sections(route));
}

// The replacement cannot be put in place: the target is a folder, which root cannot overwrite either.
TEST_F(RouteListTest, AWriteThatFailsIsReportedAndLeavesNoTrace)
{
    // A folder already has the name the route's file needs. The file inside shows whether a failed
    // save damages what was there.
    std::filesystem::create_directory(folder / "R.xml");
    std::ofstream(folder / "R.xml" / "inside") << "kept";
    VWaySelection route;
    route.SetName(L"R");
    EXPECT_FALSE(VXMLRouteList::Save(Folder(), route, L""));
    EXPECT_EQ(Files(), std::vector<std::string>{"R.xml"});
    EXPECT_EQ(Read("R.xml/inside"), "kept");
    // A folder that does not exist gives false as well, not an exception.
    EXPECT_FALSE(VXMLRouteList::Save(Folder() + L"/missing", route, L""));
}

TEST_F(RouteListTest, AWriteIntoAReadOnlyFolderLeavesTheOldFileWhole)
{
    // Permission bits do not stop root, so the save below would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    VWaySelection route;
    route.SetName(L"R");
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L""));
    const std::string old = Read("R.xml");
    route.Add(WaySectionEntry(L"1", L"1", 1, 0, 2, 0));
    ::chmod(folder.GetPath().c_str(), 0555);
    // Mode 0555 forbids new entries in the folder, while R.xml itself stays writable. Overwriting
    // it in place would work, so the failure shows that Save first creates a file beside it. Write
    // access returns before the checks, which also lets the scratch folder be emptied.
    EXPECT_FALSE(VXMLRouteList::Save(Folder(), route, L""));
    ::chmod(folder.GetPath().c_str(), 0755);
    EXPECT_EQ(Read("R.xml"), old);
    EXPECT_EQ(Files(), std::vector<std::string>{"R.xml"});
}

// A write cut short (the process may not grow a file beyond 64 bytes, as a full disk would stop it)
// leaves the old file as it was and no temporary file beside it; root is bound by this too.
TEST_F(RouteListTest, AWriteCutShortLeavesTheOldFileWhole)
{
    VWaySelection route;
    route.SetName(L"R");
    // This first file takes 57 bytes, a 39-byte declaration and an 18-byte root, and so fits under
    // the limit of 64 set below. With a section added the new one does not.
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L""));
    const std::string old = Read("R.xml");
    route.Add(WaySectionEntry(L"90001", L"3", 12, 250, 13, 0));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that Save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // gtest's own output to a file cannot run into the limit.
    const bool written = VXMLRouteList::Save(Folder(), route, L"");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read("R.xml"), old);
    EXPECT_EQ(Files(), std::vector<std::string>{"R.xml"});
    // The same route saves once the limit is lifted, which shows that the limit alone caused the
    // failure.
    ASSERT_TRUE(VXMLRouteList::Save(Folder(), route, L""));
    EXPECT_NE(Read("R.xml"), old);
}

TEST(RouteListOperationsTest, AddFindAndDeleteByIndex)
{
    VXMLRouteList list;
    list.AddRoute(L"Первый");
    list.AddRoute(L"A/B");
    list.AddRoute(L"первый");
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.At(1).GetKind(), -1);
    EXPECT_EQ(list.At(1).Count(), 0u);
    // Names are compared exactly: letter case and a trailing space both count. "Первый" is at 0
    // and "первый" at 2.
    EXPECT_EQ(list.FindRoute(L"первый"), 2);
    EXPECT_EQ(list.FindRoute(L"Первый"), 0);
    EXPECT_EQ(list.FindRoute(L"Первый "), -1);
    EXPECT_EQ(list.FindRoute(L"A_B"), -1);
    // Names that share one file.
    EXPECT_EQ(list.FindRouteFile(L"A_B"), 1);
    // Compares the file names that the names lead to: "A:B" and "A/B" both give A_B.xml, so a save
    // of one would replace the file of the other. "AB" gives AB.xml and finds nothing.
    EXPECT_EQ(list.FindRouteFile(L"A:B"), 1);
    EXPECT_EQ(list.FindRouteFile(L"AB"), -1);
    EXPECT_THROW(list.At(3), std::out_of_range);

    // An index past the end is ignored here, whereas At throws for the same index.
    list.DeleteRoute(3);
    EXPECT_EQ(list.GetCount(), 3u);
    list.DeleteRoute(1);
    ASSERT_EQ(list.GetCount(), 2u);
    // Later routes move down by one, so an index found before a deletion may point at another
    // route afterwards.
    EXPECT_EQ(list.At(0).GetName(), L"Первый");
    EXPECT_EQ(list.At(1).GetName(), L"первый");
    // At gives access to the stored route itself, and FindRoute sees the new name at once.
    list.At(1).SetName(L"Второй");
    EXPECT_EQ(list.FindRoute(L"Второй"), 1);
}

} // namespace
