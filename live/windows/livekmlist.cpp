/*
 * Lists the rated kilometres, one row each, and can show a placeholder row before a km's rating
 * arrives. A placeholder's km and row index are remembered, so that the later data fills the same
 * row instead of adding another. Placeholders left over are marked as not rated and forgotten. Row
 * texts are built by free functions apart from the window, and both kinds of row are displayed by
 * the same method.
 */
#include "live/windows/livekmlist.h"

#include "baselib/core/strhash.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "calclib/norms/kmscorecounter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/overstepcodetable.h"

#include <algorithm>

namespace
{
constexpr int MIN_LIST_WIDTH = 1000;

// Header, alignment and width of each column; the score column's form is chosen at creation.
struct VKmColumn
{
    const wchar_t* header;
    wxListColumnFormat format;
    int width;
};

constexpr VKmColumn SINGLE_SCORE_COLUMN = {L"баллы", wxLIST_FORMAT_RIGHT, 100};
constexpr VKmColumn CATEGORY_SCORE_COLUMN = {L"баллы (грк/крв/доп)", wxLIST_FORMAT_RIGHT, 250};
constexpr int SCORE_COLUMN = 5;

// The order is that of the row texts: column n shows texts[n], and SCORE_COLUMN must stay the
// index of the score entry.
constexpr std::array<VKmColumn, VLiveKmRow::COLUMN_COUNT> COLUMNS = {{
    {L"км", wxLIST_FORMAT_RIGHT, 100},
    {L"2 ст", wxLIST_FORMAT_RIGHT, 50},
    {L"3 ст", wxLIST_FORMAT_RIGHT, 50},
    {L"4 ст", wxLIST_FORMAT_RIGHT, 50},
    {L"# огр", wxLIST_FORMAT_RIGHT, 50},
    SINGLE_SCORE_COLUMN,
    {L"огр", wxLIST_FORMAT_RIGHT, 200},
    {L"оценка", wxLIST_FORMAT_RIGHT, 50},
    {L"примечания", wxLIST_FORMAT_LEFT, 100},
    {L"дист/пчу (длина)", wxLIST_FORMAT_LEFT, 200},
}};

// The km-level oversteps of the remarks, in the order they are written: Ш10, К60, К100.
constexpr std::array<std::uint32_t, 3> REMARK_CODES = {53, 55, 54};

// Gives an index into the list's colour table, not a colour. Grades outside 2 to 4 share index 3.
int GradeTextColour(int grade)
{
    switch (grade)
    {
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 4;
    default:
        return 3;
    }
}

std::wstring Number(int value)
{
    return std::to_wstring(value);
}

std::wstring Remarks(const VLiveKmData& km)
{
    std::wstring text;
    // The separator goes in only before a second or later name, so the text neither starts nor
    // ends with a space.
    for (std::uint32_t code : REMARK_CODES)
        if (km.GetAmount(code, 0) != 0)
            text += (text.empty() ? L"" : L" ") + GetOverstepShortName(code);
    return text;
}
} // namespace

std::uint32_t LiveKmRowKey(const std::wstring& pch, const std::wstring& pchu)
{
    // The dash keeps different pairs apart: "1" with "23" and "12" with "3" would otherwise join
    // to the same text. The hash is cut to 32 bits, so equal keys do not strictly prove equal
    // pairs.
    return static_cast<std::uint32_t>(HashWString(pch + L"-" + pchu));
}

VLiveKmRow MakeLiveKmRow(const VLiveKmData& km, bool instruction617)
{
    VLiveKmRow row;
    row.key = LiveKmRowKey(km.GetPchNum(), km.GetPchuNum());
    row.textColour = GradeTextColour(km.GetGrade());
    row.texts[0] = Number(km.km);
    // Degrees 2, 3 and 4 land in cells 1, 2 and 3, next to the km in cell 0.
    for (int degree = 2; degree <= 4; ++degree)
        row.texts[degree - 1] = Number(km.GetAmountByGroup(1, degree));
    row.texts[4] = Number(km.GetRestrictionCount());
    // Either a single score, or the total followed by its categories, such as "50 (30/15/5)" for
    // main, curve and extra.
    row.texts[5] = instruction617 ? Number(km.GetScore())
                                  : Number(km.GetTotalCategoryScore()) + L" (" + Number(km.GetMainCategoryScore()) +
                                        L"/" + Number(km.GetCurveCategoryScore()) + L"/" +
                                        Number(km.GetExtraCategoryScore()) + L")";
    row.texts[6] = km.GetRestrictionText();
    row.texts[7] = GetKmGradeText(km);
    row.texts[8] = Remarks(km);
    // The text is widened character by character, which is enough for the plain ASCII of a
    // formatted number.
    const std::string length = ClassicFixedText(km.GetTravelledLength(), 0);
    row.texts[9] = km.GetPchNum() + L"/" + km.GetPchuNum() + L" (" + std::wstring(length.begin(), length.end()) + L")";
    return row;
}

