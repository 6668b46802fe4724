/*
 * Works in two passes: the first reads each shown text once, counts its lines and keeps the lines
 * whose estimate is near their column's widest so far. The second goes column by column, drops the
 * lines that fell behind, sorts the rest and measures whole lines until none left can win. The
 * character widths are the only state that can outlive a call.
 */
#include "uilib/dbgrid/dbgridsizes.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace
{

// A candidate's estimate may fall this far short of the widest estimate: more than kerning and
// shaping take from a line.
constexpr int slackPixels = 4;
constexpr int slackPercent = 20;
// Beyond this many lines the widest estimates alone are measured.
constexpr std::size_t candidateLimit = 64;

struct VLine
{
    // A view into the model's own text, not a copy: the model's rows must stay in place until
    // measuring ends.
    std::wstring_view text;
    long estimate;
};

long Slack(long widest)
{
    // A widest estimate of 10 gives 4 pixels (20 percent would be 2), one of 200 gives 40.
    return std::max<long>(slackPixels, widest * slackPercent / 100);
}

} // namespace

VDBGridCharacterWidths::VDBGridCharacterWidths() : common(commonCount, -1) {}

int VDBGridCharacterWidths::Of(wchar_t c, const VDBGridLineWidth& width)
{
    const auto code = static_cast<std::size_t>(c);
    if (code < commonCount)
    {
        // -1 marks a character not measured yet, since 0 is a possible width.
        if (common[code] < 0)
            common[code] = width(std::wstring(1, c));
        return common[code];
    }
    const auto found = rare.find(c);
    if (found != rare.end())
        return found->second;
    return rare.emplace(c, width(std::wstring(1, c))).first->second;
}

void VDBGridCharacterWidths::Clear()
{
    std::fill(common.begin(), common.end(), -1);
    rare.clear();
}

VDBGridTextSizes MeasureDBGridTexts(const VDBGridModel& model, const VDBGridLineWidth& width)
{
    VDBGridCharacterWidths characters;
    return MeasureDBGridTexts(model, width, characters);
}

VDBGridTextSizes MeasureDBGridTexts(const VDBGridModel& model, const VDBGridLineWidth& width,
                                    VDBGridCharacterWidths& characters)
{
    const std::size_t columns = model.GetColumnCount();
    std::vector<std::vector<VLine>> lines(columns);
    std::vector<long> widest(columns, 0);
    VDBGridTextSizes sizes;
    sizes.rowLines.assign(model.GetRowCount(), 1);
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
    {
        const std::vector<std::wstring>& texts = model.GetRow(row);
        for (std::size_t column = 0; column < columns && column < texts.size(); ++column)
        {
            if (IsHiddenDBGridColumn(model.GetColumns()[column]))
                continue;
            const std::wstring& text = texts[column];
            int lineCount = 1;
            std::size_t start = 0;
            long estimate = 0;
            // Runs one step past the text so that the last line is closed by the same branch as a
            // line break: "ab\ncd" closes lines at 2 and 5 and counts two.
            for (std::size_t i = 0; i <= text.size(); ++i)
            {
                if (i < text.size() && text[i] != L'\n')
                {
                    estimate += characters.Of(text[i], width);
                    continue;
                }
                // The bar only rises as the widest estimate grows, so a line refused here would
                // also be erased below. Empty lines count towards the height but are never
                // candidates.
                if (i > start && estimate + Slack(widest[column]) >= widest[column])
                {
                    widest[column] = std::max(widest[column], estimate);
                    lines[column].push_back({std::wstring_view(text).substr(start, i - start), estimate});
                }
                if (i < text.size())
                    ++lineCount;
                start = i + 1;
                estimate = 0;
            }
            sizes.rowLines[row] = std::max(sizes.rowLines[row], lineCount);
        }
    }
    for (std::size_t column = 0; column < columns; ++column)
    {
        std::vector<VLine>& candidates = lines[column];
        const long slack = Slack(widest[column]);
        std::erase_if(candidates, [&](const VLine& line) { return line.estimate + slack < widest[column]; });
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const VLine& a, const VLine& b) { return a.estimate > b.estimate; });
        int result = 0;
        std::unordered_set<std::wstring_view> measured;
        for (const VLine& line : candidates)
        {
            // The limit counts distinct texts. With estimates 100, 98 and 90 and a first measured
            // width of 97, the second line is still measured and the third ends the loop.
            if (measured.size() >= candidateLimit || (!measured.empty() && line.estimate <= result))
                break;
            if (measured.insert(line.text).second)
                result = std::max(result, width(std::wstring(line.text)));
        }
        sizes.columnWidths.push_back(result);
    }
    return sizes;
}
