#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Colours are packed 0xRRGGBBAA: red in the highest byte, alpha in the lowest. Their texts are
// the value in hexadecimal, normally after "0x" (0xff0000ff is opaque red); a list of them is
// separated by ";". The texts come from chart layout files that users edit.

// Leading blanks are skipped, the "0x" prefix is optional and text after the number is ignored.
// A text that does not begin with a hexadecimal number gives 0; a number beyond 32 bits gives
// 0xffffffff (opaque white), never an exception. A sign is taken as an unsigned read takes it:
// "-1" is 0xffffffff, its 32-bit form.
std::uint32_t ParseColor(const std::wstring& text);

// The packed colour of the components; each is clamped to 0 .. 255, so a component past its byte
// cannot spill into its neighbour.
constexpr std::uint32_t MakeColor(int red, int green, int blue, int alpha)
{
    const auto byte = [](int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); };
    return byte(red) << 24 | byte(green) << 16 | byte(blue) << 8 | byte(alpha);
}
constexpr std::uint32_t MakeOpaqueColor(int red, int green, int blue) { return MakeColor(red, green, blue, 255); }

// Bytes 3, 2, 1 and 0 of a packed colour.
constexpr int GetRed(std::uint32_t color) { return (color >> 24) & 0xff; }
constexpr int GetGreen(std::uint32_t color) { return (color >> 16) & 0xff; }
constexpr int GetBlue(std::uint32_t color) { return (color >> 8) & 0xff; }
constexpr int GetAlpha(std::uint32_t color) { return color & 0xff; }

// The colours graphs take in turn, one per data set: the current one and the step to the next.
class VColorList
{
public:
    static constexpr std::uint32_t FALLBACK_COLOR = 0x000000ff;

    void Add(std::uint32_t color) { colors.push_back(color); }
    std::size_t GetCount() const { return colors.size(); }
    const std::vector<std::uint32_t>& GetColors() const { return colors; }

    // The colour at the current index, opaque black for an empty list; an index beyond the end
    // of a list that holds colours raises std::out_of_range.
    std::uint32_t GetCurrent() const;
    std::size_t GetCurrentIndex() const { return current; }
    void SetCurrentIndex(std::size_t index) { current = index; }
    // The next colour, back to the first after the last.
    void Next();

private:
    std::vector<std::uint32_t> colors;
    std::size_t current = 0;
};

// ParseColor of every piece between ";", empty pieces included: "a;;b" gives three colours, the
// middle one 0, "" one colour 0 and "0x1;" two.
VColorList ParseColorList(const std::wstring& text);

// The ten colours of graphs whose layout names none.
VColorList DefaultGraphColors();
