/*
 * Talks to the server in two ways over one VTcpLink. Series requests write and read on the link
 * directly under its own timeout, keep one answer per lsf file for the length of the call, and
 * record a transport error that ends all later series requests. The live calls go in the order
 * Connect, SendRequest, ReadAnswerLength, ReadAnswer; BoundStep limits each exchange step after
 * the connect, and a failed step closes the link before it throws. Both ways share the link and
 * its position in the byte stream, so after a failure the link is closed and not read further.
 */
#include "calclib/imagesource/pprdataclient.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesource.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/endian/conversion.hpp>
#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <bit>
#include <map>
#include <span>
#include <stdexcept>
#include <type_traits>

VPprDataClient::VPprDataClient(const boost::shared_ptr<VDataSet>& dataSet, void* context,
                               std::chrono::milliseconds timeout)
    : link(timeout), dataSet(dataSet), context(context)
{
    std::string address;
    std::string port;
    if (const char* missing = ReadServerSettings(address, port))
        throw std::runtime_error(missing);
    // The server is reached before the codes are looked at, so an unreachable server is reported
    // first. If a later check throws, the destructor of link closes the connection.
    link.Connect(address, port);
    if (!dataSet->IsLoaded(PPR_FILE_CODE) || !dataSet->IsLoaded(PPR_KADR_CODE))
        throw std::runtime_error("Не загружены коды lsf.");
    CheckLsfCodes();
}

VPprDataClient::VPprDataClient() : link(LIVE_TIMEOUT)
{
}

const char* VPprDataClient::ReadServerSettings(std::string& address, std::string& port)
{
    // Stops at the first empty setting, so port is not filled when the address is missing. The
    // returned texts are literals and need no freeing.
    address = ServerSetting(L"PPR_SERVER_ADDRESS");
    if (address.empty())
        return "Необходимо указать в настройках адрес сервера ППР";
    port = ServerSetting(L"PPR_SERVER_PORT");
    if (port.empty())
        return "Необходимо указать в настройках порт сервера ППР";
    return nullptr;
}

void VPprDataClient::Fail(const std::string& text, const char* sourceFile, int line)
{
    // The peer may still answer the failed step: a connection kept open would hand that answer
    // to the next request.
    link.Close();
    // The location comes from the caller, so the text names the step that failed and not this
    // helper.
    throw MakeInternalError(text, sourceFile, line);
}

void VPprDataClient::Connect()
{
    std::string address;
    std::string port;
    if (const char* missing = ReadServerSettings(address, port))
        Fail(missing, __FILE__, __LINE__);
    try
    {
        // An earlier BoundStep may have left a much shorter bound on the link, so the full one is
        // set again. The deadline does not shorten a connect.
        link.SetTimeout(LIVE_TIMEOUT);
        link.Connect(address, port);
    }
    catch (const boost::system::system_error& error)
    {
        // The cause goes to the debug log only: the thrown text is the same for a failed lookup, a
        // refusal and a timeout.
        VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(error.what());
        Fail("Не удалось соединиться с сервером ППР", __FILE__, __LINE__);
    }
}

void VPprDataClient::BoundStep(const char* what)
{
    // With the default deadline the remainder is huge and LIVE_TIMEOUT wins. With 300 ms left the
    // bound is 300 ms, with 0.4 ms left it is 1 ms.
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        throw boost::system::system_error(boost::asio::error::timed_out, what);
    // Rounded up: a bound cut to zero would fail a step that still has time.
    link.SetTimeout(std::min(LIVE_TIMEOUT, std::chrono::ceil<std::chrono::milliseconds>(left)));
}

void VPprDataClient::SendRequest(std::uint16_t selector, std::int32_t fileCode, std::uint16_t frameCode)
{
    const std::string request =
        MakeLsfRequest(static_cast<std::uint32_t>(fileCode), frameCode, static_cast<std::int16_t>(selector));
    try
    {
        // Inside the try, so that a deadline already passed closes the link and gives the same
        // text as a failed write.
        BoundStep("write");
        link.Write(request.data(), request.size());
    }
    catch (const boost::system::system_error&)
    {
        Fail("Не удалось отправить запрос серверу ППР", __FILE__, __LINE__);
    }
}

std::uint32_t ReadPprAnswerLength(const std::function<void(void*, std::size_t)>& read)
{
    unsigned char field[4];
    read(field, sizeof(field));
    const std::uint32_t length = boost::endian::load_little_u32(field);
    if (length > VTripImageSource::MAX_PICTURE_SIZE)
        throw RUNTIME_ERROR("Неверная длина ответа сервера ППР: " + std::to_string(length));
    return length;
}

std::uint32_t VPprDataClient::ReadAnswerLength()
{
    try
    {
        // When ReadAnswer fails, it has already closed the link; the Close in the handler below
        // then does nothing.
        return ReadPprAnswerLength([this](void* data, std::size_t size) { ReadAnswer(data, size); });
    }
    catch (...)
    {
        // A refused count leaves its bytes in the stream.
        link.Close();
        throw;
    }
}

void VPprDataClient::ReadAnswer(void* data, std::size_t size)
{
    try
    {
        BoundStep("read");
        link.Read(data, size);
    }
    catch (const boost::system::system_error&)
    {
        Fail("Не удалось получить данные от сервера ППР", __FILE__, __LINE__);
    }
}

