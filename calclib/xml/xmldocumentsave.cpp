/*
 * Turns a libxml2 document into bytes, in the encoding the caller names or else the one the
 * document declares. With neither, the declaration is written by hand and the body follows in
 * UTF-8. The indentation step is a libxml2 global, so a scoped object changes it for the save and
 * puts it back afterwards.
 */
#include "calclib/xml/xmldocumentsave.h"

#include "baselib/core/exception.h"

#include <libxml/globals.h>
#include <libxml/xmlsave.h>

#include <memory>

namespace {

struct VXmlFree
{
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

// libxml2 takes the indentation step from a global of the calling thread when a save starts.
class VIndentStep
{
public:
    explicit VIndentStep(const char* step) : previous(xmlTreeIndentString), previousOn(xmlIndentTreeOutput)
    {
        // A null step leaves the current string alone. The output flag is set either way, but
        // without XML_SAVE_FORMAT the save does not indent.
        if (step)
            xmlTreeIndentString = step;
        xmlIndentTreeOutput = 1;
    }
    // Runs on a throw too, so a failed save does not leave its step to later ones.
    ~VIndentStep()
    {
        xmlTreeIndentString = previous;
        xmlIndentTreeOutput = previousOn;
    }
    VIndentStep(const VIndentStep&) = delete;
    VIndentStep& operator=(const VIndentStep&) = delete;

private:
    const char* previous;
    int previousOn;
};

} // namespace

std::string SaveXmlDocument(xmlDoc* doc, const char* encoding, const char* indent)
{
    if (!doc)
        throw NULL_POINTER_ERROR;
    const char* declared = encoding ? encoding : reinterpret_cast<const char*>(doc->encoding);
    int options = XML_SAVE_AS_XML;
    if (indent)
        options |= XML_SAVE_FORMAT;
    std::string bytes;
    if (!declared)
    {
        // Saved without an encoding, libxml2 would write references; saved in UTF-8, it would
        // name UTF-8 in the declaration, which the format does not.
        options |= XML_SAVE_NO_DECL;
        const char* version = doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0";
        bytes = std::string("<?xml version=\"") + version + "\"?>\n";
    }
    const std::unique_ptr<xmlBuffer, VXmlFree> buffer(xmlBufferCreate());
    if (!buffer)
        throw BAD_ALLOCATION_ERROR;
    {
        // Must exist before xmlSaveToBuffer, which picks up the step.
        const VIndentStep step(indent);
        xmlSaveCtxt* const save = xmlSaveToBuffer(buffer.get(), declared ? declared : "UTF-8", options);
        if (!save)
            throw RUNTIME_ERROR(std::string("No XML encoding ") + (declared ? declared : "UTF-8"));
        const long written = xmlSaveDoc(save, doc);
        // The close stands first in the condition so that it runs, flushing and freeing the
        // context, even when xmlSaveDoc has failed.
        if (xmlSaveClose(save) < 0 || written < 0)
            throw RUNTIME_ERROR("xmlSaveDoc failed");
    }
    bytes.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                 static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    return bytes;
}
