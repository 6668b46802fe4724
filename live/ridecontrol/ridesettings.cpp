/*
 * Filters the receiver settings down to usable IPv4 texts in UTF-8, checking each one with
 * Boost.Asio.
 */
#include "live/ridecontrol/ridesettings.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/asio/ip/address_v4.hpp>

std::vector<std::string> VLiveRideSettings::GetReceiverAddresses() const
{
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < receivers.size(); ++i)
    {
        if (receivers[i].empty())
            continue;
        const std::string text = WStringToUtf8(receivers[i]);
        boost::system::error_code error;
        // This overload reports a bad text through the error code instead of throwing, so the loop
        // goes on to the remaining receivers.
        boost::asio::ip::make_address_v4(text, error);
        if (error)
            VLogStream(LOG_LEVEL_ERROR) << L"Адрес приёмника Recv" << (i + 1) << L" \"" << receivers[i]
                                        << L"\" не является адресом IPv4 и пропущен";
        else
            addresses.push_back(text);
    }
    return addresses;
}
