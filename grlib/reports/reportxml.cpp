#include "grlib/reports/reportxml.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <libxml/parser.h>
#include <libxml/dict.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstdint>
#include <fstream>
#include <mutex>

namespace {
const wchar_t LOAD_FAILED[] = L"Ошибка загрузки XML:";

// Never XML_PARSE_DTDLOAD or XML_PARSE_HUGE, and XML_PARSE_NOENT only under the refusing loader: a
// template from another user must not read local files or the network, nor expand entities
// without bound.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The loader is process-wide, so it refuses only while a report parse of this thread runs and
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

VXmlDocPtr ParseReportXml(const std::string& bytes, const std::wstring& name, const VReportXmlOptions& options)
{
    if (bytes.size() > MAX_REPORT_XML_SIZE)
        throw VSimpleException(LOAD_FAILED, name + L": файл больше " + std::to_wstring(MAX_REPORT_XML_SIZE) + L" байт",
                               V_SOURCE);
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
    VXmlDocPtr doc(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), options.baseUrl,
                                     nullptr, PARSE_OPTIONS | (options.substituteEntities ? XML_PARSE_NOENT : 0)));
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
        throw VSimpleException(LOAD_FAILED, details, V_SOURCE);
    }
    return doc;
}

std::string ReadReportFile(const std::wstring& path)
{
    std::ifstream file(WStringToUtf8(path), std::ios::binary);
    if (!file)
        throw VSimpleException(LOAD_FAILED, path + L": файл не открывается", V_SOURCE);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0)
        throw VSimpleException(LOAD_FAILED, path + L": файл не читается", V_SOURCE);
    if (static_cast<std::uint64_t>(size) > MAX_REPORT_XML_SIZE)
        throw VSimpleException(LOAD_FAILED, path + L": файл больше " + std::to_wstring(MAX_REPORT_XML_SIZE) + L" байт",
                               V_SOURCE);
    file.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), size);
    if (file.gcount() != size)
        throw VSimpleException(LOAD_FAILED, path + L": файл не читается", V_SOURCE);
    return bytes;
}
