#pragma once

#include <cairo-script-interpreter.h>
#include <cairo.h>

#include "grlib/drawing/cairowrappers.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The finished pages of a graph tape, kept on disk until the trip PDF takes them, so that a long
// ride does not hold every page of the trip in memory. Each page is one piece of a cairo script,
// compressed with zlib, in a file of a private folder, made on the first page inside the given
// folder and removed with its files when the list goes; folders left there by processes that
// have ended are removed when the first page is written. One script device writes every page, so
// a font is written once, into the page that first uses it, and later pages name it: a page is
// replayed by one interpreter for the list after the pages before it have been read once. Pages
// are replayed one at a time into a recording surface; pages drawn in the same font share that
// font face (and its subset in the PDF). Used by one thread at a time.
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
    std::size_t GetCount() const { return pages.size(); }
    // Replays the page into a recording surface of its extent and hands that to paint; the
    // surface goes when paint returns. An index beyond the count raises the out-of-bounds error;
    // a page file that is not as it was written, or a script that cannot be read back (this
    // page's or one before it), raises the status text of the read.
    void Replay(std::size_t index, const std::function<void(cairo_surface_t*)>& paint);
    // The private folder; empty before the first page.
    const std::wstring& GetFolder() const { return ownFolder; }

private:
    struct VInterpreterDeleter
    {
        void operator()(cairo_script_interpreter_t* interpreter) const;
    };
    struct VDeviceDeleter
    {
        void operator()(cairo_device_t* device) const { cairo_device_destroy(device); }
    };

    std::string GetPagePath(std::size_t index) const;
    // Runs the page's script into a recording surface of its extent; a failure raises and
    // starts the next run with a fresh interpreter.
    VCairoSurface Run(std::size_t index);

    std::wstring folder;
    std::wstring ownFolder;
    struct VPageFile
    {
        // The interpreter takes a cut script for a shorter page without a word.
        std::size_t fileSize;
        std::size_t scriptSize;
        // The first page its device wrote: a device that failed is replaced by a new one, which
        // writes its fonts anew.
        std::size_t deviceStart;
    };
    std::vector<VPageFile> pages;
    // What the device wrote for the page being added.
    std::string script;
    std::unique_ptr<cairo_device_t, VDeviceDeleter> device;
    std::size_t deviceStart = 0;
    std::unique_ptr<cairo_script_interpreter_t, VInterpreterDeleter> interpreter;
    // The interpreter has read the pages from readStart (the first of their device) up to
    // readPages: their fonts are known to it.
    std::size_t readStart = 0;
    std::size_t readPages = 0;
};
