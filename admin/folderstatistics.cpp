#include "admin/folderstatistics.h"

#include "baselib/text/classicformat.h"

namespace {

double Megabytes(std::uint64_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

} // namespace

std::array<std::wstring, 3> FormatFolderStatistics(int view, const VFolderStatistics& s)
{
    if (view != 0 && view != 2)
        return {};
    return {(ClassicFormat(L"Всего: %.2f МБ в %u файлах") % Megabytes(s.totalBytes) % s.totalFiles).str(),
            (ClassicFormat(L"В списке: %.2f МБ в %u файлах") % Megabytes(s.shownBytes) % s.shownFiles).str(),
            (ClassicFormat(L"В базе: %u проездов") % s.trips).str()};
}
