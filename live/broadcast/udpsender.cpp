#include "live/broadcast/udpsender.h"

#include "baselib/text/strlib.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v4.hpp>

#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

using boost::asio::ip::udp;

namespace
{

// Datagrams in one segmented send at most: the kernel's limit since it has the option.
constexpr std::size_t MAX_SEGMENTS = 64;
// Bytes in one segmented send at most, below the largest UDP payload.
constexpr std::size_t MAX_SEGMENTED_BYTES = 65000;
// Datagrams in one sendmmsg at most.
constexpr std::size_t MAX_MESSAGES = 64;

boost::system::error_code SystemError(int code)
{
    return {code, boost::system::system_category()};
}

// What a route or a kernel answers to a segmented send it does not take (no checksum offload, no
// segmentation): nothing of it went out.
bool RefusesSegmenting(int code)
{
    return code == EIO || code == EINVAL || code == ENOPROTOOPT || code == EOPNOTSUPP;
}

} // namespace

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

void VUdpSender::SetTargets(std::vector<udp::endpoint> newTargets)
{
    Flush();
    targets = std::move(newTargets);
}

void VUdpSender::Queue(const void* data, std::size_t size)
{
    offsets.push_back(bytes.size());
    sizes.push_back(size);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

const std::vector<boost::system::error_code>& VUdpSender::Flush()
{
    results.assign(targets.size(), {});
    lastError.clear();
    const std::size_t count = sizes.size();
    for (std::size_t t = 0; t < targets.size() && count > 0; ++t)
    {
        // Runs of one size go segmented; the datagrams between them, one by one.
        std::size_t single = 0;
        for (std::size_t first = 0; first < count;)
        {
            std::size_t last = first + 1;
            while (last < count && sizes[last] == sizes[first] && last - first < MAX_SEGMENTS &&
                   (last + 1 - first) * sizes[first] <= MAX_SEGMENTED_BYTES)
                ++last;
            if (segmenting && last - first > 1)
            {
                SendEach(targets[t], single, first, results[t]);
                if (!SendSegmented(targets[t], first, last, results[t]))
                    SendEach(targets[t], first, last, results[t]);
                single = last;
            }
            first = last;
        }
        SendEach(targets[t], single, count, results[t]);
        if (results[t])
            lastError = results[t];
    }
    bytes.clear();
    sizes.clear();
    offsets.clear();
    return results;
}

bool VUdpSender::SendSegmented(const udp::endpoint& target, std::size_t first, std::size_t last,
                               boost::system::error_code& error)
{
    const auto segment = static_cast<std::uint16_t>(sizes[first]);
    iovec data{bytes.data() + offsets[first], sizes[first] * (last - first)};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof segment)> control{};
    msghdr message{};
    message.msg_name = const_cast<sockaddr*>(target.data());
    message.msg_namelen = static_cast<socklen_t>(target.size());
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_UDP;
    header->cmsg_type = UDP_SEGMENT;
    header->cmsg_len = CMSG_LEN(sizeof segment);
    std::memcpy(CMSG_DATA(header), &segment, sizeof segment);
    ssize_t sent = 0;
    do
        sent = ::sendmsg(socket.native_handle(), &message, 0);
    while (sent < 0 && errno == EINTR);
    if (sent < 0 && RefusesSegmenting(errno))
    {
        segmenting = false;
        return false;
    }
    if (sent < 0)
        error = SystemError(errno);
    else if (std::size_t(sent) != data.iov_len)
        error = make_error_code(boost::asio::error::message_size);
    return true;
}

void VUdpSender::SendEach(const udp::endpoint& target, std::size_t first, std::size_t last,
                          boost::system::error_code& error)
{
    std::array<mmsghdr, MAX_MESSAGES> messages;
    std::array<iovec, MAX_MESSAGES> data;
    while (first < last)
    {
        const std::size_t count = std::min(last - first, MAX_MESSAGES);
        for (std::size_t k = 0; k < count; ++k)
        {
            data[k] = iovec{bytes.data() + offsets[first + k], sizes[first + k]};
            messages[k] = mmsghdr{};
            messages[k].msg_hdr.msg_name = const_cast<sockaddr*>(target.data());
            messages[k].msg_hdr.msg_namelen = static_cast<socklen_t>(target.size());
            messages[k].msg_hdr.msg_iov = &data[k];
            messages[k].msg_hdr.msg_iovlen = 1;
        }
        const int sent = ::sendmmsg(socket.native_handle(), messages.data(), static_cast<unsigned>(count), 0);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
        {
            // The first of them did not go out; the next ones are tried still.
            error = SystemError(errno);
            ++first;
            continue;
        }
        for (int k = 0; k < sent; ++k)
            if (messages[std::size_t(k)].msg_len != sizes[first + std::size_t(k)])
                error = make_error_code(boost::asio::error::message_size);
        first += std::size_t(sent);
    }
}
