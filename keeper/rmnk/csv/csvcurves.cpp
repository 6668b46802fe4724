/*
 * Turns one curve line into at most two rows, one in plan and one in level. The line is first read
 * into one set of texts, by the long layout or else by the short one, so that the later steps need
 * not know which it was. Each part is then checked for itself, and only when at least one of them
 * stands are the stored curves replaced and the rows added.
 */
#include "keeper/rmnk/csv/csvcurves.h"

#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvlinetexts.h"
#include "t6flib/coords/waysectiontext.h"

#include <algorithm>
#include <optional>

namespace
{

// The texts of a curve line, whichever its layout.
struct VCurveTexts
{
    VCsvIntervalTexts plan;
    std::wstring radius;
    std::wstring planLength1;
    std::wstring planLength2;
    VCsvIntervalTexts level;
    std::wstring height;
    std::wstring levelLength1;
    std::wstring levelLength2;
    std::wstring width;
    std::wstring wear;
    // Points into the static list of CsvCurveSides, so it outlives the line. Both layout readers
    // give up on an unknown side, so the texts they return never hold null here.
    const VCsvCurveSide* side = nullptr;
};

// The cell has to equal a listed text exactly, letter case and blanks included; any other gives
// null.
const VCsvCurveSide* FindSide(const std::wstring& cell)
{
    const auto side = std::ranges::find(CsvCurveSides(), cell, &VCsvCurveSide::cell);
    return side == CsvCurveSides().end() ? nullptr : &*side;
}

// Both first and last are included, hence the + 1. The indexes are not checked here, so the caller
// tests the line's size before.
bool AllDigits(const VCsvLine& line, std::size_t first, std::size_t last)
{
    return std::all_of(line.begin() + first, line.begin() + last + 1, IsDigitsOnly);
}

std::optional<VCurveTexts> ReadLongLayout(const VCsvLine& line)
{
    // One filled part is enough to know the layout: cells 0 to 4 for the plan with its radius, or
    // 8 to 12 for the level with its height. A line with only one of the parts is therefore still
    // read.
    if (line.size() != 19 || !(AllDigits(line, 0, 4) || AllDigits(line, 8, 12)))
        return std::nullopt;
    VCurveTexts texts;
    texts.side = FindSide(line[17]);
    if (!texts.side)
        return std::nullopt;
    texts.plan = CellsInterval(line, 0);
    texts.radius = line[4];
    texts.planLength1 = line[6];
    texts.planLength2 = line[7];
    texts.level = CellsInterval(line, 8);
    texts.height = line[12];
    texts.levelLength1 = line[13];
    texts.levelLength2 = line[14];
    texts.width = line[15];
    texts.wear = line[16];
    return texts;
}

std::optional<VCurveTexts> ReadShortLayout(const VCsvLine& line)
{
    // The same either-part test on "km.m" cells: 0 and 1 with the radius in 2, or 6 and 7 with the
    // height in 8.
    if (line.size() != 15 || !((ParseDottedNumber(line[0]) && ParseDottedNumber(line[1]) && IsDigitsOnly(line[2])) ||
                               (ParseDottedNumber(line[6]) && ParseDottedNumber(line[7]) && IsDigitsOnly(line[8]))))
        return std::nullopt;
    VCurveTexts texts;
    texts.side = FindSide(line[13]);
    if (!texts.side)
        return std::nullopt;
    // "12.350" gives kilometre "12" and metre "350". The result is not looked at: in a line
    // recognised by its level part, a plan cell that does not parse leaves its texts unset, and
    // IsComplete then turns the plan part down.
    ParseDottedNumber(line[0], &texts.plan.startKm, &texts.plan.startM);
    ParseDottedNumber(line[1], &texts.plan.endKm, &texts.plan.endM);
    texts.radius = line[2];
    texts.planLength1 = line[4];
    texts.planLength2 = line[5];
    if (!line[6].empty())
        ParseDottedNumber(line[6], &texts.level.startKm, &texts.level.startM);
    if (!line[7].empty())
        ParseDottedNumber(line[7], &texts.level.endKm, &texts.level.endM);
    texts.height = line[8];
    texts.levelLength1 = line[9];
    texts.levelLength2 = line[10];
    texts.width = line[11];
    texts.wear = line[12];
    return texts;
}

// An empty text is not digits only, so a part with any cell missing is incomplete and yields no
// row.
bool IsComplete(const VCsvIntervalTexts& interval, const std::wstring& value)
{
    return IsDigitsOnly(interval.startKm) && IsDigitsOnly(interval.startM) && IsDigitsOnly(interval.endKm) &&
           IsDigitsOnly(interval.endM) && IsDigitsOnly(value);
}

// A length, width or wear cell: whole numbers only, anything else 0.
void AddWholeOrZero(VSqlRowBuilder& row, const std::string& column, const std::wstring& text)
{
    if (IsDigitsOnly(text))
        row.AddWString(column, text);
    else
        row.AddInt(column, 0);
}

} // namespace

