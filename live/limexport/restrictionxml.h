#pragma once

// The incident document of a speed-restriction export record and its file name. The document
// keeps its fixed line layout character for character, since the operator's systems compare
// it as text; only attribute values are escaped, so a value with nothing to escape leaves the
// text as the layout gives it.

#include <string>

struct VLiveLimExportRecord;

// The document, one header and one incident, each line ending with "\n". The detection options
// VPS_VENDOR, VPS_VEKTON and CHIEF are read at each call; the decoding date is today's. Every
// attribute value is escaped by XML's rules, characters XML forbids replaced by U+FFFD. Callers
// convert it to UTF-8 before storing or sending it. A record without an overstep is an internal
// error, here and below.
std::wstring WriteKmXml(const VLiveLimExportRecord& record);

// "<direction>-<way> <km>KM <m>M <type> <degree> <value> <length> YYYY-MM-DD hh.mm.ss.xml" of the
// overstep and the record's creation time, not cleaned.
std::wstring MakeKmXmlFileName(const VLiveLimExportRecord& record);

// The same name with every character a file name exchanged with Windows systems may not hold
// and every control character replaced by "_": the name of the local copies and of the FTP
// upload alike, so that a way name or type text never becomes a path on either side.
std::wstring MakeCleanKmXmlFileName(const VLiveLimExportRecord& record);
