/*
 * Resolves a setting from the process's own value, the environment or the default. Get caches what
 * it resolves, so a later change of the variable goes unnoticed, while FromEnvironment reads the
 * variable at each call and ignores what Set stored.
 */
#include "baselib/settings/installationsetting.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <cstdlib>

VInstallationSetting::VInstallationSetting(const char* variable, const char* defaultValue, VCheck isValid,
                                           const wchar_t* badValueMessage, bool isSecret)
    : variable(variable), defaultValue(defaultValue), isValid(isValid), badValueMessage(badValueMessage),
      isSecret(isSecret)
{
}

std::string VInstallationSetting::FromEnvironment() const
{
    const char* fromEnvironment = std::getenv(variable);
    // Only an absent variable gives the default, which is returned unchecked; a variable set to an
    // empty text still goes through isValid.
    if (fromEnvironment == nullptr)
        return defaultValue;
    if (!isValid(fromEnvironment))
    {
        const std::string details = isSecret ? std::string(variable) : std::string(variable) + "=" + fromEnvironment;
        throw VSimpleException(badValueMessage, Utf8ToWString(details), V_SOURCE);
    }
    return fromEnvironment;
}

std::string VInstallationSetting::Get()
{
    const std::lock_guard lock(mutex);
    // If FromEnvironment throws, current stays unset and the next call tries again.
    if (!current)
        current = FromEnvironment();
    return *current;
}

void VInstallationSetting::Set(const std::string& value)
{
    if (!isValid(value))
        throw VSimpleException(badValueMessage, isSecret ? std::wstring() : Utf8ToWString(value), V_SOURCE);
    const std::lock_guard lock(mutex);
    current = value;
}
