/*
 * Turns the text of a version description into an offer or a reason for refusing it; a failure
 * comes back as a value together with the default version.
 */
#include "uilib/update/latestxml.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/reportxml.h"
#include "uilib/http/xmlnode.h"

#include <libxml/tree.h>

namespace
{
VLatestXml Failed(const std::wstring& reason)
{
    return {VSoftwareVersion(), reason};
}
}

VLatestXml ReadLatestXml(const std::string& text)
{
    VXmlDocPtr document;
    try
    {
        document = ParseReportXml(text, L"latest.xml");
    }
    catch (const VException&)
    {
        return Failed(L"Некорректный документ xml.");
    }
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr)
        return Failed(L"Некорректный документ xml.");
    const xmlNode* software = FindXmlNode(root, "software");
    if (software == nullptr)
        return Failed(L"Неправильный формат xml.");
    VLatestXml result;
    // The numbers are read straight into the result, but a failure returns a fresh object, so a
    // half-read version, say major and minor without patch, does not reach the caller.
    if (!TryParseInt(GetXmlAttribute(software, "major"), result.offer.major) ||
        !TryParseInt(GetXmlAttribute(software, "minor"), result.offer.minor) ||
        !TryParseInt(GetXmlAttribute(software, "patch"), result.offer.patch))
        return Failed(L"Некорректная информация о версии.");
    result.offer.url = GetXmlAttribute(software, "url");
    return result;
}
