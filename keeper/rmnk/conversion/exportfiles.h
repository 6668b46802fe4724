#pragma once

// The export files a converter reads besides its own. A file the converter can do without passes
// silently when missing; a file it cannot do without is named in the log before the converter is
// left out, so that an incomplete export is not taken for a complete one.

#include <optional>
#include <string>

struct VRmnkConversionRun;

// The path of the export file of the folder, found without regard to letter case; none when it
// is missing (with required, logged at level error "Не найден файл <folder>/<name>") or
// ambiguous (the names of the files in the log).
std::optional<std::wstring> FindRmnkExport(const std::wstring& folder, const std::wstring& name, bool required);
// The same in the run's folder, a missing file told once per run however many converters need
// it: the stations and the switches share "kv_str.xml".
std::optional<std::wstring> FindRmnkExport(VRmnkConversionRun& run, const std::wstring& name, bool required);
