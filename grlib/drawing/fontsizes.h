#pragma once

#include <atomic>

// The text and symbol sizes of chart elements in centimetres, one pair for the process: filled
// once from the hidden settings BASE_FONT_SIZE and BASE_GLYPH_SIZE on first use, then changed in
// memory by the font-size action (the settings file is not written). A drawing whose device has
// sizes of its own (the graph tapes) does not read them. The tapes of the live program paint on a
// thread of their own while the window's thread may change the sizes, so each value is atomic; a
// paint that needs both reads each once.
class VFontSizes
{
public:
    VFontSizes();

    // The pair of the process.
    static VFontSizes& Instance();

    double GetFontSize() const { return fontSize.load(std::memory_order_relaxed); }
    double GetGlyphSize() const { return glyphSize.load(std::memory_order_relaxed); }
    void Set(double font, double glyph);
    // The smallest size a step leaves: at 0 cairo draws no text, below 0 it draws texts upside down.
    static constexpr double MIN_SIZE = 0.025;

    // Adds the step to each size; a size the step would bring below MIN_SIZE becomes MIN_SIZE
    // (one the settings gave below it stays as it is).
    void AddStep(double step);

private:
    std::atomic<double> fontSize;
    std::atomic<double> glyphSize;
};
