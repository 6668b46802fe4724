#pragma once

#include "uilib/tripfiles/infotree.h"

#include <string>

class wxTreeCtrl;
class wxWindow;

// Replaces the tree's items by the rows (read as a tree as WriteTreeAsHtml reads them) and
// expands the root. No rows leave the tree empty.
void FillTreeCtrl(wxTreeCtrl& tree, const VInfoRows& rows);

// Asks for the page's file ("Сохранить отчет...", HTML files, in the folder, proposing the name,
// asking before an overwrite), writes the rows there as an HTML page of the title and opens it.
// Cancel writes nothing; a page that cannot be written, or a viewer that cannot be started, is
// said under "Ошибка" and nothing is opened.
void SaveInfoTreePage(wxWindow* parent, const std::wstring& title, const VInfoRows& rows, const std::wstring& folder,
                      const std::wstring& proposedName);
