#include "calclib/xml/xmlelementwriter.h"

#include "baselib/text/strlib.h"

#include <charconv>

void VXmlElementWriter::Start(const char* name)
{
    Check(xmlTextWriterStartElement(writer, BAD_CAST name));
}

void VXmlElementWriter::End()
{
    Check(xmlTextWriterEndElement(writer));
}

void VXmlElementWriter::Text(const char* name, const std::wstring& value)
{
    Raw(name, WStringToUtf8(value));
}

void VXmlElementWriter::Raw(const char* name, const std::string& value)
{
    Check(xmlTextWriterWriteAttribute(writer, BAD_CAST name, BAD_CAST value.c_str()));
}

void VXmlElementWriter::Integer(const char* name, std::int64_t value)
{
    Raw(name, std::to_string(value));
}

void VXmlElementWriter::Flag(const char* name, bool value)
{
    Raw(name, value ? "1" : "0");
}

void VXmlElementWriter::Number(const char* name, double value, int significantDigits)
{
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    Raw(name, result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0"));
}

void VXmlElementWriter::Check(int result)
{
    if (result < 0)
        failed = true;
}
