/*
 * Turns each row of a table into a stateless struct, so that an option is chosen at compile time
 * by its type. A template given such a struct finds in it what describes the option: the type of
 * the value, the text of its name, the file to look in and the value to start from. A mistyped
 * option therefore fails to compile instead of going unnoticed at run time. Nothing here reads a
 * file or keeps a current value; that is left to the template that takes the struct. The row macro
 * ends with this header, while the structs stay in their namespace.
 */
#pragma once

// The hidden debug options: name, value type, default and settings file of each.
// Read a value with DebugOptionValue<debugtags::NAME>().

#include <cstdint>
#include <string>

// The # operator takes the row's name as written, so for MIN_LEVEL the NAME is "MIN_LEVEL", next
// to a ValueType of double and a Default() of 5.0. The struct's own name is open to macro
// expansion and NAME is not: a macro called MIN_LEVEL defined before this header would make the
// two differ. Default() builds its value on each call, which also works for std::string. Its
// conversion is a cast and narrows without an error: 2.7 in an std::int32_t row would give 2.
// Commas split macro arguments, so a type such as std::pair<int, int> needs an alias first.
#define DEBUG_OPTION_TAG(tag, type, defaultValue, fileName)                 \
    struct tag                                                              \
    {                                                                       \
        using ValueType = type;                                             \
        static constexpr const char* NAME = #tag;                           \
        static constexpr const char* FILE_NAME = fileName;                       \
        static ValueType Default() { return ValueType(defaultValue); }      \
    };

