#pragma once

// The client of the flaw detector's image server (AVIKON_SERVER_ADDRESS, AVIKON_SERVER_PORT): it
// selects a session (the trip's session id), asks the session's coordinate range, finds the frame
// of a coordinate of the equipment and fetches the picture of a frame. Every call returns whether
// it succeeded and leaves its text in the last argument: on a failure the exchange under way, ": "
// and what went wrong, also written to the log at level 1. Every connect, write and read ends by
// the client's bound; a late one is an I/O failure ("Connection timed out").
//
// Request: int32 length of the whole request, four letters, the command's fields (little-endian).
// Answers: ReadAvikonAnswer (avikonanswer.h).

#include "calclib/imagesource/avikonanswer.h"
#include "calclib/imagesource/tcplink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class VAvikonClient
{
public:
    explicit VAvikonClient(std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // An empty address or port fails before anything is sent ("Соединение с сервером: Не указан
    // адрес сервера"); a host name that cannot be resolved within the bound throws
    // boost::system::system_error "resolve".
    bool Connect(const std::wstring& address, const std::wstring& port, std::wstring& error);
    // The name's bytes and a zero byte.
    bool SetSession(const std::string& name, std::wstring& error);
    // {first, last} coordinate value of the session and the text "Границы сессии: first - last"
    // (not logged); both -1 unless both answers were read.
    bool GetSessionBounds(std::pair<std::int32_t, std::int32_t>& bounds, std::wstring& error);
    // The low byte of the selector is sent.
    bool FindFrame(int selector, std::uint32_t coordinate, std::uint8_t& channel, std::uint32_t& frame,
                   std::wstring& error);
    // GFRM (first) or NFRM: frame is replaced by the answer's, the picture by the answer's bytes
    // and the counter grows by their number. A failure leaves the picture empty and the counter
    // as it was.
    bool RequestFrame(bool first, std::uint8_t channel, std::uint32_t& frame, std::vector<std::uint8_t>& picture,
                      std::uint64_t& counter, std::wstring& error);

    bool IsConnected() const { return link.IsOpen(); }
    // Called about every VTcpLink::WAIT_SLICE while an exchange waits for the server (a user
    // interface repaints meanwhile); the handler must not use the client.
    void SetWaitHandler(std::function<void()> handler) { link.SetWaitHandler(std::move(handler)); }

private:
    // Sends the request and reads its answer; false with the error text set and logged.
    bool Exchange(const std::string& command, const std::string& fields, VAvikonAnswer& answer, std::wstring& error);
    bool Fail(const std::wstring& text, std::wstring& error);

    VTcpLink link;
    std::wstring operation;
};
