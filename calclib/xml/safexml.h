#pragma once

// The one way the system parses XML that comes from outside (report templates, layout files,
// server replies, imported records): the bytes alone are read, nothing they refer to.

#include <cstddef>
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

// The largest XML text read unless the caller names its own bound, in bytes.
constexpr std::size_t DEFAULT_MAX_XML_SIZE = 256 * 1024 * 1024;

// How a text is read beyond the safe defaults.
struct VSafeXmlOptions
{
    // The document's own URL (UTF-8), against which relative references resolve.
    const char* baseUrl = nullptr;
    // The dictionary of the document's names (a stylesheet's documents share the stylesheet's).
    xmlDict* dictionary = nullptr;
    // References to entities of the internal subset become their text (for a transform);
    // external ones are still never loaded.
    bool substituteEntities = false;
    // A longer text is refused before the parser sees it.
    std::size_t maxSize = DEFAULT_MAX_XML_SIZE;
    // The message of the failure the caller reports.
    const wchar_t* failure = L"Ошибка загрузки XML:";
};

// Parses the text with whitespace-only text nodes kept and no reach outside the bytes: no DTD or
// external entity is loaded (the external entity loader refuses every resource while the parse
// runs), no network, entities are not expanded unless asked, and libxml2's own limits on entity
// expansion and depth stay on. A text longer than the bound throws VSimpleException with the
// failure message and "<name>: файл больше <bound> байт"; one that does not parse, with
// "<name>:<line>: <the parser's reason>".
VXmlDocPtr ParseSafeXml(const std::string& bytes, const std::wstring& name, const VSafeXmlOptions& options = {});
