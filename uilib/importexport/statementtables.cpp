/*
 * Supplies the statement dialog with a default path and file filter, checks the typed range and
 * thinning texts, and writes the mean and deviation table. The two readers share one contract:
 * they fill a local result, copy it out as the last step, and return an empty text for success or
 * a message for the user. A section read here can then be handed to WriteMeanSdTable, which prints
 * only the records that overlap it. Nothing is kept between calls except the fixed titles, whose
 * positions also index the checked flags.
 */
#include "uilib/importexport/statementtables.h"

#include "baselib/text/csvcell.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/statistics/statistics.h"

#include <boost/format.hpp>

// Folder "/reports", a trip with base name "run7" and default name "marks.csv" give
// "/reports/run7_marks.csv".
std::wstring GetStatementDefaultPath(const VFileName& reportFolder, const VFileName& trip,
                                     const std::wstring& defaultName)
{
    return VFileName(reportFolder, trip.GetBaseName() + L"_" + defaultName).GetPath();
}

std::wstring GetStatementWildcard(const std::wstring& defaultName)
{
    // The last dot counts, so "a.b.csv" has the extension "csv" and the filter "Файлы
    // *.csv|*.csv".
    const std::size_t dot = defaultName.rfind(L'.');
    const std::wstring ext = dot == std::wstring::npos ? std::wstring() : defaultName.substr(dot + 1);
    return L"Файлы *." + ext + L"|*." + ext;
}

namespace {

std::wstring NotWholeNumber(const std::wstring& field)
{
    return (boost::wformat(L"В поле \"%1%\" должно быть целое число") % field).str();
}

} // namespace

std::wstring ReadStatementSection(const VSectionTexts& texts, VWaySection& section)
{
    int values[4] = {};
    const std::pair<const std::wstring*, const wchar_t*> fields[4] = {
        {&texts.startKm, L"Начало участка, км"},
        {&texts.startM, L"Начало участка, м"},
        {&texts.endKm, L"Конец участка, км"},
        {&texts.endM, L"Конец участка, м"},
    };
    // The first bad field ends the check, so the user gets one message at a time. Blanks around a
    // number are trimmed and do not make it bad.
    for (int i = 0; i < 4; ++i)
        if (!TryParseInt(TrimCopy(*fields[i].first), values[i]))
            return NotWholeNumber(fields[i].second);
    VWaySection read;
    read.start = VWayCoord(values[0], static_cast<float>(values[1]));
    read.end = VWayCoord(values[2], static_cast<float>(values[3]));
    // Only a start past the end is refused: 5 km 0 m to 5 km 0 m passes.
    if (read.start > read.end)
        return L"Начало участка лежит после его конца";
    section = read;
    return std::wstring();
}

std::wstring ReadThinning(VThinningMode mode, const std::wstring& frameText, const std::wstring& lengthText,
                          VThinning& thinning)
{
    // Both steps begin at 0, so THINNING_NONE ignores the texts and each other mode sets just its
    // own step.
    VThinning read;
    int value = 0;
    if (mode == THINNING_BY_FRAMES)
    {
        // Without the lower bound, -1 would become a huge unsigned step in the cast below.
        if (!TryParseInt(TrimCopy(frameText), value) || value < 1)
            return L"В поле \"По кадрам\" должно быть целое число не меньше 1";
        read.frameStep = static_cast<std::uint64_t>(value);
    }
    else if (mode == THINNING_BY_LENGTH)
    {
        if (!TryParseInt(TrimCopy(lengthText), value) || value < 0)
            return L"В поле \"По длине (м)\" должно быть целое число не меньше 0";
        read.lengthStep = static_cast<float>(value);
    }
    thinning = read;
    return std::wstring();
}

const std::array<std::wstring, MEAN_SD_ITEM_COUNT>& GetMeanSdItemTitles()
{
    // Built once, on the first call. WriteMeanSdTable pairs these positions with its record
    // fields, so a title moved here must move there too.
    static const std::array<std::wstring, MEAN_SD_ITEM_COUNT> titles = {
        L"Уровень",        L"Перекос",     L"Просадка правая", L"Просадка левая", L"Рихтовка правая",
        L"Рихтовка левая", L"Ширина колеи", L"Сигма",           L"СССП"};
    return titles;
}

namespace {

// The items with a mean and a deviation come first; the last two have one value.
constexpr std::size_t MEAN_SD_PAIRS = 7;

} // namespace

// With pickets and only items 0 and 7 checked, header and lines both have five cells: км, пк, the
// mean and deviation of item 0, and the single value of item 7.
void WriteMeanSdTable(VUtf8Stream& out, const VStatistics& statistics, VMeanSdUnit unit,
                      const std::array<bool, MEAN_SD_ITEM_COUNT>& checked, const VWaySection& section,
                      const std::wstring& separator)
{
    const bool byPicket = unit == MEAN_SD_BY_PICKET;
    const auto& titles = GetMeanSdItemTitles();
    std::wstring head = CsvCell(L"км", separator) + separator;
    if (byPicket)
        head += CsvCell(L"пк", separator) + separator;
    for (std::size_t i = 0; i < MEAN_SD_ITEM_COUNT; ++i)
    {
        if (!checked[i])
            continue;
        if (i < MEAN_SD_PAIRS)
            head += CsvCell(titles[i] + L" МО", separator) + separator + CsvCell(titles[i] + L" ССКО", separator) +
                    separator;
        else
            head += CsvCell(titles[i], separator) + separator;
    }
    out << head;
    out.WriteNewLines(1);

    const VStatList& records = byPicket ? statistics.GetPickets() : statistics.GetKilometres();
    for (std::size_t n = 0; n < records.GetCount(); ++n)
    {
        const VStatData& record = records.GetItem(n);
        // Both comparisons are strict, so a record that merely touches the section, ending exactly
        // at its start or starting exactly at its end, is left out.
        if (!(record.section.end > section.start) || !(section.end > record.section.start))
            continue;
        out << std::int32_t(record.km) << separator;
        if (byPicket)
            out << std::int32_t(record.pk) << separator;
        const VStatMeanSd* pairs[MEAN_SD_PAIRS] = {&record.level,         &record.shortLevel,    &record.pitRight,
                                                   &record.pitLeft,       &record.alignmentRight, &record.alignmentLeft,
                                                   &record.gauge};
        for (std::size_t i = 0; i < MEAN_SD_PAIRS; ++i)
            if (checked[i])
                out << pairs[i]->mean << separator << pairs[i]->sd << separator;
        if (checked[7])
            out << record.sigma << separator;
        if (checked[8])
            out << record.speedIndex << separator;
        out.WriteNewLines(1);
    }
}
