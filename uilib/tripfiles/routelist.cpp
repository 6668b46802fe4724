/*
 * Converts routes between XML files and way selections and keeps the loaded ones in a vector.
 * Loading goes from the bounded bytes of a file through the XML parser to one selection, and any
 * failure on the way is thrown before the list changes. Saving builds the complete text in memory
 * and hands it to an atomic write. File names come from route names through one function, which
 * both saving and the search for a clashing file use.
 */
#include "uilib/tripfiles/routelist.h"

#include "baselib/core/exception.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/xml/xmlelementwriter.h"
#include "t6flib/files/filename.h"

#include <boost/lexical_cast.hpp>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace
{

const std::wstring DEFAULT_ROUTE_NAME = L"Маршрут";

// The caller passes its own source position, so the message points at the check that failed and
// not at this helper.
std::runtime_error FormatError(const std::wstring& path, const char* sourceFile, int line)
{
    return MakeInternalError(WStringToUtf8(L"Неправильно составлен шаблон: " + path), sourceFile, line);
}

struct VDocumentFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The attribute's text, or nothing when the element does not carry it.
bool Attribute(xmlNode* node, const char* name, std::string& value)
{
    // libxml2 returns a copy of the text that the caller must release with xmlFree. A missing
    // attribute leaves the value untouched, while an empty one counts as present.
    xmlChar* text = xmlGetNoNsProp(node, BAD_CAST name);
    if (text == nullptr)
        return false;
    value = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return true;
}

// An absent attribute keeps the default of the entry, so a section with no attributes at all is
// still returned. Numbers must fill the whole attribute: "12" is read as a kilometre, "12 km"
// throws out of the entire load.
VWaySectionEntry ReadSection(xmlNode* node)
{
    VWaySectionEntry entry;
    std::string value;
    if (Attribute(node, "direction", value))
        entry.dirCode = Utf8ToWString(value);
    if (Attribute(node, "way", value))
        entry.wayCode = Utf8ToWString(value);
    if (Attribute(node, "start_km", value))
        entry.section.start.km = boost::lexical_cast<std::int32_t>(value);
    if (Attribute(node, "start_m", value))
        entry.section.start.m = boost::lexical_cast<float>(value);
    if (Attribute(node, "end_km", value))
        entry.section.end.km = boost::lexical_cast<std::int32_t>(value);
    if (Attribute(node, "end_m", value))
        entry.section.end.m = boost::lexical_cast<float>(value);
    return entry;
}

// "%f" in the C locale whatever the program's locale is.
std::string FixedMetres(float metres)
{
    // The longest finite float takes 39 digits, a sign, the point and 6 decimals, 47 characters in
    // all, so the conversion cannot run out of room and its error code needs no test. 12.5 gives
    // "12.500000".
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), metres, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

void WriteSection(VXmlElementWriter& xml, const VWaySectionEntry& entry)
{
    xml.Start("section");
    xml.Text("direction", entry.dirCode);
    xml.Text("way", entry.wayCode);
    xml.Integer("start_km", entry.section.start.km);
    xml.Raw("start_m", FixedMetres(entry.section.start.m));
    xml.Integer("end_km", entry.section.end.km);
    xml.Raw("end_m", FixedMetres(entry.section.end.m));
    xml.End();
}

} // namespace

VWaySelection ReadRouteText(const std::string& bytes, const std::wstring& path)
{
    // Checked before parsing, which also keeps the size within the int that xmlReadMemory takes.
    if (bytes.size() > MAX_ROUTE_FILE_SIZE)
        throw MakeInternalError(WStringToUtf8(L"Файл маршрута больше 1 МиБ: " + path), __FILE__, __LINE__);
    // Without XML_PARSE_NOENT and XML_PARSE_DTDLOAD no entity is read from outside; a document type
    // is refused whole, so no entity of the file's own is expanded either.
    const std::unique_ptr<xmlDoc, VDocumentFree> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A text that does not parse gives a null document and so a null root; the root is tested
    // first below, which keeps the document from being dereferenced when it is null.
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr || doc->intSubset != nullptr)
        throw FormatError(path, __FILE__, __LINE__);
    VWaySelection route;
    std::string name;
    // The default name stands in only for a missing attribute; a name that is present but empty is
    // kept as it is.
    route.SetName(Attribute(root, "name", name) ? Utf8ToWString(name) : DEFAULT_ROUTE_NAME);
    // The line breaks and indents between sections are child nodes too, of text type, so the type
    // is tested before the name.
    for (xmlNode* child = root->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "section") == 0)
            route.Add(ReadSection(child));
    return route;
}

