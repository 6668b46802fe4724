#pragma once

#include "grlib/drawing/fontface.h"
#include "grlib/providers/dequedata.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VAxes;

// An item of a track-object provider: start X, length, flags (kind low, side high) and label.
struct VTrackItem
{
    double x = 0;
    double length = 0;
    std::uint64_t flags = 0;
    std::wstring label;
};
std::shared_ptr<VDequeData> MakeTrackItems(const std::vector<VTrackItem>& items);

// Flags of the kind in the low half and a signed side in the high half.
std::uint64_t KindAndSide(std::uint32_t kind, std::int32_t side);

// The width of the text in the face at the axes' font size, measured apart from any element.
double MeasureTextWidth(const VAxes& axes, const VFontFacePtr& face, const std::wstring& text);
