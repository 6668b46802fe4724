/*
 * Binds the viewer's UDP socket to the first free loopback port and waits for one datagram at a
 * time. Receive drives the io_context itself, so nothing runs between its calls.
 */
#include "grlib/tests/providers/udpviewer.h"

#include <boost/asio/buffer.hpp>

#include <unistd.h>

#include <stdexcept>

using boost::asio::ip::udp;

// Starting from the process id spreads test processes over the ports: process 123456 starts at
// 23456. The highest port ever tried is 29999 + 199 = 30198.
VViewer::VViewer() : VViewer(static_cast<unsigned short>(20000 + getpid() % 10000), 200)
{
    if (!IsBound())
        throw std::runtime_error("no free UDP port on 127.0.0.1");
}

VViewer::VViewer(unsigned short first, int tries)
{
    for (int i = 0; i < tries; ++i)
    {
        boost::system::error_code error;
        socket.open(udp::v4());
        socket.bind(udp::endpoint(boost::asio::ip::address_v4::loopback(), first + i), error);
        if (!error)
            return;
        // A socket that is still open cannot be opened again, and a closed one after the last try
        // is what IsBound reports as failure.
        socket.close();
    }
}

std::optional<std::string> VViewer::Receive(std::chrono::milliseconds timeout)
{
    std::optional<std::string> datagram;
    const auto received = [&](const boost::system::error_code& error, std::size_t size) {
        // An empty datagram still gives a string, of length 0; only a failed or cancelled receive
        // leaves none.
        if (!error)
            datagram = std::string(buffer.data(), size);
    };
    socket.async_receive(boost::asio::buffer(buffer), received);
    // The previous call left the context stopped, and without the restart run_for would return at
    // once.
    service.restart();
    service.run_for(timeout);
    if (!service.stopped())
    {
        // The receive still waits: cancelled, its handler runs at once.
        socket.cancel();
        // The handler holds references to locals of this call, so it has to finish before the
        // return.
        service.run();
    }
    return datagram;
}
