#pragma once

// The libxml2 side of the readers that load a package file as a document; the import steps see
// only the readers' own accessors.

#include "calclib/xml/safexml.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _xmlNode;
typedef struct _xmlNode xmlNode;

// The file (found without regard to case) as a document, or none when it is missing, larger
// than the package bound, not well-formed or carries a document type declaration: the packages
// never have one, and the entities it declares would be expanded by whoever reads a value. The
// reason goes to the debug log. With size, the size of the file read is stored there.
VXmlDocPtr LoadPackageDocument(const std::wstring& path, std::uint64_t* size = nullptr);

// The element's name with its namespace prefix ("rs:data") equals the name without regard to case.
bool HasName(const xmlNode* node, const std::wstring& name);

// The node itself when it is an element, else the next element after it; null when none. Text,
// comments and processing instructions between rows are passed over.
xmlNode* ElementFrom(xmlNode* node);

// The text of the element's attribute named with its prefix, if any; none when it has no such
// attribute.
std::optional<std::string> AttributeText(const xmlNode* element, const std::string& name);

// The element's attributes in document order, as (name with prefix, text).
std::vector<std::pair<std::string, std::string>> AttributeTexts(const xmlNode* element);

// The element's child elements in document order, as (name with prefix, the text of its first
// text or CDATA child, empty when it has none).
std::vector<std::pair<std::string, std::string>> ChildElementTexts(const xmlNode* element);
