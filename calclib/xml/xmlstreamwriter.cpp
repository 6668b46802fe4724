#include "calclib/xml/xmlstreamwriter.h"

#include "baselib/core/exception.h"

VXmlStreamWriter::VXmlStreamWriter(const char* indent) : buffer(xmlBufferCreate())
{
    if (!buffer)
        throw BAD_ALLOCATION_ERROR;
    writer.reset(xmlNewTextWriterMemory(buffer.get(), 0));
    if (!writer)
        throw BAD_ALLOCATION_ERROR;
    Check(xmlTextWriterSetIndent(writer.get(), 1));
    Check(xmlTextWriterSetIndentString(writer.get(), BAD_CAST indent));
    Check(xmlTextWriterStartDocument(writer.get(), nullptr, "UTF-8", nullptr));
}

void VXmlStreamWriter::Check(int result) const
{
    if (result < 0)
        throw RUNTIME_ERROR("The XML text writer failed");
}

void VXmlStreamWriter::Start(const char* name)
{
    Check(xmlTextWriterStartElement(writer.get(), BAD_CAST name));
}

void VXmlStreamWriter::Raw(const char* name, const char* value)
{
    Check(xmlTextWriterWriteAttribute(writer.get(), BAD_CAST name, BAD_CAST value));
}

void VXmlStreamWriter::Text(const char* name, const std::wstring& value)
{
    Raw(name, texts.ToUtf8(value));
}

void VXmlStreamWriter::Content(const std::wstring& text)
{
    Check(xmlTextWriterWriteString(writer.get(), BAD_CAST texts.ToUtf8(text).c_str()));
}

void VXmlStreamWriter::Element(const char* name, const std::wstring& text)
{
    Start(name);
    Content(text);
    End();
}

void VXmlStreamWriter::End()
{
    Check(xmlTextWriterEndElement(writer.get()));
}

std::string VXmlStreamWriter::Finish()
{
    Check(xmlTextWriterEndDocument(writer.get()));
    Check(xmlTextWriterFlush(writer.get()));
    writer.reset();
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}
