#pragma once

// Reads a ВЕКТОН data file, one table per file: the root "<TABLE>_result" (its VersionDate the
// version of the data set) over the rows "<table>", whose attributes (or, when the reader is made
// so, child elements) are the fields. The file is fed a piece at a time to libxml2's SAX2 push
// parser, which builds no nodes: a row is the names and values of its fields in slots reused from
// row to row, and a whole road's table is never held in memory. The file is checked whole for
// well-formedness when the reader is made, so that a file broken anywhere is refused before a row
// of it is imported. Names are compared without regard to letter case.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the rows keep their fields: in their attributes, or in child elements, one per field, the
// element's text the value.
enum class VVektonFields
{
    ATTRIBUTES,
    ELEMENTS,
};

// Whether the reader checks the whole file when it is made, or trusts the check of another reader
// of the same file made before (the import run's check of its package): a fault the parser meets
// among the rows still makes it not valid.
enum class VVektonFileCheck
{
    WHOLE_FILE,
    CHECKED_BEFORE,
};

// One pass of the parser over a file, with the rows it has read and not yet passed.
class VVektonXmlPass;

class VVektonXmlReader
{
public:
    // Opens the file (found without regard to case) and positions on its first row; not valid
    // when it is missing, larger than the package bound, not well-formed, carries a document type
    // declaration, or ReadHeader fails. The reader reports nothing itself.
    VVektonXmlReader(const std::wstring& path, const std::wstring& rootName, const std::wstring& rowName,
                     VVektonFields fields = VVektonFields::ATTRIBUTES,
                     VVektonFileCheck check = VVektonFileCheck::WHOLE_FILE);
    ~VVektonXmlReader();
    VVektonXmlReader(const VVektonXmlReader&) = delete;
    VVektonXmlReader& operator=(const VVektonXmlReader&) = delete;

    bool IsValid() const { return valid; }
    // Why the reader is not valid: the parser's first error with its line and column ("строка 12,
    // столбец 5: ..."), the size bound, a document type, another root or first element, or no
    // row at all; empty while valid and for a missing file.
    const std::wstring& GetProblem() const { return problem; }
    // Whether the file is well-formed with the right root and holds no row: a table left empty,
    // which is no fault of the package.
    bool HasNoRows() const { return rowless; }

    // Opens the file again at its root: false when the root is not named rootName or its first
    // element is not a row; else reads VersionDate (empty when absent) and positions on the first
    // row. The result becomes the valid flag.
    bool ReadHeader();

    // Moves to the next row (the next element of the root); false at the end of the file.
    bool Next();

    // The field of the current row (exact name; of a repeated one the first); the default when it
    // has none or there is no current row.
    std::wstring GetField(std::wstring_view name, const std::wstring& defaultValue) const;
    // GetField without a copy: a view of the field's text (or of the default) that holds until the
    // reader moves on.
    std::wstring_view GetFieldView(std::wstring_view name, std::wstring_view defaultValue) const;
    // GetField with the first decimal comma replaced by a point.
    std::wstring GetNumberText(std::wstring_view name, const std::wstring& defaultValue) const;

    // Walks every row of the file in a pass of its own that keeps of each row the named attributes
    // alone, and gives visit the values of the named attributes of each in the order of names
    // (exact names, of a repeated one the first; defaultValue for an absent one): a pass far
    // cheaper than the rows read one by one, for what must be known of the whole file before its
    // first row is taken. The reader stays where it is. False when the reader is not valid, reads
    // child elements, or the file is no longer whole and well-formed.
    bool VisitRows(const std::vector<std::wstring>& names, const std::wstring& defaultValue,
                   const std::function<void(const std::vector<std::wstring>&)>& visit) const;

    const std::wstring& GetVersionDate() const { return versionDate; }
    // The rows of the file (the root's child elements) as the check of the whole file counted
    // them when the reader was made; 0 for a file that is not well-formed or was checked before.
    std::uint32_t GetRowCount() const { return rowCount; }

private:
    // Parses on until a row is ready; false at the end of the file or where it breaks (then not
    // valid).
    bool FillRows();

    std::wstring path;
    std::wstring rootName;
    std::wstring rowName;
    VVektonFields fieldsIn;
    std::unique_ptr<VVektonXmlPass> pass;
    bool onRow = false;
    std::wstring versionDate;
    bool wellFormed = false;
    std::uint32_t rowCount = 0;
    bool valid = false;
    bool rowless = false;
    std::wstring problem;
};
