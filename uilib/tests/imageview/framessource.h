#pragma once

// A scripted image source for the viewers' window tests: the frames' bytes as given (PNG, none,
// or bytes that do not decode), the moves and shift updates counted.

#include "calclib/imagesource/imagesource.h"
#include "uilib/tests/fixtures/testpng.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The frames of a source as a viewer meets them: PNG bytes, or none where the server had no
// picture for the frame.
class VFramesSource : public VImageSource
{
public:
    explicit VFramesSource(std::vector<std::string> frames, bool gap = false, bool shift = false)
        : frames(std::move(frames)), gap(gap), shift(shift)
    {
    }

    std::uint64_t GetImageSize() const override { return frames[frame].size(); }
    void ReadImage(char* buffer, std::uint64_t n) override
    {
        std::memcpy(buffer, frames[frame].data(), std::min<std::uint64_t>(n, frames[frame].size()));
    }
    std::istream& GetImageStream() override
    {
        stream.str(frames[frame]);
        return stream;
    }
    std::wstring GetImageName() override { return name + std::to_wstring(frame); }
    std::wstring GetCoordText() override { return L"123 км 456 м"; }
    std::wstring GetFrameText() override { return std::to_wstring(frame); }
    std::wstring GetDateText() override { return L"17.05.2023 10:42:07"; }
    std::wstring GetWayText() override { return L"1"; }
    std::wstring GetTitle() override { return L"Кадр " + std::to_wstring(frame); }
    bool CanShift() const override { return gap; }
    double GetScale() const override { return 1.25; }
    bool GetShift() const override { return shift; }
    void Prev() override
    {
        if (frame > 0)
            --frame;
    }
    void Next() override
    {
        if (frame + 1 < frames.size())
            ++frame;
    }
    void UpdateShift() override { ++shiftUpdates; }
    std::uint64_t GetFrame() const override { return frame; }
    void SetFrame(std::uint64_t index) override { frame = index; }

    std::vector<std::string> frames;
    bool gap;
    bool shift;
    std::wstring name = L"зазор_";
    std::size_t frame = 0;
    int shiftUpdates = 0;
    std::istringstream stream;
};
