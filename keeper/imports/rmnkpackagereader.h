#pragma once

// Reads one table of a РМН-К package: the parts "<table>.00.xml", "<table>.01.xml" … of the
// package folder, each a root "objects" (version_bpd, dor, package_num counted from 1,
// package_count) over the rows, whose attributes are the fields. The parts read as one sequence
// of rows. The parts read are kept parsed for a Rewind while their files together stay within
// the package bound of one file, so a table is parsed once when it is counted and then walked;
// beyond that a part is parsed again. File and element names are compared without regard to
// letter case.

#include "calclib/xml/safexml.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _xmlNode;
typedef struct _xmlNode xmlNode;

class VRmnkPackageReader
{
public:
    // Loads the part 00 of the table in the folder; not valid when it is missing, does not parse
    // or has a bad header. The reader reports nothing itself.
    VRmnkPackageReader(const std::wstring& folder, const std::wstring& table);

    bool IsValid() const { return valid; }

    // Reads the header of the loaded part and positions on its first row: the root "objects",
    // package_num and package_count decimal integers, package_num the number of the part plus 1
    // and at most package_count, a continuation of the same package_count as the part before,
    // and a first element named like the table. False when any of these fails.
    bool ReadHeader();

    // Moves to the next row, on into the next part at the end of one. False at the end of the
    // table, and when the next part cannot be loaded or does not continue the table (both logged
    // at error level, naming the file; the reader is then not valid).
    bool Next();

    // Starts again at the first row of the part 00; false only when it cannot be loaded.
    bool Rewind();

    // The field of the current row as the file names it. A field the row does not have raises
    // std::out_of_range.
    std::wstring GetField(const std::wstring& name) const;
    // GetField(name) with the first decimal comma replaced by a point.
    std::wstring GetNumberText(const std::wstring& name) const;

    // The field of the current row, the default when the row lacks it or there is no row; with
    // lowerCase the name is looked up in lower case (ASCII), as the package files write theirs.
    std::wstring GetField(const std::wstring& name, const std::wstring& defaultValue, bool lowerCase = false) const;
    // That GetField with lowerCase, the name given in UTF-8 as the steps keep theirs, so that a
    // row's many fields are asked for without converting each name there and back.
    std::wstring GetField(const std::string& name, const std::wstring& defaultValue) const;
    // That GetField with the first decimal comma replaced by a point.
    std::wstring GetNumber(const std::wstring& name, const std::wstring& defaultValue, bool lowerCase = false) const;

    const std::wstring& GetVersionBpd() const { return versionBpd; }
    const std::wstring& GetDor() const { return dor; }

private:
    // The path of the part of that number: the table path followed by ".%02d.xml".
    std::wstring PartPath(int part) const;
    bool LoadPart(int part);
    // Keeps the loaded part for a later load of it, or frees it when the bound does not allow.
    void KeepLoadedPart();
    // Whether there is a current row. Its fields are its attributes, read when asked for (the
    // counting pass asks for few), a repeated name giving its first value.
    bool LoadRowAttributes();
    std::optional<std::string> FindField(std::string name, bool lowerCase) const;

    std::wstring table;
    std::wstring tablePath;
    VXmlDocPtr document;
    // The size of the file of the loaded part.
    std::uint64_t documentSize = 0;
    // The parts kept parsed, by number (none where not kept), and the sizes of their files.
    std::vector<VXmlDocPtr> kept;
    std::vector<std::uint64_t> keptSizes;
    std::uint64_t keptTotal = 0;
    // The number of the loaded part (00 is 0).
    int part = 0;
    xmlNode* row = nullptr;
    std::wstring versionBpd;
    std::wstring dor;
    std::int32_t packageNum = 0;
    std::int32_t packageCount = 0;
    bool valid = false;
};

// The rows of the table in the folder, read to its end or to a part that does not load or does
// not continue it; 0 when its part 00 does not load or has no valid header.
std::uint64_t CountRmnkPackageRows(const std::wstring& folder, const std::wstring& table);
