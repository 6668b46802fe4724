#include "calclib/xml/safexml.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/xml/xmlerrorreason.h"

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

// Where the parser stood when the text ran out, read before the parse is ended: the push
// parser's end of a text that stops short is always "Extra content at the end of the document",
// whatever was missing, so the state tells the user the real reason.
struct VParseEnd
{
    // An error the text itself raised before its end.
    bool failedBefore = false;
    int state = XML_PARSER_START;
    // The innermost element still open.
    std::string openElement;
};

// The reason of a failed parse: what the state at the end tells, else what the parser's error says.
std::wstring FailureReason(const VParseEnd& end, const xmlError& error)
{
    if (error.code == XML_ERR_DOCUMENT_EMPTY)
        return L"текст не является документом XML: нет начального тега";
    if (!end.failedBefore && error.code == XML_ERR_DOCUMENT_END)
    {
        if (end.state == XML_PARSER_START)
            return L"документ пуст";
        if (!end.openElement.empty())
            return L"документ оборван: не закрыт элемент <" + Utf8ToWString(end.openElement) + L">";
        if (end.state != XML_PARSER_EPILOG)
            return L"в документе нет корневого элемента";
    }
    return XmlErrorReason(error);
}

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
    // The pushed first piece is parsed here too: a parse whose first call also ends it reports
    // every text that stops short as extra content.
    xmlParseChunk(context.get(), nullptr, 0, 0);
    for (int offset = first; offset < size; offset += PARSE_PIECE)
        xmlParseChunk(context.get(), data + offset, std::min(PARSE_PIECE, size - offset), 0);
    VParseEnd end;
    end.failedBefore = xmlCtxtGetLastError(context.get()) != nullptr;
    end.state = context->instate;
    if (context->nameNr > 0 && context->name)
        end.openElement = reinterpret_cast<const char*>(context->name);
    xmlParseChunk(context.get(), nullptr, 0, 1);
    VXmlDocPtr doc(context->myDoc);
    context->myDoc = nullptr;
    // A text that its declared encoding cannot convert stops the parser without an error of the
    // document's own: what it built then has no root element.
    if (!doc || !context->wellFormed || !xmlDocGetRootElement(doc.get()))
    {
        std::wstring details = name;
        if (const xmlError* error = xmlCtxtGetLastError(context.get()))
            details += L":" + std::to_wstring(error->line) + L": " + FailureReason(end, *error);
        else
            details += L":" + std::to_wstring(context->input ? context->input->line : 1) +
                       L": документ прочитан не до конца: его текст не переводится из заявленной кодировки";
        throw VSimpleException(options.failure, details, V_SOURCE);
    }
    return doc;
}
