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
#include <cstdio>
#include <mutex>
#include <variant>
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

// A spooled cell: UTF-8 text or a number.
using VCell = std::variant<std::string, double>;
using VRow = std::vector<VCell>;

// The statement row's cells before the speed columns, and after them; the speed and restriction
// texts of every category lie between, the shown ones chosen by Finish.
constexpr std::size_t STATEMENT_LEAD_CELLS = 16;
constexpr std::size_t STATEMENT_TAIL_CELLS = 4;

VCell TextCell(const std::wstring& text)
{
    return WStringToUtf8(text);
}

} // namespace

// Each row goes to the library's temporary file in the report's folder as it comes, and only its
// sort coordinate and place stay in memory. Finish sorts the places as the rows were sorted when
// they were held, so equal coordinates keep the order they had.
class VOverstepReportXLSX::VRowSpool
{
public:
    explicit VRowSpool(const std::wstring& folder) : tmpFolder(ToFsPath(folder).string()) {}
    ~VRowSpool()
    {
        if (file)
            std::fclose(file);
    }
    VRowSpool(const VRowSpool&) = delete;
    VRowSpool& operator=(const VRowSpool&) = delete;

    void Add(double coord, const VRow& row)
    {
        if (!file && !failed)
        {
            file = lxw_tmpfile(tmpFolder.empty() ? nullptr : tmpFolder.data());
            failed = !file;
        }
        if (failed || std::fseek(file, 0, SEEK_END) != 0)
        {
            failed = true;
            return;
        }
        const off_t offset = ftello(file);
        Write(static_cast<std::uint32_t>(row.size()));
        for (const VCell& cell : row)
        {
            if (const auto* text = std::get_if<std::string>(&cell))
            {
                Write(std::uint8_t(0));
                Write(static_cast<std::uint32_t>(text->size()));
                WriteBytes(text->data(), text->size());
            }
            else
            {
                Write(std::uint8_t(1));
                Write(std::get<double>(cell));
            }
        }
        places.push_back({coord, offset});
    }

    // The rows by coordinate, each handed to the work; false when a row could not be kept or
    // read back.
    template <class Work>
    bool ForEachByCoord(Work work)
    {
        std::sort(places.begin(), places.end(), [](const VPlace& a, const VPlace& b) { return a.coord < b.coord; });
        VRow row;
        for (const VPlace& place : places)
        {
            if (failed || fseeko(file, place.offset, SEEK_SET) != 0)
                return false;
            row.clear();
            const std::uint32_t count = Read<std::uint32_t>();
            for (std::uint32_t i = 0; i < count && !failed; ++i)
            {
                if (Read<std::uint8_t>() == 0)
                {
                    std::string text(Read<std::uint32_t>(), '\0');
                    ReadBytes(text.data(), text.size());
                    row.emplace_back(std::move(text));
                }
                else
                    row.emplace_back(Read<double>());
            }
            if (failed)
                return false;
            work(row);
        }
        return !failed;
    }

    std::size_t Size() const { return places.size(); }

private:
    struct VPlace
    {
        double coord = 0;
        off_t offset = 0;
    };

    template <class T>
    void Write(T value)
    {
        WriteBytes(&value, sizeof value);
    }
    void WriteBytes(const void* bytes, std::size_t size)
    {
        failed = failed || std::fwrite(bytes, 1, size, file) != size;
    }
    template <class T>
    T Read()
    {
        T value{};
        ReadBytes(&value, sizeof value);
        return value;
    }
    void ReadBytes(void* bytes, std::size_t size)
    {
        failed = failed || std::fread(bytes, 1, size, file) != size;
    }

    std::string tmpFolder;
    std::FILE* file = nullptr;
    bool failed = false;
    std::vector<VPlace> places;
};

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

    void Text(lxw_row_t row, lxw_col_t col, const std::wstring& text) { Utf8Text(row, col, WStringToUtf8(text)); }
    void Utf8Text(lxw_row_t row, lxw_col_t col, const std::string& text)
    {
        if (worksheet)
            Check(worksheet_write_string(worksheet, row, col, text.c_str(), nullptr));
    }
    void Number(lxw_row_t row, lxw_col_t col, double number)
    {
        if (worksheet)
            Check(worksheet_write_number(worksheet, row, col, number, nullptr));
    }
    void Cell(lxw_row_t row, lxw_col_t col, const VCell& cell)
    {
        if (const auto* text = std::get_if<std::string>(&cell))
            Utf8Text(row, col, *text);
        else
            Number(row, col, std::get<double>(cell));
    }
    // The rows could not be kept until the workbook was written.
    void RowsLost()
    {
        Check(LXW_ERROR_CREATING_TMPFILE);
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
    : statementRows(std::make_unique<VRowSpool>(folder)), controlRows(std::make_unique<VRowSpool>(folder)),
      folder(folder), name(name)
{
}

VOverstepReportXLSX::~VOverstepReportXLSX()
{
    if (!finished && !givenUp)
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
            PutStatementRow(*overstep);
        if (STATISTIC_CODES.contains(code))
            PutControlRow(*overstep);
    }
    finished = false;
}

