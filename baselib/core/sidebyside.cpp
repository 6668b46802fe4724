#include "baselib/core/sidebyside.h"

#include "baselib/core/singleton.h"

#include <exception>
#include <thread>
#include <vector>

void RunSideBySide(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count == 0)
        return;
    std::vector<std::exception_ptr> failures(count);
    const auto run = [&](std::size_t index) {
        try
        {
            work(index);
        }
        catch (...)
        {
            failures[index] = std::current_exception();
        }
    };
    {
        const VThreadInstances instances = VThreadInstances::Capture();
        // Joined when they go out of scope, after the calling thread's own share.
        std::vector<std::jthread> threads;
        threads.reserve(count - 1);
        for (std::size_t i = 1; i < count; ++i)
            threads.emplace_back([&, i] {
                const VThreadInstances::VScope scope(instances);
                run(i);
            });
        run(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
