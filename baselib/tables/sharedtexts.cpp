#include "baselib/tables/sharedtexts.h"

const std::map<std::int32_t, std::wstring> WAY_MARKER_TYPE_NAMES = {
    {0, L""}, {1, L"Км"}, {2, L"НК"}, {3, L"КК"}, {4, L"Стр"}, {5, L"RFID"}, {6, L"ГНСС"}, {7, L"ГНСС"}, {8, L"ГНСС"},
};

const std::wstring& GetWayMarkerTypeName(std::int32_t type)
{
    static const std::wstring empty;
    auto found = WAY_MARKER_TYPE_NAMES.find(type);
    return found == WAY_MARKER_TYPE_NAMES.end() ? empty : found->second;
}

const std::vector<std::wstring> CURVE_COMMENT_CHOICES = {
    L"Избыточное возвышение",
    L"Не обеспечиваются требования по Анп",
    L"Недостаточное возвышение",
    L"Несовпадение отводов",
    L"Особые условия",
    L"Сложная кривая",
    L"Другое",
};

const std::vector<std::wstring> CURVE_STATUS_TEXTS = {
    L"Не оценивалась",
    L"Соответствует паспорту",
    L"Требует выправочных работ",
    L"Не соответствует установленной скорости",
    L"Неизвестный статус модели",
};

const std::wstring& GetCurveStatusText(int status)
{
    if (status < 0 || status >= static_cast<int>(CURVE_STATUS_TEXTS.size()))
        return CURVE_STATUS_TEXTS.front();
    return CURVE_STATUS_TEXTS[static_cast<std::size_t>(status)];
}

const std::wstring JOINT_KEY_ALTITUDE = L"altitude";
const std::wstring JOINT_KEY_DIFFELASTICITY = L"diffelasticity";
const std::wstring JOINT_KEY_LATITUDE = L"latitude";
const std::wstring JOINT_KEY_LONGITUDE = L"longitude";
const std::wstring JOINT_KEY_NAKLTYPE = L"nakltype";
const std::wstring JOINT_KEY_SPEEDLIMIT = L"speedlimit";

const std::wstring KEY_TREE_ERROR_MESSAGE = L"<errorMessage>";
const std::wstring KEY_TREE_FORMAT_IMPORTED = L"<formatImported>";
const std::wstring KEY_TREE_RECORD_COUNT = L"<recCount>";

const std::wstring IMAGE_MIME_PNG = L"image/png";
const std::wstring IMAGE_MIME_JPEG = L"image/jpeg";

const std::wstring OPERATION_CANCELED_TEXT = L"__OPERATION_CANCELED__";
const std::wstring CONTROL_SECTION_TYPE_ERROR = L"неверный тип контрольной секции";

const std::wstring CHART_SCALES_X =
    L"1;2;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;30;35;40;45;50;55;60;65;70;75;80;85;90;95;"
    L"100;110;120;130;140;150;160;170;180;190;200;300;400;500;600;700;800;900;1000;1500;2000;2500;3000;3500;"
    L"4000;4500;5000;6000;7000;8000;9000;10000";

const std::wstring RANGE_TEXT_DEFAULT = L"0.1/100/0.1";

const std::vector<double> AWMA_WINDOW_POINTS = {0, 50, 30, 40, 60, 20, 500, 10};