bool VPprDataClient::CheckLsfCodes()
{
    // Read without a checked call per frame: every frame is looked at.
    const std::span<const unsigned int> files = dataSet->GetUlongParameter(PPR_FILE_CODE).GetValues();
    const std::span<const unsigned int> frames = dataSet->GetUlongParameter(PPR_KADR_CODE).GetValues();
    // The shorter of the two lists bounds the index for both.
    const std::size_t count = std::min(files.size(), frames.size());
    // Both codes in one comparable number: frame 5 of file 7 gives 0x0000000500000007.
    const auto key = [&](std::size_t i) { return std::uint64_t(frames[i]) << 32 | files[i]; };
    // Written as i + 1 < count because count - 1 would wrap for an empty trip.
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        // Only neighbours are compared: a pair repeated further apart is not noticed.
        if (key(i) == key(i + 1))
        {
            VLogStream(LOG_LEVEL_WARN) << L"Коды lsf файлов не уникальны. Кадр " << i;
            break;
        }
    }
    return true;
}

std::vector<std::uint32_t> ReadPprSeriesAnswer(const std::function<void(void*, std::size_t)>& read)
{
    unsigned char field[4];
    read(field, sizeof(field));
    const std::uint32_t length = boost::endian::load_little_u32(field);
    if (length > PPR_SERIES_MAX_ANSWER || length % 4 != 0)
        throw std::runtime_error("Неверная длина ответа сервера ППР: " + std::to_string(length));
    std::vector<unsigned char> bytes(length);
    // A length of 0 is accepted and gives no words, so each frame of that file becomes corrupt in
    // RequestSeries.
    if (length != 0)
        read(bytes.data(), bytes.size());
    std::vector<std::uint32_t> words(length / 4);
    // A length of 12 gives three words, taken at offsets 0, 4 and 8.
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = boost::endian::load_little_u32(bytes.data() + 4 * k);
    return words;
}

template <class Series>
Series VPprDataClient::RequestSeries(int code, std::size_t first, std::size_t last)
{
    using Value = decltype(Series().front().value);
    constexpr int FIRST_SERIES_CODE = 1023;
    // The request has 16 bits for the code: a larger one would be cut and ask for something else.
    // Codes above 0x7fff turn negative in the cast to int16 but keep their bits.
    if (code < FIRST_SERIES_CODE || code > 0xffff)
        throw MakeInternalError("Код запроса не поддерживается", __FILE__, __LINE__);
    Series series;
    if (!transportError.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(transportError);
        return series;
    }
    // Read without a checked call per frame: a series spans the whole trip.
    const std::span<const unsigned int> files = dataSet->GetUlongParameter(PPR_FILE_CODE).GetValues();
    const std::span<const unsigned int> frames = dataSet->GetUlongParameter(PPR_KADR_CODE).GetValues();
    const std::size_t count = std::min(files.size(), frames.size());
    if (first >= count || last >= count)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Выход за пределы проезда";
        if (count == 0)
            return series;
        // With 100 frames, 90 to 120 becomes 90 to 99. For 120 to 130 last becomes 99, below
        // first, and the series stays empty. The return above keeps count - 1 from wrapping.
        last = std::min(last, count - 1);
    }
    if (first <= last)
        series.reserve(last - first + 1);
    std::map<std::uint32_t, std::vector<std::uint32_t>> answers;
    // The frames of one file follow each other: the values of the last file met are at hand.
    const std::vector<std::uint32_t>* values = nullptr;
    std::uint32_t valuesFile = 0;
    try
    {
        for (std::size_t i = first; i <= last; ++i)
        {
            const std::uint32_t file = files[i];
            // Only the low 16 bits index the answer: 65537 reads value 1.
            const std::uint16_t frame = static_cast<std::uint16_t>(frames[i]);
            if (values == nullptr || file != valuesFile)
            {
                auto found = answers.find(file);
                if (found == answers.end())
                {
                    const std::string request = MakeLsfRequest(file, frame, static_cast<std::int16_t>(code));
                    link.Write(request.data(), request.size());
                    // The answer is read whole before it is stored, so a failed read leaves no
                    // entry for the file.
                    found = answers.emplace(file, ReadPprSeriesAnswer([this](void* data, std::size_t size) {
                                               link.Read(data, size);
                                           })).first;
                }
                // Map nodes do not move on insertion, so the pointer stays valid while answers of
                // other files are added.
                values = &found->second;
                valuesFile = file;
            }
            // With three words, frame codes 0 to 2 have values and 3 is corrupt. The bits are
            // reinterpreted, not converted: 0x3F800000 is 1.0 in a float series and 1065353216 in
            // an integer one.
            if (frame < values->size())
                series.push_back({std::bit_cast<Value>((*values)[frame]), false});
            else
                series.push_back({0, true});
        }
    }
    catch (const std::exception& error)
    {
        // Whatever the peer sends next may belong to this answer: the link is not used again.
        transportError = error.what();
        link.Close();
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(transportError);
    }
    // After an error the series ends before the frame whose request failed, so it is shorter than
    // the range asked for.
    return series;
}

VPprFloatSeries VPprDataClient::GetSeries(int code, std::size_t first, std::size_t last)
{
    return RequestSeries<VPprFloatSeries>(code, first, last);
}

VPprIntSeries VPprDataClient::GetIntSeries(int code, std::size_t first, std::size_t last)
{
    return RequestSeries<VPprIntSeries>(code, first, last);
}
