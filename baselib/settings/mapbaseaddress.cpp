/*
 * Checks a map address by one pass from left to right and keeps it in a single shared setting. The
 * three access functions at the end go through that setting, so a value stored by one is what the
 * others work with, except that the environment form skips it.
 */
#include "baselib/settings/mapbaseaddress.h"

#include "baselib/settings/installationsetting.h"

const char* const MAP_BASE_ADDRESS_VARIABLE = "SLEDIX_MAP_BASE_ADDRESS";
const char* const MAP_BASE_ADDRESS_DEFAULT = "https://www.openstreetmap.org";

namespace
{
const wchar_t* const BAD_ADDRESS_MESSAGE =
    L"Адрес картографического сервиса должен состоять из схемы http:// или https://, имени узла и, "
    L"при необходимости, номера порта";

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

namespace
{
VInstallationSetting& MapBaseAddressSetting()
{
    static VInstallationSetting setting(MAP_BASE_ADDRESS_VARIABLE, MAP_BASE_ADDRESS_DEFAULT, IsValidMapBaseAddress,
                                        BAD_ADDRESS_MESSAGE, false);
    return setting;
}
}

std::string MapBaseAddressFromEnvironment()
{
    return MapBaseAddressSetting().FromEnvironment();
}

std::string MapBaseAddress()
{
    return MapBaseAddressSetting().Get();
}

void SetMapBaseAddress(const std::string& address)
{
    MapBaseAddressSetting().Set(address);
}
