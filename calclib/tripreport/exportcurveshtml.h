#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The curve reports of a trip, one page per mode: 0 "Кривые", 1 "Кривые на станционных путях"
// (with the station-way a-priori information), 2 "Попикетный износ на кривых", 3 "Позвеньевой
// износ на кривых", 4 "Участки ФПО на кривых", 5 "Распределение износа на кривых", 6 "Участки
// износа, превышающие порог", 7 "Участки износа нерабочей грани упорной нити, превышающие
// порог", 8 "Модельные кривые", 9 "Сопряжение кривых", 10 "Метки кривых", 11 "Метки модельных
// кривых", 12 "Прямые", 13 "Участки износа с превышением порогов 5/12/15/20 мм", 14 "Пикеты с
// ограничением скорости"; any other mode writes a page with an empty title and no table header.
// Curves whose marks fail their check are left out (logged), the others keep their numbers.
// Empty on success, else why nothing was written.
std::wstring ExportCurvesHtml(int mode, VDataSet& dataSet, const VFileName& output,
                              const std::shared_ptr<VIBDatabase>& database);
