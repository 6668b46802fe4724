#pragma once

#include "baselib/signal/point.h"
#include "grlib/elements/polyline.h"

#include <cstdint>
#include <memory>
#include <string>

class VAxes;
class VLiveGraph;

// The layers of every tape page, in painting order; nothing is ever added to the last.
inline constexpr const wchar_t* TAPE_LAYER_BACKGROUND = L"Background";
inline constexpr const wchar_t* TAPE_LAYER_SUMMARY = L"Summary";
inline constexpr const wchar_t* TAPE_LAYER_FRAMES = L"Frames";
inline constexpr const wchar_t* TAPE_LAYER_GRAPHS = L"Graphs";
inline constexpr const wchar_t* TAPE_LAYER_EVENTS = L"Events";
inline constexpr const wchar_t* TAPE_LAYER_DEBUG = L"Debug";

// The colours of the tape pages, 0xRRGGBBAA.
inline constexpr std::uint32_t TAPE_WHITE = 0xffffffff;
inline constexpr std::uint32_t TAPE_BLACK = 0x000000ff;
inline constexpr std::uint32_t TAPE_GREY = 0x808080ff;
inline constexpr std::uint32_t TAPE_BLUE = 0x0000ffff;
inline constexpr std::uint32_t TAPE_SHADE = 0x00000040;

// A norm line of a tape page: the value as a constant line across the axes' area, in "Frames",
// white behind its label, 0 wide. The label mode is that of VConstantLineYElement; the label is
// FormatNormLabel of the value unless one is given.
void AddTapeNormLine(VLiveGraph& tape, const std::shared_ptr<VAxes>& axes, double value, std::uint32_t colour,
                     const VDash& dash, int clipFlags, int labelMode);
void AddTapeNormLine(VLiveGraph& tape, const std::shared_ptr<VAxes>& axes, double value, const std::wstring& label,
                     std::uint32_t colour, const VDash& dash, int clipFlags, int labelMode);

// A measured sample as a point of a tape series (VVectorData, VDequeData) at x: flags 1 when the
// sample is corrupt, so the series draws it in its second colour.
template <class Series>
void AddTapeSample(Series& series, double x, const VPoint& sample)
{
    series.AddPoint(x, sample.GetValue(), sample.GetCorrupt() ? 1 : 0);
}
