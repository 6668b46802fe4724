/*
 * Supplies the table names and message texts by which the CSV line kinds differ, so that their
 * functions share one flow and pick their data by enumerator.
 */
#include "keeper/rmnk/csv/csvlinetexts.h"

#include <map>

// The map is built once, and the reference stays valid for the whole run. Each enumerator has an
// entry; a new one without an entry would make at() throw std::out_of_range.
const VCsvLineTexts& CsvLineTexts(VCsvLineTable table)
{
    // The values are filled by position, so their order must follow the members of VCsvLineTexts
    // and of the table structure inside it. The plan and the level of curves go to separate tables
    // but share the period table apr_zline_period.
    static const std::map<VCsvLineTable, VCsvLineTexts> texts{
        {VCsvLineTable::CurvePlan,
         {{"apr_zline_plan", "apr_zline_period", "crv_", ""},
          L" кривая на плане ",
          L" пропущен участок кривой на плане нулевой длины в точке ",
          L": Неизвестный формат таблицы CSV с кривыми. Просьба предоставить файл разработчику: "}},
        {VCsvLineTable::CurveLevel,
         {{"apr_zline_level", "apr_zline_period", "lvl_", ""},
          L" кривая на уровне ",
          L" пропущен участок кривой на уровне нулевой длины в точке ",
          L""}},
        {VCsvLineTable::Speed,
         {{"apr_speed", "apr_speed_period", "", ""},
          L" прк. скорости ",
          L"",
          L": Неизвестный формат таблицы CSV со скоростями по приказу. Просьба предоставить файл разработчику: "}},
        {VCsvLineTable::TrainSpeed, {{"apr_speed_tr", "apr_speed_tr_period", "", ""}, L" прк. скорости ", L"", L""}},
        {VCsvLineTable::ChamJoint, {{"apr_cham_joint", "apr_cham_joint_period", "", ""}, L" уравн.прибор ", L"", L""}},
        {VCsvLineTable::StraightSide,
         {{"apr_straight_side", "apr_straight_side_period", "", ""},
          L" лев.рихт.нить ",
          L"",
          L": Неизвестный формат таблицы CSV с левой рихт. нитью. Просьба предоставить файл разработчику: "}},
        {VCsvLineTable::CheckSection,
         {{"apr_check_sections", "apr_check_sections_period", "", ""},
          L" контр.участки ",
          L" контр. участок нулевой длины в точке ",
          L": Неизвестный формат таблицы CSV с контрольными участками. Просьба предоставить файл разработчику: "}},
        {VCsvLineTable::InsulatedJoint,
         {{"apr_insulated_joint", "apr_insulated_joint_period", "", ""},
          L" изостыки ",
          L"",
          L": Неизвестный формат таблицы CSV с изостыками. Просьба предоставить файл разработчику: "}},
    };
    return texts.at(table);
}

// Compared with the whole cell, so case and spaces count. The extern declaration in the header
// gives this constant external linkage; without it, a const at namespace scope would be visible in
// this source alone.
const wchar_t CSV_CHECK_SECTION_MARK[] = L"контрольный";
