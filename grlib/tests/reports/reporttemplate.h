#pragma once

// Report templates written by the tests into a scratch folder, and readers of the documents
// that builds return.

#include "calclib/tests/fixtures/scratchfolder.h"

#include <string>
#include <vector>

class VXMLReportBuilder;

// Writes the text as the file name in the folder and returns its path.
std::wstring WriteTemplate(const VScratchFolder& folder, const std::string& text, const std::string& name = "t.xml");
// The string values of an XPath expression over the document, in document order.
std::vector<std::wstring> XPathTexts(const std::string& xml, const std::string& expression);
// The same over an HTML page as libxml2's HTML parser reads it.
std::vector<std::wstring> HtmlXPathTexts(const std::string& html, const std::string& expression);
// The text with its %XX escapes (of a file URI) decoded.
std::string PercentDecode(const std::string& text);
