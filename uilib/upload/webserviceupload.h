#pragma once

// Delivery of a produced XML document to the operator's web service: an HTTP POST of the whole
// file to the configured address.

#include <string>

// True only when the web service took the document: its reply is XML with an "out" element,
// whose text is logged. False, so that the caller falls back to FTP, for an address of blanks
// (nothing logged), a service that cannot be reached, a refused request, and a reply that is
// no XML, holds "Error" or "ErrorDesc" or neither of the known elements (each logged at level
// error with its text). The connection and every read are bounded by the peer settings.
bool PostFileHTTP(const std::wstring& path, const std::wstring& address);
