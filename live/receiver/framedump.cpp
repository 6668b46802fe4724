/*
 * Dumps measurement frames as CSV lines and, from level 2, also as a binary copy. Frames that come
 * before a folder is known wait in memory; the first successful Open writes them ahead of the
 * current batch, which keeps arrival order. Once the files are open, the folder argument no longer
 * matters.
 */
#include "live/receiver/framedump.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/frames/framedecoder.h"
#include "calclib/frames/inmfields.h"
#include "calclib/inm/inmrecorddump.h"

#include <cstring>
#include <filesystem>

VFrameDump::VFrameDump(std::int32_t level, std::size_t backlog, std::wstring prefix)
    : level(level), backlog(backlog), prefix(std::move(prefix))
{
}

void VFrameDump::Add(const std::uint8_t* frames, std::size_t count, const std::wstring& folder)
{
    if (level <= 0 || count == 0)
        return;
    // A folder that failed is not tried again with every batch, but a different one is.
    if (!text.is_open() && !folder.empty() && folder != failedFolder)
    {
        std::uint16_t versionWord = 0;
        std::memcpy(&versionWord, frames + InmOffsetAs<std::uint16_t>("version"), sizeof versionWord);
        if (Open(folder, versionWord))
        {
            Write(reinterpret_cast<const std::uint8_t*>(waiting.data()), waiting.size() / MEASUREMENT_FRAME_SIZE);
            waiting.clear();
            waiting.shrink_to_fit();
        }
    }
    if (text.is_open())
    {
        Write(frames, count);
        return;
    }
    if (!failedFolder.empty() && folder == failedFolder)
        return;
    // The inner min keeps the unsigned subtraction from wrapping. With a backlog of 100 and 90
    // frames waiting, a batch of 20 keeps its first 10 and logs the warning once.
    const std::size_t room = backlog - std::min(backlog, waiting.size() / MEASUREMENT_FRAME_SIZE);
    waiting.append(reinterpret_cast<const char*>(frames), std::min(room, count) * MEASUREMENT_FRAME_SIZE);
    if (count > room && !backlogLogged)
    {
        backlogLogged = true;
        VLogStream(LOG_LEVEL_WARN) << prefix << L"папка дампа кадров не задана, кадры сверх " << backlog
                                   << L" не попадут в дамп";
    }
}

bool VFrameDump::Open(const std::wstring& folder, std::uint16_t versionWord)
{
    const std::filesystem::path base = ToFsPath(folder);
    const std::filesystem::path textPath = base / "inm.csv";
    text.open(textPath, std::ios::binary | std::ios::trunc);
    if (text.is_open() && level >= 2)
    {
        raw.open(base / "inmdump.inm", std::ios::binary | std::ios::trunc);
        // Add looks only at the text stream, so closing it makes a half-opened pair count as a
        // failure.
        if (!raw.is_open())
            text.close();
    }
    if (!text.is_open())
    {
        failedFolder = folder;
        waiting.clear();
        VLogStream(LOG_LEVEL_ERROR) << prefix << L"не удалось создать файлы дампа кадров в папке " << folder;
        return false;
    }
    WriteUtf8Bom(text);
    // The mask drops the top bit of the version word: 0x8005 selects the header for 5.
    text << WStringToUtf8(InmCsvHeader(versionWord & 0x7FFF));
    return true;
}

void VFrameDump::Write(const std::uint8_t* frames, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        text << WStringToUtf8(VInmRecordView(frames + i * MEASUREMENT_FRAME_SIZE, 0).CsvLine());
    // Flushed per batch, so written frames outlive an abnormal end of the process.
    text.flush();
    if (raw.is_open())
    {
        raw.write(reinterpret_cast<const char*>(frames), std::streamsize(count * MEASUREMENT_FRAME_SIZE));
        raw.flush();
    }
}
