#pragma once

// The wait of the GUI thread for a comparison started on the comparator's workers: the program's
// event loop keeps running, so that its windows repaint, while a progress window shows what each
// worker does and a timer polls whether the comparison has finished.

class VVEKTON_Comparator;
class wxWindow;

// Returns once the comparator has finished (at once when it has). The progress window stands
// over the parent, one line and bar per worker, without a cancel button: a comparison runs to
// its end.
void WaitForComparison(VVEKTON_Comparator& comparator, wxWindow* parent);