std::string ReadRouteFileBytes(const std::wstring& path)
{
    std::error_code error;
    // The overload with an error code reports a missing file without throwing, so that it ends in
    // the same format error as a bad document.
    const std::uintmax_t size = std::filesystem::file_size(ToFsPath(path), error);
    if (error)
        throw FormatError(path, __FILE__, __LINE__);
    if (size > MAX_ROUTE_FILE_SIZE)
        throw MakeInternalError(WStringToUtf8(L"Файл маршрута больше 1 МиБ: " + path), __FILE__, __LINE__);
    std::ifstream stream(ToFsPath(path), std::ios::binary);
    if (!stream.is_open())
        throw FormatError(path, __FILE__, __LINE__);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    // A file that grows while it is read is cut at the bound and then refused as a whole.
    std::istreambuf_iterator<char> it(stream), end;
    // The loop may take one byte more than the bound, and that extra byte is how the next check
    // tells a file that is too large from one of exactly 1048576 bytes, which is accepted.
    for (; it != end && bytes.size() <= MAX_ROUTE_FILE_SIZE; ++it)
        bytes.push_back(*it);
    if (bytes.size() > MAX_ROUTE_FILE_SIZE)
        throw MakeInternalError(WStringToUtf8(L"Файл маршрута больше 1 МиБ: " + path), __FILE__, __LINE__);
    return bytes;
}

VWaySelection ReadRouteFile(const std::wstring& path)
{
    return ReadRouteText(ReadRouteFileBytes(path), path);
}

std::string WriteRouteText(const VWaySelection& route)
{
    // The files declare their encoding in lower case.
    VXmlElementWriter xml("utf-8");
    xml.Start("route");
    xml.Text("name", route.GetName());
    // Every section after the first goes in directly behind the first, so the file holds the
    // first and then the others from the last back to the second.
    if (route.Count() > 0)
        WriteSection(xml, route.At(0));
    // Four sections A B C D are written as A D C B. Counting down from the count to 2 keeps the
    // unsigned index from wrapping below zero, and a route of no or one section skips the loop.
    for (std::uint64_t i = route.Count(); i > 1; --i)
        WriteSection(xml, route.At(i - 1));
    xml.End();
    return xml.Save(" ");
}

std::wstring RouteFileName(const std::wstring& routeName)
{
    // MakeValidName changes its argument in place, hence the copy.
    std::wstring name = routeName;
    MakeValidName(name);
    return name + L".xml";
}

void VXMLRouteList::Load(const std::wstring& path)
{
    routes.push_back(ReadRouteFile(path));
}

bool VXMLRouteList::Save(const std::wstring& folder, const VWaySelection& route, const std::wstring& fileName)
{
    // A given file name is used as it stands, without replacing characters or adding ".xml", so
    // the caller supplies both. With an empty one, the route "A/B" goes to "A_B.xml" in the
    // folder.
    const std::wstring path = folder + PathSeparator() + (fileName.empty() ? RouteFileName(route.GetName()) : fileName);
    return WriteFileAtomically(ToNativePath(path), WriteRouteText(route));
}

void VXMLRouteList::AddRoute(const std::wstring& name)
{
    VWaySelection route;
    route.SetName(name);
    route.SetKind(-1);
    routes.push_back(route);
}

void VXMLRouteList::AddRoute(const VWaySelection& route)
{
    routes.push_back(route);
}

std::int64_t VXMLRouteList::FindRoute(const std::wstring& name) const
{
    for (std::size_t i = 0; i < routes.size(); ++i)
        if (routes[i].GetName() == name)
            return static_cast<std::int64_t>(i);
    return -1;
}

// Compares the derived file names and not the route names, which finds a route whose file a save
// under the new name would overwrite.
std::int64_t VXMLRouteList::FindRouteFile(const std::wstring& name) const
{
    const std::wstring file = RouteFileName(name);
    for (std::size_t i = 0; i < routes.size(); ++i)
        if (RouteFileName(routes[i].GetName()) == file)
            return static_cast<std::int64_t>(i);
    return -1;
}

void VXMLRouteList::DeleteRoute(std::uint64_t index)
{
    if (index < routes.size())
        routes.erase(routes.begin() + static_cast<std::ptrdiff_t>(index));
}

const VWaySelection& VXMLRouteList::At(std::uint64_t index) const
{
    return routes.at(index);
}

// The reference points into the vector: loading, adding or deleting a route can invalidate it, so
// it must not be held across those calls.
VWaySelection& VXMLRouteList::At(std::uint64_t index)
{
    return routes.at(index);
}
