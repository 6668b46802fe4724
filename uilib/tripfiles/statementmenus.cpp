/*
 * Holds the statement menus as constant tables, builds the popup menu of a button from them and
 * runs the command chosen in it. A command id is first looked up in the tables and then goes one
 * of two ways: measured values, or a report whose type is the id itself. Both ways show a modal
 * save dialog first, stop quietly if it is cancelled, and pass the resulting error text back to
 * the dialog.
 */
#include "uilib/tripfiles/statementmenus.h"

#include "uilib/importexport/savetabledialog.h"
#include "uilib/importexport/tripreport.h"

#include <wx/menu.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

// An item of a statement menu; id 0 is a separator.
struct VStatementItem
{
    // Serves both as the menu command id and, outside the measurement menu, as the report type, so
    // renumbering an item changes which statement is built.
    int id;
    const wchar_t* title;
};

// Its null title is never read, because the menu builder tests the id first.
constexpr VStatementItem SEPARATOR = {0, nullptr};

// These ids have to lie at or above ID_MEASUREMENTS_TABLE and those of the other tables below it,
// since ExecuteStatementCommand tells the two kinds apart by that bound alone.
const VStatementItem MEASUREMENT_ITEMS[] = {
    {ID_MEASUREMENTS_TABLE, L"Значения параметров"},
    {ID_MEAN_SD_TABLE, L"МО/СКО параметров"},
    {ID_FILE_APRINFO, L"Априорная информация из файла"},
};

const VStatementItem OVERSTEP_ITEMS[] = {
    {1001, L"Априорная информация из базы"},
    SEPARATOR,
    {1003, L"Отступления"},
    {1004, L"Балловая оценка проезда (ПУ-32)"},
    {1005, L"Балловая оценка проезда (XML РМНК)"},
    {1006, L"Путеизмерительная лента"},
    SEPARATOR,
    {1007, L"Боковые пути"},
    SEPARATOR,
    {1008, L"Покилометровая статистика"},
    {1009, L"Попикетная статистика"},
    SEPARATOR,
    {1010, L"Элементы профиля"},
    {1011, L"Отвод уклона"},
};

// Items appear in table order, which need not follow the ids: 1023 stands second here, right after
// 1012.
const VStatementItem CURVE_ITEMS[] = {
    {1012, L"Кривые"},
    {1023, L"Метки кривых"},
    {1017, L"Попикетный износ на кривых"},
    {1014, L"Позвеньевой износ на кривых"},
    {1018, L"Распределение износа"},
    {1019, L"Участки с износом превышающим порог"},
    {1020, L"Участки износа нерабочей грани упорной нити, превышающие порог"},
    {1021, L"Участки износа с превышением порогов 5/12/15/20 мм"},
    {1015, L"Участки ФПО на кривых"},
    {1016, L"Пикеты с ограничениями скорости"},
    {1022, L"Сопряжения кривых"},
    SEPARATOR,
    {1024, L"Модельные кривые"},
    {1025, L"Метки модельных кривых"},
    SEPARATOR,
    {1026, L"Прямые"},
};

const VStatementItem JOINT_ITEMS[] = {
    {1027, L"Износ рамного рельса (HTML)"},
    {1028, L"Износ рамного рельса (CSV)"},
    {1029, L"Отжатия"},
    {1030, L"Длины рельсов"},
    {1031, L"Комплексная оценка стыка"},
    {1032, L"Изображения подвагонных камер (зазоры)"},
    {1033, L"Стыки (Радиоавионика)"},
    SEPARATOR,
    {1034, L"Шпалы и балласт"},
    {1035, L"Плечо балластной призмы"},
    {1036, L"Глубина заполнения шпальных ящиков"},
    {1037, L"Эквивалентная конусность"},
    {1038, L"Угон плетей бесстыкового пути"},
};

const VStatementItem OTHER_ITEMS[] = {
    {1039, L"Величины ПР/НПК на участках пути"},
    {1040, L"Статистика ППР на пикетах"},
    {1041, L"Диаграммы поперечных сечений рельсов"},
    {1042, L"Износ и приведенный износ на пикетах"},
    SEPARATOR,
    {1043, L"Ускорения кузова"},
    {1044, L"Ускорения вызванные неровностями"},
    {1045, L"Показатель комфорта при прохождении кривых"},
    {1046, L"Показатель комфорта при дискретных событиях"},
    {1047, L"Приведенные ускорения на буксе"},
    {1048, L"Импульсные неровности"},
    {1049, L"Покилометровые характеристики неровностей на поверхности катания"},
    SEPARATOR,
    {1050, L"Контрольные участки"},
    {1051, L"Данные оценки ремонта"},
};

// A begin and end pair, because the tables differ in length and could not otherwise share one
// array.
struct VStatementMenu
{
    const VStatementItem* begin;
    const VStatementItem* end;
};

