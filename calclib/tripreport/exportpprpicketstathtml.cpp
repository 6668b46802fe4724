#include "calclib/tripreport/exportpprpicketstathtml.h"

#include "baselib/html/htmlpage.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/statistics/pprstatpickets.h"
#include "calclib/tripreport/reportsection.h"

#include <cstdint>
#include <iomanip>
#include <vector>

namespace {

// The channels in the order of their columns, which is the order of the statistics' columns:
// the wear and gauge channels with a mean and a maximum, the cant and inclination channels with
// four statistics.
struct VPprChannel
{
    std::int32_t code;
    bool cant;
};

constexpr VPprChannel CHANNELS[] = {
    {PPR_IZN_VERT_LEFT, false}, {PPR_IZN_VERT_RIGHT, false}, {PPR_IZN_EXT_LEFT, false}, {PPR_IZN_EXT_RIGHT, false},
    {PPR_IZN_INT_LEFT, false},  {PPR_IZN_INT_RIGHT, false},  {PPR_IZN_LEFT, false},     {PPR_IZN_RIGHT, false},
    {PPR_WIDTH, false},         {PPR_POD_LEFT, true},        {PPR_POD_RIGHT, true},     {PPR_NAK_LEFT, true},
    {PPR_NAK_RIGHT, true},
};

std::size_t ColumnCount(const VPprChannel& channel)
{
    return channel.cant ? 4 : 2;
}

// A loaded channel with its statistics.
struct VShownChannel
{
    VPprChannel channel;
    std::vector<VPPRStatColumn> columns;
};

// The channels the first record holds, the others named in the missing-parameter list.
std::vector<VShownChannel> ShownChannels(const VPPRStatPk& first, std::wstring& missing)
{
    const std::vector<VPPRStatColumn>& all = GetPPRStatColumns();
    std::vector<VShownChannel> shown;
    std::size_t column = 0;
    for (const VPprChannel& channel : CHANNELS)
    {
        const std::size_t count = ColumnCount(channel);
        if (first.codes.count(channel.code) != 0)
            shown.push_back({channel, {all.begin() + column, all.begin() + column + count}});
        else
            missing += GetParameterTitle(channel.code) + L"<br>";
        column += count;
    }
    return shown;
}

void WriteHeader(VUtf8Stream& writer, const std::vector<VShownChannel>& shown)
{
    writer << L"<table><thead><tr><th rowspan=2>км</th><th rowspan=2>пк</th>";
    for (const VShownChannel& entry : shown)
        writer << HtmlHeaderCellBegin(ColumnCount(entry.channel), 0, L"") << GetParameterTitle(entry.channel.code)
               << HtmlHeaderCellEnd();
    writer << HtmlRowEnd() << HtmlRowBegin();
    for (const VShownChannel& entry : shown)
        writer << (entry.channel.cant ? L"<th>мин</th><th>макс</th><th>МО</th><th>СКО</th>"
                                      : L"<th>сред</th><th>макс</th>");
    writer << L"</tr></thead><tbody>";
}

// The precision set for a column stays for the columns after it.
void WriteRow(VUtf8Stream& writer, const VPPRStatPk& record, const std::vector<VShownChannel>& shown)
{
    writer << L"<tr><th>" << record.pkDescr.km << L"</th><th>" << record.pkDescr.pk << L"</th>";
    for (const VShownChannel& entry : shown)
    {
        for (std::size_t i = 0; i < entry.columns.size(); ++i)
        {
            // A wear's maximum is a whole number.
            const bool whole = !entry.channel.cant && i == 1;
            writer << std::setprecision(whole ? 0 : 2) << HtmlCellBegin(L"") << record.*entry.columns[i].value
                   << HtmlCellEnd();
        }
        writer.WriteNewLines(1);
    }
    writer << L"</tr>";
    writer.WriteNewLines(2);
}

} // namespace

std::wstring ExportPprPicketStatHtml(const boost::shared_ptr<VDataSet>& dataSet, const VFileName& output,
                                     const std::shared_ptr<VIBDatabase>& database)
{
    VReportSection section(*dataSet, L"Экспорт статистики измерений ППР на участках типов рельсов/скреплений");
    if (!section.PrepareAprinfo(database))
        return section.GetFailure();
    if (!section.LoadRequired({ABS_COORD}))
        return section.GetFailure();
    std::vector<VPPRStatPk> pickets;
    const std::wstring failure = GetPPRStatPickets(dataSet, pickets);
    if (!failure.empty())
        return failure;
    if (pickets.empty())
        return L"Нет данных";

    VUtf8Stream& writer = section.BeginPage(L"Статистические характеристики ППР на пикетах");
    // The bounds end the head's lines; the next block ends its paragraph.
    section.WriteOpenHead();
    writer.WriteNewLines(1);
    std::wstring missing;
    const std::vector<VShownChannel> shown = ShownChannels(pickets.front(), missing);
    if (!missing.empty())
    {
        writer << L"<p><strong>Незагруженные параметры:</strong><br>" << missing << L"</p>";
        writer.WriteNewLines(2);
    }
    writer.WriteNewLines(1);

    section.SetStage(L"Экспорт данных");
    WriteHeader(writer, shown);
    for (const VPPRStatPk& record : pickets)
        WriteRow(writer, record, shown);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    return section.Finish(output);
}
