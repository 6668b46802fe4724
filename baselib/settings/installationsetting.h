#pragma once

// A setting of the installation, shared by every program rather than kept by one: the value a
// program set for its process, else the environment variable's (read once), else the default.
// Every value is checked before it is taken.

#include <mutex>
#include <optional>
#include <string>

class VInstallationSetting
{
public:
    using VCheck = bool (*)(const std::string&);

    // A secret's value is never put into an error's details: they name the variable alone.
    VInstallationSetting(const char* variable, const char* defaultValue, VCheck isValid, const wchar_t* badValueMessage,
                         bool isSecret);

    // The environment's value, else the default. Throws VSimpleException for an invalid value.
    std::string FromEnvironment() const;
    // The value in force; safe to call from several threads.
    std::string Get();
    // Replaces the value for this process. Throws VSimpleException for an invalid value and keeps
    // the old one.
    void Set(const std::string& value);

private:
    const char* variable;
    const char* defaultValue;
    VCheck isValid;
    const wchar_t* badValueMessage;
    bool isSecret;
    std::mutex mutex;
    // Unset until first asked for or set; guarded by mutex.
    std::optional<std::string> current;
};
