#include "calclib/xml/xmlelementwriter.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/xml/xmlchars.h"
#include "calclib/xml/xmldocumentsave.h"

#include <charconv>

VXmlElementWriter::VXmlElementWriter(const char* encoding) : doc(xmlNewDoc(BAD_CAST "1.0"))
{
    if (!doc)
        throw BAD_ALLOCATION_ERROR;
    if (encoding && !(doc->encoding = xmlStrdup(BAD_CAST encoding)))
        throw BAD_ALLOCATION_ERROR;
}

void VXmlElementWriter::Start(const char* name)
{
    xmlNode* const node = xmlNewDocNode(doc.get(), nullptr, BAD_CAST name, nullptr);
    if (!node)
        throw BAD_ALLOCATION_ERROR;
    if (current)
        xmlAddChild(current, node);
    else if (!xmlDocGetRootElement(doc.get()))
        xmlDocSetRootElement(doc.get(), node);
    else
    {
        xmlFreeNode(node);
        throw RUNTIME_ERROR("A second XML root element");
    }
    current = node;
}

void VXmlElementWriter::End()
{
    if (!current)
        throw RUNTIME_ERROR("No XML element to end");
    current = current->parent && current->parent->type == XML_ELEMENT_NODE ? current->parent : nullptr;
}

void VXmlElementWriter::Text(const char* name, const std::wstring& value)
{
    Raw(name, texts.ToUtf8(value));
}

void VXmlElementWriter::Content(const std::wstring& text)
{
    if (!current)
        throw RUNTIME_ERROR("An XML text outside an element");
    const std::string bytes = texts.ToUtf8(text);
    xmlNode* const node = xmlNewDocTextLen(doc.get(), BAD_CAST bytes.c_str(), static_cast<int>(bytes.size()));
    if (!node)
        throw BAD_ALLOCATION_ERROR;
    if (!xmlAddChild(current, node))
    {
        xmlFreeNode(node);
        throw BAD_ALLOCATION_ERROR;
    }
}

void VXmlElementWriter::Raw(const char* name, const std::string& value)
{
    if (!current)
        throw RUNTIME_ERROR("An XML attribute outside an element");
    if (!xmlNewProp(current, BAD_CAST name, BAD_CAST value.c_str()))
        throw BAD_ALLOCATION_ERROR;
}

void VXmlElementWriter::Integer(const char* name, std::int64_t value)
{
    Raw(name, std::to_string(value));
}

void VXmlElementWriter::Flag(const char* name, bool value)
{
    Raw(name, value ? "1" : "0");
}

void VXmlElementWriter::Number(const char* name, double value, int significantDigits)
{
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    Raw(name, result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0"));
}

std::string VXmlElementWriter::Save(const char* indent) const
{
    return SaveXmlDocument(doc.get(), nullptr, indent);
}
