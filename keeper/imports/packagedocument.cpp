/*
 * Loads a package file into a libxml2 document and gives access to its elements and attributes as
 * plain strings. Loading passes through a chain of checks (found, readable within the bound,
 * well-formed, no document type), and a failure at any of them is logged and gives a null
 * document. The accessors rely on the last check: with no declared entities, a value is made of
 * text and character references alone.
 */
#include "keeper/imports/packagedocument.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/substlist.h"
#include "keeper/imports/packagefiles.h"

#include <libxml/tree.h>

#include <string_view>

namespace {

// A node in a default namespace has no prefix and gives its local name alone.
std::string QualifiedName(const xmlNode* node)
{
    std::string name = reinterpret_cast<const char*>(node->name);
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        name = reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
    return name;
}

// Whether the node's qualified name is the name, told without building the qualified name: a
// row's attributes are searched for every column read.
bool HasQualifiedName(const xmlNode* node, std::string_view name)
{
    const std::string_view local = reinterpret_cast<const char*>(node->name);
    if (node->ns == nullptr || node->ns->prefix == nullptr)
        return name == local;
    const std::string_view prefix = reinterpret_cast<const char*>(node->ns->prefix);
    // The length is tested first, which keeps the index of the colon in range: for rs:data it is 2
    // + 1 + 4 = 7.
    return name.size() == prefix.size() + 1 + local.size() && name.starts_with(prefix) &&
           name[prefix.size()] == ':' && name.ends_with(local);
}

// libxml2 returns an allocated string that the caller must free, so it is copied first. An
// attribute without content may give null, which becomes an empty text.
std::string AttributeValue(const xmlAttr* attribute)
{
    // No document type is accepted, so the value holds text and character references only.
    xmlChar* const value = xmlNodeListGetString(attribute->doc, attribute->children, 1);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string AttributeName(const xmlAttr* attribute)
{
    // The cast works because xmlAttr and xmlNode begin with the same fields, up to and including
    // ns; nothing beyond ns may be read through it.
    return QualifiedName(reinterpret_cast<const xmlNode*>(attribute));
}

} // namespace

VXmlDocPtr LoadPackageDocument(const std::wstring& path, std::uint64_t* size)
{
    const VPackageFile file = FindPackageFile(path);
    if (file.state != VPackageFileState::FOUND)
    {
        VLogStream(LOG_LEVEL_DEBUG) << (file.state == VPackageFileState::AMBIGUOUS ? file.problem : path + L": файл не найден");
        return nullptr;
    }
    // Reads the path that was found, whose case may differ from the one asked for.
    const std::optional<std::string> bytes = ReadPackageFile(file.path);
    if (!bytes)
    {
        VLogStream(LOG_LEVEL_DEBUG) << file.path << L": файл не читается или больше " << std::to_wstring(GetPackageSizeBound())
                                    << L" байт";
        return nullptr;
    }
    VXmlDocPtr document;
    try
    {
        VSafeXmlOptions options;
        options.maxSize = GetPackageSizeBound();
        document = ParseSafeXml(*bytes, file.path, options);
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_DEBUG) << e.GetDetails();
        return nullptr;
    }
    // libxml2 sets intSubset when the document has a DOCTYPE, even an empty one.
    if (document->intSubset != nullptr)
    {
        VLogStream(LOG_LEVEL_DEBUG) << file.path << L": объявление типа документа не допускается";
        return nullptr;
    }
    // Stored only on success; after a failure the caller's variable keeps its old value.
    if (size != nullptr)
        *size = bytes->size();
    return document;
}

// A null node matches no name, so the result of ElementFrom can be passed without a test.
bool HasName(const xmlNode* node, const std::wstring& name)
{
    return node != nullptr && EqualNoCase(Utf8ToWString(QualifiedName(node)), name);
}

xmlNode* ElementFrom(xmlNode* node)
{
    while (node != nullptr && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

// The name is matched exactly, case included, unlike in HasName. An attribute that is present but
// empty gives an empty text, not none.
std::optional<std::string> AttributeText(const xmlNode* element, const std::string& name)
{
    for (const xmlAttr* attribute = element->properties; attribute != nullptr; attribute = attribute->next)
        if (HasQualifiedName(reinterpret_cast<const xmlNode*>(attribute), name))
            return AttributeValue(attribute);
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> AttributeTexts(const xmlNode* element)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const xmlAttr* attribute = element->properties; attribute != nullptr; attribute = attribute->next)
        texts.emplace_back(AttributeName(attribute), AttributeValue(attribute));
    return texts;
}

std::vector<std::pair<std::string, std::string>> ChildElementTexts(const xmlNode* element)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        std::string text;
        // Stops at the first text or CDATA part, so a value split by a comment, as in ab<!--
        // -->cd, gives only ab.
        for (const xmlNode* part = child->children; part != nullptr; part = part->next)
            if (part->type == XML_TEXT_NODE || part->type == XML_CDATA_SECTION_NODE)
            {
                text = part->content != nullptr ? reinterpret_cast<const char*>(part->content) : "";
                break;
            }
        texts.emplace_back(QualifiedName(child), std::move(text));
    }
    return texts;
}
