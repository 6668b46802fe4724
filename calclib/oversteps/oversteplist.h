#pragma once

// The oversteps of one derived overstep parameter of the trip data set, computed on first request.

#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <deque>
#include <string>

class VOverstepList
{
public:
    // Whether the list has been computed; an empty list may be loaded.
    bool IsLoaded() const { return loaded; }
    void SetLoaded() { loaded = true; }
    // Back to the state of a new list: empty and not loaded.
    void Unload();

    void Add(const boost::shared_ptr<VBasicOverstep>& overstep);
    std::size_t GetCount() const { return items.size(); }
    // std::out_of_range for an index at or beyond the count.
    const boost::shared_ptr<VBasicOverstep>& GetItem(std::size_t index) const;
    boost::shared_ptr<VBasicOverstep>& GetItem(std::size_t index);
    // What the computation had to say about the list as a whole (for example a check of the
    // equipment it asks for); empty when nothing.
    const std::wstring& GetStatus() const { return status; }
    void SetStatus(const std::wstring& text) { status = text; }

private:
    bool loaded = false;
    // In the order in which they were computed.
    std::deque<boost::shared_ptr<VBasicOverstep>> items;
    std::wstring status;
};
