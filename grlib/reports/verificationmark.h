#pragma once

#include <string>

struct _xmlDoc;
typedef struct _xmlDoc xmlDoc;
struct _xmlNode;
typedef struct _xmlNode xmlNode;
class VSHA1;

// The mark that shows whether a produced report was edited: a processing instruction "cs" in the
// prolog holding the VSHA1 digest of the integrity key (ReportIntegrityKey, never logged) and the
// document's values. Element and attribute names, comments and processing instructions are not
// covered; attribute values and text nodes, whitespace-only ones included, are, joined without
// separators, so existing documents of every program verify alike.

// Feeds the values below the node into the digest in document order: each element's attribute
// values in attribute order, then its children; text nodes with their content; nothing else.
void HashXmlTree(const xmlNode* node, VSHA1& sha);
// The digest of the key and the values of the root element's tree, 40 lowercase hexadecimal
// digits; a document without a root element raises the null-pointer error.
std::string ReportDigest(const xmlDoc* doc);
// Appends the instruction "cs" with the digest after the prolog's nodes, before the root. The
// digest of a document with a document type declaration is taken over its written text read back,
// as the verification will read it.
void AddVerificationMark(xmlDoc* doc);
// True when a top-level processing instruction of any name holds exactly the digest.
bool VerifyReportSignature(const xmlDoc* doc);
// Reads the file with whitespace-only text nodes kept and verifies it; a file that cannot be read
// or does not parse raises "Ошибка загрузки XML:" naming it.
bool VerifyReportFile(const std::wstring& path);
