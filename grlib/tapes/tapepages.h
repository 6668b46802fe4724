#pragma once

#include <cairo-script-interpreter.h>
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The finished pages of a graph tape, kept on disk until the trip PDF takes them, so that a long
// ride does not hold every page of the trip in memory. Each page is one cairo script file in a
// private folder, made on the first page inside the given folder and removed with its files when
// the list goes. Pages are replayed one at a time into a recording surface through one
// interpreter for the list, so every page drawn in the same font shares that font face (and its
// subset in the PDF). Used by one thread at a time.
class VTapePages
{
public:
    // folder: where the private folder is made (the program's temporary folder).
    explicit VTapePages(const std::wstring& folder);
    VTapePages(const VTapePages&) = delete;
    VTapePages& operator=(const VTapePages&) = delete;
    ~VTapePages();

    // Writes the recorded page as the next page. A folder or file that cannot be made or written
    // raises the cairo status text and leaves the list as it was.
    void Add(cairo_surface_t* recording);
    std::size_t GetCount() const { return sizes.size(); }
    // Replays the page into a recording surface of its extent and hands that to paint; the
    // surface goes when paint returns. An index beyond the count raises the out-of-bounds error;
    // a script that is not the size it was written with, or that cannot be read back, raises
    // the status text of the read.
    void Replay(std::size_t index, const std::function<void(cairo_surface_t*)>& paint);
    // The private folder; empty before the first page.
    const std::wstring& GetFolder() const { return ownFolder; }

private:
    struct VInterpreterDeleter
    {
        void operator()(cairo_script_interpreter_t* interpreter) const;
    };

    std::string GetPagePath(std::size_t index) const;

    std::wstring folder;
    std::wstring ownFolder;
    // The size of each page's script as written: the interpreter takes a cut script for a
    // shorter page without a word.
    std::vector<std::uintmax_t> sizes;
    std::unique_ptr<cairo_script_interpreter_t, VInterpreterDeleter> interpreter;
};
