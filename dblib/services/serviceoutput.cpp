#include "dblib/services/serviceoutput.h"

#include "dblib/errors/statusvector.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <chrono>
#include <cstring>
#include <thread>

VServiceBlock::VServiceBlock(char action) : bytes(1, action)
{
}

VServiceBlock& VServiceBlock::AddText(char tag, const std::string& text)
{
    if (text.size() > 0xFFFF)
        throw VSimpleException(L"Слишком длинный параметр запроса к серверу.", Utf8ToWString(text.substr(0, 256)),
                               V_SOURCE);
    bytes += tag;
    bytes += static_cast<char>(text.size() & 0xFF);
    bytes += static_cast<char>((text.size() >> 8) & 0xFF);
    bytes += text;
    return *this;
}

VServiceBlock& VServiceBlock::AddNumber(char tag, std::uint32_t value)
{
    bytes += tag;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return *this;
}

VServiceBlock& VServiceBlock::AddTag(char tag)
{
    bytes += tag;
    return *this;
}

namespace
{

thread_local VServiceStartRecorder* activeRecorder = nullptr;

} // namespace

VServiceStartRecorder::VServiceStartRecorder() : outer(activeRecorder)
{
    activeRecorder = this;
}

VServiceStartRecorder::~VServiceStartRecorder()
{
    activeRecorder = outer;
}

void VServiceStartRecorder::Record(const VServiceBlock& block)
{
    if (activeRecorder)
        activeRecorder->blocks.push_back(block.GetBytes());
}

void StartServiceAction(isc_svc_handle& handle, const VServiceBlock& block)
{
    VServiceStartRecorder::Record(block);
    // A service whose previous action failed may still be finishing it for a moment after its
    // output ended; the new action waits for it, within a bounded time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        ISC_STATUS_ARRAY status{};
        if (!isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(block.GetBytes().size()),
                               block.GetBytes().data()))
            return;
        if (status[1] != isc_svc_in_use || std::chrono::steady_clock::now() >= deadline)
            throw RUNTIME_ERROR(FormatStatusVector(status));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

VServiceReply ParseServiceReply(const char* reply, std::size_t size)
{
    VServiceReply parsed;
    if (size < 4 || reply[0] != isc_info_svc_line)
    {
        parsed.value = size > 0 ? static_cast<unsigned char>(reply[0]) : 0;
        return parsed;
    }
    const std::size_t length = static_cast<std::size_t>(isc_vax_integer(reply + 1, 2));
    // A length beyond the buffer is a reply this reader does not understand.
    if (3 + length >= size)
    {
        parsed.value = isc_info_svc_line;
        return parsed;
    }
    parsed.value = static_cast<unsigned char>(reply[3 + length]);
    if (length == 0)
    {
        parsed.kind = parsed.value == isc_info_end              ? VServiceReply::Finished
                      : parsed.value == isc_info_data_not_ready ? VServiceReply::NotReady
                                                                : VServiceReply::BadEndState;
        return parsed;
    }
    parsed.line.assign(reply + 3, length);
    parsed.kind = parsed.value == isc_info_end || parsed.value == isc_info_truncated ? VServiceReply::Line
                                                                                     : VServiceReply::UnexpectedTag;
    return parsed;
}

namespace
{

bool IsOutputGoingOn(VServiceReply::Kind kind)
{
    return kind == VServiceReply::Line || kind == VServiceReply::NotReady;
}

// After a failed query the action's end is still to be read; until it is, the service refuses
// the next action (bringing a database online again among them).
void DrainServiceOutput(isc_svc_handle& handle)
{
    const char request = isc_info_svc_line;
    char reply[512];
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        std::memset(reply, 0, sizeof(reply));
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, 1, &request, sizeof(reply), reply) ||
            !IsOutputGoingOn(ParseServiceReply(reply, sizeof(reply)).kind))
            return;
    }
}

} // namespace

std::vector<std::string> StatusMessages(const ISC_STATUS* status)
{
    std::vector<std::string> messages;
    if (!IsStatusFailure(status))
        return messages;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof(buffer), &cursor) > 0)
        messages.push_back(WStringToUtf8(DecodeToWString(buffer)));
    return messages;
}

VServiceEnd ReadServiceOutput(isc_svc_handle& handle, const std::function<void(const std::string&)>& receiver,
                              int& endValue, std::vector<std::string>* failure)
{
    const char request = isc_info_svc_line;
    char reply[512];
    for (;;)
    {
        std::memset(reply, 0, sizeof(reply));
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, 1, &request, sizeof(reply), reply))
        {
            const std::string error = FormatStatusVector(status);
            // The messages are taken before the next call reuses the client's text buffers.
            if (failure)
                *failure = StatusMessages(status);
            DrainServiceOutput(handle);
            if (failure)
                return VServiceEnd::Failed;
            throw RUNTIME_ERROR(error);
        }
        const VServiceReply parsed = ParseServiceReply(reply, sizeof(reply));
        endValue = parsed.value;
        if (!parsed.line.empty())
        {
            VLogStream(LOG_LEVEL_DEBUG) << DecodeToWString(parsed.line);
            if (receiver)
                receiver(parsed.line);
        }
        switch (parsed.kind)
        {
        case VServiceReply::Line:
            break;
        case VServiceReply::NotReady:
            // A loaded machine gives a busy service no line yet; the action has not ended.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case VServiceReply::Finished:
            VLogStream(LOG_LEVEL_DEBUG) << L"Завершение операции";
            return VServiceEnd::Finished;
        case VServiceReply::BadEndState:
            VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Ошибка ... <%d>") % parsed.value).str();
            return VServiceEnd::BadEndState;
        case VServiceReply::UnexpectedTag:
            VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Ошибка ... <%d>") % parsed.value).str();
            return VServiceEnd::UnexpectedTag;
        }
    }
}
