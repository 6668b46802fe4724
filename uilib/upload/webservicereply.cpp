#include "uilib/upload/webservicereply.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "grlib/reports/reportxml.h"
#include "uilib/http/xmlnode.h"

#include <libxml/tree.h>

VWebServiceReply ReadWebServiceReply(const std::string& text)
{
    VXmlDocPtr document;
    try
    {
        document = ParseReportXml(text, L"ответ web-службы");
    }
    catch (const VException&)
    {
        return {false, LOG_LEVEL_ERROR, L"Не удалось прочитать ответ web-службы"};
    }
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (xmlNode* out = FindXmlNode(root, "out"))
        return {true, LOG_LEVEL_INFO, L"Ответ web-службы: " + GetXmlNodeText(out)};
    xmlNode* refusal = FindXmlNode(root, "Error");
    if (refusal == nullptr)
        refusal = FindXmlNode(root, "ErrorDesc");
    if (refusal != nullptr)
        return {false, LOG_LEVEL_ERROR, L"Ответ web-службы: " + GetXmlNodeText(refusal)};
    return {false, LOG_LEVEL_ERROR, L"Неопознанный формат ответа web-службы"};
}
