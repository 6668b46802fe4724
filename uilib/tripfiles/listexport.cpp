/*
 * Builds a table, given as titles, a row count and a cell callback, into one HTML or
 * separated-text document and then saves it. The callback is asked for its cells row by row and
 * left to right, all before the file is written, so its data has to stay unchanged until the call
 * returns.
 */
#include "uilib/tripfiles/listexport.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "uilib/messages/errormessages.h"

bool SaveListTable(const std::vector<std::wstring>& titles, std::size_t rows, const VListCellText& cell,
                   const std::wstring& path, int format)
{
    VUtf8Stream page;
    if (format == 2)
    {
        page << HtmlPageBegin(L"Список файлов в папке", L"", 1) << L"<table><thead>" << HtmlRowBegin();
        page.WriteNewLines(1);
        for (const auto& title : titles)
            page << HtmlHeaderCellBegin(L"left") << HtmlEscape(title) << HtmlHeaderCellEnd();
        page << HtmlRowEnd() << L"</thead><tbody>";
        page.WriteNewLines(2);
        for (std::size_t row = 0; row < rows; ++row)
        {
            page << HtmlRowBegin();
            // The titles alone set the width of a row: 3 titles and 2 rows give 6 calls of the
            // callback, with columns 0 to 2.
            for (std::size_t column = 0; column < titles.size(); ++column)
                page << HtmlCellBegin(L"left") << HtmlEscape(cell(row, column)) << HtmlCellEnd();
            page << HtmlRowEnd();
            page.WriteNewLines(1);
        }
        page << L"</tbody></table>";
        page.WriteNewLines(1);
        page << HtmlPageEnd();
    }
    else if (format == 1)
    {
        // Fetched once, so that titles and cells are split and quoted by the same separator.
        const std::wstring separator = GetListSeparator();
        for (const auto& title : titles)
            page << CsvCell(title, separator) << separator;
        page.WriteNewLines(1);
        for (std::size_t row = 0; row < rows; ++row)
        {
            for (std::size_t column = 0; column < titles.size(); ++column)
                page << CsvCell(cell(row, column), separator) << separator;
            page.WriteNewLines(1);
        }
    }
    page.Flush();
    if (page.SaveToFile(path))
        return true;
    ShowErrorMessage(L"Не удалось сохранить файл " + path);
    return false;
}
