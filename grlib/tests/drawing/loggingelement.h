/*
 * A test element that records its calls and gives preset answers, so a test can read the order of
 * painting and event delivery from one log. Both kinds of call append the same name, so a test
 * that must tell them apart clears the log in between.
 */
#pragma once

#include "grlib/drawing/element.h"
#include "grlib/drawing/event.h"

#include <string>
#include <utility>
#include <vector>

// Writes its name into a shared log when painted and when given an event.
class VLoggingElement : public VElement
{
public:
    VLoggingElement(std::vector<std::string>& log, std::string name, int depth = 0, bool answer = false,
                    bool marksHandled = false)
        : log(log), name(std::move(name)), depth(depth), answer(answer), marksHandled(marksHandled)
    {
    }

    void Paint(cairo_t*) override { log.push_back(name); }
    int GetDepth() const override { return depth; }
    bool ProcessEvent(VEvent& event) override
    {
        log.push_back(name);
        // Marking the event and answering true are set separately, so a test can show which of the
        // two has an effect.
        if (marksHandled)
            event.SetHandled(true);
        return answer;
    }

    const std::string& GetName() const { return name; }

private:
    // Held by reference: the vector must outlive the elements that write to it.
    std::vector<std::string>& log;
    std::string name;
    int depth;
    bool answer;
    bool marksHandled;
};
