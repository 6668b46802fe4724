#pragma once

// The connection over which the rail-profile data loader downloads the rail-profile system's data
// into a trip, from the server at PPR_SERVER_ADDRESS:PPR_SERVER_PORT. It checks beforehand that
// the trip's lsf codes are loaded and warns when two neighbouring frames repeat them.
//
// The live form serves the ride thread, which may not wait long on the server: it is made
// unconnected, connects when asked, and every step of its exchange (request, answer length,
// answer bytes) ends within LIVE_TIMEOUT. A step that fails closes the connection, so that no
// late answer is taken for the next one and no cancelled read is left to fill a buffer.

#include "calclib/imagesource/tcplink.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VDataSet;

// One frame's value of a data series of the server and whether it is missing.
template <class T>
struct PprSeriesValue
{
    T value = 0;
    bool corrupt = false;
};
using VPprFloatSeries = std::vector<PprSeriesValue<float>>;
using VPprIntSeries = std::vector<PprSeriesValue<std::int32_t>>;

// The longest series answer: a value for each of the 65536 frame codes.
constexpr std::uint32_t PPR_SERIES_MAX_ANSWER = 65536 * 4;

// Reads one series answer through the reader (which fills the whole buffer or throws): the
// little-endian length L, then L bytes, returned as L / 4 little-endian words. A length above
// PPR_SERIES_MAX_ANSWER or not a multiple of 4 throws std::runtime_error "Неверная длина ответа
// сервера ППР: L" before anything is allocated: the peer is out of step or hostile.
std::vector<std::uint32_t> ReadPprSeriesAnswer(const std::function<void(void*, std::size_t)>& read);

// Reads the little-endian byte count of a live answer through the reader (which fills the whole
// buffer or throws). A count above VTripImageSource::MAX_PICTURE_SIZE throws std::runtime_error
// "Неверная длина ответа сервера ППР: L [file:line]", so that no caller allocates for it.
std::uint32_t ReadPprAnswerLength(const std::function<void(void*, std::size_t)>& read);

class VPprDataClient
{
public:
    // Throws std::runtime_error "Необходимо указать в настройках адрес сервера ППР" ("... порт
    // сервера ППР") for an empty setting, boost::system::system_error "resolve" or "connect" when
    // the server cannot be reached within the bound, std::runtime_error "Не загружены коды lsf."
    // when PPR_FILE_CODE or PPR_KADR_CODE is not loaded; then checks the codes. The pointer is the
    // caller's, kept and not used here.
    VPprDataClient(const boost::shared_ptr<VDataSet>& dataSet, void* context,
                   std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // Logs at level 2 "Коды lsf файлов не уникальны. Кадр i" for the first frame i whose file and
    // frame codes equal those of frame i + 1. Always true.
    bool CheckLsfCodes();

    // The series of a request code over the frames first to last of the trip, one value per frame:
    // one request per lsf file met (its code, the frame code of its first frame met, the request
    // code), the value at each frame's frame code, 0 and corrupt past the file's values. A code
    // below 1023 (or above 16 bits) throws std::runtime_error "Код запроса не поддерживается
    // [file:line]". A range past the trip logs "Выход за пределы проезда" and covers the trip's
    // frames in it. A transport error is logged, closes the link for good (its stream may be out
    // of step) and leaves the values read before it; GetTransportError tells it, and later
    // requests return nothing.
    VPprFloatSeries GetSeries(int code, std::size_t first, std::size_t last);
    VPprIntSeries GetIntSeries(int code, std::size_t first, std::size_t last);
    // The text of the transport error that closed the link; empty while the link serves.
    const std::string& GetTransportError() const { return transportError; }

    static constexpr std::chrono::milliseconds LIVE_TIMEOUT{1000};

    // The live form: unconnected, with LIVE_TIMEOUT per step.
    VPprDataClient();
    // The live form's connection to the server of the settings. Every failure is a
    // std::runtime_error whose text ends in "[file:line]": "Необходимо указать в настройках адрес
    // сервера ППР" ("... порт сервера ППР") for an empty setting, "Не удалось соединиться с
    // сервером ППР" when the server cannot be resolved or reached within the bound; the client is
    // then not connected.
    void Connect();
    bool IsConnected() const { return link.IsOpen(); }
    // Shuts the connection down both ways and closes it.
    void Close() { link.Close(); }
    // The 8-byte request {file code, frame code, selector}. A write that fails or does not end
    // within the bound closes the connection and throws "Не удалось отправить запрос серверу ППР
    // [file:line]".
    void SendRequest(std::uint16_t selector, std::int32_t fileCode, std::uint16_t frameCode);
    // The answer's byte count as ReadPprAnswerLength reads it. A read that fails or does not end
    // within the bound closes the connection and throws "Не удалось получить данные от сервера ППР
    // [file:line]"; so does a refused count, with the refusal's text.
    std::uint32_t ReadAnswerLength();
    // The answer's bytes, all of them within the bound, or as ReadAnswerLength fails.
    void ReadAnswer(void* data, std::size_t size);
    // Ends each later step by the deadline as well, when it comes before the step's own bound: a
    // caller that bounds several exchanges at once (the rail-profile source's file group). A step
    // begun past the deadline fails at once, as a late one.
    void SetDeadline(std::chrono::steady_clock::time_point newDeadline) { deadline = newDeadline; }

    VTcpLink& GetLink() { return link; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    void* GetContext() const { return context; }

private:
    // The address and port settings; the text for the one that is empty, else nullptr.
    static const char* ReadServerSettings(std::string& address, std::string& port);
    // Closes the connection and throws the text as a located error.
    [[noreturn]] void Fail(const std::string& text, const char* sourceFile, int line);
    // Bounds the next step of the live form by LIVE_TIMEOUT and the deadline; a deadline that has
    // passed throws boost::system::system_error "timed out" under the step's name, as a late step.
    void BoundStep(const char* what);

    template <class Series>
    Series RequestSeries(int code, std::size_t first, std::size_t last);

    VTcpLink link;
    boost::shared_ptr<VDataSet> dataSet;
    void* context = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::string transportError;
};
