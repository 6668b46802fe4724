#pragma once

// Writes XML through libxml2's text writer one element at a time, the attributes in the order
// they are written, numbers in a form that does not depend on the locale. The first failure of
// the writer is remembered, so a document is checked once at its end.

#include <libxml/xmlwriter.h>

#include <cstdint>
#include <string>

class VXmlElementWriter
{
public:
    explicit VXmlElementWriter(xmlTextWriter* writer) : writer(writer) {}

    void Start(const char* name);
    void End();
    void Text(const char* name, const std::wstring& value);
    void Raw(const char* name, const std::string& value);
    void Integer(const char* name, std::int64_t value);
    void Flag(const char* name, bool value);
    // The shortest %g form of the significant digits, with a point: 15, 0.2, nan, -inf.
    void Number(const char* name, double value, int significantDigits);
    // Takes the result of any call of the writer.
    void Check(int result);
    bool Failed() const { return failed; }

private:
    xmlTextWriter* writer;
    bool failed = false;
};
