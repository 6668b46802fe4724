#include "grlib/reports/verificationmark.h"

#include "baselib/core/exception.h"
#include "baselib/crypto/sha1.h"
#include "baselib/settings/reportintegritykey.h"
#include "calclib/xml/xmldocumentsave.h"
#include "grlib/reports/reportxml.h"

#include <libxml/tree.h>

namespace {
void AddText(const xmlChar* text, VSHA1& sha)
{
    if (text)
        sha.AddBytes(reinterpret_cast<const char*>(text));
}
} // namespace

void HashXmlTree(const xmlNode* node, VSHA1& sha)
{
    if (!node)
        return;
    if (node->type == XML_TEXT_NODE)
    {
        AddText(node->content, sha);
        return;
    }
    if (node->type != XML_ELEMENT_NODE)
        return;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
    {
        // The value as the parser left it: text nodes, and entity references a safe parse kept.
        xmlChar* const value = xmlNodeListGetString(node->doc, attribute->children, 1);
        AddText(value, sha);
        xmlFree(value);
    }
    for (const xmlNode* child = node->children; child; child = child->next)
        HashXmlTree(child, sha);
}

std::string ReportDigest(const xmlDoc* doc)
{
    const xmlNode* const root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root)
        throw NULL_POINTER_ERROR;
    VSHA1 sha;
    for (const char c : ReportIntegrityKey())
        sha.AddByte(static_cast<unsigned char>(c));
    HashXmlTree(root, sha);
    return sha.Final();
}

void AddVerificationMark(xmlDoc* doc)
{
    if (!doc)
        throw NULL_POINTER_ERROR;
    std::string digest;
    if (doc->intSubset)
    {
        // Entity references and their replacement texts depend on how the document was parsed and
        // copied: the digest is that of the text a reader of the written file parses.
        digest = ReportDigest(ParseReportXml(SaveXmlDocument(doc, "UTF-8"), L"").get());
    }
    else
        digest = ReportDigest(doc);
    xmlNode* const mark = xmlNewDocPI(doc, BAD_CAST "cs", BAD_CAST digest.c_str());
    if (!mark)
        throw BAD_ALLOCATION_ERROR;
    xmlAddPrevSibling(xmlDocGetRootElement(doc), mark);
}

bool VerifyReportSignature(const xmlDoc* doc)
{
    const std::string digest = ReportDigest(doc);
    for (const xmlNode* node = doc->children; node; node = node->next)
        if (node->type == XML_PI_NODE && node->content &&
            digest == reinterpret_cast<const char*>(node->content))
            return true;
    return false;
}

bool VerifyReportFile(const std::wstring& path)
{
    const VXmlDocPtr doc = ParseReportXml(ReadReportFile(path), path);
    return VerifyReportSignature(doc.get());
}
