#pragma once

// The receiver of the ride-control system's control messages: one UDP socket on its own wxThread,
// turning each new datagram into a thread event queued on the main frame (EVT_CONTROL_MESSAGE
// with the text once ParseControlXml accepts it, EVT_CONTROL_ERROR otherwise). The sender repeats
// each message three times, so a datagram equal to the last accepted one within the repeat window
// is skipped; the same text after the window is a new command (a second stop, a start sent again).
// Datagrams from hosts outside the allowed senders are dropped with a log line.

#include "live/broadcast/socketlibrary.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <wx/event.h>
#include <wx/thread.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

wxDECLARE_EVENT(EVT_CONTROL_STARTED, wxThreadEvent);
wxDECLARE_EVENT(EVT_CONTROL_MESSAGE, wxThreadEvent);
wxDECLARE_EVENT(EVT_CONTROL_ERROR, wxThreadEvent);

struct VControlReceiverSettings
{
    // The local address and port listened on; port 0 takes a free one (GetPort tells which).
    std::string address = "0.0.0.0";
    unsigned short port = 2424;
    // Numeric addresses whose datagrams are taken; empty: any sender.
    std::vector<std::string> allowedSenders;
    // A repeat of the last accepted text within this time is skipped; longer than the sender's
    // three copies 200 ms apart.
    std::chrono::milliseconds repeatWindow{2000};
};


class command_thread : public wxThread
{
public:
    // The largest message: one datagram.
    static constexpr std::size_t BUFFER_SIZE = 4096;

    // Binds the socket and runs the thread; a socket that cannot be opened or bound throws
    // boost::system::system_error and no thread is started. The target is never owned.
    command_thread(wxEvtHandler* target, const VControlReceiverSettings& settings);
    // Stops receiving and waits for the thread.
    ~command_thread() override;
    command_thread(const command_thread&) = delete;
    command_thread& operator=(const command_thread&) = delete;

    unsigned short GetPort() const { return port; }

protected:
    ExitCode Entry() override;

private:
    void Receive();
    void OnDatagram(const boost::system::error_code& error, std::size_t bytes);
    bool IsAllowed(const boost::asio::ip::address& sender) const;
    void Post(const wxEventType& type, const std::wstring& text);

    wxEvtHandler* target;
    VControlReceiverSettings settings;
    std::vector<boost::asio::ip::address> allowed;
    std::mutex lastMutex;
    std::wstring lastText;
    // When the last text was accepted; none for the initial empty text, which never expires.
    std::optional<std::chrono::steady_clock::time_point> lastTime;
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket;
    boost::asio::ip::udp::endpoint sender;
    // One byte more than a message may have, so that a longer datagram shows as too long.
    std::string buffer;
    unsigned short port = 0;
    bool running = false;
};
