#pragma once

// The tables and texts of the CSV kinds of curves, speeds, straight sides, equalising devices,
// check sections and insulated joints.

#include "keeper/rmnk/csv/csvintervals.h"

#include <cstddef>
#include <string>
#include <vector>

enum class VCsvLineTable
{
    CurvePlan,
    CurveLevel,
    Speed,
    TrainSpeed,
    ChamJoint,
    StraightSide,
    CheckSection,
    InsulatedJoint,
};

struct VCsvLineTexts
{
    VCsvIntervalTable table;
    // After the record's description, before the interval.
    std::wstring description;
    // Before the point of a section of zero length; empty where such a section is taken.
    std::wstring zeroLength;
    // Before the cells of a line of no known format; empty where such lines pass silently.
    std::wstring unknownFormat;
};

const VCsvLineTexts& CsvLineTexts(VCsvLineTable table);

// The side cell of a curve: the side of its plan row and the sign of its height.
struct VCsvCurveSide
{
    std::wstring cell;
    // The enu_side select of the plan row.
    std::string side;
    int heightSign;
};

// Compared exactly; a curve line whose side cell is none of them fits no layout.
const std::vector<VCsvCurveSide>& CsvCurveSides();

// A type of train of the speeds set by order, in the order of its rows.
struct VCsvTrainType
{
    // The index of its speed cell in the layout with train speeds.
    std::size_t cell;
    // enu_type_train.id.
    std::string id;
    std::wstring word;
};

const std::vector<VCsvTrainType>& CsvTrainTypes();

// The last cell of a check section line.
extern const wchar_t CSV_CHECK_SECTION_MARK[];
