/*
 * Talks to the image server over one link, sending a request and reading its answer before the
 * next one. The public calls pack their fields and hand them to Exchange, which adds the head,
 * sends the request and has the answer parsed. The operation member names the current step, so
 * Fail can put it before the error text; it is cleared when a step succeeds or fails. Connect has
 * to succeed before the other calls can reach the server.
 */
#include "calclib/imagesource/avikonclient.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/system/system_error.hpp>

namespace {

void PutLittle(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

std::wstring IoFailure(const boost::system::system_error& failure)
{
    return L"Ошибка ввода/вывода. " + Utf8ToWString(failure.code().message());
}

} // namespace

VAvikonClient::VAvikonClient(std::chrono::milliseconds timeout) : link(timeout)
{
}

// Returns false in every case, so a caller can report the error and leave in one statement.
bool VAvikonClient::Fail(const std::wstring& text, std::wstring& error)
{
    error = (operation.empty() ? std::wstring(L"(Текущая операция не указана)") : operation) + L": " + text;
    VLogStream(LOG_LEVEL_ERROR) << error;
    operation.clear();
    return false;
}

bool VAvikonClient::Connect(const std::wstring& address, const std::wstring& port, std::wstring& error)
{
    operation = L"Соединение с сервером";
    if (TrimCopy(address).empty())
        return Fail(L"Не указан адрес сервера", error);
    if (TrimCopy(port).empty())
        return Fail(L"Не указан порт сервера", error);
    std::vector<boost::asio::ip::tcp::endpoint> endpoints;
    try
    {
        endpoints = VTcpLink::Resolve(WStringToUtf8(TrimCopy(address)), WStringToUtf8(TrimCopy(port)),
                                      link.GetTimeout());
    }
    catch (...)
    {
        // A failed name lookup leaves as an exception, unlike a failed connection, which returns
        // false with a text. The step name is cleared first so that it does not stick to a later
        // error.
        operation.clear();
        throw;
    }
    try
    {
        link.Connect(endpoints);
    }
    catch (const boost::system::system_error& failure)
    {
        return Fail(IoFailure(failure), error);
    }
    operation.clear();
    error.clear();
    return true;
}

bool VAvikonClient::Exchange(const std::string& command, const std::string& fields, VAvikonAnswer& answer,
                             std::wstring& error)
{
    std::string request;
    // The length covers itself and the four command letters as well as the fields: SBEG without
    // fields sends 8, FMRK with a selector byte and a coordinate sends 13.
    PutLittle(request, static_cast<std::uint32_t>(8 + fields.size()), 4);
    request += command + fields;
    operation = Utf8ToWString(command) + L" Request";
    try
    {
        link.Write(request.data(), request.size());
    }
    catch (const boost::system::system_error& failure)
    {
        return Fail(IoFailure(failure), error);
    }
    // The step name changes here so that an error tells whether sending or receiving failed.
    operation = Utf8ToWString(command) + L" Answer";
    std::wstring wrong;
    try
    {
        wrong = ReadAvikonAnswer(command, [this](void* data, std::size_t size) { link.Read(data, size); }, answer);
    }
    catch (const boost::system::system_error& failure)
    {
        return Fail(IoFailure(failure), error);
    }
    if (!wrong.empty())
        return Fail(wrong, error);
    operation.clear();
    return true;
}

bool VAvikonClient::SetSession(const std::string& name, std::wstring& error)
{
    VAvikonAnswer answer;
    // The name is sent with a closing NUL, which counts in the request length: "abc" makes a
    // request of 12 bytes.
    if (!Exchange("SSET", name + '\0', answer, error))
        return false;
    error.clear();
    return true;
}

bool VAvikonClient::GetSessionBounds(std::pair<std::int32_t, std::int32_t>& bounds, std::wstring& error)
{
    bounds = {-1, -1};
    VAvikonAnswer begin;
    VAvikonAnswer end;
    if (!Exchange("SBEG", std::string(), begin, error) || !Exchange("SEND", std::string(), end, error))
        return false;
    bounds = {begin.value, end.value};
    // On success the error text carries the bounds as a message, so callers must go by the return
    // value and not by whether the text is empty.
    error = L"Границы сессии: " + std::to_wstring(begin.value) + L" - " + std::to_wstring(end.value);
    return true;
}

bool VAvikonClient::FindFrame(int selector, std::uint32_t coordinate, std::uint8_t& channel, std::uint32_t& frame,
                              std::wstring& error)
{
    // Only the low byte of the selector is sent, so 257 goes out as 1.
    std::string fields(1, static_cast<char>(selector & 0xFF));
    PutLittle(fields, coordinate, 4);
    VAvikonAnswer answer;
    if (!Exchange("FMRK", fields, answer, error))
        return false;
    // The outputs are set only after a good answer; on failure channel and frame keep the caller's
    // values.
    channel = answer.channel;
    frame = answer.frame;
    error.clear();
    return true;
}

bool VAvikonClient::RequestFrame(bool first, std::uint8_t channel, std::uint32_t& frame,
                                 std::vector<std::uint8_t>& picture, std::uint64_t& counter, std::wstring& error)
{
    // The old picture is dropped before the request, so a failed call leaves it empty, while frame
    // and counter stay unchanged.
    picture.clear();
    std::string fields(1, static_cast<char>(channel));
    PutLittle(fields, frame, 4);
    VAvikonAnswer answer;
    if (!Exchange(first ? "GFRM" : "NFRM", fields, answer, error))
        return false;
    // The frame number goes both ways: the request sends the caller's value and the answer
    // replaces it, ready for the next call. The counter adds up picture bytes, not pictures.
    frame = answer.frame;
    counter += answer.picture.size();
    picture = std::move(answer.picture);
    error.clear();
    return true;
}
