#pragma once

// A drawing of a few pages for the printout tests: each page shows its number as that many tall
// black bars on white (a tally reads the same at any scale), and the drawing keeps what the
// printout asked of it. It can fail to render or render nothing.

#include "baselib/core/exception.h"
#include "grlib/drawing/drawing.h"
#include "grlib/tests/fixtures/picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

enum class VPagedFailure
{
    NONE,
    EXCEPTION,
    STD_EXCEPTION,
    EMPTY_RENDERING,
};

class VPagedDrawing : public VDrawing
{
public:
    static constexpr std::size_t MAX_BARS = 5;

    explicit VPagedDrawing(std::size_t pages) : pages(pages) { SetName(L"Профиль станции"); }

    void Paint(cairo_t* cr) override
    {
        if (failure == VPagedFailure::EXCEPTION)
            throw VSimpleException(L"Не удалось нарисовать страницу.", L"cairo: out of memory", V_SOURCE);
        if (failure == VPagedFailure::STD_EXCEPTION)
            throw std::runtime_error("Cairo error: out of memory [drawing.cpp:118]");
        paintedPages.push_back(page);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        const double slot = GetWidth() / (2 * MAX_BARS + 1);
        for (std::size_t bar = 0; bar <= page && bar < MAX_BARS; ++bar)
            cairo_rectangle(cr, (2 * bar + 1) * slot, GetHeight() / 4, slot, GetHeight() / 2);
        cairo_fill(cr);
    }

    VImageBuffer RenderToBuffer() override
    {
        if (failure == VPagedFailure::EMPTY_RENDERING)
            return VImageBuffer();
        return VDrawing::RenderToBuffer();
    }

    std::size_t GetPageCount() const override
    {
        sizeWhenCounted = {GetWidth(), GetHeight()};
        return pages;
    }
    void GoToPage(std::size_t value) override
    {
        pagesGone.push_back(value);
        page = value;
    }
    void SetResolution(double dpiX, double dpiY) override
    {
        resolution = {dpiX, dpiY};
        VDrawing::SetResolution(dpiX, dpiY);
    }

    std::size_t pages;
    // 0-based, as GoToPage takes it.
    std::size_t page = 0;
    VPagedFailure failure = VPagedFailure::NONE;
    std::vector<std::size_t> pagesGone;
    std::vector<std::size_t> paintedPages;
    std::optional<std::pair<double, double>> resolution;
    mutable std::optional<std::pair<double, double>> sizeWhenCounted;
};

// The black bars at least minWidth pixels wide that cross the picture's row y, in the columns
// from left to right (all of them when right is past the end).
inline int CountBars(const VTestPicture& picture, int y, int minWidth, int left = 0, int right = 1 << 30)
{
    int bars = 0;
    int run = 0;
    const int end = std::min(right, picture.GetWidth());
    for (int x = left; x <= end; ++x)
    {
        bool dark = false;
        if (x < end)
        {
            const std::uint32_t pixel = picture.At(x, y);
            dark = ((pixel >> 16) & 0xff) < 96 && ((pixel >> 8) & 0xff) < 96 && (pixel & 0xff) < 96;
        }
        if (dark)
            ++run;
        else
        {
            if (run >= minWidth)
                ++bars;
            run = 0;
        }
    }
    return bars;
}
