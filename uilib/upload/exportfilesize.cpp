/*
 * Compares the size of an export file with a limit from the process-wide options and warns the
 * user in a message box when it is too large.
 */
#include "uilib/upload/exportfilesize.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/options/exportoptions.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/defs.h>

#include <cstdint>
#include <filesystem>

bool CheckExportFileSize(const std::wstring& path)
{
    const std::filesystem::path file = ToFsPath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw RUNTIME_ERROR((boost::format("Файл %1% не существует.") % WStringToUtf8(path)).str());
    const int megabytes = VSingleton<VExportOptions>::Instance().GetOption(L"MAX_EXPORT_FILE_SIZE").GetInt();
    // An option of 5 gives 5000000 bytes. Zero or a negative number gives a limit of 0, which only
    // an empty file passes.
    const std::uintmax_t limit = megabytes > 0 ? std::uintmax_t(megabytes) * 1000000u : 0u;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A size that cannot be read is treated like one that is too large.
    if (!error && size <= limit)
        return true;
    ShowMessageBox(L"Размер файла превышает допустимый.", L"Внимание", wxOK | wxICON_WARNING, nullptr);
    return false;
}
