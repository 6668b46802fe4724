#pragma once

// The socket with which the ride thread sends its coordinate packets to the on-board receivers.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint16_t DEFAULT_COORDINATE_RECEIVER_PORT = 15998;

// An IPv4 UDP socket, not bound to a local port, closed until opened. Nothing it does throws: a
// failure is its result, and the error stays in the object for the caller's log, so a receiver
// that cannot be reached never ends a ride. Belongs to one thread.
//
// Besides single datagrams it sends batches: datagrams queued for a list of targets go out at a
// Flush with a few system calls instead of one each (a send per datagram costs the ride more
// than all else it does with a frame). Each target's run of datagrams of one size leaves as one
// segmented send (UDP segmentation offload: the kernel cuts it into the same datagrams), else,
// and where the route refuses segmentation, by sendmmsg; every datagram whole, in queue order
// per target.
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

    // The targets of the queued datagrams, in the order of Flush's results; the queue goes out
    // first.
    void SetTargets(std::vector<boost::asio::ip::udp::endpoint> targets);
    // Queues a copy of the bytes as one datagram for every target.
    void Queue(const void* data, std::size_t size);
    // Datagrams queued per target since the last Flush.
    std::size_t GetQueuedCount() const { return sizes.size(); }
    // Sends the queued datagrams and empties the queue. Per target, in the order of the targets:
    // the error of its last datagram that did not go out whole, none when all did; the others go
    // out whatever one of them met.
    const std::vector<boost::system::error_code>& Flush();

    // The result of the last operation; none after a success.
    const boost::system::error_code& GetLastError() const { return lastError; }

private:
    // The datagrams [first, last) of the queue to the target, one segmented send when the sizes
    // allow it; false when it must go by sendmmsg instead.
    bool SendSegmented(const boost::asio::ip::udp::endpoint& target, std::size_t first, std::size_t last,
                       boost::system::error_code& error);
    void SendEach(const boost::asio::ip::udp::endpoint& target, std::size_t first, std::size_t last,
                  boost::system::error_code& error);

    boost::asio::io_context service;
    boost::system::error_code lastError;
    boost::asio::ip::udp::socket socket{service};
    std::vector<boost::asio::ip::udp::endpoint> targets;
    // The queued datagrams one after the other, their sizes and where each begins.
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> offsets;
    std::vector<boost::system::error_code> results;
    // Cleared for good once a route refused a segmented send.
    bool segmenting = true;
};
