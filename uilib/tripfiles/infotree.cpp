#include "uilib/tripfiles/infotree.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/utf8stream.h"

#include <algorithm>
#include <cstddef>

namespace
{

// The rows' depths as tree levels: the root at 0, every other row between 1 and one below the
// row above it.
std::vector<int> TreeLevels(const VInfoRows& rows)
{
    std::vector<int> levels;
    levels.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        levels.push_back(i == 0 ? 0 : std::clamp(rows[i].depth, 1, levels.back() + 1));
    return levels;
}

// Writes the list of the children of the row at parent, with tabs tabs, and returns the index
// of the first row after its subtree.
std::size_t WriteBranch(VUtf8Stream& stream, const VInfoRows& rows, const std::vector<int>& levels,
                        std::size_t parent, int tabs)
{
    std::size_t next = parent + 1;
    if (next >= rows.size() || levels[next] <= levels[parent])
        return next;
    stream.WriteTabs(tabs);
    stream << L"<ul>\n";
    while (next < rows.size() && levels[next] == levels[parent] + 1)
    {
        stream.WriteTabs(tabs);
        stream << L"<li>" << HtmlEscape(rows[next].text) << L"</li>\n";
        next = WriteBranch(stream, rows, levels, next, tabs + 1);
    }
    stream.WriteTabs(tabs);
    stream << L"</ul>\n";
    return next;
}

} // namespace

void WriteTreeAsHtml(VUtf8Stream& stream, const VInfoRows& rows)
{
    if (rows.empty())
        return;
    const std::vector<int> levels = TreeLevels(rows);
    stream << L"<h4>" << HtmlEscape(rows.front().text) << L"</h4>\n";
    WriteBranch(stream, rows, levels, 0, 0);
    stream.Flush();
}