// Every category's speed and restriction texts are kept: which are shown is known at Finish.
void VOverstepReportXLSX::PutStatementRow(const VBasicOverstep& o)
{
    VRow row;
    for (const std::wstring& text :
         {o.GetRoadCode(), o.GetDirectionCode(), o.GetLineSpecializationText(), o.GetWayClassText(), o.GetPchNum(),
          o.GetTimeText(), o.GetCarNumber(), o.GetWayName(), o.GetKmText(), o.GetMetreText(), o.GetFullTypeText()})
        row.push_back(TextCell(text));
    row.insert(row.end(),
               {o.GetNorma(), o.GetValue(), o.GetLength(), TextCell(o.GetDegreeText()), double(o.GetPenalty())});
    for (VSpeedCategory category : AllSpeedCategories())
    {
        row.push_back(TextCell(o.GetSpeedText(category)));
        if (o.GetSpeeds().HasSpeed(category))
            speedCategories.insert(category);
    }
    for (VSpeedCategory category : AllSpeedCategories())
        row.push_back(TextCell(o.GetRestrictionSpeedText(category)));
    for (const std::wstring& text :
         {o.GetPassportRadiusText(), o.GetPassportLevelText(), o.GetOnSwitchText(), o.GetCommentText()})
        row.push_back(TextCell(text));
    statementRows->Add(o.GetAbsCoord(), row);
}

// The ends stay coordinates: their kilometre and metre texts are the situation's at Finish.
void VOverstepReportXLSX::PutControlRow(const VBasicOverstep& o)
{
    controlRows->Add(o.GetAbsCoord(),
                     {std::min(o.GetEnd(), o.GetStart()), std::max(o.GetEnd(), o.GetStart()),
                      TextCell(GetOverstepShortName(o.GetCode())),
                      TextCell((ClassicFormat(L"%1%/%2%") % o.GetValue() % o.GetNorma()).str()),
                      TextCell(DifferenceText(o)), TextCell(o.WriteComments())});
}

std::size_t VOverstepReportXLSX::GetStatementRowCount() const
{
    return statementRows->Size();
}

std::size_t VOverstepReportXLSX::GetControlRowCount() const
{
    return controlRows->Size();
}

void VOverstepReportXLSX::Finish()
{
    finished = false;
    std::wstring failures;
    const auto write = [this, &failures](const std::wstring& suffix, void (VOverstepReportXLSX::*fill)(VSheet&))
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

void VOverstepReportXLSX::WriteOverstepSheet(VSheet& sheet)
{
    // Category 2 is not shown under "УТН-436/р".
    const bool instruction436 = VSingleton<VDetectOptions>::Instance().IsInstruction436();
    std::vector<VSpeedCategory> categories;
    std::vector<std::size_t> shown;
    std::size_t place = 0;
    for (VSpeedCategory category : AllSpeedCategories())
    {
        if (speedCategories.contains(category) && !(category == SPEED_EMPTY_FREIGHT && instruction436))
        {
            categories.push_back(category);
            shown.push_back(place);
        }
        ++place;
    }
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

    const std::size_t speedCells = AllSpeedCategories().size();
    lxw_row_t row = 1;
    const bool kept = statementRows->ForEachByCoord([&](const VRow& cells) {
        lxw_col_t col = 0;
        for (std::size_t i = 0; i < STATEMENT_LEAD_CELLS; ++i)
            sheet.Cell(row, col++, cells.at(i));
        for (std::size_t first : {STATEMENT_LEAD_CELLS, STATEMENT_LEAD_CELLS + speedCells})
            for (std::size_t i : shown)
                sheet.Cell(row, col++, cells.at(first + i));
        for (std::size_t i = STATEMENT_LEAD_CELLS + 2 * speedCells;
             i < STATEMENT_LEAD_CELLS + 2 * speedCells + STATEMENT_TAIL_CELLS; ++i)
            sheet.Cell(row, col++, cells.at(i));
        ++row;
    });
    if (!kept)
        sheet.RowsLost();
}

void VOverstepReportXLSX::WriteControlSheet(VSheet& sheet)
{
    sheet.Header({L"№", L"Начало км;м", L"Конец км;м", L"Параметр", L"Величина факт/пасп", L"Разница",
                  L"Результат контроля"});
    lxw_row_t row = 1;
    const bool kept = controlRows->ForEachByCoord([&](const VRow& cells) {
        sheet.Number(row, 0, row);
        sheet.Text(row, 1, KmMetreText(std::get<double>(cells.at(0))));
        sheet.Text(row, 2, KmMetreText(std::get<double>(cells.at(1))));
        for (lxw_col_t col = 3; col < 7; ++col)
            sheet.Cell(row, col, cells.at(col - 1));
        ++row;
    });
    if (!kept)
        sheet.RowsLost();
}

void VOverstepReportXLSX::WriteKmSheet(VSheet& sheet)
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
