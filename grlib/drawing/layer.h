#pragma once

#include "grlib/drawing/element.h"
#include "grlib/drawing/eventhandler.h"

#include <cairo.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// A named group of elements painted together. Visible decides whether they are painted,
// active whether they get events; the two are independent. Both on when built.
class VLayer : public VEventHandler, public VActiveObject
{
public:
    explicit VLayer(const std::wstring& name) : name(name) {}

    const std::wstring& GetName() const { return name; }

    // Appends at the back; a null element raises the null-pointer error.
    void AddElement(const std::shared_ptr<VElement>& element);
    // The elements in their order: that of AddElement until the first paint, then sorted by depth.
    const std::deque<std::shared_ptr<VElement>>& GetElements() const { return elements; }

    void SetVisible(bool value) { visible = value; }
    bool IsVisible() const { return visible; }

    // None when hidden; else sorts the elements by depth (stable, in place) and gives them from
    // the back to the front, the order in which they are drawn.
    std::vector<std::shared_ptr<VElement>> GetPaintOrder();
    // Draws the elements of GetPaintOrder in their order. A cairo error stops the painting and
    // raises.
    void Paint(cairo_t* cr);
    // False when the layer is not active; else offers the event to every element, front to
    // back, even after one marked it handled: true when any of them answered true.
    bool ProcessEvent(VEvent& event) override;

private:
    std::deque<std::shared_ptr<VElement>> elements;
    bool visible = true;
    std::wstring name;
};
