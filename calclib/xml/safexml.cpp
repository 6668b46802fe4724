#include "calclib/xml/safexml.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

// parser.h first: dict.h does not include the header of xmlChar.
#include <libxml/parser.h>
#include <libxml/dict.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <limits>
#include <mutex>

namespace {

// Never XML_PARSE_DTDLOAD or XML_PARSE_HUGE, and XML_PARSE_NOENT only under the refusing loader: a
// text from another user must not read local files or the network, nor expand entities without
// bound.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// The bytes handed to the parser at a time.
constexpr int PARSE_PIECE = 64 * 1024;

// The loader is process-wide, so it refuses only while a safe parse of this thread runs and
// passes every other request to the loader that was there before.
thread_local int refusingParses = 0;
xmlExternalEntityLoader previousLoader = nullptr;

xmlParserInputPtr RefusingLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    if (refusingParses > 0)
        return nullptr;
    return previousLoader ? previousLoader(url, id, context) : nullptr;
}

class VRefusingScope
{
public:
    VRefusingScope()
    {
        static std::once_flag installed;
        std::call_once(installed, [] {
            previousLoader = xmlGetExternalEntityLoader();
            xmlSetExternalEntityLoader(RefusingLoader);
        });
        ++refusingParses;
    }
    ~VRefusingScope() { --refusingParses; }
    VRefusingScope(const VRefusingScope&) = delete;
    VRefusingScope& operator=(const VRefusingScope&) = delete;
};

struct VContextFree
{
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

} // namespace

void VXmlDocFree::operator()(xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

VXmlDocPtr ParseSafeXml(const std::string& bytes, const std::wstring& name, const VSafeXmlOptions& options)
{
    // libxml2 takes the length as an int.
    const std::size_t bound = std::min<std::size_t>(options.maxSize, std::numeric_limits<int>::max());
    if (bytes.size() > bound)
        throw VSimpleException(options.failure, name + L": файл больше " + std::to_wstring(bound) + L" байт", V_SOURCE);
    const VRefusingScope refusing;
    const std::unique_ptr<xmlParserCtxt, VContextFree> context(xmlNewParserCtxt());
    if (!context)
        throw BAD_ALLOCATION_ERROR;
    if (options.dictionary)
    {
        xmlDictFree(context->dict);
        context->dict = options.dictionary;
        xmlDictReference(options.dictionary);
    }
    // Fed in pieces: read from one buffer, libxml2 refuses a text above its 10 MB lookahead
    // ("Huge input lookup") unless every limit is lifted with XML_PARSE_HUGE, and the bound
    // here is ours.
    const char* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    const int first = std::min(size, PARSE_PIECE);
    if (xmlCtxtResetPush(context.get(), data, first, options.baseUrl, nullptr) != 0)
        throw BAD_ALLOCATION_ERROR;
    xmlCtxtUseOptions(context.get(), PARSE_OPTIONS | (options.substituteEntities ? XML_PARSE_NOENT : 0));
    for (int offset = first; offset < size; offset += PARSE_PIECE)
        xmlParseChunk(context.get(), data + offset, std::min(PARSE_PIECE, size - offset), 0);
    xmlParseChunk(context.get(), nullptr, 0, 1);
    VXmlDocPtr doc(context->myDoc);
    context->myDoc = nullptr;
    if (!doc || !context->wellFormed)
    {
        std::wstring details = name;
        if (const xmlError* error = xmlCtxtGetLastError(context.get()))
        {
            std::string message = error->message ? error->message : "";
            while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
                message.pop_back();
            details += L":" + std::to_wstring(error->line) + L": " + Utf8ToWString(message);
        }
        throw VSimpleException(options.failure, details, V_SOURCE);
    }
    return doc;
}
