#pragma once

// The header of a report list kept over its rows when the list scrolls sideways. The toolkit's
// list repaints its header as a scroll event comes, before the rows move: the header then stays
// one step behind the rows (one turn of a sideways wheel), its captions over the columns beside
// their own. Painted once more after each sideways scroll, it stands where the rows are. Called
// once for each list, when it is made. GUI thread only.

class wxListCtrl;

void KeepHeaderOverRows(wxListCtrl& list);
