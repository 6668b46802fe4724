#include "uilib/reports/reporttreeicons.h"

#include <wx/colour.h>

#include <cstdint>
#include <string_view>

namespace {

// The grey of the fill rows 1 to 11, from top to bottom.
constexpr std::uint8_t FILL[] = {0xE6, 0xE9, 0xEC, 0xEF, 0xF2, 0xF4, 0xF6, 0xF8, 0xFA, 0xFC, 0xFE};

// The marks inside the frame, rows 1 to 11 of columns 1 to 11: "m" is a pixel of the mark.
constexpr const char* PLUS[] = {"", "", "     m", "     m", "     m", "  mmmmmmm", "     m", "     m", "     m", "", ""};
constexpr const char* MINUS[] = {"", "", "", "", "", "  mmmmmmm", "", "", "", "", ""};
constexpr const char* TICK[] = {"", "", "        m", "       mm", "  m   mmm", "  mm mmm", "  mmmmm", "   mmm", "    m", "", ""};

} // namespace

wxImage MakeReportTreeIcon(VReportTreeIcon icon)
{
    const char* const* mark = nullptr;
    wxColour colour(0, 0, 0);
    switch (icon)
    {
    case VReportTreeIcon::COLLAPSED_GROUP:
        mark = PLUS;
        break;
    case VReportTreeIcon::EXPANDED_GROUP:
        mark = MINUS;
        break;
    case VReportTreeIcon::INACTIVE_GROUP:
        mark = PLUS;
        colour = wxColour(0xC0, 0xC0, 0xC0);
        break;
    case VReportTreeIcon::UNCHECKED_REPORT:
        break;
    case VReportTreeIcon::CHECKED_REPORT:
        mark = TICK;
        colour = wxColour(0x21, 0xA1, 0x21);
        break;
    }
    constexpr int size = REPORT_TREE_ICON_SIZE;
    wxImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
            {
                image.SetRGB(x, y, 0x1C, 0x51, 0x80);
                continue;
            }
            const std::string_view row = mark ? mark[y - 1] : "";
            if (std::size_t(x - 1) < row.size() && row[x - 1] == 'm')
                image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            else
                image.SetRGB(x, y, FILL[y - 1], FILL[y - 1], FILL[y - 1]);
        }
    return image;
}
