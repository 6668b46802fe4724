#pragma once

#include "baselib/core/exception.h"

#include <boost/core/demangle.hpp>
#include <boost/format.hpp>

#include <typeinfo>

// Process-wide objects created on first use: the option sets, the track situation of the trip
// being processed, the live program's settings. T is default-constructible and tells by
// IsLoaded() whether it has been filled (from its file, or by the code that assigns it).
template <class T>
class VSingleton
{
public:
    // The one T of the process; built once even when several threads ask first at the same
    // time. Only the creation is serialised: the object's contents are not guarded.
    static T& Instance()
    {
        static T instance;
        return instance;
    }

    // The object itself when it has been filled; otherwise an internal error naming T, so that
    // a read before loading fails loudly instead of returning defaults.
    static T& CheckInitialized(T& object)
    {
        if (!object.IsLoaded())
            throw RUNTIME_ERROR(
                (boost::format("Object %1% is not initialaized.") % boost::core::demangle(typeid(T).name())).str());
        return object;
    }
};
