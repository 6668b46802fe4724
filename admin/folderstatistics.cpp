/*
 * Formats the folder's sizes and counts as status-bar texts, leaving all three empty for views
 * other than 0 and 2.
 */
#include "admin/folderstatistics.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"

namespace {

// Divides as floating point, so the fraction survives: 1572864 bytes give 1.5, shown as 1.50.
double Megabytes(std::uint64_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

} // namespace

std::array<std::wstring, 3> FormatFolderStatistics(int view, const VFolderStatistics& s)
{
    if (view != 0 && view != 2)
        return {};
    const VNounForms inFiles{L"файле", L"файлах", L"файлах"};
    return {(ClassicFormat(L"Всего: %.2f МБ в %s") % Megabytes(s.totalBytes) % CountText(s.totalFiles, inFiles)).str(),
            (ClassicFormat(L"В списке: %.2f МБ в %s") % Megabytes(s.shownBytes) % CountText(s.shownFiles, inFiles))
                .str(),
            L"В базе: " + CountText(s.trips, {L"проезд", L"проезда", L"проездов"})};
}
