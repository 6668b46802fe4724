/*
 * Turns the first byte into a column count and a separator and gives the other bytes to
 * ReadDBGridCsv as a file. A refusal is reduced by Pattern to its wording and looked up in the set
 * of known messages. Accepted rows are checked for width, rendered by Written with the same labels
 * and separator, and read a second time; the two readings must hold equal cells. The first problem
 * found ends the run, so a later check can rely on the earlier ones.
 */
#include "uilib/fuzz/dbgridcsvfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "uilib/dbgrid/dbgridcsv.h"

#include <cwctype>
#include <set>
#include <string>

namespace
{

// Compared with the result of Pattern, so the third text has the same "%1%" twice: for the line
// and for the size. A reader message whose wording changes must change here too, or it counts as
// unknown.
const std::set<std::wstring> refusals = {
    L"Заголовок файла не совпадает со столбцами таблицы.",
    L"Строка %1% файла не совпадает со столбцами таблицы.",
    L"Строка %1% файла длиннее %1% МиБ.",
    L"Кавычка в строке %1% файла не закрыта.",
};

// The message with each of its numbers put back as "%1%".
std::wstring Pattern(const std::wstring& message)
{
    std::wstring pattern;
    for (std::size_t i = 0; i < message.size();)
    {
        if (std::iswdigit(message[i]))
        {
            pattern += L"%1%";
            while (i < message.size() && std::iswdigit(message[i]))
                ++i;
        }
        else
            pattern += message[i++];
    }
    return pattern;
}

std::vector<std::wstring> Labels(std::size_t count)
{
    std::vector<std::wstring> labels;
    for (std::size_t i = 0; i < count; ++i)
        labels.push_back(L"C" + std::to_wstring(i));
    return labels;
}

std::string Written(const std::vector<std::wstring>& labels, const std::vector<VDBGridCsvRow>& rows,
                    const std::wstring& separator)
{
    const auto line = [&separator](const std::vector<std::wstring>& cells) {
        std::wstring text;
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i == 0 ? L"" : separator) + CsvCell(cells[i], separator);
        return text + L"\n";
    };
    // The header goes through the same cell rules as the rows, since the reader compares it with
    // the labels.
    std::wstring text = line(labels);
    for (const VDBGridCsvRow& row : rows)
        text += line(row.cells);
    // Every line break as CR LF, those inside cells too, as the grid's writer puts them.
    return "\xEF\xBB\xBF" + ToCrLf(WStringToUtf8(text));
}

} // namespace

VFuzzOutcome FuzzDBGridCsv(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the grid's CSV reader", [&](VFuzzOutcome& outcome) {
        // Without a choosing byte there is nothing to read, and size - 1 below would wrap around.
        if (size == 0)
            return;
        // The two low bits give 0 to 3, plus one; the next bit picks the separator and higher bits
        // are ignored. A first byte of 6 gives 1 + 2 = 3 columns and ",".
        const std::vector<std::wstring> labels = Labels(1 + (data[0] & 3));
        const std::wstring separator = (data[0] & 4) ? L"," : L";";
        const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
        std::vector<VDBGridCsvRow> rows;
        try
        {
            rows = ReadDBGridCsv(bytes, separator, labels);
        }
        catch (const VSimpleException& error)
        {
            if (!refusals.count(Pattern(error.GetMessage())))
                outcome.failure = "an unknown refusal: " + WStringToUtf8(error.GetMessage());
            outcome.reached.insert("refused");
            return;
        }
        outcome.reached.insert("read");
        for (const VDBGridCsvRow& row : rows)
            if (row.cells.size() != labels.size())
            {
                outcome.failure = "a row of " + std::to_string(row.cells.size()) + " cells";
                return;
            }
        // A file of the header alone is read but gives no rows, so it reaches only "read".
        if (!rows.empty())
            outcome.reached.insert("rows");
        std::vector<VDBGridCsvRow> again;
        try
        {
            again = ReadDBGridCsv(Written(labels, rows, separator), separator, labels);
        }
        catch (const VSimpleException& error)
        {
            // Cells of a line near the limit may grow past it by their quotes.
            if (Pattern(error.GetMessage()) != L"Строка %1% файла длиннее %1% МиБ.")
                outcome.failure = "the rows written again are refused: " + WStringToUtf8(error.GetMessage());
            return;
        }
        // Sizes are compared first, which keeps again[i] within bounds.
        bool same = again.size() == rows.size();
        for (std::size_t i = 0; same && i < rows.size(); ++i)
            same = again[i].cells == rows[i].cells;
        if (!same)
            outcome.failure = "the rows written again read back otherwise";
    });
}

// The "single" seed passes a length of 1, because a literal starting with a zero byte would
// otherwise make an empty string and lose the choosing byte.
std::vector<VFuzzSeed> MakeDBGridCsvSeeds()
{
    // The first byte: 1 is two columns with ";", 0 one column with ";", 5 two columns with ",".
    return {
        {"plain", std::string("\x01") + "\xEF\xBB\xBF" "C0;C1\r\n1;один\r\n2;\r\n"},
        {"quoted", std::string("\x01") + "C0;C1\n1;\"a;b\"\n2;\"say \"\"hi\"\"\"\n3;\"two\r\nlines\"\n"},
        {"comma", std::string("\x05") + "C0,C1\r\n1,\"a,b\"\r\n,\r\n"},
        {"single", std::string("\x00", 1) + "C0\na\n\nb\n"},
        {"blank-lines", std::string("\x01") + "C0;C1\n\n1;a\n\n"},
        {"header", std::string("\x01") + "C1;C0\n1;a\n"},
        {"row", std::string("\x01") + "C0;C1\n1;a;b\n"},
        {"open-quote", std::string("\x01") + "C0;C1\n1;\"open\n"},
    };
}
