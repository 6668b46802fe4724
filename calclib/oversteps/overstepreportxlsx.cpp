#include "calclib/oversteps/overstepreportxlsx.h"

#include "calclib/norms/kmscorecounter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/situation/situation.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/numeric.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/tables/overstepgroups.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// "12;346": the kilometre and the whole metres (halves away from zero) of the real coordinate.
std::wstring KmMetreText(double x)
{
    const VWayCoord coord = CheckedCurrentSituation().GetRealCoord(x);
    return (ClassicFormat(L"%1%%2%%3%") % coord.km % L";" % std::round(coord.m)).str();
}

// The deviation codes compare in percent of the norm, which a norm of 0 leaves undefined; the
// other codes by the plain difference.
std::wstring DifferenceText(const VBasicOverstep& overstep)
{
    const double norma = overstep.GetNorma();
    const double value = overstep.GetValue();
    if (!SPREAD_STATISTIC_CODES.contains(static_cast<std::int32_t>(overstep.GetCode())))
        return (ClassicFormat(L"%1%") % (value - norma)).str();
    return ControlPercentDeviationText(norma, value);
}

// The speed categories some overstep has a set speed of; category 2 is not shown under
// "УТН-436/р".
std::vector<VSpeedCategory> ShownCategories(const std::deque<boost::shared_ptr<VBasicOverstep>>& oversteps)
{
    const bool instruction436 = VSingleton<VDetectOptions>::Instance().IsInstruction436();
    std::vector<VSpeedCategory> categories;
    for (VSpeedCategory category : AllSpeedCategories())
    {
        if (category == SPEED_EMPTY_FREIGHT && instruction436)
            continue;
        if (std::any_of(oversteps.begin(), oversteps.end(),
                        [category](const auto& o) { return o->GetSpeeds().HasSpeed(category); }))
            categories.push_back(category);
    }
    return categories;
}

} // namespace

// The workbook is made in a temporary file of the target's folder and renamed into place by Close
// only when the library wrote it without an error; otherwise the temporary file goes and the
// target stays as it was. Rows are written in order, so each goes to the library's file in that
// folder as the next begins: a statement of a long section is never held in memory whole.
class VOverstepReportXLSX::VSheet
{
public:
    explicit VSheet(const std::wstring& path)
        : replacement(ToNativePath(path)), rowFolder(ToFsPath(path).parent_path().string())
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = rowFolder.empty() ? nullptr : rowFolder.data();
        if (replacement.Create())
            workbook = workbook_new_opt(replacement.GetPath().c_str(), &options);
        if (workbook)
            worksheet = workbook_add_worksheet(workbook, nullptr);
    }
    ~VSheet()
    {
        if (workbook)
            lxw_workbook_free(workbook);
    }
    VSheet(const VSheet&) = delete;
    VSheet& operator=(const VSheet&) = delete;

    void Text(lxw_row_t row, lxw_col_t col, const std::wstring& text)
    {
        if (worksheet)
            Check(worksheet_write_string(worksheet, row, col, WStringToUtf8(text).c_str(), nullptr));
    }
    void Number(lxw_row_t row, lxw_col_t col, double number)
    {
        if (worksheet)
            Check(worksheet_write_number(worksheet, row, col, number, nullptr));
    }
    void Header(const std::vector<std::wstring>& headers)
    {
        for (std::size_t col = 0; col < headers.size(); ++col)
            Text(0, static_cast<lxw_col_t>(col), headers[col]);
    }

    // Empty when the workbook is in place, else what went wrong.
    std::wstring Close()
    {
        if (!worksheet)
            return L"не удалось создать файл";
        lxw_workbook* closing = workbook;
        workbook = nullptr;
        {
            // The library writes the document's creation time through gmtime, whose result is one
            // buffer of the process: runs at once close their workbooks one at a time.
            static std::mutex closeMutex;
            const std::lock_guard<std::mutex> lock(closeMutex);
            // workbook_close frees the workbook whatever it returns.
            Check(workbook_close(closing));
        }
        if (error != LXW_NO_ERROR)
            return L"ошибка записи: " + Utf8ToWString(lxw_strerror(error));
        if (!replacement.Commit())
            return L"не удалось заменить файл";
        return std::wstring();
    }

