#pragma once

#include <map>
#include <string>
#include <vector>

// A small table of texts written into one file, either as delimited text (mode 1: UTF-8 with a
// byte order mark, CR LF, the list separator of the user's regional settings) or as an HTML
// page holding the table (mode 2); any other mode writes nothing. The caller names the columns,
// adds the rows and saves at the end; nothing is written before Save. Names and values are
// plain text: the delimited form quotes a value that holds the separator, a double quote or a
// line break, the page escapes them.
class VExportImportTextFile
{
public:
    VExportImportTextFile(const std::wstring& path, int mode, const std::wstring& title);

    // The column names in display order, replacing the earlier header. Values already added stay
    // stored under their names. Throws std::runtime_error, leaving the header as it was, for no
    // names, for a repeated name (exact comparison: "A" and "a" are two columns) and for names
    // whose stored values are not equally many.
    void SetHeader(const std::vector<std::wstring>& names);
    // One value per column of the header, in header order; throws std::runtime_error, adding
    // nothing, for any other count of values.
    void AddRow(const std::vector<std::wstring>& values);
    // Writes the whole file or nothing. False, with "Не удалось сохранить файл: " and the path in
    // the log, when the file cannot be written; true for a mode that writes nothing.
    bool Save();

    // Empty until a save in the delimited form.
    const std::wstring& GetSeparator() const { return separator; }

private:
    std::size_t RowCount() const;

    std::wstring separator;
    std::wstring path;
    std::wstring title;
    int mode;
    std::map<std::wstring, std::vector<std::wstring>> values;
    std::vector<std::wstring> columns;
};
