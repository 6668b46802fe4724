#include "live/broadcast/udpsender.h"

#include "baselib/text/strlib.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v4.hpp>

using boost::asio::ip::udp;

VUdpSender::~VUdpSender()
{
    service.stop();
    boost::system::error_code ignored;
    socket.close(ignored);
}

bool VUdpSender::Open()
{
    lastError.clear();
    socket.open(udp::v4(), lastError);
    return !lastError;
}

bool VUdpSender::SendTo(const std::wstring& address, std::uint16_t port, const void* data, std::size_t size)
{
    lastError.clear();
    const boost::asio::ip::address_v4 target = boost::asio::ip::make_address_v4(WStringToUtf8(address), lastError);
    if (lastError)
        return false;
    return SendTo(udp::endpoint(target, port), data, size);
}

bool VUdpSender::SendTo(const udp::endpoint& target, const void* data, std::size_t size)
{
    lastError.clear();
    const std::size_t sent = socket.send_to(boost::asio::buffer(data, size), target, 0, lastError);
    if (lastError)
        return false;
    if (sent == size)
        return true;
    lastError = make_error_code(boost::asio::error::message_size);
    return false;
}
