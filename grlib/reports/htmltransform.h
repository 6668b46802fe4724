#pragma once

#include <string>

// Applies the stylesheet to the document, both UTF-8 XML texts, and returns what the stylesheet's
// output element asks for (the HTML of a report). Both texts are read with ParseReportXml, the
// entities of their internal subsets substituted; the base (a path, may be empty) resolves
// relative xsl:import and document() references. The stylesheet reaches nothing outside the
// report: no network, no file writes or new folders, and file reads only inside the program's and
// the user's template, export and xsl folders. Every libxml2 and libxslt message goes to the log;
// a text that does not parse, a stylesheet that does not compile, a refused access, work without
// bound (ten million steps) or an empty result throws VSimpleException with the messages.
// libxml2 and libxslt stay initialised afterwards: other code of the process keeps using them.
std::string TransformToHtml(const std::string& xml, const std::string& xsl, const std::string& base = std::string());

// Whether the text is an XSLT stylesheet: a well-formed document whose root is an element of the
// XSLT namespace or a literal result element with xsl:version. A text that does not parse counts
// as one, so that its transform says what is wrong with it.
bool IsXsltStylesheet(const std::string& text);

// The HTML of an export's preview, titled: the document transformed by the stylesheet, or, when
// the stylesheet text is no stylesheet (a plain XML export template that is its own fallback),
// the document itself as text, with a line in the log. Throws what TransformToHtml throws.
std::string ExportPreviewHtml(const std::string& xml, const std::string& xsl, const std::wstring& title);
