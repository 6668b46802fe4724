#include "grlib/tapes/tapepages.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/outputfile.h"
#include "t6flib/files/filename.h"

#include <cairo-script.h>
#include <zlib.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace
{
// The page the interpreter draws: the script's one surface, made here as a recording surface.
struct VReplayTarget
{
    VCairoSurface surface;
};

cairo_status_t AppendToText(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* CreateReplaySurface(void* closure, cairo_content_t content, double width, double height, long)
{
    auto& target = *static_cast<VReplayTarget*>(closure);
    const cairo_rectangle_t extents{0, 0, width, height};
    AttachCairoSurface(target.surface, cairo_recording_surface_create(content, &extents));
    return cairo_surface_reference(target.surface.get());
}
// The page folders that processes which ended without removing them (killed, crashed) left in
// the folder, each named "pages.<process id>.<6 characters>"; those of running processes stay.
void RemoveOrphanedFolders(const std::wstring& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(std::filesystem::path(WStringToUtf8(folder)), error), end;
         !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        const std::string::size_type dot = name.rfind('.');
        if (name.rfind("pages.", 0) != 0 || dot <= 6 || name.size() - dot != 7)
            continue;
        const std::string digits = name.substr(6, dot - 6);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        std::error_code ignored;
        if (owner != getpid() && kill(owner, 0) == -1 && errno == ESRCH && entry->is_directory(ignored))
            std::filesystem::remove_all(entry->path(), ignored);
    }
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
    if (!device)
    {
        device.reset(cairo_script_create_for_stream(AppendToText, &script));
        deviceStart = pages.size();
    }
    script.clear();
    cairo_status_t status = cairo_device_status(device.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_script_from_recording_surface(device.get(), recording);
    cairo_device_flush(device.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_device_status(device.get());
    if (status != CAIRO_STATUS_SUCCESS)
    {
        // A device in error writes nothing more; the fonts it wrote went with the failed page.
        device.reset();
        throw RUNTIME_ERROR(cairo_status_to_string(status));
    }
    std::size_t packedBytes = 0;
    try
    {
        uLongf packedSize = compressBound(static_cast<uLong>(script.size()));
        std::string packed(packedSize, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(script.data()), static_cast<uLong>(script.size()),
                      Z_BEST_SPEED) != Z_OK)
            throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_NO_MEMORY));
        packed.resize(packedSize);
        packedBytes = packed.size();
        if (ownFolder.empty())
        {
            CreateFolderPath(folder);
            RemoveOrphanedFolders(folder);
            // The process id tells a later process whose pages these are.
            std::string pattern = WStringToUtf8(folder) + "/pages." + std::to_string(getpid()) + ".XXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            if (mkdtemp(name.data()) == nullptr)
                throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
            ownFolder = Utf8ToWString(name.data());
        }
        VOutputFile file(GetPagePath(pages.size()));
        file.GetStream().write(packed.data(), static_cast<std::streamsize>(packed.size()));
        file.Commit();
    }
    catch (...)
    {
        // The fonts the lost page defined must be written again by the next page.
        device.reset();
        throw;
    }
    pages.push_back({packedBytes, script.size(), deviceStart});
}

VCairoSurface VTapePages::Run(std::size_t index)
{
    const VPageFile& page = pages[index];
    std::string packed;
    {
        std::ifstream in(GetPagePath(index), std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string text(page.scriptSize, '\0');
    uLongf textSize = static_cast<uLongf>(text.size());
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (packed.size() != page.fileSize ||
        uncompress(reinterpret_cast<Bytef*>(text.data()), &textSize, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        textSize != text.size())
        status = CAIRO_STATUS_READ_ERROR;

    VReplayTarget target;
    if (status == CAIRO_STATUS_SUCCESS)
    {
        if (!interpreter)
            interpreter.reset(cairo_script_interpreter_create());
        cairo_script_interpreter_hooks_t hooks{};
        hooks.closure = &target;
        hooks.surface_create = CreateReplaySurface;
        cairo_script_interpreter_install_hooks(interpreter.get(), &hooks);
        status = cairo_script_interpreter_feed_string(interpreter.get(), text.data(), static_cast<int>(text.size()));
    }
    if (status == CAIRO_STATUS_SUCCESS && !target.surface)
        status = CAIRO_STATUS_READ_ERROR;
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(target.surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
    {
        // An interpreter that failed keeps its error; the next run starts afresh.
        interpreter.reset();
        throw RUNTIME_ERROR(cairo_status_to_string(status));
    }
    return std::move(target.surface);
}

void VTapePages::Replay(std::size_t index, const std::function<void(cairo_surface_t*)>& paint)
{
    if (index >= pages.size())
        throw OUT_OF_BOUNDS_ERROR;
    // The fonts of a page may have been written with an earlier one of its device; the names of
    // another device's fonts mean other fonts.
    const std::size_t start = pages[index].deviceStart;
    if (!interpreter || readStart != start)
    {
        interpreter.reset();
        readStart = start;
        readPages = start;
    }
    for (; readPages < index; ++readPages)
        Run(readPages);
    const VCairoSurface page = Run(index);
    readPages = std::max(readPages, index + 1);
    paint(page.get());
}
