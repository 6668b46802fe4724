/*
 * Holds every menu command as one flat table of rows and derives from it the menu trees, the
 * handler lookup and the list of command ids. A row gives its nesting by a depth number, so the
 * order of the rows is part of the data: a sub-menu's content is the deeper rows that follow it. A
 * menu is built in two passes: the rows of one place are filtered into a tree, then separators and
 * sub-menus left without purpose are pruned. Lookup by id reads the same table, so a command is
 * added by one row and a handler of the main frame.
 */
#include "admin/commandtable.h"

#include "admin/mainframe.h"

#include <set>

namespace {

// Short names for the place, the row kind and the handler's class keep a row of the table on one
// line. They live in the unnamed namespace, so names as short as these cannot clash with other
// translation units.
constexpr VMenuPlace BAR = VMenuPlace::BAR;
constexpr VMenuPlace FOLDER = VMenuPlace::FOLDER_POPUP;
constexpr VMenuPlace STATION = VMenuPlace::STATION_POPUP;
constexpr VMenuPlace TRIP = VMenuPlace::TRIP_POPUP;
constexpr VMenuRowKind I = VMenuRowKind::ITEM;
constexpr VMenuRowKind S = VMenuRowKind::SEPARATOR;
constexpr VMenuRowKind M = VMenuRowKind::SUBMENU;
using F = VAdminMainFrame;

// Removes separators first, last and doubled, and sub-menus without items.
void Prune(std::vector<VMenuNode>& nodes)
{
    // The survivors go to a second list instead of being erased in place, so the loop never
    // changes the list it walks, and the separator rule can look at the last node really kept.
    std::vector<VMenuNode> kept;
    for (VMenuNode& node : nodes)
    {
        // Only a sub-menu can be dropped for being empty; items are kept unconditionally here,
        // since availability was settled when the tree was built.
        if (node.kind == VMenuRowKind::SUBMENU)
        {
            // The children are pruned before the emptiness test because a sub-menu may hold
            // nothing but separators. If no item of the first sub-menu with id 46 is available,
            // three separators remain in it; the inner call removes them, the list is then empty,
            // and the sub-menu itself goes. With the test first, it would stay as an entry that
            // opens nothing.
            Prune(node.items);
            if (node.items.empty())
                continue;
        }
        // The comparison is with the last kept node, not with the previous node of the input, so
        // separators that became neighbours through a dropped sub-menu also merge. In the view
        // menu, when items 11, 12 and 13 are unavailable, the separators before and after them
        // meet and only the first is kept. An empty kept list means the separator would open the
        // menu, so it is skipped too.
        if (node.kind == VMenuRowKind::SEPARATOR && (kept.empty() || kept.back().kind == VMenuRowKind::SEPARATOR))
            continue;
        // Moving leaves the source node hollow, which is fine because the whole source list is
        // replaced at the end. The sub-menu's pruned items move along with it.
        kept.push_back(std::move(node));
    }
    // Whether a separator is the last entry is known only after the loop. One removal is enough,
    // since the loop never keeps two separators in a row. Without item 6, for example, the first
    // bar menu would end in the separator that stood above it.
    if (!kept.empty() && kept.back().kind == VMenuRowKind::SEPARATOR)
        kept.pop_back();
    // The caller's list is replaced as a whole. Pointers to its former nodes are of no use
    // afterwards, so pruning has to wait until nothing is being added to the tree.
    nodes = std::move(kept);
}

} // namespace

