#pragma once

#include "grlib/drawing/element.h"

#include <cstdint>

// The page under a chart: the whole current clip painted in one colour (white in every builder).
class VBackgroundElement : public VElement
{
public:
    explicit VBackgroundElement(std::uint32_t color);

    void Paint(cairo_t* cr) override;
    std::uint32_t GetColor() const { return color; }

private:
    std::uint32_t color;
};
