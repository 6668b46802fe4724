/*
 * Finds elements by name in a libxml2 tree and copies their text or attributes out as wide
 * strings, so callers own no libxml2 memory.
 */
#include "uilib/http/xmlnode.h"

#include "baselib/text/strlib.h"

#include <libxml/tree.h>

#include <cstring>

xmlNode* FindXmlNode(xmlNode* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    // libxml2 names text nodes "text", so without the type check a search for an element of that
    // name could return character data.
    if (node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0)
        return node;
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (xmlNode* found = FindXmlNode(child, name))
            return found;
    }
    return nullptr;
}

std::wstring GetXmlNodeText(const xmlNode* node)
{
    if (node == nullptr)
        return std::wstring();
    // The result is a newly allocated string holding the text of all descendants too; it is freed
    // once converted.
    xmlChar* content = xmlNodeGetContent(node);
    if (content == nullptr)
        return std::wstring();
    const std::wstring text = Utf8ToWString(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::wstring GetXmlAttribute(const xmlNode* node, const char* name)
{
    if (node == nullptr)
        return std::wstring();
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    // A missing attribute and an empty one both come back as an empty string.
    if (value == nullptr)
        return std::wstring();
    const std::wstring text = Utf8ToWString(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}