private:
    void Check(lxw_error result)
    {
        if (error == LXW_NO_ERROR)
            error = result;
    }

    VFileReplacement replacement;
    // Where the library keeps the rows written until the workbook is closed.
    std::string rowFolder;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    lxw_error error = LXW_NO_ERROR;
};

VOverstepReportXLSX::VOverstepReportXLSX(const std::wstring& folder, const std::wstring& name)
    : folder(folder), name(name)
{
}

VOverstepReportXLSX::~VOverstepReportXLSX()
{
    if (!finished)
        VLogStream(LOG_LEVEL_ERROR) << L"Ведомость отступлений не записана: " << FilePath(L"_*.xlsx");
}

void VOverstepReportXLSX::Put(const boost::shared_ptr<VLiveKmData>& record)
{
    const double weightLength = record->GetWeightLength();
    VKmRow row;
    row.km = record->km;
    row.checkedLength = record->GetCheckedLength(CheckedCurrentSituation());
    row.checkedFraction = RoundTo(row.checkedLength / weightLength, 3);
    row.mainScore = record->GetCategoryScore(MAIN_CATEGORY_CODES);
    row.curveScore = record->GetCategoryScore(CURVE_CATEGORY_CODES);
    row.extraScore = record->GetCategoryScore(EXTRA_CATEGORY_CODES);
    row.setSpeeds = record->GetSetSpeeds().ToShortString();
    row.restriction = record->GetCategoryRestriction(COUNTED_CODES_436).ToShortString();
    row.gradeMark = GradeMark(record->GetCategoryGrade());
    row.comment = record->GetCategoryText(COUNTED_CODES_436);
    kmRows.push_back(row);

    for (std::size_t i = 0; i < record->GetOverstepCount(); ++i)
    {
        const boost::shared_ptr<VBasicOverstep>& overstep = record->GetOverstep(i);
        const auto code = static_cast<std::int32_t>(overstep->GetCode());
        const bool listed = !overstep->IsExcluded() || overstep->GetExclReason() == L"Не оценивается" ||
                            overstep->GetExclReason() == L"Близкое к предельному";
        if (listed && COUNTED_CODES_436.contains(code))
            statementOversteps.push_back(overstep);
        if (STATISTIC_CODES.contains(code))
            controlOversteps.push_back(overstep);
    }
    finished = false;
}

void VOverstepReportXLSX::Finish()
{
    const auto byCoord = [](const auto& a, const auto& b) { return a->GetAbsCoord() < b->GetAbsCoord(); };
    std::sort(statementOversteps.begin(), statementOversteps.end(), byCoord);
    std::sort(controlOversteps.begin(), controlOversteps.end(), byCoord);

    finished = false;
    std::wstring failures;
    const auto write = [this, &failures](const std::wstring& suffix, void (VOverstepReportXLSX::*fill)(VSheet&) const)
    {
        const std::wstring path = FilePath(suffix);
        VSheet sheet(path);
        (this->*fill)(sheet);
        const std::wstring error = sheet.Close();
        if (!error.empty())
            failures += (failures.empty() ? L"" : L"; ") + path + L": " + error;
    };
    write(L"_oversteps.xlsx", &VOverstepReportXLSX::WriteOverstepSheet);
    write(L"_control.xlsx", &VOverstepReportXLSX::WriteControlSheet);
    write(L"_km.xlsx", &VOverstepReportXLSX::WriteKmSheet);
    if (!failures.empty())
        throw VSimpleException(L"Не удалось записать ведомость", failures, V_SOURCE);
    finished = true;
}

std::wstring VOverstepReportXLSX::FilePath(const std::wstring& suffix) const
{
    return FromFsPath(ToFsPath(folder) / ToFsPath(name + suffix));
}

