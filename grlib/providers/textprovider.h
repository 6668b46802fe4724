#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A block of text lines not tied to points (a corner of an area, a correlation), which the text
// element draws as the lines stand at each paint.
class VTextProvider
{
public:
    virtual ~VTextProvider() = default;
    virtual std::size_t GetCount() const = 0;
    virtual const std::wstring& GetLine(std::size_t i) const = 0;
};

// Lines set by their owner; empty at first.
class VUserTextProvider : public VTextProvider
{
public:
    std::size_t GetCount() const override;
    // A line beyond the count raises the vector's out-of-range error.
    const std::wstring& GetLine(std::size_t i) const override;

    void AddLine(const std::wstring& text);
    void Clear();

private:
    std::vector<std::wstring> lines;
};
