#pragma once

// The statement templates of the editor grids, kept as literal tables, one source file per family
// of grids. Nothing is pasted into a statement: the key values of the selected parent rows are
// written '$KEY_#k' (the k-th key the selection handler hands over), the row's cells '$NEW_#n' and
// '$OLD_#n' (after and before the user's edit), each quoted, and the grid binds them all. Every
// select ends with the row's id under a hidden alias beginning with "$" ("$ID"), by which the
// update and the delete find exactly the row the user chose.

#include <string>
#include <vector>

// The query whose results are the only values offered for a column of the grid; "%i" stands for
// field i of the row being edited, '$KEY_#k' for a key of the parent rows.
struct VGridChoice
{
    int column = 0;
    const wchar_t* query = L"";
};

struct VGridTemplates
{
    // The pane caption of the grid, or the caption of the page that holds it.
    const wchar_t* owner = L"";
    // The grid's place among the page's grids (VKeeperObjectPage::grids); 0 for a pane.
    int index = 0;
    const wchar_t* select = L"";
    // An empty template switches its operation off.
    const wchar_t* insert = L"";
    const wchar_t* update = L"";
    const wchar_t* remove = L"";
    std::vector<VGridChoice> choices;
};

// The templates of the grid in a family's table; null when the table has none for it.
const VGridTemplates* FindGridTemplates(const std::vector<VGridTemplates>& table, const std::wstring& owner,
                                        int index);
