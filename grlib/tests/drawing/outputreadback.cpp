/*
 * Reads pictures back with independent readers so that tests can check size, page count, title and
 * text. SVG bytes are parsed by libxml2 and PNG bytes decoded by cairo, both in memory, while PDF
 * files are handed by path to the poppler command line tools. Failures are not raised: they show
 * as an empty map, an empty text or a size of -1 x -1.
 */
#include "grlib/tests/drawing/outputreadback.h"

#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/streamadapters.h"

#include <boost/algorithm/string/trim.hpp>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <memory>
#include <sstream>

std::map<std::string, std::string> SvgRootAttributes(const std::string& bytes)
{
    std::map<std::string, std::string> attributes;
    // The document owns the nodes walked below, so it must live until the attributes are copied.
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.svg", nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
    if (!document)
        return attributes;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    // Well-formed XML with another root also gives an empty map; IsSvg relies on this.
    if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "svg")
        return attributes;
    for (const xmlAttr* attribute = root->properties; attribute; attribute = attribute->next)
    {
        // libxml2 allocates this string, so it is freed on each turn once copied. An attribute
        // with an empty value may give null, which is stored as an empty text.
        xmlChar* value = xmlNodeListGetString(document.get(), attribute->children, 1);
        attributes[reinterpret_cast<const char*>(attribute->name)] = value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
    }
    return attributes;
}

namespace {

// What the command prints on its standard output; the test folders' names hold no quote.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    // The command's error output and exit status are both dropped, so a failing tool is seen only
    // by its missing output.
    const std::unique_ptr<FILE, decltype(&pclose)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), &pclose);
    if (!pipe)
        return output;
    char chunk[4096];
    // The chunk has no terminating zero, so exactly the n bytes read are appended; a read of 0
    // ends the loop.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
        output.append(chunk, n);
    return output;
}

} // namespace

std::map<std::string, std::string> PdfInfo(const std::string& path)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(CommandOutput("pdfinfo '" + path + "'"));
    for (std::string line; std::getline(lines, line);)
    {
        // Only the first colon splits, so a value such as a time 10:20:30 stays whole. "Page size:
        // 200 x 100 pts" becomes "Page size" with "200 x 100 pts".
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            fields[line.substr(0, colon)] = boost::algorithm::trim_copy(line.substr(colon + 1));
    }
    return fields;
}

std::string PdfPageText(const std::string& path, int page)
{
    const std::string number = std::to_string(page);
    // The same number as first and last page limits the output to one page; the closing dash sends
    // the text to standard output instead of a file.
    return CommandOutput("pdftotext -enc UTF-8 -f " + number + " -l " + number + " '" + path + "' -");
}

VPngSize PngSize(const std::string& bytes)
{
    std::istringstream in(bytes);
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create_from_png_stream(ReadFromStream, &in));
    // cairo reports a failed decode through the status of the surface it returns, so this is asked
    // before the size.
    if (!IsCairoSurfaceOk(surface.get()))
        return {};
    return {cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get())};
}

bool IsPng(const std::string& bytes)
{
    return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

bool IsPdf(const std::string& bytes)
{
    return bytes.rfind("%PDF-", 0) == 0;
}

bool IsSvg(const std::string& bytes)
{
    return !SvgRootAttributes(bytes).empty();
}
