#pragma once

// The file commands of the graph selection dialog on the selected layout of its list: delete the
// layout's file, export it to a file of the user's choice, import a file into the user's graphics
// folder. Each asks before it removes or replaces a file; a file that cannot be removed or copied
// is reported with the system's reason, and a copy is written whole or not at all, so a failed
// import never leaves half a layout where a good one was. After a deletion or an import the list
// is read anew, whatever happened. The dialogs and boxes go through the replaceable chooser and
// box functions. GUI thread only.

class VGraphTreeCtrl;

// Asks "Удалить файл графика?", then removes the selected layout's file.
void DeleteGraphFile(VGraphTreeCtrl& tree);
// Copies the selected layout's file to a path the user chooses, asking again before it replaces
// an existing file.
void ExportGraphFile(VGraphTreeCtrl& tree);
// Copies an XML file the user chooses into the user's graphics folder under its own name, asking
// before it replaces a layout of that name.
void ImportGraphFile(VGraphTreeCtrl& tree);