// Gives the one table that the menu builder and both id functions read. It is a static local,
// built on the first call and kept until the program ends, so the reference and pointers to its
// rows stay valid and no start-up order between source files matters. The order of rows is the
// order on screen. An id may stand in several places, as 16 does in the folder and station popups;
// such rows must name the same handler, because the lookup by id stops at the first one.
const std::vector<VCommandRow>& CommandRows()
{
    // Each row starts with place, depth, kind and id. Depth 0 is the top of a menu, and a row of
    // depth 1 or more belongs to the nearest sub-menu row above it in the same place with a depth
    // one less, so moving a sub-menu row means moving its content too. Rows without a handler
    // leave out the trailing values and take the defaults. Ids are unique commands only on item
    // rows: separators and bar menus carry 0, and four sub-menus share 46.
    static const std::vector<VCommandRow> rows = {
        // The menu bar.
        {BAR, 0, M, 0, L"Файл"},
        {BAR, 1, I, 0, L"Подключить БД", false, false, &F::OnConnectDatabase},
        {BAR, 1, I, 5, L"Информация о базе", false, false, &F::OnDatabaseInfo},
        {BAR, 1, S, 0, L""},
        {BAR, 1, I, 3, L"Показать рабочий каталог", false, false, &F::OnShowWorkFolder},
        {BAR, 1, S, 0, L""},
        {BAR, 1, I, 6, L"Выход", false, false, &F::OnExit},
        {BAR, 0, M, 0, L"Вид"},
        {BAR, 1, I, 2, L"Главные пути (Alt+A)", true, false, &F::OnMainWays},
        {BAR, 1, I, 4, L"Станционные пути (Alt+S)", true, false, &F::OnStationWays},
        {BAR, 1, S, 0, L""},
        {BAR, 1, I, 11, L"Показать журнал", true, false, &F::OnShowLog},
        {BAR, 1, I, 12, L"Показать список поездок в базе", true, false, &F::OnShowTrailList},
        {BAR, 1, I, 13, L"Показать станции без парков", true, false, &F::OnStationsWithoutParks},
        {BAR, 1, S, 0, L""},
        {BAR, 1, I, 116, L"Раскладка для широких мониторов", true, false, &F::OnWideLayout},
        {BAR, 0, M, 0, L"Настройки"},
        {BAR, 1, I, 69, L"Настройка методов расчета", false, false, &F::OnCalcOptions},
        {BAR, 1, I, 87, L"Настройка методов расшифровки", false, false, &F::OnDetectOptions},
        {BAR, 1, I, 121, L"Настройка системы", false, false, &F::OnSystemOptions},
        {BAR, 1, I, 122, L"Настройка экспорта в ВЕКТОН", false, false, &F::OnExportOptions},
        {BAR, 0, M, 0, L"Инструменты", false, true},
        {BAR, 1, I, 73, L"Верификация документа", false, true, &F::OnVerifyDocument},
        {BAR, 1, I, 109, L"Информация о файле T6F", false, true, &F::OnDataFileInfo},
        {BAR, 1, I, 135, L"Заменить сбойные измерения рихтовки", false, true, &F::OnReplaceFaultyAlignment},
        {BAR, 1, I, 132, L"Типы отступлений", false, true, &F::OnOverstepTypes},
        {BAR, 1, S, 0, L"", false, true},
        {BAR, 1, I, 136, L"Информация о файле INM", false, true, &F::OnInmFileInfo},
        {BAR, 1, I, 137, L"Преобразование INM в CSV", false, true, &F::OnConvertInmToCsv},
        {BAR, 1, S, 0, L"", false, true},
        {BAR, 1, I, 125, L"Преобразование CSV в INM (ТВЕМА)", false, true, &F::OnConvertTvemaCsvToInm},
        {BAR, 1, I, 148, L"Тест коротких неровностей (ТВЕМА)", false, true, &F::OnShortIrregularityTest},
        {BAR, 1, I, 126, L"Преобразование CSV в INM (ИНФОТРАНС)", false, true, &F::OnConvertInfotransCsvToInm},
        {BAR, 1, I, 127, L"Преобразование CSV в INM (ТЕЛЕЖКА)", false, true, &F::OnConvertCartCsvToInm},
        {BAR, 1, I, 128, L"Преобразование CSV в INM (НИЛТЕХ)", false, true, &F::OnConvertInstituteCsvToInm},
        {BAR, 0, M, 0, L"Справка"},
        {BAR, 1, I, 7, L"О программе", false, false, &F::OnAbout},

        // The folder popup (list 74).
        {FOLDER, 0, I, 16, L"Информация о файле", false, false, &F::OnFileInfo},
        {FOLDER, 0, I, 17, L"Комментарий", false, false, &F::OnComment},
        {FOLDER, 0, I, 18, L"Обновить список\tCtrl+R", false, false, &F::OnRefreshList},
        {FOLDER, 0, I, 19, L"Перечитать папку с файлами", false, false, &F::OnRereadFolder},
        {FOLDER, 0, I, 20, L"Сохранить список файлов", false, false, &F::OnSaveFileList},
        {FOLDER, 0, S, 0, L""},
        {FOLDER, 0, M, 21, L"Операции над файлами"},
        {FOLDER, 1, I, 22, L"Добавить файл(ы)", false, false, &F::OnAddFiles},
        {FOLDER, 1, I, 23, L"Копировать файл(ы) в...", false, false, &F::OnCopyFiles},
        {FOLDER, 1, I, 24, L"Копировать параметры в новый файл", false, false, &F::OnCopyParameters},
        {FOLDER, 1, I, 25, L"Удалить файлы", false, false, &F::OnDeleteFiles},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 26, L"Загрузить проезд вагона (МИРАЛЕКС)", false, false, &F::OnImportCarRun},
        {FOLDER, 1, I, 27, L"Загрузить проезд тележки (МИРАЛЕКС)", false, false, &F::OnImportCartRun},
        {FOLDER, 1, I, 28, L"Загрузить проезд тележки (Радиоавионика)", false, false, &F::OnImportFlawDetectorCartRun},
        {FOLDER, 0, M, 29, L"Сохранить как таблицу"},
        {FOLDER, 1, I, 30, L"Априорная информация (из файла)", false, false, &F::OnAprinfoTable},
        {FOLDER, 1, I, 31, L"Априорная информация (из файла; дамп данных)", false, false, &F::OnAprinfoDump},
        {FOLDER, 1, I, 68, L"Оценка верификации файлов", false, false, &F::OnFileVerification},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 32, L"Измеренные параметры", false, false, &F::OnMeasuredParametersTable},
        {FOLDER, 1, I, 33, L"ССКО и СССП", false, false, &F::OnMeasuredParametersTable},
        {FOLDER, 1, I, 89, L"Метки оператора", false, false, &F::OnOperatorMarksTable},
        {FOLDER, 1, I, 34, L"Разметка кривых", false, false, &F::OnCurveMarksTable},
        {FOLDER, 1, I, 35, L"Разметка профиля", false, false, &F::OnProfileMarksTable},
        {FOLDER, 1, I, 36, L"Мат. ожидание и СКО параметров (CSV)", false, false, &F::OnParameterStatistics},
        {FOLDER, 1, I, 141, L"Мат. ожидание и СКО параметров (HTML)", false, false, &F::OnParameterStatistics},
        {FOLDER, 1, I, 142, L"Статистика основных параметров (CSV)", false, false, &F::OnMainParameterStatistics},
        {FOLDER, 1, I, 84, L"Маркеры", false, false, &F::OnMarkersTable},
        {FOLDER, 1, I, 147, L"Имена файлов LSF", false, false, &F::OnLsfFileNames},
        {FOLDER, 1, I, 154, L"Нулевая линия на плане", false, false, &F::OnZeroLineTable},
        {FOLDER, 1, I, 155, L"Нулевая линия на уровне", false, false, &F::OnZeroLineTable},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 105, L"Экспорт в GPX", false, false, &F::OnExportGpx},
        {FOLDER, 1, I, 115, L"Экспорт в КСПД ОРС", false, false, &F::OnExportKspd},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 90, L"Априорная информация (из базы данных)", false, false, &F::OnTripStatement},
        {FOLDER, 1, M, 46, L"Расчетные параметры (отступления, статистика, профиль)"},
        {FOLDER, 2, I, 70, L"Отступления", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 71, L"Балловая оценка проезда (ПУ-32)", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 119, L"Балловая оценка проезда (XML РМНК)", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 144, L"Путеизмерительная лента", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 52, L"Боковые пути", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 64, L"Покилометровая статистика", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 65, L"Попикетная статистика", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 94, L"Отвод уклона", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 104, L"Элементы профиля", false, false, &F::OnTripStatement},
        {FOLDER, 1, M, 46, L"Расчетные параметры (кривые)"},
        {FOLDER, 2, I, 47, L"Кривые", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 95, L"Метки кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 49, L"Попикетный износ на кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 50, L"Позвеньевой износ на кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 82, L"Распределение износа", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 93, L"Участки с износом превышающим порог", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 103, L"Участки износа нерабочей грани упорной нити, превышающие порог", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 99, L"Участки износа с превышением порогов 5/12/15/20 мм", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 51, L"Участки ФПО на кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 108, L"Пикеты с ограничениями скорости", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 92, L"Сопряжения кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 48, L"Модельные кривые", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 96, L"Метки модельных кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 97, L"Прямые", false, false, &F::OnTripStatement},
        {FOLDER, 1, M, 46, L"Расчетные параметры (стыки/шпалы)"},
        {FOLDER, 2, I, 143, L"Износ рамного рельса (HTML)", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 111, L"Износ рамного рельса (CSV)", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 112, L"Отжатия", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 113, L"Длины рельсов", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 114, L"Комплексная оценка стыка", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 161, L"Изображения подвагонных камер (зазоры)", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 169, L"Стыки (Радиоавионика)", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 157, L"Шпалы и балласт", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 158, L"Плечо балластной призмы", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 159, L"Глубина заполнения шпальных ящиков", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 164, L"Эквивалентная конусность", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 165, L"Угон плетей бесстыкового пути", false, false, &F::OnTripStatement},
        {FOLDER, 1, M, 46, L"Расчетные параметры (прочее)"},
        {FOLDER, 2, I, 83, L"Величины ПР/НПК на участках пути", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 107, L"Статистика ППР на пикетах", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 162, L"Диаграммы поперечных сечений рельсов", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 106, L"Износ и приведенный износ на пикетах", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 91, L"Ускорения кузова", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 102, L"Ускорения вызванные неровностями", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 117, L"Показатель комфорта при прохождении кривых", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 118, L"Показатель комфорта при дискретных событиях", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 131, L"Приведенные ускорения на буксе", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 133, L"Импульсные неровности", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 134, L"Покилометровые характеристики неровностей на поверхности катания", false, false, &F::OnTripStatement},
        {FOLDER, 2, S, 0, L""},
        {FOLDER, 2, I, 160, L"Контрольные участки", false, false, &F::OnTripStatement},
        {FOLDER, 2, I, 156, L"Данные оценки ремонта", false, false, &F::OnTripStatement},
        {FOLDER, 0, M, 37, L"Постобработка"},
        {FOLDER, 1, I, 67, L"Оценка качества файла", false, false, &F::OnFileQuality},
        {FOLDER, 1, I, 43, L"Пересчёт файла", false, false, &F::OnRecalculateFile},
        {FOLDER, 1, I, 98, L"Удаление пользовательских данных", false, false, &F::OnDeleteUserData},
        {FOLDER, 1, I, 101, L"Переставить местами параметры", false, false, &F::OnSwapParameters},
        {FOLDER, 1, I, 44, L"Коррекция информации о поездке", false, false, &F::OnCorrectTrailInfo},
        {FOLDER, 1, I, 45, L"Загрузить коды файлов ППР из другого проезда", false, false, &F::OnLoadPprFileCodes},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 100, L"Обновление географических координат начала поездки", false, false, &F::OnUpdateStartCoordinates},
        {FOLDER, 1, I, 167, L"Корректировка отступлений", false, false, &F::OnCorrectOversteps},
        {FOLDER, 1, I, 85, L"Корректировка зазоров и длин рельсов", false, false, &F::OnCorrectGaps},
        {FOLDER, 1, I, 39, L"Корректировка меток оператора", false, false, &F::OnCorrectOperatorMarks},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 149, L"Импорт зазоров от Радиоавионики", false, false, &F::OnImportGaps},
        {FOLDER, 1, I, 150, L"Импорт шпал от Радиоавионики", false, false, &F::OnImportSleepers},
        {FOLDER, 1, I, 151, L"Импорт сдвижек маячных меток от Радиоавионики", false, false, &F::OnImportBeaconShifts},
        {FOLDER, 1, I, 166, L"Импорт изображений подвагонных камер от Радиоавионики (AVIKON)", false, false, &F::OnImportCameraImages},
        {FOLDER, 1, I, 152, L"Экспорт зазоров ППР в Радиоавионику", false, false, &F::OnExportPprGaps},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 153, L"Подвагонные камеры", false, false, &F::OnCameraImages},
        {FOLDER, 1, I, 146, L"Загрузка диаграмм поперечных сечений рельсов с машины ППР", false, false, &F::OnLoadPprRailProfiles},
        {FOLDER, 1, I, 145, L"Загрузка данных с машины ППР", false, false, &F::OnLoadPprData},
        {FOLDER, 1, S, 0, L""},
        {FOLDER, 1, I, 120, L"Комплексная оценка стыка", false, false, &F::OnJointAssessment},
        {FOLDER, 0, I, 38, L"Графики параметров", false, false, &F::OnParameterCharts},
        {FOLDER, 0, I, 130, L"Экспорт в ВЕКТОН ЛИРС", false, false, &F::OnExportLirs},
        {FOLDER, 0, S, 0, L""},
        {FOLDER, 0, I, 80, L"Занесение или обновление поездки в БД", false, false, &F::OnAddOrUpdateTrail},
        {FOLDER, 0, I, 54, L"Удаление поездки из БД", false, false, &F::OnDeleteTrailFromDatabase},
        {FOLDER, 0, S, 0, L""},
        {FOLDER, 0, I, 86, L"Оценка ГРК", false, false, &F::OnRedecodeFiles},
        {FOLDER, 0, I, 138, L"Вычисление максимальной скорости на километре по ГРК", false, true, &F::OnMaxSpeedPerKm},
        {FOLDER, 0, I, 139, L"Расчет координат XYZ по данным тележки", false, true, &F::OnXyzCoordinates},
        {FOLDER, 0, I, 140, L"Восстановить кривизну и курс по рихтовке", false, true, &F::OnRestoreCurvature},
        {FOLDER, 0, I, 129, L"Загрузка ускорений (Аксиома)", false, true, &F::OnLoadAccelerations},

        // The station popup (list 76). The refresh item shows its key as plain text.
        {STATION, 0, I, 16, L"Информация о файле", false, false, &F::OnFileInfo},
        {STATION, 0, I, 17, L"Комментарий", false, false, &F::OnComment},
        {STATION, 0, I, 18, L"Обновить список                      Ctrl+R", false, false, &F::OnRefreshList},
        {STATION, 0, I, 19, L"Перечитать папку с файлами", false, false, &F::OnRereadFolder},
        {STATION, 0, I, 20, L"Сохранить список файлов", false, false, &F::OnSaveFileList},
        {STATION, 0, S, 0, L""},
        {STATION, 0, M, 21, L"Операции над файлами"},
        {STATION, 1, I, 22, L"Добавить файл(ы)", false, false, &F::OnAddFiles},
        {STATION, 1, I, 23, L"Копировать файл(ы) в...", false, false, &F::OnCopyFiles},
        {STATION, 1, I, 24, L"Копировать параметры в новый файл", false, false, &F::OnCopyParameters},
        {STATION, 1, I, 25, L"Удалить файлы", false, false, &F::OnDeleteFiles},
        {STATION, 1, S, 0, L""},
        {STATION, 1, I, 59, L"Конвертировать из файла inm", false, false, &F::OnConvertFromInm},
        {STATION, 0, M, 29, L"Сохранить как таблицу"},
        {STATION, 1, I, 32, L"Измеренные параметры", false, false, &F::OnMeasuredParametersTable},
        {STATION, 1, I, 30, L"Априорная информация", false, false, &F::OnAprinfoTable},
        {STATION, 1, I, 35, L"Разметка профиля", false, false, &F::OnProfileMarksTable},
        {STATION, 1, I, 34, L"Разметка кривых", false, false, &F::OnCurveMarksTable},
        {STATION, 1, S, 0, L""},
        {STATION, 1, I, 62, L"Отладочная ведомость кривых", false, false, &F::OnDebugCurveStatement},
        {STATION, 1, I, 110, L"Априорная информация (из базы данных)", false, false, &F::OnTripStatement},
        {STATION, 0, M, 37, L"Постобработка"},
        {STATION, 1, I, 40, L"Привязка объектов к меткам оператора", false, false, &F::OnBindObjectsToMarks},
        {STATION, 1, I, 41, L"Расчёт профиля", false, false, &F::OnCalculateProfile},
        {STATION, 1, I, 42, L"Удаление результатов расчёта профиля", false, false, &F::OnDeleteProfile},
        {STATION, 1, I, 43, L"Пересчёт файла", false, false, &F::OnRecalculateFile},
        {STATION, 1, I, 44, L"Коррекция информации о поездке", false, false, &F::OnCorrectTrailInfo},
        {STATION, 0, M, 63, L"Кривые"},
        {STATION, 1, I, 60, L"Занесение кривых в базу", false, false, &F::OnAddCurvesToDatabase},
        {STATION, 1, I, 61, L"Удаление кривых из базы", false, false, &F::OnDeleteCurvesFromDatabase},
        {STATION, 0, I, 38, L"Графики параметров", false, false, &F::OnParameterCharts},
        {STATION, 0, S, 0, L""},
        {STATION, 0, I, 53, L"Занесение поездки в базу", false, false, &F::OnAddTrailsToDatabase},
        {STATION, 0, I, 54, L"Удаление поездки из базы", false, false, &F::OnDeleteTrailFromDatabase},

        // The trip popup (lists 75 and 77).
        {TRIP, 0, I, 56, L"Информация о поездке", false, false, &F::OnFileInfo},
        {TRIP, 0, I, 57, L"Удаление поездок из базы", false, false, &F::OnDeleteTrailsFromDatabase},
        {TRIP, 0, I, 88, L"Частичное удаление измерительных данных", false, false, &F::OnPartialDelete},
        {TRIP, 0, I, 66, L"Обновление поездки в базе", false, false, &F::OnUpdateTrailInDatabase},
        {TRIP, 0, I, 81, L"Обновление списка поездок в базе", false, false, &F::OnRefreshTrailList},
        {TRIP, 0, S, 0, L""},
        {TRIP, 0, I, 72, L"Отчетные формы", false, false, &F::OnReportForms},
        {TRIP, 0, I, 123, L"Экспорт в ВЕКТОН", false, false, &F::OnExportVekton},
        {TRIP, 0, I, 124, L"Экспорт в ВЕКТОН по километрам", false, false, &F::OnExportVektonByKm},
    };
    return rows;
}

