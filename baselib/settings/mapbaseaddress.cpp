#include "baselib/settings/mapbaseaddress.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <cstdlib>
#include <mutex>
#include <optional>

const char* const MAP_BASE_ADDRESS_VARIABLE = "SLEDIX_MAP_BASE_ADDRESS";
const char* const MAP_BASE_ADDRESS_DEFAULT = "https://www.openstreetmap.org";

namespace
{
const wchar_t* const BAD_ADDRESS_MESSAGE =
    L"Адрес картографического сервиса должен состоять из схемы http:// или https://, имени узла и, "
    L"при необходимости, номера порта";

// The address in force, unset until first asked for or set; guarded by AddressMutex.
std::optional<std::string>& CurrentAddress()
{
    static std::optional<std::string> address;
    return address;
}

std::mutex& AddressMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
}

bool IsValidMapBaseAddress(const std::string& address)
{
    std::string::size_type i = 0;
    if (address.rfind("https://", 0) == 0)
        i = 8;
    else if (address.rfind("http://", 0) == 0)
        i = 7;
    else
        return false;
    const std::string::size_type hostStart = i;
    while (i < address.size() && IsHostCharacter(address[i]))
        ++i;
    if (i == hostStart)
        return false;
    if (i == address.size())
        return true;
    if (address[i] != ':')
        return false;
    const std::string::size_type portStart = ++i;
    while (i < address.size() && address[i] >= '0' && address[i] <= '9')
        ++i;
    return i == address.size() && i > portStart && i - portStart <= 5;
}

std::string MapBaseAddressFromEnvironment()
{
    const char* fromEnvironment = std::getenv(MAP_BASE_ADDRESS_VARIABLE);
    if (fromEnvironment == nullptr)
        return MAP_BASE_ADDRESS_DEFAULT;
    if (!IsValidMapBaseAddress(fromEnvironment))
        throw VSimpleException(BAD_ADDRESS_MESSAGE,
                               Utf8ToWString(std::string(MAP_BASE_ADDRESS_VARIABLE) + "=" + fromEnvironment), V_SOURCE);
    return fromEnvironment;
}

std::string MapBaseAddress()
{
    const std::lock_guard lock(AddressMutex());
    std::optional<std::string>& address = CurrentAddress();
    if (!address)
        address = MapBaseAddressFromEnvironment();
    return *address;
}

void SetMapBaseAddress(const std::string& address)
{
    if (!IsValidMapBaseAddress(address))
        throw VSimpleException(BAD_ADDRESS_MESSAGE, Utf8ToWString(address), V_SOURCE);
    const std::lock_guard lock(AddressMutex());
    CurrentAddress() = address;
}
