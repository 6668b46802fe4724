#include "uilib/databasedialogs/makeraddress.h"

#include "baselib/settings/installationsetting.h"

#include <algorithm>

const char* const MAKER_ADDRESS_VARIABLE = "SLEDIX_MAKER_ADDRESS";

namespace {

const wchar_t* const BAD_ADDRESS_MESSAGE =
    L"Адрес сайта производителя должен начинаться с http:// или https:// и не содержать пробелов";

VInstallationSetting& MakerAddressSetting()
{
    static VInstallationSetting setting(MAKER_ADDRESS_VARIABLE, "", IsValidMakerAddress, BAD_ADDRESS_MESSAGE, false);
    return setting;
}

} // namespace

bool IsValidMakerAddress(const std::string& address)
{
    if (address.empty())
        return true;
    std::string::size_type start = 0;
    if (address.rfind("https://", 0) == 0)
        start = 8;
    else if (address.rfind("http://", 0) == 0)
        start = 7;
    else
        return false;
    return address.size() > start &&
           std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::string MakerAddress()
{
    return MakerAddressSetting().Get();
}

void SetMakerAddress(const std::string& address)
{
    MakerAddressSetting().Set(address);
}
