#pragma once

// The notebooks of the live main frame show all their tabs on one row, with scroll arrows where
// the row is wider than the notebook, as the toolkit's notebooks do on the system the program was
// designed for. GTK's notebook grows to its tabs' width instead, which pushes the frame past a
// small display and hides the last tabs.

class wxNotebook;

// Lets the tabs of the notebook scroll; nothing where the toolkit has no such switch.
void LetTabsScroll(wxNotebook& notebook);
