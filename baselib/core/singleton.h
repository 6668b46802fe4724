#pragma once

#include "baselib/core/exception.h"

#include <boost/core/demangle.hpp>
#include <boost/format.hpp>

#include <typeinfo>
#include <vector>

// Process-wide objects created on first use: the option sets, the track situation of the trip
// being processed, the live program's settings. T is default-constructible and tells by
// IsLoaded() whether it has been filled (from its file, or by the code that assigns it).
//
// A thread may put an object of its own in place of the process-wide one (VThreadInstance):
// then Instance() answers with that object on this thread only. Several trips are recalculated
// at once this way, each run on its own situation and option sets.
template <class T>
class VSingleton
{
public:
    // The object installed on the calling thread, else the one T of the process; the latter is
    // built once even when several threads ask first at the same time. Only the creation is
    // serialised: the object's contents are not guarded.
    static T& Instance()
    {
        if (T* local = ThreadObject())
            return *local;
        return ProcessObject();
    }

    // The one T of the process, whatever the calling thread has installed.
    static T& ProcessObject()
    {
        static T instance;
        return instance;
    }

    // The object itself when it has been filled; otherwise an internal error naming T, so that
    // a read before loading fails loudly instead of returning defaults.
    static T& CheckInitialized(T& object)
    {
        if (!object.IsLoaded()) [[unlikely]]
            ThrowNotInitialized();
        return object;
    }

private:
    template <class>
    friend class VThreadInstance;
    friend class VThreadInstances;
    // Apart from CheckInitialized, which the detectors call per frame and per wave: the building
    // of the message would otherwise make every call save and restore registers.
    [[noreturn, gnu::noinline, gnu::cold]] static void ThrowNotInitialized()
    {
        throw RUNTIME_ERROR(
            (boost::format("Object %1% is not initialaized.") % boost::core::demangle(typeid(T).name())).str());
    }

    static T*& ThreadObject()
    {
        thread_local T* object = nullptr;
        return object;
    }
    // Installs `object` (a T, or null for none) on the calling thread; returns what was there.
    static void* Exchange(void* object)
    {
        T*& slot = ThreadObject();
        T* previous = slot;
        slot = static_cast<T*>(object);
        return previous;
    }
};

// The objects installed on a thread in place of the process-wide ones, in the order they were
// installed. A stage that starts threads of its own captures them on the starting thread and
// installs them on each thread it starts, so that the work of one run sees that run's objects.
class VThreadInstances
{
    // One installed object and the function that puts it in its type's slot.
    struct VEntry
    {
        void* (*exchange)(void*);
        void* object;
    };

public:
    // What the calling thread has installed now.
    static VThreadInstances Capture();

    // Installs the captured objects on the calling thread for the life of the scope, in their
    // order; the thread's previous objects come back when it ends. Not movable: a scope belongs to
    // its thread.
    class VScope
    {
    public:
        explicit VScope(const VThreadInstances& instances);
        VScope(const VScope&) = delete;
        VScope& operator=(const VScope&) = delete;
        ~VScope();

    private:
        std::vector<VEntry> entries;
        std::vector<void*> previous;
    };

private:
    template <class>
    friend class VThreadInstance;

    // The entries of the calling thread, oldest first.
    static std::vector<VEntry>& Installed();

    std::vector<VEntry> entries;
};

// Puts `object` in place of the process-wide T on the calling thread for the life of the scope.
// Scopes nest: the innermost wins, and the previous object comes back when it ends. The object
// outlives the scope; the scope is ended on the thread that made it.
template <class T>
class VThreadInstance
{
public:
    explicit VThreadInstance(T& object) : previous(VSingleton<T>::Exchange(&object))
    {
        VThreadInstances::Installed().push_back({&VSingleton<T>::Exchange, &object});
    }
    VThreadInstance(const VThreadInstance&) = delete;
    VThreadInstance& operator=(const VThreadInstance&) = delete;
    ~VThreadInstance()
    {
        VThreadInstances::Installed().pop_back();
        VSingleton<T>::Exchange(previous);
    }

private:
    void* previous;
};