// Cells not set here stay empty until the rating arrives.
VLiveKmRow MakePendingKmRow(std::int32_t km)
{
    VLiveKmRow row;
    row.texts[0] = std::to_wstring(km);
    row.texts[7] = L"-";
    row.texts[8] = KM_PENDING_TEXT;
    return row;
}

// The option is read once and kept, so the score header chosen here and the score cells written
// later take the same form.
VLiveKmList::VLiveKmList(wxWindow* parent, wxWindowID id)
    : VLiveListCtrl(parent, id), instruction617(DetectOptions().IsInstruction617())
{
    for (int column = 0; column < VLiveKmRow::COLUMN_COUNT; ++column)
    {
        const VKmColumn& form =
            column != SCORE_COLUMN ? COLUMNS[column] : instruction617 ? SINGLE_SCORE_COLUMN : CATEGORY_SCORE_COLUMN;
        InsertColumn(column, form.header, form.format, form.width);
    }
    SetMinSize(wxSize(MIN_LIST_WIDTH, wxDefaultCoord));
}

// The pointer must not be null, as it is dereferenced at once.
void VLiveKmList::AddKm(boost::shared_ptr<VLiveKmData> km)
{
    const VLiveKmRow texts = MakeLiveKmRow(*km, instruction617);
    // Takes the first match: if a km was announced twice, its oldest waiting row is filled first.
    const auto pending = std::find_if(pendingRows.begin(), pendingRows.end(),
                                      [&km](const std::pair<std::int32_t, long>& row) { return row.first == km->km; });
    if (pending != pendingRows.end())
    {
        // The row index is read before the erase, which invalidates the iterator.
        const long row = pending->second;
        pendingRows.erase(pending);
        // The placeholder was appended with its own key; the real one must be in place before
        // ShowRow colours the row.
        SetItemData(row, texts.key);
        // Passing false leaves the scroll position alone, since the filled row may lie well above
        // the newest one.
        ShowRow(row, texts, false);
        return;
    }
    const long row = AppendRow(texts.texts[0], texts.key);
    if (row < 0)
    {
        VLog::Instance().Write(VLogRecord(L"Не удалось добавить запись для км " + texts.texts[0], LOG_LEVEL_ERROR));
        return;
    }
    ShowRow(row, texts, true);
}

void VLiveKmList::AddPendingKm(std::int32_t km)
{
    const VLiveKmRow texts = MakePendingKmRow(km);
    const long row = AppendRow(texts.texts[0], texts.key);
    if (row < 0)
    {
        VLog::Instance().Write(VLogRecord(L"Не удалось добавить запись для км " + texts.texts[0], LOG_LEVEL_ERROR));
        return;
    }
    ShowRow(row, texts, true);
    // Remembered only after the row exists. The stored index stays right as long as rows are added
    // at the end and none is deleted singly.
    pendingRows.emplace_back(km, row);
}

void VLiveKmList::EndPending()
{
    // Only the remark changes; the grade cell keeps its dash. Data arriving afterwards for such a
    // km finds no waiting entry and gets a new row.
    for (const auto& [km, row] : pendingRows)
        SetItem(row, 8, KM_NOT_RATED_TEXT);
    pendingRows.clear();
}

void VLiveKmList::ShowRow(long row, const VLiveKmRow& texts, bool appended)
{
    ColourRow(row);
    if (appended)
        EnsureNewRowVisible(row);
    // Follows ColourRow so that the grade's text colour is applied last.
    SetItemTextColour(row, GetColours().GetColour(texts.textColour));
    for (int column = 1; column < VLiveKmRow::COLUMN_COUNT; ++column)
        SetItem(row, column, texts.texts[column]);
}

void VLiveKmList::Clear()
{
    DeleteAllItems();
    // The remembered indices would otherwise point at rows of the next ride.
    pendingRows.clear();
}
