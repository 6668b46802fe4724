#include "grlib/providers/ravideoudpnotify.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"

// The whole of boost/asio.hpp does not build as C++20 with Boost 1.74: only what is used.
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
// The property tree's JSON reader of Boost 1.74 uses the global bind placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

using boost::asio::ip::udp;

namespace
{

// "%1%" of a number: plain decimal text with a point, six significant digits for a real.
template <class T>
std::string NumberText(T value)
{
    return WStringToUtf8((ClassicFormat(L"%1%") % value).str());
}

// The viewer on the IPv4 loopback address itself: the local host's name may resolve to another
// address (127.0.1.1 on Debian), where a viewer listening on 127.0.0.1 would hear nothing.
//
// The port is a decimal number from 1 to 65535 or the name of a UDP service of the system. The
// resolver alone would wrap a number beyond 65535 round to another port (99999 to 34463) and take
// an empty text for port 0, so numbers are read here.
udp::endpoint ViewerEndpoint(udp::resolver& resolver, const std::wstring& option)
{
    const std::string text = WStringToUtf8(TrimCopy(option));
    const auto refuse = [&option](const std::string& cause) {
        return std::runtime_error("порт \"" + WStringToUtf8(option) + "\": " + cause);
    };
    const bool numeric = text.empty() || std::isdigit(static_cast<unsigned char>(text.front())) ||
                         text.front() == '+' || text.front() == '-';
    if (numeric)
    {
        unsigned long port = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
            throw refuse("ожидается число от 1 до 65535");
        return udp::endpoint(boost::asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    }
    boost::system::error_code error;
    const auto found = resolver.resolve(udp::v4(), "127.0.0.1", text, udp::resolver::numeric_host, error);
    if (error)
        throw refuse(error.message());
    if (found.empty())
        throw refuse("служба не найдена");
    return udp::endpoint(boost::asio::ip::address_v4::loopback(), found.begin()->endpoint().port());
}

void LogError(const std::string& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_ERROR));
}

} // namespace

struct VRAVideoUDPNotify::VConnection
{
    boost::asio::io_context service;
    udp::socket socket{service};
    udp::resolver resolver{service};
    // None when the port cannot be used or the socket did not open: nothing is sent then.
    std::optional<udp::endpoint> viewer;
};

VRAVideoUDPNotify::VRAVideoUDPNotify(boost::shared_ptr<VDataSet> dataSet, std::shared_ptr<VAxes> axes,
                                     std::wstring chartName)
    : dataSet(std::move(dataSet)), axes(std::move(axes)), chartName(std::move(chartName)),
      connection(std::make_unique<VConnection>())
{
    if (!this->dataSet || !this->axes)
        throw NULL_POINTER_ERROR;
    // A trip without the parameter simply sends the message without it.
    this->dataSet->Load(RA_SYSCOORD);
    try
    {
        connection->socket.open(udp::v4());
        // A send must never hold up the chart: a full send buffer fails the send instead.
        connection->socket.non_blocking(true);
        connection->viewer = ViewerEndpoint(
            connection->resolver, VSingleton<VCalcOptions>::Instance().GetOption(L"RA_VIDEO_PORT").GetValue());
    }
    catch (const std::exception& e)
    {
        LogError(std::string("Уведомления для обзорного видео (МДК) не отправляются: ") + e.what());
    }
}

VRAVideoUDPNotify::~VRAVideoUDPNotify() = default;

bool VRAVideoUDPNotify::ProcessEvent(VEvent& event)
{
    if (event.GetType() != EVENT_MOUSE_MOVE)
        return false;
    if (!VSingleton<VCalcOptions>::Instance().GetOption(L"RA_VIDEO_NOTIFICATIONS").IsValue(L"Да"))
        return true;
    const auto* mouse = dynamic_cast<const VMouseEvent*>(&event);
    if (!mouse || !connection->viewer)
        return true;
    try
    {
        const double x = axes->PixelToX(axes->GetArea()->ToLocalX(mouse->GetX()));
        const std::uint64_t frameCount = dataSet->GetFrameCount();
        const std::size_t frame = dataSet->GetAbsCoord().FindIndex(x, true);
        if (frame >= frameCount)
            return true;
        const std::string message = FormatMessage(x, frame);
        boost::system::error_code error;
        connection->socket.send_to(boost::asio::buffer(message), *connection->viewer, 0, error);
        if (error)
            throw std::runtime_error(error.message());
    }
    catch (const std::exception& e)
    {
        LogError(std::string("Не отправлено уведомление для обзорного видео (МДК): ") + e.what());
    }
    return true;
}

std::string VRAVideoUDPNotify::FormatMessage(double x, std::size_t frame) const
{
    boost::property_tree::ptree message;
    // Appended rather than put: the members keep this order, and a key is never read as a path.
    const auto add = [&message](const char* key, const std::string& value) {
        message.push_back(std::make_pair(key, boost::property_tree::ptree(value)));
    };
    add("GUID", WStringToUtf8(dataSet->GetRideId()));
    if (dataSet->IsLoaded(RA_SYSCOORD))
    {
        const VTemplateParameter<unsigned int>& sysCoord = dataSet->GetUlongParameter(RA_SYSCOORD);
        if (frame < sysCoord.GetCount())
            add("SysCoordRA", NumberText(sysCoord.GetItem(frame)));
    }
    const VWayCoord way = dataSet->GetAprinfo().GetRealCoord(x);
    add("KM", NumberText(way.km));
    add("M", NumberText(way.m));
    add("Orientation", NumberText(dataSet->GetCarOrientation()));
    add("Thread", "0");
    // Straight to UTF-8: through the C locale's code page a Cyrillic name would arrive as "?".
    add("ChartName", WStringToUtf8(chartName));
    std::ostringstream text;
    boost::property_tree::write_json(text, message, false);
    std::string result = std::move(text).str();
    // The writer ends its text with a line break, which the datagram does not carry.
    if (!result.empty() && result.back() == '\n')
        result.pop_back();
    return result;
}
