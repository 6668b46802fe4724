#include "live/control/commandthread.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "live/control/controlparse.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>

#include <algorithm>

wxDEFINE_EVENT(EVT_CONTROL_STARTED, wxThreadEvent);
wxDEFINE_EVENT(EVT_CONTROL_MESSAGE, wxThreadEvent);
wxDEFINE_EVENT(EVT_CONTROL_ERROR, wxThreadEvent);

namespace {

// The whole text when short, else its first and last five characters.
std::wstring Abbreviate(const std::wstring& text)
{
    if (text.size() <= 10)
        return text;
    return text.substr(0, 5) + L"..." + text.substr(text.size() - 5);
}

} // namespace

command_thread::command_thread(wxEvtHandler* target, const VControlReceiverSettings& settings)
    : wxThread(wxTHREAD_JOINABLE), target(target), settings(settings), socket(io)
{
    for (const std::string& text : settings.allowedSenders)
    {
        boost::system::error_code error;
        const boost::asio::ip::address address = boost::asio::ip::make_address(text, error);
        if (error)
            VLogStream(LOG_LEVEL_ERROR) << L"Приёмник управляющей информации: адрес отправителя не распознан: "
                                        << Utf8ToWString(text);
        else
            allowed.push_back(address);
    }
    const boost::asio::ip::udp::endpoint local(boost::asio::ip::make_address_v4(settings.address), settings.port);
    socket.open(local.protocol());
    socket.bind(local);
    port = socket.local_endpoint().port();
    const wxThreadError result = Run();
    running = result == wxTHREAD_NO_ERROR;
    VLogStream(LOG_LEVEL_INFO) << L"Запуск Приёмника управляющей информации: код возврата " << static_cast<int>(result);
}

command_thread::~command_thread()
{
    io.stop();
    if (running)
        Wait();
    boost::system::error_code ignored;
    socket.close(ignored);
}

wxThread::ExitCode command_thread::Entry()
{
    buffer.assign(BUFFER_SIZE + 1, '\0');
    Receive();
    Post(EVT_CONTROL_STARTED, L"Успешно запущен Приёмник управляющей информации");
    io.run();
    return nullptr;
}

void command_thread::Receive()
{
    socket.async_receive_from(boost::asio::buffer(buffer), sender,
                              [this](const boost::system::error_code& error, std::size_t bytes) { OnDatagram(error, bytes); });
}

bool command_thread::IsAllowed(const boost::asio::ip::address& address) const
{
    if (allowed.empty())
        return true;
    const boost::asio::ip::address plain =
        address.is_v6() && address.to_v6().is_v4_mapped()
            ? boost::asio::ip::address(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()))
            : address;
    return std::find(allowed.begin(), allowed.end(), plain) != allowed.end();
}

void command_thread::Post(const wxEventType& type, const std::wstring& text)
{
    auto* event = new wxThreadEvent(type, -1);
    event->SetString(text);
    target->QueueEvent(event);
}

void command_thread::OnDatagram(const boost::system::error_code& error, std::size_t bytes)
{
    if (error == boost::asio::error::operation_aborted)
        return;
    if (!error && !IsAllowed(sender.address()))
    {
        VLogStream(LOG_LEVEL_WARN) << L"Приёмник управляющей информации: посылка от недопустимого отправителя "
                                   << Utf8ToWString(sender.address().to_string()) << L" отброшена";
        Receive();
        return;
    }
    VLogStream(LOG_LEVEL_DEBUG) << L"Приёмник управляющей информации: Входящее соединение";
    if (error)
        Post(EVT_CONTROL_ERROR, Utf8ToWString(error.message()));
    else if (bytes > BUFFER_SIZE)
        Post(EVT_CONTROL_ERROR, L"Управляющая посылка больше " + std::to_wstring(BUFFER_SIZE) + L" байт отброшена");
    else
    {
        const std::wstring text = Utf8ToWString(buffer.substr(0, bytes));
        const auto now = std::chrono::steady_clock::now();
        bool repeat = false;
        {
            const std::lock_guard<std::mutex> lock(lastMutex);
            repeat = text == lastText && (!lastTime || now - *lastTime < settings.repeatWindow);
            if (!repeat)
            {
                lastText = text;
                lastTime = now;
            }
        }
        if (repeat)
            VLogStream(LOG_LEVEL_DEBUG) << L"Skipped: " << Abbreviate(text) << L" (" << text.size() << L" symbols)";
        else
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"Received: " << text << L" (" << text.size() << L" symbols)";
            if (ParseControlXml(text))
                Post(EVT_CONTROL_MESSAGE, text);
            else
                Post(EVT_CONTROL_ERROR, L"data is not valid: " + text);
        }
    }
    Receive();
}