namespace debugtags {

// The type column decides the arithmetic at the point of use. The two marker counts are
// std::uint64_t, so with the defaults MIN_MARKER_COUNT minus MAX_MARKER_COUNT, 18 - 30, wraps
// round to a huge number instead of giving -12; compare them rather than subtract. The spelling of
// a row is also its NAME text, so renaming an option changes that text as well as the C++
// identifier. Two rows with one name fail to compile as a redefinition. Equal defaults are not
// linked: CURVE_DETECTION_RANGE and its _HIGH and _LOW rows each hold their own 2.0, and changing
// one leaves the others alone.
DEBUG_OPTION_TAG(ACCELERATION_DERIVATE_BASE, double, 20.0, ".debug")
DEBUG_OPTION_TAG(ACCELERATION_LENGTH, double, 10.0, ".debug")
DEBUG_OPTION_TAG(ADJUST_INSULATED_JOINT_PIT_DEGREE, bool, true, ".debug")
DEBUG_OPTION_TAG(BACK_ARM_REAL, double, 4.1, ".debug")
DEBUG_OPTION_TAG(BASE_FONT_SIZE, double, 0.25, ".debug")
DEBUG_OPTION_TAG(BASE_GLYPH_SIZE, double, 0.25, ".debug")
DEBUG_OPTION_TAG(BEZIER_POINTS_DISTANCE, std::int32_t, 50, ".debug")
DEBUG_OPTION_TAG(BUTTSTRAP_CORRECTION_DISTANCE, double, 5.0, ".debug")
DEBUG_OPTION_TAG(CHECK_FOR_UPDATES, bool, false, ".debug")
DEBUG_OPTION_TAG(CONST_PARAM_ERROR, std::int32_t, 100, ".livedebug")
DEBUG_OPTION_TAG(COORDSRV_VERBOSE, std::int32_t, 0, ".livedebug")
DEBUG_OPTION_TAG(CSV_PRECISION, std::int32_t, 3, ".debug")
DEBUG_OPTION_TAG(CURVE_CARD_HEIGHT, double, 600.0, ".debug")
DEBUG_OPTION_TAG(CURVE_CARD_WIDTH, double, 800.0, ".debug")
DEBUG_OPTION_TAG(CURVE_DETECTION_RANGE, double, 2.0, ".debug")
DEBUG_OPTION_TAG(CURVE_DETECTION_RANGE_HIGH, double, 2.0, ".debug")
DEBUG_OPTION_TAG(CURVE_DETECTION_RANGE_LOW, double, 2.0, ".debug")
DEBUG_OPTION_TAG(CURVE_HALF_CURVE_THRESHOLD, double, 9.0, ".debug")
DEBUG_OPTION_TAG(CURVE_MEAN_LEVEL_VALUE, double, 1.0, ".debug")
DEBUG_OPTION_TAG(DEBUG_APRINFO_READ, std::int32_t, 0, ".livedebug")
DEBUG_OPTION_TAG(DEBUG_DARK_THEME, double, 0.0, ".debug")
DEBUG_OPTION_TAG(DEFAULT_KM_LENGTH, double, 1000.0, ".debug")
DEBUG_OPTION_TAG(DEFAULT_MEAN_BASE, double, 30.0, ".debug")
DEBUG_OPTION_TAG(DETECT_SIDEWAYS, bool, false, ".debug")
DEBUG_OPTION_TAG(DEVELOPER_MODE, bool, false, ".debug")
DEBUG_OPTION_TAG(DISPLAY_WEAR_RANGE, double, 15.0, ".debug")
DEBUG_OPTION_TAG(DISTORTION_OVERSTEP_RANGE_EXPAND_VALUE, double, 5.0, ".debug")
DEBUG_OPTION_TAG(DRAW_KICKER_GLYPH_DEFAULT, bool, false, ".debug")
DEBUG_OPTION_TAG(DUMP_INM, std::int32_t, 0, ".livedebug")
DEBUG_OPTION_TAG(ENABLE_ACCELERATIONS_VERTICAL_DETECTOR, bool, false, ".debug")
DEBUG_OPTION_TAG(ENABLE_CONTROL_CANTING, bool, false, ".debug")
DEBUG_OPTION_TAG(EXPERIMENTAL_ANP, double, 0.0, ".debug")
DEBUG_OPTION_TAG(FORCE_CONTROL_SECTION_SKO, bool, false, ".debug")
DEBUG_OPTION_TAG(FRONT_ARM_REAL, double, 17.4, ".debug")
DEBUG_OPTION_TAG(IMPULSE_RANGE10_SOURCE, std::int32_t, 3, ".debug")
DEBUG_OPTION_TAG(INVERSE_X_AXIS, bool, true, ".debug")
DEBUG_OPTION_TAG(JAGGY_PROFILE_CURVES, bool, true, ".debug")
DEBUG_OPTION_TAG(JOINT_CALCULATOR_BUFFER_LENGTH, double, 10.0, ".debug")
DEBUG_OPTION_TAG(JOINT_DETECTION_RANGE, double, 6.0, ".debug")
DEBUG_OPTION_TAG(KM_LENGTH_WEIGHT_POLICY, std::int32_t, 0, ".debug")
DEBUG_OPTION_TAG(LEVEL_TRANSITION_SKO_WEIGHT, double, 1.5, ".debug")
DEBUG_OPTION_TAG(LEVEL_WEIGHT_BASE, double, 50.0, ".debug")
DEBUG_OPTION_TAG(LEVEL_WEIGHT_SCALE, double, 3.0, ".debug")
DEBUG_OPTION_TAG(LOAD_OLD_REPAIRS, bool, true, ".debug")
DEBUG_OPTION_TAG(MARKER_ANGLE_DIFFERENCE, double, 20.0, ".debug")
DEBUG_OPTION_TAG(MARKER_IDENTIFICATION_DISTANCE, double, 100.0, ".debug")
DEBUG_OPTION_TAG(MAX_CORRECTION_HOLD_DISTANCE, double, 2000.0, ".debug")
DEBUG_OPTION_TAG(MAX_DISTORTION_CONSTANT_LENGTH, double, 30.0, ".debug")
DEBUG_OPTION_TAG(MAX_GPS_TIME_BUFFER_SIZE, std::int32_t, 100, ".debug")
DEBUG_OPTION_TAG(MAX_MARKER_COUNT, std::uint64_t, 30, ".debug")
DEBUG_OPTION_TAG(MAX_PIT_CONSTANT_LENGTH, double, 15.0, ".debug")
DEBUG_OPTION_TAG(MAX_RAW_PPR_SECTION, double, 500.0, ".debug")
DEBUG_OPTION_TAG(MAX_RICH_CONSTANT_LENGTH, double, 30.0, ".debug")
DEBUG_OPTION_TAG(MEAN_PARAMETER_BASE, double, 48.0, ".debug")
DEBUG_OPTION_TAG(MEAN_PROFILE_BASE, double, 60.0, ".debug")
DEBUG_OPTION_TAG(MIN_LENGTH_CIRC, double, 5.0, ".debug")
DEBUG_OPTION_TAG(MIN_LENGTH_TRANS, double, 5.0, ".debug")
DEBUG_OPTION_TAG(MIN_LEVEL, double, 5.0, ".debug")
DEBUG_OPTION_TAG(MIN_MARKER_COUNT, std::uint64_t, 18, ".debug")
DEBUG_OPTION_TAG(OVERSTEP_VALUE_ROUND_TO_LESS, bool, false, ".debug")
DEBUG_OPTION_TAG(PASSPORT_LEVEL_LENGTH_CALUCLATION_METHOD, std::int32_t, 1, ".debug")
DEBUG_OPTION_TAG(PPR_ONLY, std::int32_t, 0, ".livedebug")
DEBUG_OPTION_TAG(RAIL_LENGTH_CORRECTION_DISTANCE, double, 5.0, ".debug")
DEBUG_OPTION_TAG(RAIL_LENGTH_SCALE, bool, false, ".debug")
DEBUG_OPTION_TAG(RAIL_STATE_INDICATOR_INFOTRANS, bool, true, ".debug")
DEBUG_OPTION_TAG(RA_IMAGE_SERVER, std::string, "", ".livedebug")
DEBUG_OPTION_TAG(REVERSE_LEVEL_SOURCE, std::int32_t, 1, ".debug")
DEBUG_OPTION_TAG(RICH_CALC_BUFFER, double, 100.0, ".debug")
DEBUG_OPTION_TAG(RICH_CALC_MAX_ITERATIONS, std::uint32_t, 30, ".debug")
DEBUG_OPTION_TAG(RICH_CALC_PRECISION, double, 1.0, ".debug")
DEBUG_OPTION_TAG(RICH_CALC_STEP, double, 0.6, ".debug")
DEBUG_OPTION_TAG(RICH_OVERSTEP_RANGE_EXPAND_VALUE, double, 5.0, ".debug")
DEBUG_OPTION_TAG(ROLLBACK_IGNORE, bool, true, ".livedebug")
DEBUG_OPTION_TAG(SHOW_DIFF_WIDTH, bool, true, ".debug")
DEBUG_OPTION_TAG(SHOW_EXCLUDED_WIDENS, bool, true, ".debug")
DEBUG_OPTION_TAG(SHOW_RAILS_TYPE, bool, false, ".debug")
DEBUG_OPTION_TAG(SPEED_CHANGE_ALGORITHM, std::int32_t, 1, ".debug")
DEBUG_OPTION_TAG(SSSP_LEVEL_EXPERIMENT, bool, false, ".debug")
DEBUG_OPTION_TAG(SWITCH_X_TOLERANCE, double, 5.0, ".debug")
DEBUG_OPTION_TAG(SYMMETRIC_RICH, bool, false, ".debug")
DEBUG_OPTION_TAG(TEST_COPYPARAM, bool, false, ".debug")
DEBUG_OPTION_TAG(TEST_RUN_TOTAL_RESTRICT, bool, false, ".debug")
DEBUG_OPTION_TAG(WAVE_SELECTOR_DISTANCE, double, 4.0, ".debug")
DEBUG_OPTION_TAG(WEAR_FORCE_OVER_ZERO, bool, true, ".debug")
DEBUG_OPTION_TAG(WEAR_RESTRICTION_BY_MAX_VALUE, bool, false, ".debug")
DEBUG_OPTION_TAG(WIDEN_WEAR_EXPERIMENTAL, bool, false, ".debug")
DEBUG_OPTION_TAG(WRITE_ZEROS, std::int32_t, 0, ".livedebug")
DEBUG_OPTION_TAG(WRONG_LEVEL_SIDE_CURVE_THRESHOLD, float, 10.0f, ".debug")
DEBUG_OPTION_TAG(ZAZOR_CORRECTION_DISTANCE, double, 5.0, ".debug")
DEBUG_OPTION_TAG(ZERO_LEVEL_WEIGHT_ON_WRONG_SIDE, bool, true, ".debug")
DEBUG_OPTION_TAG(ZERO_LINE_LEVEL_DIFF_AREA, double, 800.0, ".debug")
DEBUG_OPTION_TAG(ZERO_LINE_LEVEL_DIFF_AREA_PASSPORT, double, 200.0, ".debug")
DEBUG_OPTION_TAG(ZERO_LINE_MIN_ANGLE_HIGH_SPEEDS, double, 20.0, ".debug")
DEBUG_OPTION_TAG(ZERO_LINE_MIN_ANGLE_LOW_SPEEDS, double, 40.0, ".debug")
DEBUG_OPTION_TAG(ZIPPED_MULTIDATA, bool, true, ".debug")
DEBUG_OPTION_TAG(ZIPPED_PARAMETER, bool, false, ".debug")

} // namespace debugtags

#undef DEBUG_OPTION_TAG
