#pragma once

// Writes an XML document element by element through libxml2's text writer into memory, in UTF-8
// with the characters as characters, so that a long track is never held as a tree. The bytes are
// taken whole at the end and written to the file at once, so a failure leaves no half document.
// For short documents, another encoding or numbers in their shortest form, VXmlElementWriter
// (xmlelementwriter.h) builds a tree instead; both replace the characters XML forbids alike.

#include "calclib/xml/xmlchars.h"

#include <libxml/xmlwriter.h>

#include <memory>
#include <string>

class VXmlStreamWriter
{
public:
    // A document that declares UTF-8, indented by `indent` per nesting level.
    explicit VXmlStreamWriter(const char* indent);
    VXmlStreamWriter(const VXmlStreamWriter&) = delete;
    VXmlStreamWriter& operator=(const VXmlStreamWriter&) = delete;

    void Start(const char* name);
    // An attribute of the element started last, its characters XML forbids replaced (one
    // warning in the log per document); for texts from outside (a trip header).
    void Text(const char* name, const std::wstring& value);
    // An attribute of the element started last; the value is UTF-8 the program made (numbers,
    // fixed words).
    void Raw(const char* name, const char* value);
    void Raw(const char* name, const std::string& value) { Raw(name, value.c_str()); }
    // A text child, its characters XML forbids replaced as in Text.
    void Content(const std::wstring& text);
    void Element(const char* name, const std::wstring& text);
    void End();

    // Ends every open element and the document and gives its bytes; a writer is finished once.
    std::string Finish();

private:
    struct VBufferFree
    {
        void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
    };
    struct VWriterFree
    {
        void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
    };
    std::unique_ptr<xmlBuffer, VBufferFree> buffer;
    std::unique_ptr<xmlTextWriter, VWriterFree> writer;
    VXmlDocumentTexts texts;

    void Check(int result) const;
};
