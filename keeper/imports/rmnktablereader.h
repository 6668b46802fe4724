#pragma once

// Reads a table export of the РМН-К system, one XML file per database table. In the recordset
// layout of the exporting tool the rows are the "z:row" children of the root's first "rs:data"
// element (the schema description beside it is passed over); in the objects layout, chosen by
// naming the row element, they are the children of the root "objects", which carries the road
// code dor. Fields are the rows' attributes; names are compared without regard to letter case.

#include "calclib/xml/safexml.h"

#include <string>

struct _xmlNode;
typedef struct _xmlNode xmlNode;

class VRmnkTableReader
{
public:
    // An empty row name selects the recordset layout. A file that cannot be loaded or parsed
    // throws VSimpleException "Ошибка разбора XML" with "Ошибка разбора файла <path>".
    explicit VRmnkTableReader(const std::wstring& path, const std::wstring& rowName = L"");

    // Loads the file and positions on its first row; false when it does not load (the reader
    // then holds no document). A loaded file whose rows are not where the layout puts them
    // leaves the reader not valid.
    bool Open(const std::wstring& path);

    bool IsValid() const { return valid; }

    // Positions again on the first row without reloading; true when it exists and has the row
    // element name (in the objects layout the root must be "objects", and dor is read again).
    bool Rewind();

    // Moves to the next row; false at the end or when there is no current row.
    bool Next();

    // The current row (none without one), made current again by MoveTo while the reader holds
    // its document: a caller that reads the rows in another order than the file's keeps these.
    const xmlNode* GetRow() const { return row; }
    void MoveTo(const xmlNode* mark) { row = const_cast<xmlNode*>(mark); }

    // The field of the current row, or "NULL" when it lacks it or there is no current row.
    std::wstring GetValue(const std::wstring& name) const;

    // The road code of the objects layout; empty in the recordset layout.
    const std::wstring& GetDor() const { return dor; }

private:
    std::wstring containerName;
    std::wstring rowName;
    bool objectsLayout;
    std::wstring dor;
    VXmlDocPtr document;
    xmlNode* row = nullptr;
    bool valid = false;
};
