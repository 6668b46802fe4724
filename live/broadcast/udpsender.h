#pragma once

// The socket with which the ride thread sends its coordinate packets to the on-board receivers.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::uint16_t DEFAULT_COORDINATE_RECEIVER_PORT = 15998;

// An IPv4 UDP socket, not bound to a local port, closed until opened. Nothing it does throws: a
// failure is its result, and the error stays in the object for the caller's log, so a receiver
// that cannot be reached never ends a ride. Belongs to one thread.
class VUdpSender
{
public:
    VUdpSender() = default;
    // Stops the I/O context and closes the socket.
    ~VUdpSender();
    VUdpSender(const VUdpSender&) = delete;
    VUdpSender& operator=(const VUdpSender&) = delete;

    // Whether the socket opened.
    bool Open();
    // Sends the bytes as one datagram to the numeric IPv4 address and port; true when all of them
    // went out. False for an address that is no numeric IPv4 address, a socket not open or a
    // failed send.
    bool SendTo(const std::wstring& address, std::uint16_t port, const void* data, std::size_t size);
    // The same to an address already parsed, as the ride thread sends every frame's packet.
    bool SendTo(const boost::asio::ip::udp::endpoint& target, const void* data, std::size_t size);

    // The result of the last operation; none after a success.
    const boost::system::error_code& GetLastError() const { return lastError; }

private:
    boost::asio::io_context service;
    boost::system::error_code lastError;
    boost::asio::ip::udp::socket socket{service};
};
