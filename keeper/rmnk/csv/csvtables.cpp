/*
 * Reads passport tables from files and walks their lines. ReadCsvTables loads the bytes,
 * ParseCsvTable splits them and finds the kind by the first cell, and tables without a known title
 * are dropped before the sorting. WalkCsvTable then carries direction, way and ПЧ from the heading
 * lines to the code of the kind, so the order of lines matters: a data line gets the codes of the
 * headings above it.
 */
#include "keeper/rmnk/csv/csvtables.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/imports/packagefiles.h"

#include <algorithm>

int FindCsvTableKind(const std::wstring& title)
{
    for (const auto& [kind, text] : CsvTableTitles())
        if (text == title)
            return kind;
    return 0;
}

std::vector<VCsvLine> SplitCsvLines(std::string bytes)
{
    // A table saved as "CSV UTF-8" by a spreadsheet begins with a byte-order mark, which is no part
    // of its title.
    StripUtf8Bom(bytes);
    std::vector<VCsvLine> lines;
    std::size_t begin = 0;
    while (begin < bytes.size())
    {
        std::size_t end = bytes.find('\n', begin);
        // The last line may lack its newline; end + 1 then lies past the size and stops the loop.
        // A newline that closes the file starts no further line.
        if (end == std::string::npos)
            end = bytes.size();
        VCsvLine line;
        for (const std::string& cell : SplitText(bytes.substr(begin, end - begin), ";"))
            line.push_back(TrimCopy(Utf8ToWString(cell)));
        lines.push_back(std::move(line));
        begin = end + 1;
    }
    return lines;
}

VCsvTable ParseCsvTable(const std::wstring& path, const std::string& bytes)
{
    VCsvTable table;
    table.path = path;
    table.rows = SplitCsvLines(bytes);
    // Both levels are tested, as front on an empty vector is undefined. Without a known title the
    // kind stays 0, by which ReadCsvTables drops the table.
    if (!table.rows.empty() && !table.rows.front().empty())
        table.kind = FindCsvTableKind(table.rows.front().front());
    return table;
}

std::vector<VCsvTable> ReadCsvTables(const std::vector<std::wstring>& paths, std::vector<std::wstring>& notUtf8)
{
    std::vector<VCsvTable> tables;
    for (const std::wstring& path : paths)
    {
        const std::optional<std::string> bytes = ReadPackageFile(path);
        if (!bytes)
            throw VSimpleException(L"Не удалось прочитать файл: " + path, L"");
        if (!IsUtf8Text(*bytes))
        {
            notUtf8.push_back(path);
            continue;
        }
        VCsvTable table = ParseCsvTable(path, *bytes);
        if (table.kind != 0)
            tables.push_back(std::move(table));
    }
    std::ranges::stable_sort(tables, {}, &VCsvTable::kind);
    return tables;
}

namespace
{

// minimumSize may ask for more than the prefix: "Направление:" has 12 characters but the walk
// wants 20, so a bare heading is not read as a direction line.
bool StartsWith(const std::wstring& text, const std::wstring& prefix, std::size_t minimumSize)
{
    return text.size() >= minimumSize && text.starts_with(prefix);
}

// "Направление: Москва - Тверь (90001)" and "Путь 1" in the next cell.
void ReadDirectionLine(const VCsvLine& line, VCsvWalkState& state)
{
    const std::wstring& cell = line.front();
    const std::size_t open = cell.find(L'(');
    const std::size_t close = cell.find(L')');
    // One character between the parentheses is no direction code (a "(м)" in a name).
    if (open != std::wstring::npos && close != std::wstring::npos && close > open + 2)
        state.direction = cell.substr(open + 1, close - open - 1);
    // "Путь 1" gives "1": the word and the blank take five characters, and the minimum of 6 leaves
    // at least one for the code.
    if (!state.direction.empty() && line.size() >= 2 && StartsWith(line[1], L"Путь", 6))
        state.way = line[1].substr(5);
}

} // namespace

void WalkCsvTable(const VCsvTable& table, VCsvKindCode kind, VDistWayRecords& records, const std::string& date,
                  VCsvCollections& collections, const std::function<void(const std::wstring&)>& progress)
{
    // at throws for a kind that has no title, so tables of kind 0 must be dropped before the walk.
    const std::wstring& title = CsvTableTitles().at(table.kind);
    progress(title);
    VCsvWalkState state;
    // The context refers to state and does not copy it, so the kind's code sees what the headings
    // set, and a way it sets itself lasts for the following lines. With a null kind the walk still
    // reports progress but passes no data lines on.
    VCsvLineContext context{table, state, records, date, collections};
    for (const VCsvLine& line : table.rows)
    {
        if (line.empty())
            continue;
        const std::wstring& first = line.front();
        if (StartsWith(first, L"Направление:", 20) || StartsWith(first, L"Напр.:", 6))
            ReadDirectionLine(line, state);
        else if (StartsWith(first, L"Станция:", 8))
        {
            // The station's own tracks that follow are not the main ways of the structure.
            state.direction.clear();
            state.way.clear();
        }
        else if (StartsWith(first, L"ПЧ-", 4))
        {
            // "ПЧ-7" gives "7". The code stays in force across direction and station lines until
            // the next ПЧ line.
            state.distance = first.substr(3);
            progress(title + L" ПЧ-" + state.distance);
        }
        else if (!state.direction.empty() && kind)
            kind(line, context);
    }
}
