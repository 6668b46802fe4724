/*
 * Keeps drawn pages on disk: Add writes a recording surface as a cairo script, and Replay runs the
 * script into a new recording surface for the caller to paint. The list of file sizes ties them
 * together: its length is the next page's number, from 0, and its entries are what Replay checks
 * the files against. The folder is made at the first Add and removed with the object.
 */
#include "grlib/tapes/tapepages.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/outputfile.h"
#include "grlib/drawing/streamadapters.h"
#include "t6flib/files/filename.h"

#include <cairo-script.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
struct VScriptDeviceDeleter
{
    void operator()(cairo_device_t* device) const { cairo_device_destroy(device); }
};
using VScriptDevice = std::unique_ptr<cairo_device_t, VScriptDeviceDeleter>;

// The page the interpreter draws: the script's one surface, made here as a recording surface.
struct VReplayTarget
{
    VCairoSurface surface;
};

cairo_surface_t* CreateReplaySurface(void* closure, cairo_content_t content, double width, double height, long)
{
    auto& target = *static_cast<VReplayTarget*>(closure);
    const cairo_rectangle_t extents{0, 0, width, height};
    // The target keeps one reference so that the page outlives the run; the one returned below is
    // the interpreter's.
    AttachCairoSurface(target.surface, cairo_recording_surface_create(content, &extents));
    return cairo_surface_reference(target.surface.get());
}
} // namespace

void VTapePages::VInterpreterDeleter::operator()(cairo_script_interpreter_t* interpreter) const
{
    cairo_script_interpreter_destroy(interpreter);
}

VTapePages::VTapePages(const std::wstring& folder) : folder(folder) {}

VTapePages::~VTapePages()
{
    interpreter.reset();
    // Empty means that Add never made a folder. The one given to the constructor stays in either
    // case, and the error code keeps a failed removal from throwing.
    if (!ownFolder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(WStringToUtf8(ownFolder)), error);
    }
}

std::string VTapePages::GetPagePath(std::size_t index) const
{
    return WStringToUtf8(ownFolder) + "/" + std::to_string(index) + ".cs";
}

void VTapePages::Add(cairo_surface_t* recording)
{
    if (ownFolder.empty())
    {
        CreateFolderPath(folder);
        std::string pattern = WStringToUtf8(folder) + "/pages.XXXXXX";
        // mkdtemp writes the name over the six X, so it needs a writable, zero-terminated buffer.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr)
            throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
        ownFolder = Utf8ToWString(name.data());
    }
    const std::string path = GetPagePath(sizes.size());
    VOutputFile file(path);
    // Declared after the file, so it is destroyed first, while its stream still exists.
    const VScriptDevice device(cairo_script_create_for_stream(WriteToStream, &file.GetStream()));
    cairo_status_t status = cairo_device_status(device.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_script_from_recording_surface(device.get(), recording);
    // Finishing flushes what the device still holds, so a write error may show only now and the
    // status is read again.
    cairo_device_finish(device.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_device_status(device.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw RUNTIME_ERROR(cairo_status_to_string(status));
    file.Commit();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
    // Only a page written whole is counted; after a failure the next Add uses the same number.
    sizes.push_back(size);
}

void VTapePages::Replay(std::size_t index, const std::function<void(cairo_surface_t*)>& paint)
{
    if (index >= sizes.size())
        throw OUT_OF_BOUNDS_ERROR;
    const std::string path = GetPagePath(index);
    std::error_code error;
    if (std::filesystem::file_size(path, error) != sizes[index] || error)
        throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_READ_ERROR));
    if (!interpreter)
        interpreter.reset(cairo_script_interpreter_create());
    VReplayTarget target;
    cairo_script_interpreter_hooks_t hooks{};
    // The target lives for this call alone, so the hooks are installed anew before each run, even
    // on a kept interpreter.
    hooks.closure = &target;
    hooks.surface_create = CreateReplaySurface;
    cairo_script_interpreter_install_hooks(interpreter.get(), &hooks);
    cairo_status_t status = cairo_script_interpreter_run(interpreter.get(), path.c_str());
    // A script that ran without error but created no surface counts as unreadable.
    if (status == CAIRO_STATUS_SUCCESS && !target.surface)
        status = CAIRO_STATUS_READ_ERROR;
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(target.surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
    {
        // An interpreter that failed keeps its error; the next page starts afresh.
        interpreter.reset();
        throw RUNTIME_ERROR(cairo_status_to_string(status));
    }
    // The target drops its reference on return, so paint must take its own to keep the surface.
    paint(target.surface.get());
}
