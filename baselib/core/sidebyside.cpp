#include "baselib/core/sidebyside.h"

#include "baselib/core/singleton.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call: its items are taken in index order by whoever comes first.
struct VJob
{
    VJob(std::size_t count, const std::function<void(std::size_t)>& work)
        : count(count), work(work), failures(count), instances(VThreadInstances::Capture())
    {
    }

    // Runs the items not yet taken, one after another.
    void RunItems()
    {
        for (std::size_t i = next++; i < count; i = next++)
            RunItem(i);
    }

    void RunItem(std::size_t i)
    {
        try
        {
            work(i);
        }
        catch (...)
        {
            failures[i] = std::current_exception();
        }
        std::lock_guard lock(mutex);
        if (++done == count)
            finished.notify_all();
    }

    const std::size_t count;
    const std::function<void(std::size_t)>& work;
    std::vector<std::exception_ptr> failures;
    const VThreadInstances instances;
    // Item 0 is the caller's own: workers already awake could otherwise take every item before the
    // caller comes to them.
    std::atomic<std::size_t> next{1};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t done = 0;
};

// The sleeping workers and the calls that still have items to give out.
class VWorkers
{
public:
    ~VWorkers()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        threads.clear();
    }

    // Hands the job to as many workers as it has items beyond the caller's, starting workers up to
    // that number, at most one a processor. A worker that cannot be started raises before the job
    // is handed out.
    void Offer(const std::shared_ptr<VJob>& job)
    {
        const std::size_t wanted =
            std::min<std::size_t>(job->count - 1, std::max(1u, std::thread::hardware_concurrency()));
        {
            std::lock_guard lock(mutex);
            while (threads.size() < wanted)
                threads.emplace_back([this] { Work(); });
            jobs.push_back(job);
        }
        for (std::size_t i = 0; i < wanted; ++i)
            wake.notify_one();
    }

private:
    void Work()
    {
        std::unique_lock lock(mutex);
        for (;;)
        {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            // Several workers may share the first job; it stays first until its items are taken.
            const std::shared_ptr<VJob> job = jobs.front();
            lock.unlock();
            {
                const VThreadInstances::VScope scope(job->instances);
                job->RunItems();
            }
            lock.lock();
            if (const auto found = std::find(jobs.begin(), jobs.end(), job); found != jobs.end())
                jobs.erase(found);
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<VJob>> jobs;
    bool stopping = false;
    // Last: the workers end before the rest goes.
    std::vector<std::jthread> threads;
};

VWorkers& Workers()
{
    static VWorkers workers;
    return workers;
}

} // namespace

void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count == 0)
        return;
    const auto job = std::make_shared<VJob>(count, work);
    if (count > 1)
        Workers().Offer(job);
    job->RunItem(0);
    job->RunItems();
    {
        std::unique_lock lock(job->mutex);
        job->finished.wait(lock, [&] { return job->done == count; });
    }
    for (const std::exception_ptr& failure : job->failures)
        if (failure)
            std::rethrow_exception(failure);
}
