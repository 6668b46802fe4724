#pragma once

// Short texts and text lists shared by several subsystems.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Name of a way-marker type in the coordinate binding's log lines.
extern const std::map<std::int32_t, std::wstring> WAY_MARKER_TYPE_NAMES;
// The name of a type, empty for a type without an entry (the table is never extended).
const std::wstring& GetWayMarkerTypeName(std::int32_t type);

// Curve comments offered by the chart: the first six, then those in use, then the last ("Другое").
extern const std::vector<std::wstring> CURVE_COMMENT_CHOICES;
// Texts of the curve statuses 0 to 4.
extern const std::vector<std::wstring> CURVE_STATUS_TEXTS;
// The text of a status; one outside 0 to 4 reads as the first ("Не оценивалась").
const std::wstring& GetCurveStatusText(int status);

// Keys of the joint inspection record in the key/value store.
extern const std::wstring JOINT_KEY_ALTITUDE;
extern const std::wstring JOINT_KEY_DIFFELASTICITY;
extern const std::wstring JOINT_KEY_LATITUDE;
extern const std::wstring JOINT_KEY_LONGITUDE;
extern const std::wstring JOINT_KEY_NAKLTYPE;
extern const std::wstring JOINT_KEY_SPEEDLIMIT;

// Reserved keys of a message key tree: the parser's error, the imported format's name and the
// suffix of a key path that counts repeated names.
extern const std::wstring KEY_TREE_ERROR_MESSAGE;
extern const std::wstring KEY_TREE_FORMAT_IMPORTED;
extern const std::wstring KEY_TREE_RECORD_COUNT;

// Formats of the image of a picture record.
extern const std::wstring IMAGE_MIME_PNG;
extern const std::wstring IMAGE_MIME_JPEG;

// Result of a loading step the user stopped; the caller rolls the trip back on it.
extern const std::wstring OPERATION_CANCELED_TEXT;
// Message for a parameter that has no control-section type.
extern const std::wstring CONTROL_SECTION_TYPE_ERROR;
// Horizontal chart scales, separated by ";".
extern const std::wstring CHART_SCALES_X;
// Default value range text of a chart element description.
extern const std::wstring RANGE_TEXT_DEFAULT;

// Window length curve of the "AWMA" formula function: x0, y0, x1, y1, ...
extern const std::vector<double> AWMA_WINDOW_POINTS;