void AddCurve(const VCsvLine& line, VCsvLineContext& context)
{
    // A line that comes before its way and distance are known is dropped without a log line.
    if (context.state.way.empty() || context.state.distance.empty())
        return;
    const VCsvLineTexts& planTexts = CsvLineTexts(VCsvLineTable::CurvePlan);
    const VCsvLineTexts& levelTexts = CsvLineTexts(VCsvLineTable::CurveLevel);
    std::optional<VCurveTexts> texts = ReadLongLayout(line);
    if (!texts)
        texts = ReadShortLayout(line);
    if (!texts)
    {
        LogUnknownCsvFormat(line, context, planTexts.unknownFormat);
        return;
    }
    const VDistWayRecord* record = FindCsvLineRecord(context, L"");
    if (!record)
        return;
    const bool plan = IsComplete(texts->plan, texts->radius);
    const VWaySection planSection = texts->plan.Section();
    if (plan && IsZeroLengthCsvSection(planSection, *record, planTexts.zeroLength))
        return;
    const VWaySection levelSection = texts->level.Section();
    // The length is asked only of a complete level part, so an unfilled one is passed over before
    // its section is measured.
    const bool level = IsComplete(texts->level, texts->height) &&
                       !IsZeroLengthCsvSection(levelSection, *record, levelTexts.zeroLength);
    if (!plan && !level)
        return;
    // Both tables are replaced even when the line yields a row for only one of them, so that old
    // level curves do not stay beside new plan curves, or the other way round.
    ReplaceCsvIntervals(planTexts.table, *record, context);
    ReplaceCsvIntervals(levelTexts.table, *record, context);
    if (plan)
    {
        VSqlRowBuilder& row =
            AddCsvIntervalRow(planTexts.table, texts->plan, *record, context,
                              planTexts.description + WaySectionToShortString(planSection) + L" R=" + texts->radius);
        row.AddWString("radius", texts->radius);
        AddWholeOrZero(row, "crv_len_1", texts->planLength1);
        AddWholeOrZero(row, "crv_len_2", texts->planLength2);
        AddWholeOrZero(row, "width", texts->width);
        AddWholeOrZero(row, "wear", texts->wear);
        // The side is a select, not a value, so it goes in as an expression for the database to
        // work out.
        row.AddExpression("enu_side_id", texts->side->side);
    }
    if (level)
    {
        VSqlRowBuilder& row =
            AddCsvIntervalRow(levelTexts.table, texts->level, *record, context,
                              levelTexts.description + WaySectionToShortString(levelSection) + L" H=" + texts->height);
        // The sign carries the side of the curve: a height of 80 is stored as -80 for "прав" and
        // as 80 for "лев".
        row.AddInt("lvl", static_cast<std::int64_t>(WStringToInt(texts->height)) * texts->side->heightSign);
        AddWholeOrZero(row, "lvl_len_1", texts->levelLength1);
        AddWholeOrZero(row, "lvl_len_2", texts->levelLength2);
    }
}
