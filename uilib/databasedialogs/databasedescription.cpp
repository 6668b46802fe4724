#include "uilib/databasedialogs/databasedescription.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/substlist.h"

#include <boost/format.hpp>

#include <vector>

namespace {

constexpr int DEFAULT_BACKUP_PERIOD = 7;

} // namespace

VDatabaseDescription::VDatabaseDescription(const std::wstring& text)
{
    if (text.empty())
        return;
    const std::vector<std::wstring> fields = SplitKeepingEmpty(text, L';');
    if (fields.size() < 4 || fields.size() > 6)
        throw RUNTIME_ERROR((boost::format("Ошибка разбора строки: %1%") % WStringToUtf8(text)).str());
    name = fields[0];
    server = fields[1];
    databasePath = fields[2];
    tripFolder = fields[3];
    backupPeriodDays = fields.size() == 4 ? DEFAULT_BACKUP_PERIOD : WStringToInt(fields[4]);
    checkPeriodDays = fields.size() == 6 ? WStringToInt(fields[5]) : NEVER_REMIND;
}

std::wstring VDatabaseDescription::ToString() const
{
    return name + L";" + server + L";" + databasePath + L";" + tripFolder + L";" + std::to_wstring(backupPeriodDays) +
           L";" + std::to_wstring(checkPeriodDays);
}

std::wstring VDatabaseDescription::GetConnectionString() const
{
    return server.empty() ? databasePath : server + L":" + databasePath;
}
