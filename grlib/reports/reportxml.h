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

// Parses a report template or report document with whitespace-only text nodes kept and no reach
// outside the bytes: no DTD or external entity is loaded (the external entity loader refuses
// every resource while the parse runs), no network, and libxml2's own limits on entity expansion
// and depth stay on. A text that does not parse throws VSimpleException "Ошибка загрузки XML:"
// with the name, the line and the parser's reason. The base URL (UTF-8, may be null) becomes the
// document's own, against which relative references resolve; a dictionary, when given, holds the
// document's names (a stylesheet's documents must share the stylesheet's).
VXmlDocPtr ParseReportXml(const std::string& bytes, const std::wstring& name, const char* baseUrl = nullptr,
                          xmlDict* dictionary = nullptr);
// Reads the whole file (bounded by MAX_REPORT_XML_SIZE); the same error when it cannot be read.
std::string ReadReportFile(const std::wstring& path);
