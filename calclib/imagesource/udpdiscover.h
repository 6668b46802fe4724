#pragma once

// Finds a picture service of the car's network by one UDP broadcast: the query
// {"type":"query","service":"any","version":""} (compact JSON, 45 bytes) goes to every host, and
// the sender of the first answer {"type":"answer","service":<the wanted service>} within the wait
// is the service's address. Answers are JSON objects of at most 128 bytes; every other datagram
// a host of the network sends to the query's port (a longer one included) is logged and ignored.

#include <chrono>
#include <string>

inline constexpr unsigned short DISCOVERY_PORT = 12800;
inline constexpr char DISCOVERY_BROADCAST[] = "255.255.255.255";
// The largest answer read; a longer datagram is skipped as malformed.
inline constexpr std::size_t DISCOVERY_MAX_ANSWER = 128;

// Where a gap camera source sends its query and how long it waits for an answer.
struct VDiscoverySettings
{
    unsigned short port = DISCOVERY_PORT;
    std::chrono::milliseconds wait{500};
    std::string broadcast = DISCOVERY_BROADCAST;
};

// What a datagram is to a caller waiting for the service.
enum class VDiscoveryAnswer
{
    MATCH,     // "type" "answer" and "service" the wanted one
    OTHER,     // a JSON object of something else
    MALFORMED, // not JSON, or not an object
};

// The answer's kind; a missing member counts as the empty text. Never throws.
VDiscoveryAnswer ParseDiscoveryAnswer(const std::string& datagram, const std::string& service);

// The IP address (text form) of the first sender of a matching answer within the wait, or the
// empty text. Query kind and service are converted to UTF-8. Blocks for at most the wait. A send
// or receive error is logged at level 1 and ends the listening; a datagram that is not a JSON
// object or is longer than 128 bytes is logged once at level 2 and the listening goes on.
// Throws boost::system::system_error "open" or "set_option" when the socket cannot be made.
std::string UDPDiscover(const std::wstring& queryKind, const std::wstring& service, unsigned short port,
                        std::chrono::milliseconds wait, const std::string& broadcast = DISCOVERY_BROADCAST);
