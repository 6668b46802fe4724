#pragma once

// A TCP connection to one of the car's picture servers whose every step ends by a deadline: the
// host name lookup, the connect, each write and each read. The peers live on the car's network
// and may hang or vanish; none of them may hold the caller's (the user interface's) thread longer
// than the bound. Synchronous, on the caller's thread.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class VTcpLink
{
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{5000};

    explicit VTcpLink(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    ~VTcpLink();
    VTcpLink(const VTcpLink&) = delete;
    VTcpLink& operator=(const VTcpLink&) = delete;

    // Connects to the host (a name or an IP address, which needs no lookup) and the port (a number
    // or a service name), closing any earlier connection. Throws boost::system::system_error
    // "resolve" when the name cannot be resolved or not within the bound, "connect" when no
    // address answers within it ("Connection timed out" for a late one).
    void Connect(const std::string& host, const std::string& port);
    // Connects again to the last host and port.
    void Reconnect();
    // The two steps of Connect: the addresses of a host within the bound (system_error
    // "resolve"), and the connection to the first of them that answers (system_error "connect").
    static std::vector<boost::asio::ip::tcp::endpoint> Resolve(const std::string& host, const std::string& port,
                                                               std::chrono::milliseconds timeout);
    void Connect(const std::vector<boost::asio::ip::tcp::endpoint>& endpoints);

    // The whole buffer, or boost::system::system_error "write" / "read"; a late operation closes
    // the connection and throws "Connection timed out". After any failure the connection may be
    // out of step with the peer: the caller closes it.
    void Write(const void* data, std::size_t size);
    void Read(void* data, std::size_t size);

    // Called about every WAIT_SLICE while a connect, write or read waits for the peer, so that a
    // user interface that waits on this thread can handle its events (repaint) meanwhile. The
    // bound is not lengthened by it; the handler must not use the link.
    static constexpr std::chrono::milliseconds WAIT_SLICE{50};
    void SetWaitHandler(std::function<void()> handler) { waitHandler = std::move(handler); }

    // Shuts the connection down both ways and closes it, ignoring failures.
    void Close();
    bool IsOpen() const { return socket.is_open(); }
    std::chrono::milliseconds GetTimeout() const { return timeout; }
    // The bound of the next steps; a caller with a deadline of its own over several steps gives
    // each what is left of it.
    void SetTimeout(std::chrono::milliseconds newTimeout) { timeout = newTimeout; }

private:
    // Runs the started operation until its handler or the bound; a late one closes the socket
    // and throws "timed out" under the operation's name.
    template <class Start>
    void RunBounded(Start start, const char* what);

    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket;
    std::chrono::milliseconds timeout;
    std::string host;
    std::string port;
    std::function<void()> waitHandler;
};
