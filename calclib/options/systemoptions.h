#pragma once

#include "calclib/options/optionset.h"

// Report options: window theme and how produced statements are saved and opened.
class VSystemOptions : public VOptionSet
{
public:
    VSystemOptions();
    explicit VSystemOptions(const std::wstring& path);

    // Command template for opening a produced file ("%f" stands for its path); empty for the
    // program's own viewer.
    std::wstring GetOpenCommand() const;
};