// Builds the menu tree of one place from the flat rows. Each row of that place is attached to the
// sub-menu open at its depth, unless it is for developers only and the mode is off, it is an item
// that the callback refuses, or its sub-menu was left out. The callback is asked about items only;
// a sub-menu is added regardless and disappears in the final pruning if nothing usable ends up in
// it. The result holds its own nodes, so the caller may keep or change it without touching the
// table. It is empty when no item survives.
std::vector<VMenuNode> BuildMenuModel(VMenuPlace place, bool developerMode, const VCommandAvailable& available)
{
    std::vector<VMenuNode> top;
    // The open sub-menus: the top list, then one per depth.
    std::vector<std::vector<VMenuNode>*> open{&top};
    // One pass is enough because a sub-menu's row stands before its content.
    for (const VCommandRow& row : CommandRows())
    {
        // Rows of other places are skipped before the open list is touched, so they cannot close a
        // sub-menu of this place.
        if (row.place != place)
            continue;
        // Cuts the list back to the row's depth, which closes every deeper sub-menu. A row of
        // depth 1 after rows of depth 2 shrinks it from three entries to two, and the last entry
        // is again the parent. This must come before the row is added: adding may reallocate the
        // parent's list and would leave pointers into its former nodes dangling. A row deeper than
        // any open sub-menu makes the list grow with null pointers and is therefore left out.
        // Depths must be 0 or more, so that the top list always remains.
        open.resize(static_cast<std::size_t>(row.depth) + 1);
        if (row.developerOnly && !developerMode)
        {
            // Nothing below a left-out sub-menu is kept either.
            if (row.kind == VMenuRowKind::SUBMENU)
                open.push_back(nullptr);
            // A left-out item or separator needs no mark, since nothing nests below it.
            continue;
        }
        // The last entry is the list that receives this row, or null when the sub-menu around it
        // was left out.
        std::vector<VMenuNode>* into = open.back();
        // The null test comes first, so the callback is not asked about items whose sub-menu is
        // already gone. Separators and sub-menus pass without being asked: whether they are still
        // needed depends on their neighbours and content, which are not known yet.
        if (into == nullptr || (row.kind == VMenuRowKind::ITEM && !available(row.id)))
        {
            // Only a sub-menu inside a left-out one gets here, as the callback is not consulted
            // for sub-menus. The null entry passes the omission on to the next depth, and so on
            // down the branch.
            if (row.kind == VMenuRowKind::SUBMENU)
                open.push_back(nullptr);
            continue;
        }
        // The node starts without children; rows that follow fill them in through the pointer
        // taken below. The depth, the developer flag and the handler are not copied: the tree
        // itself replaces the first, the second has done its work, and the handler is found by id.
        into->push_back(VMenuNode{row.kind, row.id, row.text, row.check, {}});
        // The pointer is taken from the node inside the tree, after the insertion, so children
        // land in the tree and not in a temporary. It stays good while only deeper rows follow,
        // because nothing is then added to the list that holds this node.
        if (row.kind == VMenuRowKind::SUBMENU)
            open.push_back(&into->back().items);
    }
    // Pruning runs last because it moves nodes to new lists, which would invalidate the open
    // pointers, and because only the finished tree shows which sub-menus are empty and which
    // separators meet.
    Prune(top);
    return top;
}

