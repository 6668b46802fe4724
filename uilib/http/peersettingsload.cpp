/*
 * Turns a program's settings file into the peer settings in force. LoadPeerSettings opens the
 * file, ReadPeerSettings builds a complete set starting from the structure's defaults, and
 * SetPeerSettings then replaces the old set in one step. A bad number costs only its own key: it
 * is logged and that default stays.
 */
#include "uilib/http/peersettingsload.h"

#include "baselib/log/log.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <wx/config.h>

#include <boost/format.hpp>

#include <cerrno>
#include <cwchar>
#include <limits>

namespace {

// The value of the key as a whole number in [low, high]; the default when missing or bad.
std::uint64_t ReadNumber(const wxConfigBase& config, const wchar_t* key, std::uint64_t low, std::uint64_t high,
                         std::uint64_t value)
{
    wxString text;
    if (!config.Read(key, &text))
        return value;
    const std::wstring digits = text.ToStdWstring();
    wchar_t* end = nullptr;
    errno = 0;
    // wcstoull would skip leading blanks and accept a sign, turning "-1" into a huge number, so
    // the first character must be a digit. Otherwise end stays null, which the check below takes
    // as bad; an empty value goes the same way.
    const unsigned long long read = digits.empty() || digits[0] < L'0' || digits[0] > L'9'
                                        ? 0
                                        : std::wcstoull(digits.c_str(), &end, 10);
    // "80x" leaves end at the x, and 70000 for a port is above high, so both give the default. An
    // overflow returns the largest number, which could pass the range check, hence errno, cleared
    // before the call.
    if (end == nullptr || *end != L'\0' || errno != 0 || read < low || read > high)
    {
        LogBadSettingsValue(key, digits);
        return value;
    }
    return read;
}

std::chrono::milliseconds ReadDuration(const wxConfigBase& config, const wchar_t* key, std::chrono::milliseconds value)
{
    const auto count = ReadNumber(config, key, 1, std::uint64_t(std::numeric_limits<std::int32_t>::max()),
                                  std::uint64_t(value.count()));
    return std::chrono::milliseconds(static_cast<std::int64_t>(count));
}

} // namespace

void LogBadSettingsValue(const std::wstring& key, const std::wstring& text)
{
    VLogStream(LOG_LEVEL_WARN) << (boost::wformat(L"Неверное значение %1% в файле настроек: \"%2%\"") % key % text).str();
}

VPeerSettings ReadPeerSettings(const wxConfigBase& config)
{
    VPeerSettings s;
    wxString server;
    if (config.Read(L"UpdateServer", &server))
        s.updateServer = server.ToStdWstring();
    s.updatePort = static_cast<unsigned short>(ReadNumber(config, L"UpdatePort", 1, 65535, s.updatePort));
    s.ftpPort = static_cast<unsigned short>(ReadNumber(config, L"FtpPort", 1, 65535, s.ftpPort));
    s.connectTimeout = ReadDuration(config, L"ConnectTimeout", s.connectTimeout);
    s.readTimeout = ReadDuration(config, L"ReadTimeout", s.readTimeout);
    s.exchangeTimeout = ReadDuration(config, L"ExchangeTimeout", s.exchangeTimeout);
    // The upper bound is the type's own maximum, so the cast loses nothing: where size_t has 32
    // bits, 4294967296 is refused, not cut to 0.
    s.maxReplySize = static_cast<std::size_t>(
        ReadNumber(config, L"MaxReplySize", 1, std::numeric_limits<std::size_t>::max(), s.maxReplySize));
    s.maxDownloadSize = ReadNumber(config, L"MaxDownloadSize", 1, std::numeric_limits<std::uint64_t>::max(),
                                   s.maxDownloadSize);
    return s;
}

void LoadPeerSettings(const VFileName& settingsFile)
{
    VSettingsFile file(settingsFile);
    SetPeerSettings(ReadPeerSettings(file.GetConfig()));
}
