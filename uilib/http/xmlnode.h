#pragma once

// Looking up elements in the XML documents of the peers (latest.xml of the update server, the
// web service's replies), read with the safe parse of report XML.

#include <string>

struct _xmlNode;
typedef struct _xmlNode xmlNode;

// The node itself when its name is the name (letter case counts), else the first match of a
// depth-first search over its children in order; null when there is none or the node is null.
xmlNode* FindXmlNode(xmlNode* node, const char* name);

// The node's text content as wide text (UTF-8 read); empty for a null node.
std::wstring GetXmlNodeText(const xmlNode* node);
// An attribute's value as wide text; empty when the node has no such attribute.
std::wstring GetXmlAttribute(const xmlNode* node, const char* name);
