/*
 * Writes each restriction record as two local XML files, one for FTP hand-over and one for the web
 * service. StoreRestrictionRecord warns of a missing way code, picks the root folder and calls
 * WriteLocalExportCopies, which passes one writer per copy to WriteCopy. Failures end in the
 * program log and are not returned to the caller.
 */
#include "live/limexport/limexport.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/options/exportoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "live/limexport/limexportrecord.h"
#include "live/limexport/restrictionxml.h"
#include "t6flib/files/filename.h"

#include <functional>

namespace
{

void LogNotSaved(const std::wstring& path)
{
    VLog::Instance().Write(VLogRecord(L"Не удалось сохранить файл: " + path, LOG_LEVEL_ERROR));
}

// Writes one copy into the folder of its kind, made when missing.
void WriteCopy(const std::wstring& root, const wchar_t* kind, const std::wstring& name,
               const std::function<bool(const std::wstring& path)>& write)
{
    const std::wstring folder = root + L"/" + LOCAL_EXPORT_FOLDER + L"/" + kind;
    const std::wstring path = folder + L"/" + name;
    // The writer runs only once the folder exists. A failure is logged and the function returns
    // normally, which lets the next copy go ahead.
    if (!CreateFolderPath(folder) || !write(path))
        LogNotSaved(path);
}

} // namespace

std::wstring ChooseLocalExportRoot(const std::wstring& localDirectory, const std::wstring& fragmentFolder)
{
    const std::wstring value = TrimCopy(localDirectory);
    // A value such as "exports" has no folder part and gives way to the fragment folder, as does a
    // blank one after trimming.
    return VFileName(value).GetFolders().empty() ? fragmentFolder : value;
}

void WriteLocalExportCopies(const VLiveLimExportRecord& record, const std::wstring& root)
{
    const std::wstring name = MakeCleanKmXmlFileName(record);
    if (root.empty())
    {
        LogNotSaved(name);
        return;
    }
    // Built once, so that both copies carry the same text.
    const std::wstring document = record.WriteKmXml();

    WriteCopy(root, LOCAL_FTP_FOLDER, name, [&document](const std::wstring& path) {
        return WriteFileAtomically(ToNativePath(path), ToCrLf(WStringToUtf8(document)));
    });
    WriteCopy(root, LOCAL_WEB_FOLDER, name, [&document](const std::wstring& path) {
        VUtf8Stream web;
        web << document;
        return web.SaveToFile(path);
    });
}

void StoreRestrictionRecord(const VLiveLimExportRecord& record, const std::wstring& fragmentFolder)
{
    if (record.vektonWayCode.empty())
        VLog::Instance().Write(VLogRecord(
            L"Отступление " + record.overstep->GetDescription() + L" не имеет кода ВЕКТОН", LOG_LEVEL_WARN));
    // Read anew for each record, so a changed option takes effect from the next one.
    const std::wstring localDirectory =
        VSingleton<VExportOptions>::Instance().GetOption(L"REALTIME_LOCAL_DIRECTORY").GetValue();
    WriteLocalExportCopies(record, ChooseLocalExportRoot(localDirectory, fragmentFolder));
}
