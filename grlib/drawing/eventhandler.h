#pragma once

class VEvent;

// Everything in a drawing that reacts to window events: layers, areas, elements, providers and
// actions. The drawing offers an event only to the handlers registered for its type.
class VEventHandler
{
public:
    virtual ~VEventHandler() = default;
    // True when the handler changed something that needs a repaint. A handler may mark the
    // event handled to keep it from the handlers registered after it.
    virtual bool ProcessEvent(VEvent& event) = 0;
};

// Something that can be switched on and off: a layer off gets no events, an area is on while
// the pointer is inside it. On at construction.
class VActiveObject
{
public:
    virtual ~VActiveObject() = default;
    virtual void SetActive(bool value) { active = value; }
    virtual bool IsActive() const { return active; }

private:
    bool active = true;
};
