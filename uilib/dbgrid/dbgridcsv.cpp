/*
 * Turns CSV bytes into rows checked against the grid's labels, and writes labels and rows out
 * through VExportImportTextFile. Reading runs in a fixed order: ReadDBGridCsv drops the byte-order
 * mark, measures the raw lines, decodes the UTF-8, lets VCsvScanner split the text and then
 * compares header and cell counts. Line numbers are physical lines counted from 1 in both the
 * length check and the scanner, so messages agree even when quoted cells span lines. A failed
 * check throws, so a caller never gets part of the rows.
 */
#include "uilib/dbgrid/dbgridcsv.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/reports/exportimporttextfile.h"

#include <boost/format.hpp>

#include <fstream>
#include <iterator>

namespace
{

const int DELIMITED_MODE = 1;

// The format must hold exactly one placeholder, %1%, or boost::format throws when the line is fed
// to it.
std::wstring LineMessage(const wchar_t* format, std::size_t line)
{
    return (boost::wformat(format) % line).str();
}

// Splits the text into records of cells, each with the line it starts on.
class VCsvScanner
{
public:
    VCsvScanner(const std::wstring& text, wchar_t separator) : text(text), separator(separator) {}

    // Works once per scanner: position and line run on to the end of the text, so a second call
    // would return no records. A line feed ending the text closes its record without starting
    // another, and a last line without one still counts.
    std::vector<VDBGridCsvRow> Records()
    {
        std::vector<VDBGridCsvRow> records;
        while (position < text.size())
        {
            VDBGridCsvRow record;
            record.line = line;
            record.cells.push_back(std::wstring());
            bool ended = false;
            while (!ended && position < text.size())
            {
                const wchar_t c = text[position];
                // A quote opens a quoted cell only as the cell's first character; in ab"c it is
                // kept as an ordinary character. Text after a closing quote is added to the same
                // cell, so "ab"c reads as abc.
                if (c == L'"' && record.cells.back().empty() && AtCellStart())
                    ReadQuoted(record.cells.back());
                else if (c == separator)
                {
                    record.cells.push_back(std::wstring());
                    ++position;
                }
                else if (c == L'\n')
                {
                    ++position;
                    ++line;
                    ended = true;
                }
                else if (c == L'\r' && position + 1 < text.size() && text[position + 1] == L'\n')
                    ++position;
                else
                {
                    record.cells.back() += c;
                    ++position;
                }
            }
            records.push_back(std::move(record));
        }
        return records;
    }

private:
    bool AtCellStart() const { return position == 0 || text[position - 1] == separator || text[position - 1] == L'\n'; }

    void ReadQuoted(std::wstring& cell)
    {
        // The line of the opening quote is kept because line moves on with each break inside the
        // cell, and an unclosed quote is found only at the end of the text.
        const std::size_t start = line;
        ++position;
        for (;;)
        {
            if (position >= text.size())
                throw VSimpleException(LineMessage(L"Кавычка в строке %1% файла не закрыта.", start), L"", V_SOURCE);
            const wchar_t c = text[position++];
            if (c == L'"')
            {
                if (position < text.size() && text[position] == L'"')
                {
                    cell += L'"';
                    ++position;
                    continue;
                }
                return;
            }
            if (c == L'\n')
                ++line;
            // The writer puts every line break of a cell as CR LF, so CR LF is read back as the LF
            // it was; a CR of the text before it stays.
            if (c == L'\r' && position < text.size() && text[position] == L'\n')
                continue;
            cell += c;
        }
    }

    // Only a reference, so the decoded text has to outlive the scanner.
    const std::wstring& text;
    wchar_t separator;
    std::size_t position = 0;
    std::size_t line = 1;
};

// Works on the bytes before decoding; a line feed byte is never part of a longer UTF-8 character.
// The LF is not counted but a CR before it is, and a quoted cell's lines are measured one by one.
// A line of exactly the limit passes.
void CheckLineLengths(std::string_view bytes)
{
    std::size_t line = 1;
    std::size_t start = 0;
    while (start <= bytes.size())
    {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (end - start > DBGridCsvLineLimit)
            throw VSimpleException(LineMessage(L"Строка %1% файла длиннее 1 МиБ.", line), L"", V_SOURCE);
        start = end + 1;
        ++line;
    }
}

bool IsBlank(const VDBGridCsvRow& row)
{
    return row.cells.size() == 1 && row.cells[0].empty();
}

} // namespace

std::vector<VDBGridCsvRow> ReadDBGridCsv(std::string_view bytes, const std::wstring& separator,
                                         const std::vector<std::wstring>& labels)
{
    if (separator.size() != 1)
        throw VSimpleException(L"Разделитель должен быть одним знаком.", separator, V_SOURCE);
    // Left in place, the mark would become part of the first label and the header would not match.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    CheckLineLengths(bytes);
    const std::wstring text = Utf8ToWString(std::string(bytes));
    std::vector<VDBGridCsvRow> records = VCsvScanner(text, separator[0]).Records();
    if (records.empty() || records.front().cells != labels)
        throw VSimpleException(L"Заголовок файла не совпадает со столбцами таблицы.", L"", V_SOURCE);
    std::vector<VDBGridCsvRow> rows;
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        // With several columns an empty line would fail the count below, so it is skipped; with
        // one column it is a row whose text is empty.
        if (labels.size() > 1 && IsBlank(records[i]))
            continue;
        // With three labels, a record of two cells stops the whole read here.
        if (records[i].cells.size() != labels.size())
            throw VSimpleException(LineMessage(L"Строка %1% файла не совпадает со столбцами таблицы.", records[i].line),
                                   L"", V_SOURCE);
        rows.push_back(std::move(records[i]));
    }
    return rows;
}

std::string ReadDBGridCsvFile(const std::wstring& path)
{
    // Binary mode keeps CR LF as stored, which the scanner relies on. An empty file gives an empty
    // string, which ReadDBGridCsv then refuses for want of a header.
    std::ifstream file(WStringToUtf8(path), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof())
        throw VSimpleException(L"Не удалось открыть файл: " + path, L"", V_SOURCE);
    if (!file.is_open())
        throw VSimpleException(L"Не удалось открыть файл: " + path, L"", V_SOURCE);
    return bytes;
}

bool WriteDBGridCsv(const std::wstring& path, const std::vector<std::wstring>& labels,
                    const std::vector<std::vector<std::wstring>>& rows)
{
    VExportImportTextFile file(path, DELIMITED_MODE, L"");
    file.SetHeader(labels);
    for (const std::vector<std::wstring>& row : rows)
        file.AddRow(row);
    return file.Save();
}
