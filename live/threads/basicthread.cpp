#include "live/threads/basicthread.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <chrono>
#include <exception>

void SleepMs(int milliseconds)
{
    if (milliseconds <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace threads
{

namespace
{

// What the log records of an exception that left a thread function.
std::wstring DescribeEscapedException(const std::exception_ptr& failure)
{
    try
    {
        return DescribeException(failure);
    }
    catch (...)
    {
        return L"неизвестное исключение";
    }
}

} // namespace

basic_thread::basic_thread()
{
    started.ReportTo(changes.get());
    finished.ReportTo(changes.get());
}

basic_thread::~basic_thread()
{
    if (thread && thread->get_id() == std::this_thread::get_id())
    {
        // The worker destroys its own object while it ends: it cannot join itself.
        thread->detach();
        return;
    }
    Stop();
}

bool basic_thread::Start(VThreadFunction fn)
{
    if (thread)
        Stop();
    auto done = std::make_shared<std::atomic<bool>>(false);
    thread = std::make_unique<std::thread>([this, fn = std::move(fn), done, changes = changes] {
        try
        {
            fn(this);
        }
        catch (...)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Поток завершён исключением: "
                                        << DescribeEscapedException(std::current_exception());
            finished.Set();
        }
        done->store(true);
        changes->fetch_add(1);
        changes->notify_all();
    });
    returned = done;
    for (;;)
    {
        // Taken before the tests, so that a change between them and the wait ends the wait.
        const unsigned seen = changes->load();
        if (started.Get())
            return true;
        if (finished.Get() || returned->load())
            return started.Get();
        changes->wait(seen);
    }
}

bool basic_thread::Stop()
{
    bool joined = false;
    if (thread)
    {
        stopRequested.Set();
        thread->join();
        thread.reset();
        returned.reset();
        joined = true;
    }
    stopRequested.Reset();
    finished.Reset();
    started.Reset();
    return joined;
}

} // namespace threads
