#include "calclib/lirs/lirszip.h"

#include "baselib/core/exception.h"
#include "baselib/crypto/packetpassword.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"

#include <zip.h>

#include <cstdio>

namespace {

bool ZipFailed(const std::string& detail)
{
    VLogStream(LOG_LEVEL_ERROR) << L"Не удалось создать ZIP-файл!";
    VLogStream(LOG_LEVEL_DEBUG) << detail;
    return false;
}

} // namespace

std::string MakePackagePassword(const std::wstring& direction, const std::wstring& roadCode, const std::wstring& kind,
                                std::int32_t year, std::int32_t month, std::int32_t day,
                                std::optional<std::size_t> saltIndex)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    const std::string first = WStringToUtf8(direction);
    const std::string second = WStringToUtf8(roadCode);
    const std::string third = WStringToUtf8(kind);
    return saltIndex ? MakePacketPassword(first, second, third, date, *saltIndex)
                     : MakePacketPassword(first, second, third, date);
}

bool MakeZip(const std::string& workFolder, const std::vector<std::wstring>& files, const std::string& archivePath,
             const std::string& password)
{
    // libzip writes no file at all for an archive without entries.
    if (files.empty())
        return ZipFailed("Нет файлов для архива " + archivePath);
    int error = 0;
    zip_t* const archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
    {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        const std::string text = archivePath + ": " + zip_error_strerror(&detail);
        zip_error_fini(&detail);
        return ZipFailed(text);
    }
    const auto fail = [archive]()
    {
        zip_discard(archive);
        throw VSimpleException(L"Ошибка", L"Не удалось добавить файл в ZIP", V_SOURCE);
    };
    for (const std::wstring& name : files)
    {
        const std::string entry = WStringToUtf8(name);
        zip_source_t* const source = zip_source_file(archive, (workFolder + entry).c_str(), 0, 0);
        if (!source)
            fail();
        const zip_int64_t index = zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(source);
            fail();
        }
        if (!password.empty() &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password.c_str()) < 0)
            fail();
    }
    // libzip creates the archive only here, through a temporary file: a folder that cannot be
    // written or a file missing from the work folder fails now, an earlier archive staying whole.
    if (zip_close(archive) < 0)
    {
        const std::string text = archivePath + ": " + zip_strerror(archive);
        zip_discard(archive);
        return ZipFailed(text);
    }
    // The package's files were only put in place; the archive is what must reach the disk.
    if (!FlushToDisk(archivePath))
        return ZipFailed(archivePath + ": не удалось записать архив на диск");
    return true;
}
