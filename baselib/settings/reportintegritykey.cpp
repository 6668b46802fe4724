#include "baselib/settings/reportintegritykey.h"

#include "baselib/core/exception.h"

#include <cstdlib>
#include <mutex>
#include <optional>

const char* const REPORT_INTEGRITY_KEY_VARIABLE = "SLEDIX_REPORT_INTEGRITY_KEY";
const char* const REPORT_INTEGRITY_KEY_DEFAULT = "Sl3d1x-R3p0rt-K1";

namespace
{
const wchar_t* const BAD_KEY_MESSAGE = L"Ключ подписи отчётов должен состоять из 16 печатных символов ASCII";

// The key in force, unset until first asked for or set; guarded by KeyMutex.
std::optional<std::string>& CurrentKey()
{
    static std::optional<std::string> key;
    return key;
}

std::mutex& KeyMutex()
{
    static std::mutex mutex;
    return mutex;
}
}

bool IsValidReportIntegrityKey(const std::string& key)
{
    if (key.size() != 16)
        return false;
    for (char c : key)
    {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

std::string ReportIntegrityKeyFromEnvironment()
{
    const char* fromEnvironment = std::getenv(REPORT_INTEGRITY_KEY_VARIABLE);
    if (fromEnvironment == nullptr)
        return REPORT_INTEGRITY_KEY_DEFAULT;
    // The details name the variable, never its value: the key is not to be shown.
    if (!IsValidReportIntegrityKey(fromEnvironment))
        throw VSimpleException(BAD_KEY_MESSAGE, L"SLEDIX_REPORT_INTEGRITY_KEY", V_SOURCE);
    return fromEnvironment;
}

std::string ReportIntegrityKey()
{
    const std::lock_guard lock(KeyMutex());
    std::optional<std::string>& key = CurrentKey();
    if (!key)
        key = ReportIntegrityKeyFromEnvironment();
    return *key;
}

void SetReportIntegrityKey(const std::string& key)
{
    if (!IsValidReportIntegrityKey(key))
        throw VSimpleException(BAD_KEY_MESSAGE, L"", V_SOURCE);
    const std::lock_guard lock(KeyMutex());
    CurrentKey() = key;
}
