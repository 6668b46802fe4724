/*
 * Checks the report key and keeps it in one shared setting, through which the three access
 * functions at the end pass.
 */
#include "baselib/settings/reportintegritykey.h"

#include "baselib/settings/installationsetting.h"

const char* const REPORT_INTEGRITY_KEY_VARIABLE = "SLEDIX_REPORT_INTEGRITY_KEY";
const char* const REPORT_INTEGRITY_KEY_DEFAULT = "Sl3d1x-R3p0rt-K1";

namespace
{
const wchar_t* const BAD_KEY_MESSAGE = L"Ключ подписи отчётов должен состоять из 16 печатных символов ASCII";
}

bool IsValidReportIntegrityKey(const std::string& key)
{
    // The size counts bytes, with no trimming: a trailing blank or line break in the variable
    // counts too.
    if (key.size() != 16)
        return false;
    for (char c : key)
    {
        // The space, 0x20, is allowed. A byte above 0x7F is refused whether char is signed
        // (negative, so below 0x20) or unsigned (above 0x7E).
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

namespace
{
VInstallationSetting& ReportIntegrityKeySetting()
{
    // The details of an error name the variable, never the key.
    static VInstallationSetting setting(REPORT_INTEGRITY_KEY_VARIABLE, REPORT_INTEGRITY_KEY_DEFAULT,
                                        IsValidReportIntegrityKey, BAD_KEY_MESSAGE, true);
    return setting;
}
}

std::string ReportIntegrityKeyFromEnvironment()
{
    return ReportIntegrityKeySetting().FromEnvironment();
}

std::string ReportIntegrityKey()
{
    return ReportIntegrityKeySetting().Get();
}

void SetReportIntegrityKey(const std::string& key)
{
    ReportIntegrityKeySetting().Set(key);
}
