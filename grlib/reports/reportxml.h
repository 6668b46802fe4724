#pragma once

#include "calclib/xml/safexml.h"

#include <string>

// The largest report template or report document read, in bytes.
constexpr std::size_t MAX_REPORT_XML_SIZE = 64 * 1024 * 1024;

// ParseSafeXml, bounded by MAX_REPORT_XML_SIZE as well.
VXmlDocPtr ParseReportXml(const std::string& bytes, const std::wstring& name, const VSafeXmlOptions& options = {});
// Reads the whole file (bounded by MAX_REPORT_XML_SIZE); the same error when it cannot be read.
std::string ReadReportFile(const std::wstring& path);
