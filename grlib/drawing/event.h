#pragma once

#include "grlib/drawing/hotkey.h"

// The event types the chart window sends; 3, 4 and 8 are not used. Wheel and scroll bars stay
// with the window.
constexpr int EVENT_LEFT_DOWN = 1;
constexpr int EVENT_LEFT_UP = 2;
constexpr int EVENT_RIGHT_DOWN = 5;
constexpr int EVENT_RIGHT_UP = 6;
constexpr int EVENT_MOUSE_MOVE = 7;
constexpr int EVENT_KEY_DOWN = 9;
constexpr int EVENT_KEY_UP = 10;

// An event of the chart window; not handled when built.
class VEvent
{
public:
    explicit VEvent(int type) : type(type) {}
    virtual ~VEvent() = default;

    virtual int GetType() const { return type; }
    virtual bool IsHandled() const { return handled; }
    // Marked handled, the event reaches no further handler of the drawing (a layer still offers
    // it to all its elements).
    virtual void SetHandled(bool value) { handled = value; }

private:
    int type;
    bool handled = false;
};

// A mouse event at a position in drawing pixels, origin at the drawing's top left corner.
class VMouseEvent : public VEvent
{
public:
    VMouseEvent(int type, double x, double y) : VEvent(type), x(x), y(y) {}

    double GetX() const { return x; }
    double GetY() const { return y; }

private:
    double x;
    double y;
};

// A key pressed or released, with the modifiers down at that moment.
class VKeyEvent : public VEvent
{
public:
    VKeyEvent(int type, const VHotKey& key) : VEvent(type), key(key) {}

    const VHotKey& GetHotKey() const { return key; }

private:
    VHotKey key;
};
