#include "uilib/corrections/correctioncolumns.h"

#include "calclib/oversteps/overstepanalysis.h"

#include <boost/format.hpp>

#include <locale>

namespace {

constexpr std::size_t DEVELOPER_COLUMNS = 3;

enum VCorrectionColumnIndex : std::size_t
{
    COLUMN_COORD,
    COLUMN_TYPE,
    COLUMN_DEGREE,
    COLUMN_VALUE,
    COLUMN_LENGTH,
    COLUMN_PENALTY,
    COLUMN_SPEEDS,
    COLUMN_RESTRICTION,
    COLUMN_COMMENT,
    COLUMN_EXCLUSION,
    COLUMN_KIND,
    COLUMN_REASON,
    COLUMN_POINT,
    COLUMN_HASH,
    COLUMN_NUMBER,
    COLUMN_ABS
};

} // namespace

const std::vector<VCorrectionColumn>& CorrectionColumns()
{
    static const std::vector<VCorrectionColumn> columns = {
        {L"Коорд", true, 150},        {L"Тип", true, 120},          {L"Стп", true, 50},
        {L"Величина", true, 80},      {L"Длина", true, 60},         {L"Баллы", true, 60},
        {L"Приказ", true, 180},       {L"Огр", true, 180},          {L"Примечание", false, 150},
        {L"Причина искл", false, 200}, {L"Вид корр", false, 150},    {L"Причина корр", false, 200},
        {L"Пр.к.1378/р", false, 200}, {L"Хэш", true, 100},          {L"Num", true, 50},
        {L"Абс", true, 100}};
    return columns;
}

std::size_t CorrectionColumnCount(bool developerMode)
{
    return CorrectionColumns().size() - (developerMode ? 0 : DEVELOPER_COLUMNS);
}

std::wstring CorrectionCellText(const VOverstepAnalysis& overstep, std::size_t column)
{
    switch (column)
    {
    case COLUMN_COORD:
        return WayCoordToString(overstep.GetWayCoord());
    case COLUMN_TYPE:
        return overstep.GetFullTypeText();
    case COLUMN_DEGREE:
        return overstep.GetDegree() >= 2 && overstep.GetDegree() <= 4 ? std::to_wstring(overstep.GetDegree())
                                                                      : std::wstring();
    case COLUMN_VALUE:
        return overstep.GetValueText();
    case COLUMN_LENGTH:
        return overstep.GetLengthText();
    case COLUMN_PENALTY:
        return overstep.GetPenalty() >= 1 ? std::to_wstring(overstep.GetPenalty()) : std::wstring();
    case COLUMN_SPEEDS:
        return overstep.GetSpeeds().ToString();
    case COLUMN_RESTRICTION:
        return !overstep.IsExcluded() && overstep.HasRestriction() ? overstep.GetRestriction().ToString()
                                                                   : VSpeeds().ToString();
    case COLUMN_COMMENT:
        return overstep.WriteComments();
    case COLUMN_EXCLUSION:
        return overstep.IsExcluded() ? overstep.GetExclReason() : std::wstring();
    case COLUMN_KIND:
        return overstep.GetCorrectionKindText();
    case COLUMN_REASON:
        return overstep.GetCorrectionReasonText();
    case COLUMN_POINT:
        return overstep.GetCorrectionPoint() != 0 ? overstep.GetCorrectionPointText() : std::wstring();
    case COLUMN_HASH:
        return std::to_wstring(overstep.GetHash());
    case COLUMN_NUMBER:
        return std::to_wstring(overstep.GetNumberInRow());
    case COLUMN_ABS:
        return (boost::wformat(L"%.0f", std::locale::classic()) % overstep.GetAbsCoord()).str();
    default:
        return std::wstring();
    }
}
