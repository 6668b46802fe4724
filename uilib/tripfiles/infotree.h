#pragma once

#include <string>
#include <vector>

class VUtf8Stream;

// One line of an information tree, in the order the tree is read from the top: depth 0 is the
// root, a row one deeper than the row above it is that row's first child.
struct VInfoRow
{
    std::wstring text;
    int depth;

    bool operator==(const VInfoRow&) const = default;
};

using VInfoRows = std::vector<VInfoRow>;

// The rows as a tree: the first row is the one root; a later row at depth 0 or less is taken as
// the root's child, a row more than one level below the row above it as that row's child.

// Writes the rows as HTML: the root's text as a "<h4>" heading, then every row with children as
// a "<ul>" list of its children, indented by tabs as deep as the row, each child's own list after
// its "</li>" line. Every text is escaped. No rows write nothing.
void WriteTreeAsHtml(VUtf8Stream& stream, const VInfoRows& rows);
