#pragma once

// Reads a ВЕКТОН data file, one table per file: the root "<TABLE>_result" (its VersionDate the
// version of the data set) over the rows "<table>", whose attributes are the fields. The file is
// walked by libxml2's streaming reader, so a whole road's table is never held in memory; it is
// checked whole for well-formedness when the reader is made, so that a file broken anywhere is
// refused before a row of it is imported. Names are compared without regard to letter case.

#include <memory>
#include <string>

struct _xmlTextReader;
typedef struct _xmlTextReader xmlTextReader;

class VVektonXmlReader
{
public:
    // Opens the file (found without regard to case) and positions on its first row; not valid
    // when it is missing, larger than the package bound, not well-formed, carries a document type
    // declaration, or ReadHeader fails. The reader reports nothing itself.
    VVektonXmlReader(const std::wstring& path, const std::wstring& rootName, const std::wstring& rowName);
    ~VVektonXmlReader();
    VVektonXmlReader(const VVektonXmlReader&) = delete;
    VVektonXmlReader& operator=(const VVektonXmlReader&) = delete;

    bool IsValid() const { return valid; }

    // Opens the file again at its root: false when the root is not named rootName or its first
    // element is not a row; else reads VersionDate (empty when absent) and positions on the first
    // row. The result becomes the valid flag.
    bool ReadHeader();

    // Moves to the next row (the next element of the root); false at the end of the file.
    bool Next();

    // The attribute of the current row; the default when it has none or there is no current row.
    std::wstring GetField(const std::wstring& name, const std::wstring& defaultValue) const;
    // GetField with the first decimal comma replaced by a point.
    std::wstring GetNumberText(const std::wstring& name, const std::wstring& defaultValue) const;

    const std::wstring& GetVersionDate() const { return versionDate; }

private:
    struct VReaderFree
    {
        void operator()(xmlTextReader* reader) const;
    };

    // Moves the streaming reader to the next child element of the root.
    bool ToNextRow(int read);
    // The attribute of the element the streaming reader is on.
    std::wstring Attribute(const std::wstring& name, const std::wstring& defaultValue) const;

    std::wstring path;
    std::wstring rootName;
    std::wstring rowName;
    std::unique_ptr<xmlTextReader, VReaderFree> reader;
    bool onRow = false;
    std::wstring versionDate;
    bool wellFormed = false;
    bool valid = false;
};
