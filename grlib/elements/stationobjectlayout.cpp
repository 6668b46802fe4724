/*
 * Both functions make one left-to-right pass and settle each position from the one before it, so
 * the input order decides who gives way: a later item moves, an earlier one stays.
 */
#include "grlib/elements/stationobjectlayout.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

std::vector<VPixelPoint> SpreadProfileGlyphs(const std::vector<VPixelPoint>& anchors, const std::vector<bool>& spreads,
                                             double step)
{
    std::vector<VPixelPoint> glyphs = anchors;
    std::optional<double> previous;
    for (std::size_t i = 0; i < glyphs.size() && i < spreads.size(); ++i)
    {
        if (!spreads[i])
            continue;
        // With step 10 and spreading anchors at x 0 and 4, the second glyph goes to 10.
        if (previous && glyphs[i].x - *previous < step)
        {
            glyphs[i].x = *previous + step;
            glyphs[i].y -= step;
        }
        previous = glyphs[i].x;
    }
    return glyphs;
}

std::vector<VHeightPlace> PlaceHeightTexts(const std::vector<VHeightText>& texts, double gap)
{
    std::vector<VHeightPlace> places;
    std::set<std::wstring> written;
    double last = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const VHeightText& text = texts[i];
        if (!written.insert(text.text).second)
            continue;
        // With gap 2, height 10 and anchors 50 and 55, last becomes 50, then 62.
        last = std::max(gap + text.textHeight + last, text.anchorX);
        places.push_back({i, last + text.textHeight / 2});
    }
    return places;
}
