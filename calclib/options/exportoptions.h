#pragma once

#include "calclib/options/optionset.h"

// Export options: save folder, upload preview and the receivers of every kind of export.
class VExportOptions : public VOptionSet
{
public:
    VExportOptions();
    explicit VExportOptions(const std::wstring& path);
};