void VOverstepReportXLSX::WriteOverstepSheet(VSheet& sheet) const
{
    const std::vector<VSpeedCategory> categories = ShownCategories(statementOversteps);
    std::vector<std::wstring> headers = {L"Код дороги", L"Код направления", L"Специализация линии", L"Класс пути",
                                         L"Дистанция", L"Дата проверки", L"№ ПС", L"№ Пути", L"Км", L"м", L"Тип",
                                         L"Норма", L"Величина", L"Длина", L"Степень", L"Балл"};
    for (const wchar_t* kind : {L"Скор. %1%", L"Огр. %1%"})
    {
        for (VSpeedCategory category : categories)
            headers.push_back((ClassicFormat(kind) % SpeedCategoryName(category)).str());
    }
    headers.insert(headers.end(), {L"Радиус", L"Уровень", L"Стрелка", L"Комментарий"});
    sheet.Header(headers);

    lxw_row_t row = 1;
    for (const auto& o : statementOversteps)
    {
        const std::wstring texts[] = {o->GetRoadCode(),    o->GetDirectionCode(), o->GetLineSpecializationText(),
                                      o->GetWayClassText(), o->GetPchNum(),       o->GetTimeText(),
                                      o->GetCarNumber(),   o->GetWayName(),       o->GetKmText(),
                                      o->GetMetreText(),   o->GetFullTypeText()};
        lxw_col_t col = 0;
        for (const std::wstring& text : texts)
            sheet.Text(row, col++, text);
        sheet.Number(row, col++, o->GetNorma());
        sheet.Number(row, col++, o->GetValue());
        sheet.Number(row, col++, o->GetLength());
        sheet.Text(row, col++, o->GetDegreeText());
        sheet.Number(row, col++, o->GetPenalty());
        for (VSpeedCategory category : categories)
            sheet.Text(row, col++, o->GetSpeedText(category));
        for (VSpeedCategory category : categories)
            sheet.Text(row, col++, o->GetRestrictionSpeedText(category));
        sheet.Text(row, col++, o->GetPassportRadiusText());
        sheet.Text(row, col++, o->GetPassportLevelText());
        sheet.Text(row, col++, o->GetOnSwitchText());
        sheet.Text(row, col++, o->GetCommentText());
        ++row;
    }
}

void VOverstepReportXLSX::WriteControlSheet(VSheet& sheet) const
{
    sheet.Header({L"№", L"Начало км;м", L"Конец км;м", L"Параметр", L"Величина факт/пасп", L"Разница",
                  L"Результат контроля"});
    lxw_row_t row = 1;
    for (const auto& o : controlOversteps)
    {
        sheet.Number(row, 0, row);
        sheet.Text(row, 1, KmMetreText(std::min(o->GetEnd(), o->GetStart())));
        sheet.Text(row, 2, KmMetreText(std::max(o->GetEnd(), o->GetStart())));
        sheet.Text(row, 3, GetOverstepShortName(o->GetCode()));
        sheet.Text(row, 4, (ClassicFormat(L"%1%/%2%") % o->GetValue() % o->GetNorma()).str());
        sheet.Text(row, 5, DifferenceText(*o));
        sheet.Text(row, 6, o->WriteComments());
        ++row;
    }
}

void VOverstepReportXLSX::WriteKmSheet(VSheet& sheet) const
{
    sheet.Header({L"№ км", L"Пров. км", L"Длина", L"Баллы (ГРК)", L"Баллы (крив.)", L"Баллы (доп.)", L"Скорости",
                  L"Ограничения", L"Оценка", L"Комментарий"});
    lxw_row_t row = 1;
    for (const VKmRow& km : kmRows)
    {
        sheet.Number(row, 0, km.km);
        sheet.Number(row, 1, km.checkedFraction);
        sheet.Number(row, 2, km.checkedLength);
        sheet.Number(row, 3, km.mainScore);
        sheet.Number(row, 4, km.curveScore);
        sheet.Number(row, 5, km.extraScore);
        sheet.Text(row, 6, km.setSpeeds);
        sheet.Text(row, 7, km.restriction);
        sheet.Text(row, 8, km.gradeMark);
        sheet.Text(row, 9, km.comment);
        ++row;
    }
}
