#include "calclib/options/exportoptions.h"

VExportOptions::VExportOptions() : VOptionSet(ExportOptionRows())
{
}

VExportOptions::VExportOptions(const std::wstring& path) : VOptionSet(ExportOptionRows(), path)
{
}