// The menus by button, from ID_STATEMENT_BUTTON_FIRST on.
const VStatementMenu MENUS[] = {
    {std::begin(MEASUREMENT_ITEMS), std::end(MEASUREMENT_ITEMS)},
    {std::begin(OVERSTEP_ITEMS), std::end(OVERSTEP_ITEMS)},
    {std::begin(CURVE_ITEMS), std::end(CURVE_ITEMS)},
    {std::begin(JOINT_ITEMS), std::end(JOINT_ITEMS)},
    {std::begin(OTHER_ITEMS), std::end(OTHER_ITEMS)},
};
// Catches a button added without a menu or the reverse. It compares only the counts, so the order
// of the entries has to be kept in step with the buttons by hand.
static_assert(std::size(MENUS) == ID_STATEMENT_BUTTON_LAST - ID_STATEMENT_BUTTON_FIRST + 1);

// Searches the tables instead of testing a range, because the ids have gaps: 1001 and 1003 are
// items, 1002 is not. Separators are entries as well, so id 0 would be found here and callers must
// exclude it.
bool IsMenuItem(int id)
{
    for (const VStatementMenu& menu : MENUS)
        for (const VStatementItem* item = menu.begin; item != menu.end; ++item)
            if (item->id == id)
                return true;
    return false;
}

// The a-priori information stored in the file: the statement of the item that names it.
constexpr std::int32_t FILE_APRINFO_TYPE = 1000;

// A statement of VTripReport: the save dialog has a data set of its own, the job works on the
// caller's.
void WriteStatement(std::int32_t type, wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                    const VFileName& trip, const std::shared_ptr<VIBDatabase>& database)
{
    // The report is created before the dialog because it supplies the suggested file name; it is
    // built only after the user confirms, to the path chosen there.
    VTripReport job(type, trip, dataSet, database);
    VSaveTableDialog output(parent, VSaveTableDialog::KIND_FILE, trip, job.GetDefaultFileName(), database);
    if (output.ShowModal() != wxID_OK)
        return;
    output.CheckBuildError(job.Build(output.GetOutputPath()));
}

// A table of measured values, on the caller's data set: the two tables are written by the save
// dialog itself, the stored a-priori information by its statement.
void WriteMeasuredValues(int id, wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                         const VFileName& trip, const std::shared_ptr<VIBDatabase>& database)
{
    // The last branch of both choices stands for ID_FILE_APRINFO. A new measurement item needs
    // branches of its own here, or it would get that item's dialog kind and file name and yet
    // build no report.
    const int kind = id == ID_MEASUREMENTS_TABLE ? VSaveTableDialog::KIND_MEASUREMENTS
                     : id == ID_MEAN_SD_TABLE    ? VSaveTableDialog::KIND_MEAN_SD
                                                 : VSaveTableDialog::KIND_FILE;
    const wchar_t* name = id == ID_MEASUREMENTS_TABLE ? L"measures.csv"
                          : id == ID_MEAN_SD_TABLE    ? L"ssko.csv"
                                                      : L"aprinfo_file.html";
    VSaveTableDialog output(parent, kind, trip, dataSet, name, database);
    if (output.ShowModal() != wxID_OK)
        return;
    // The save dialog has written its own tables already; the empty text only opens them.
    std::wstring error;
    // The menu id is not a report type in this case, so the type is given separately as 1000.
    if (id == ID_FILE_APRINFO)
        error = VTripReport(FILE_APRINFO_TYPE, trip, dataSet, database).Build(output.GetOutputPath());
    output.CheckBuildError(error);
}

} // namespace

std::unique_ptr<wxMenu> BuildStatementMenu(int buttonId)
{
    // Guards the index into the menu array below; any other button id gives null, which the caller
    // has to expect.
    if (buttonId < ID_STATEMENT_BUTTON_FIRST || buttonId > ID_STATEMENT_BUTTON_LAST)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    // The distance from the first button is the index: the button two after the first opens the
    // curve menu, MENUS[2].
    const VStatementMenu& items = MENUS[buttonId - ID_STATEMENT_BUTTON_FIRST];
    for (const VStatementItem* item = items.begin; item != items.end; ++item)
    {
        if (item->id == 0)
            menu->AppendSeparator();
        else
            menu->Append(item->id, item->title, wxString());
    }
    // The caller receives ownership of the menu.
    return menu;
}

bool ExecuteStatementCommand(int id, wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                             const VFileName& trip, const std::shared_ptr<VIBDatabase>& database)
{
    // Id 0 is refused before the search, since it would match a separator.
    if (id == 0 || !IsMenuItem(id))
        return false;
    if (id >= ID_MEASUREMENTS_TABLE)
        WriteMeasuredValues(id, parent, dataSet, trip, database);
    else
        WriteStatement(id, parent, dataSet, trip, database);
    // True means that the id belonged to a statement menu, not that a file was written: a
    // cancelled dialog or a failed build gives true as well.
    return true;
}
