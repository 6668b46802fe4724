/*
 * Gives tests the means to judge saved pictures and failed saves: the attributes of an SVG page,
 * the size of a PNG, format signatures, error texts and the contents of a folder. The picture
 * readers take bytes already in memory and report unreadable ones by an empty map or a size of -1
 * x -1. ErrorText turns an exception into a text, which StartsWith or UnlocatedText then makes
 * comparable without its changing location.
 */
#include "grlib/tests/drawing/savedfiles.h"

#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/streamadapters.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

std::map<std::string, std::string> SvgRootAttributes(const std::string& bytes)
{
    std::map<std::string, std::string> attributes;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.svg", nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
    if (!document)
        return attributes;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    // The root's name decides, so other well-formed XML is treated like unreadable bytes.
    if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "svg")
        return attributes;
    for (const xmlAttr* attribute = root->properties; attribute; attribute = attribute->next)
    {
        xmlChar* value = xmlNodeListGetString(document.get(), attribute->children, 1);
        attributes[reinterpret_cast<const char*>(attribute->name)] = value ? reinterpret_cast<const char*>(value) : "";
        // The string belongs to the caller of xmlNodeListGetString and has been copied into the
        // map by now.
        xmlFree(value);
    }
    return attributes;
}

VPngSize PngSize(const std::string& bytes)
{
    std::istringstream in(bytes);
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create_from_png_stream(ReadFromStream, &in));
    if (!IsCairoSurfaceOk(surface.get()))
        return {};
    return {cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get())};
}

bool IsPng(const std::string& bytes)
{
    // Searching backwards from position 0 can match only at the start, so longer data is not
    // scanned.
    return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

bool IsPdf(const std::string& bytes)
{
    return bytes.rfind("%PDF-", 0) == 0;
}

bool IsSvg(const std::string& bytes)
{
    // SVG is XML text without fixed first bytes, so it is parsed instead of compared with a
    // signature.
    return !SvgRootAttributes(bytes).empty();
}

std::string ErrorText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "no error";
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

std::string UnlocatedText(const std::string& text)
{
    // The file part may hold neither brackets nor colons and the match must reach the end, so in
    // "a [b:1] c [x.cpp:9]" only the last bracket is cut off. Being static, the pattern is
    // compiled once.
    static const std::regex LOCATION(" \\[[^\\[\\]:]+:[0-9]+\\]$");
    std::smatch match;
    if (!std::regex_search(text, match, LOCATION))
        return text;
    return text.substr(0, static_cast<std::size_t>(match.position(0)));
}

std::vector<std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // Subfolders are listed by name but not entered. The order is unspecified, so a test expecting
    // several files has to sort them first.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}
