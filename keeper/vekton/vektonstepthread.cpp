/*
 * Runs an import step on a thread of its own and brings its outcome back to the caller.
 * RunOnStepThread starts the body, waits for its running flag, acknowledges it and polls until the
 * flag falls, then joins and returns the failure text. VektonWorkBody gives a body its side of
 * that exchange, and VektonStepBody puts RunVektonStep inside it.
 */
#include "keeper/vekton/vektonstepthread.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <exception>
#include <new>
#include <thread>

namespace
{

// Joins the thread on every way out of the run's side.
class VJoinedThread
{
public:
    explicit VJoinedThread(std::thread thread) : thread(std::move(thread)) {}
    ~VJoinedThread()
    {
        if (thread.joinable())
            thread.join();
    }
    VJoinedThread(const VJoinedThread&) = delete;
    VJoinedThread& operator=(const VJoinedThread&) = delete;

private:
    std::thread thread;
};

} // namespace

std::optional<std::wstring> RunOnStepThread(VVektonImportContext& context, const VVektonStepBody& body,
                                            const std::function<void()>& watch)
{
    // Comes before the thread exists, so the reset cannot fall on a flag the new step has already
    // set.
    context.ResetStep();
    std::atomic<bool> abandoned{false};
    std::optional<std::wstring> failure;
    std::atomic<bool> ended{false};
    bool started = false;
    {
        const VJoinedThread thread(std::thread([&] {
            try
            {
                body(abandoned);
            }
            catch (const VException& e)
            {
                // The server's own text is in the details of a database failure.
                failure = FailureText(e);
            }
            catch (const std::bad_alloc&)
            {
                failure = L"недостаточно памяти";
            }
            catch (const std::exception& e)
            {
                failure = Utf8ToWString(e.what());
            }
            catch (...)
            {
                failure = L"неизвестная ошибка";
            }
            // Lets a body that threw before it reported running end the start loop early, instead
            // of using up all the looks.
            ended.store(true);
            context.SetRunning(false);
        }));
        for (int look = 0; look < VEKTON_START_LOOKS && !started && !ended.load(); ++look)
        {
            started = context.WaitRunning(true, context.startWait);
            if (!started)
                VLogStream(LOG_LEVEL_DEBUG) << L"WAITING FOR THE THREAD... : " << look << L" ("
                                            << Utf8ToWString(__FILE__) << L":" << __LINE__ << L")";
        }
        // Has to precede the acknowledgement: the body reads abandoned right after it is
        // acknowledged, and would otherwise begin work the run has given up on.
        if (!started)
            abandoned.store(true);
        // Given also to a step that never reported, as its body loops until this flag is set and
        // the join would wait for it without end.
        context.SetAcknowledged(true);
        if (started)
            while (!context.WaitRunning(false, context.pollPeriod))
                if (watch)
                    watch();
    }
    // Read only now that the thread is joined.
    if (!started && !failure)
        failure = L"шаг импорта не начал работу";
    if (failure)
        VLogStream(LOG_LEVEL_ERROR) << *failure;
    return failure;
}

VVektonStepBody VektonWorkBody(VVektonImportContext& context, std::function<void()> work)
{
    return [&context, work = std::move(work)](const std::atomic<bool>& abandoned) {
        context.SetRunning(true);
        // The run acknowledges every step it started, also one it has given up on.
        while (!context.WaitAcknowledged(context.startWait))
        {
        }
        if (abandoned.load())
            return;
        work();
    };
}

VVektonStepBody VektonStepBody(VVektonImportContext& context, VIBTransaction& journalTransaction,
                               const VVektonStep& step, VVektonStepResult& result)
{
    return VektonWorkBody(context, [&context, &journalTransaction, &step, &result] {
        // Written on the worker thread, so result must outlive the body and be read only after the
        // join; an abandoned step leaves it untouched.
        result = RunVektonStep(context, journalTransaction, step);
    });
}
