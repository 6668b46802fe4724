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
