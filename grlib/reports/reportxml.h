#pragma once

#include <memory>
#include <string>

struct _xmlDoc;
typedef struct _xmlDoc xmlDoc;
struct _xmlDict;
typedef struct _xmlDict xmlDict;

struct VXmlDocFree
{
    void operator()(xmlDoc* doc) const;
};
using VXmlDocPtr = std::unique_ptr<xmlDoc, VXmlDocFree>;

// The largest report template or report document read, in bytes.
constexpr std::size_t MAX_REPORT_XML_SIZE = 64 * 1024 * 1024;

// How a report XML text is read beyond the safe defaults.
struct VReportXmlOptions
{
    // The document's own URL (UTF-8), against which relative references resolve.
    const char* baseUrl = nullptr;
    // The dictionary of the document's names (a stylesheet's documents share the stylesheet's).
    xmlDict* dictionary = nullptr;
    // References to entities of the internal subset become their text (for a transform);
    // external ones are still never loaded.
    bool substituteEntities = false;
};

// Parses a report template or report document with whitespace-only text nodes kept and no reach
// outside the bytes: no DTD or external entity is loaded (the external entity loader refuses
// every resource while the parse runs), no network, and libxml2's own limits on entity expansion
// and depth stay on. A text that does not parse throws VSimpleException "Ошибка загрузки XML:"
// with the name, the line and the parser's reason.
VXmlDocPtr ParseReportXml(const std::string& bytes, const std::wstring& name, const VReportXmlOptions& options = {});
// Reads the whole file (bounded by MAX_REPORT_XML_SIZE); the same error when it cannot be read.
std::string ReadReportFile(const std::wstring& path);
