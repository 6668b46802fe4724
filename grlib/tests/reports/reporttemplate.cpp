/*
 * Writes template texts to disk and evaluates XPath over the documents that come back, using
 * libxml2. The XML and the HTML reader differ in the parser they call and then share one
 * evaluator, which copies the text of each matched node. Text that yields no tree records a test
 * failure and returns an empty list, while an expression without matches returns an empty list
 * silently, so callers compare contents or counts.
 */
#include "grlib/tests/reports/reporttemplate.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <fstream>
#include <memory>

std::wstring WriteTemplate(const VScratchFolder& folder, const std::string& text, const std::string& name)
{
    const std::filesystem::path path = folder / name;
    // The unnamed stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return Utf8ToWString(path.string());
}

namespace {
std::vector<std::wstring> Texts(xmlDoc* doc, const std::string& expression)
{
    std::vector<std::wstring> texts;
    const std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> context(xmlXPathNewContext(doc),
                                                                             xmlXPathFreeContext);
    const std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> result(
        xmlXPathEvalExpression(BAD_CAST expression.c_str(), context.get()), xmlXPathFreeObject);
    // An invalid expression and one that yields a number or string also end here, without a
    // failure being recorded.
    if (!result || !result->nodesetval)
        return texts;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i)
    {
        // libxml2 returns a newly allocated copy, which must be released with xmlFree.
        xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
        texts.push_back(Utf8ToWString(text ? reinterpret_cast<const char*>(text) : ""));
        xmlFree(text);
    }
    return texts;
}
} // namespace

std::vector<std::wstring> XPathTexts(const std::string& xml, const std::string& expression)
{
    const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!doc)
    {
        ADD_FAILURE() << "the result does not parse: " << xml;
        return {};
    }
    return Texts(doc.get(), expression);
}

std::vector<std::wstring> HtmlXPathTexts(const std::string& html, const std::string& expression)
{
    const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
    {
        ADD_FAILURE() << "the page does not parse: " << html;
        return {};
    }
    return Texts(doc.get(), expression);
}

std::string PercentDecode(const std::string& text)
{
    std::string result;
    // Each escape gives one byte, so a Cyrillic letter takes two of them. A percent sign with
    // fewer than two characters after it is copied as it stands.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && i + 2 < text.size())
        {
            result += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            result += text[i];
    return result;
}
