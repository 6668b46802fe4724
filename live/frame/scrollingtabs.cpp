#include "live/frame/scrollingtabs.h"

#include <wx/notebook.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

void LetTabsScroll([[maybe_unused]] wxNotebook& notebook)
{
#ifdef __WXGTK__
    // Looked up in the toolkit the process already runs on: the program is built without GTK's
    // own headers.
    using VSetScrollable = void (*)(void* notebook, int scrollable);
    static const auto setScrollable =
        reinterpret_cast<VSetScrollable>(dlsym(RTLD_DEFAULT, "gtk_notebook_set_scrollable"));
    if (setScrollable != nullptr && notebook.GetHandle() != nullptr)
        setScrollable(notebook.GetHandle(), 1);
#endif
}
