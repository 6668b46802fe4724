#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <string>

// The survey-video viewer's side for the tests: a UDP socket bound on 127.0.0.1 itself, so that
// datagrams sent to any other address of the host (127.0.1.1, which the host's name gives) never
// arrive.
class VViewer
{
public:
    // The first free port from a start below 34464 on, so that the port plus 65536 is still a
    // five-digit number, which a resolver wraps round to this port.
    VViewer();
    // The first of the ports from first on that is free; none bound when all are taken.
    VViewer(unsigned short first, int tries);

    bool IsBound() const { return socket.is_open(); }
    unsigned short GetPort() const { return socket.local_endpoint().port(); }

    // The next datagram, or none within the timeout.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout = std::chrono::seconds(2));

private:
    boost::asio::io_context service;
    boost::asio::ip::udp::socket socket{service};
    std::array<char, 65536> buffer{};
};
