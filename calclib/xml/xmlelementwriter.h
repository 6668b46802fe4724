#pragma once

// Builds an XML document one element at a time, the attributes in the order they are written,
// numbers in a form that does not depend on the locale, and gives the file's bytes through
// SaveXmlDocument: in the declared encoding, text as characters. The document is held as a tree
// until it is saved: for documents of a few thousand elements, or another encoding than UTF-8.
// A long UTF-8 document (a track of every frame) is written through VXmlStreamWriter
// (xmlstreamwriter.h) instead, which holds only the bytes.

#include "calclib/xml/xmlchars.h"

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>

class VXmlElementWriter
{
public:
    // A new document that declares the encoding ("utf-8"), or null for a declaration without one
    // (the bytes are UTF-8 then).
    explicit VXmlElementWriter(const char* encoding = nullptr);

    // The first element started is the root; later ones are children of the element started last
    // and not ended.
    void Start(const char* name);
    void End();
    // Attributes of the element started last and not ended. Characters XML forbids become
    // U+FFFD, with one warning in the log per document.
    void Text(const char* name, const std::wstring& value);
    // The value is UTF-8 text the program made (numbers, fixed words).
    void Raw(const char* name, const std::string& value);
    void Integer(const char* name, std::int64_t value);
    void Flag(const char* name, bool value);
    // The shortest %g form of the significant digits, with a point: 15, 0.2, nan, -inf.
    void Number(const char* name, double value, int significantDigits);

    // A text child of the element started last and not ended, its forbidden characters replaced
    // as in Text; an empty text still makes the element a start and an end tag.
    void Content(const std::wstring& text);

    // The document's bytes (SaveXmlDocument) with `indent` as the step of one level.
    std::string Save(const char* indent) const;

private:
    struct VDocFree
    {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    std::unique_ptr<xmlDoc, VDocFree> doc;
    xmlNode* current = nullptr;
    VXmlDocumentTexts texts;
};