// Finds the main frame's method for a command id, or null when no item row with that id has one.
// Place, developer flag and availability play no part, so it also answers for commands that the
// current menus leave out. The result is a pointer to a member function and needs a frame object
// to be called on. It does not identify a command: ids 32 and 33, for instance, lead to the same
// method.
VCommandHandler FindCommandHandler(int id)
{
    // The kind has to be checked because ids are shared with rows that are not commands. Id 0
    // belongs to the first bar menu and to separators, yet also to the item that connects the
    // database, and that item's handler is the answer for 0. Id 46 stands only on sub-menus, so it
    // gives null. For an id found in two popups, such as 38, the folder row is met first.
    for (const VCommandRow& row : CommandRows())
        if (row.kind == VMenuRowKind::ITEM && row.id == id && row.handler != nullptr)
            return row.handler;
    // Null is an ordinary answer here, for an unknown id as well as for one used only by
    // sub-menus, so callers have to test for it before the call.
    return nullptr;
}

// Lists the id of each item row once, in ascending order, whatever the place or the developer
// flag. It gives the full range of commands, not those a particular menu shows at the moment.
std::vector<int> CommandIds()
{
    // The set drops repeats, such as 16 to 20 in both file popups, so a caller that walks the
    // result meets each command a single time.
    std::set<int> ids;
    // Without the kind test, sub-menu ids such as 21, 29 and 46 would be listed as commands
    // although no handler exists for them. Id 0 is still listed, because one item uses it.
    for (const VCommandRow& row : CommandRows())
        if (row.kind == VMenuRowKind::ITEM)
            ids.insert(row.id);
    // The set iterates in sorted order, so the list begins 0, 2, 3, 4 however the rows are
    // arranged.
    return {ids.begin(), ids.end()};
}
