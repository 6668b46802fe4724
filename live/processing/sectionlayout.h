#pragma once

// The layout of a ride section folder: what the recorder writes during a ride and the trip file
// writer reads at its end. Both take every name and record size from here, so that they cannot
// disagree.
//
// A section folder lies in the temporary folder and is named by SECTION_FOLDER_FORMAT from the
// process id and the section index. Every file in it is a name of this header followed by
// SECTION_FILE_EXTENSION; the subfolder "graph" holds the graph tapes, "ppr" may be there too.

#include "calclib/parameters/parametercodes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// "live.<pid>.<index>", both decimal.
inline constexpr char SECTION_FOLDER_FORMAT[] = "live.%u.%u";
inline constexpr wchar_t SECTION_FOLDER_PREFIX[] = L"live.";
inline constexpr wchar_t SECTION_FILE_EXTENSION[] = L".tmp";
inline constexpr wchar_t SECTION_GRAPH_FOLDER[] = L"graph";
inline constexpr wchar_t SECTION_PPR_FOLDER[] = L"ppr";
// Section indices run from 0 to this; a folder of a larger index is never listed.
inline constexpr unsigned MAX_SECTION_INDEX = 999;

// The files written when a section is opened: the a-priori information (SaveAprinfoFile), the
// section header and the ride ids (stand-alone VMultiData files).
inline constexpr wchar_t SECTION_APRINFO[] = L"aprInfo";
inline constexpr wchar_t SECTION_DESCR[] = L"descr";
inline constexpr wchar_t SECTION_IDS[] = L"ids";
// The zero lines of the ride, written into the newest section at the end of the ride.
inline constexpr wchar_t SECTION_ZEROLINE_PLAN[] = L"zeroLinePlan";
inline constexpr wchar_t SECTION_ZEROLINE_LEVEL[] = L"zeroLineLevel";
// Empty; present once the section was closed and is complete.
inline constexpr wchar_t SECTION_FINALIZED[] = L"flag_finalized";
// Present when a buffer could not be opened or written: UTF-8 lines "<buffer>: <reason>", one
// per buffer that lost records.
inline constexpr wchar_t SECTION_DAMAGED[] = L"damaged";
// The provisional tail (sectiontail.h): the frames the ride had taken but not yet written when the
// car last stood, written whole at the standstill and removed once they are on disk.
inline constexpr wchar_t SECTION_TAIL[] = L"tail";
// The frames the binder holds for the section's start point (sectiontail.h), provisionally bound:
// appended to while the hold lasts, removed once the frames bound in earnest are on disk.
inline constexpr wchar_t SECTION_HELD[] = L"held";

// Keys of "descr": VTime, VTime, texts, then integers.
inline constexpr wchar_t DESCR_FILE_TIME[] = L"fileTime";
inline constexpr wchar_t DESCR_RIDE_TIME[] = L"rideTime";
inline constexpr wchar_t DESCR_SOURCE[] = L"src";
inline constexpr wchar_t DESCR_DFX_PATH[] = L"dfxPath";
inline constexpr wchar_t DESCR_CHIEF[] = L"chief";
inline constexpr wchar_t DESCR_ROAD[] = L"road";
inline constexpr wchar_t DESCR_DIR_TYPE[] = L"dirType";
inline constexpr wchar_t DESCR_TRAIL_TYPE[] = L"typeOfTrail";
inline constexpr wchar_t DESCR_RIDE_INDEX[] = L"rideIndex";
// The output folder of the route fragment the section records: where its trip file goes.
inline constexpr wchar_t DESCR_OUTPUT_FOLDER[] = L"outputFolder";
// Text keys of "ids": the three ride ids.
inline constexpr wchar_t IDS_MACHINE[] = L"machine";
inline constexpr wchar_t IDS_GUID[] = L"guid";
inline constexpr wchar_t IDS_FRAGMENT[] = L"fragment";

// One point of a zero line: f64 coordinate, f64 value.
inline constexpr std::size_t ZERO_LINE_RECORD_SIZE = 16;

// The record kinds of the buffers, all little-endian and without a header.
enum class VSectionRecord : std::uint8_t
{
    F64,
    F32,
    U16,
    U32,
    U8,
    // The 2048-byte stored overstep record, one per overstep.
    OVERSTEP,
    // {f32 travelled path; u32 tag}, one per frame with an RFID tag.
    RFID
};

constexpr std::size_t SectionRecordSize(VSectionRecord record)
{
    switch (record)
    {
    case VSectionRecord::F64: return 8;
    case VSectionRecord::F32: return 4;
    case VSectionRecord::U16: return 2;
    case VSectionRecord::U32: return 4;
    case VSectionRecord::U8: return 1;
    case VSectionRecord::OVERSTEP: return 2048;
    case VSectionRecord::RFID: return 8;
    }
    return 0;
}

// The trip-file parameter of a buffer that becomes none.
inline constexpr std::int32_t NO_TRIP_PARAMETER = -1;

// A buffer: its file name, record kind and the trip-file parameter it becomes.
struct VSectionBuffer
{
    const wchar_t* name;
    VSectionRecord record;
    std::int32_t tripCode;

    constexpr std::size_t RecordSize() const { return SectionRecordSize(record); }
    // Every buffer but "oversteps" and "rfid" takes one record per frame.
    constexpr bool IsPerFrame() const { return record != VSectionRecord::OVERSTEP && record != VSectionRecord::RFID; }
};

inline constexpr std::size_t SECTION_BUFFER_COUNT = 98;

// Every buffer in the order the recorder opens them.
inline constexpr std::array<VSectionBuffer, SECTION_BUFFER_COUNT> SECTION_BUFFERS = {{
    {L"absCoord", VSectionRecord::F64, ABS_COORD},
    {L"wayPassed", VSectionRecord::F64, NO_TRIP_PARAMETER},
    {L"speed", VSectionRecord::F32, SPEED},
    {L"buttons", VSectionRecord::U16, OP_MARKS},
    {L"oversteps", VSectionRecord::OVERSTEP, OVRS3},
    {L"rfid", VSectionRecord::RFID, RFID},
    {L"pitLeft", VSectionRecord::F32, PIT_LEFT},
    {L"pitRight", VSectionRecord::F32, PIT_RIGHT},
    {L"richLeft", VSectionRecord::F32, RICH_LEFT},
    {L"richRight", VSectionRecord::F32, RICH_RIGHT},
    {L"width", VSectionRecord::F32, WIDTH},
    {L"widthFront", VSectionRecord::F32, WIDTH_FRONT},
    {L"widthBack", VSectionRecord::F32, WIDTH_BACK},
    {L"wearLeft", VSectionRecord::F32, WEAR_LEFT},
    {L"wearRight", VSectionRecord::F32, WEAR_RIGHT},
    {L"tempLeft", VSectionRecord::F32, TEMP_LEFT},
    {L"tempRight", VSectionRecord::F32, TEMP_RIGHT},
    {L"zazorLeft", VSectionRecord::F32, ZAZOR_LEFT},
    {L"zazorRight", VSectionRecord::F32, ZAZOR_RIGHT},
    {L"magZazorLeft", VSectionRecord::F32, MAG_ZAZOR_LEFT},
    {L"magZazorRight", VSectionRecord::F32, MAG_ZAZOR_RIGHT},
    {L"railLenLeft", VSectionRecord::F32, RAIL_LEN_LEFT},
    {L"railLenRight", VSectionRecord::F32, RAIL_LEN_RIGHT},
    {L"level", VSectionRecord::F32, LEVEL},
    {L"gradient", VSectionRecord::F32, GRADIENT},
    {L"kren", VSectionRecord::F32, KREN},
    {L"tangage", VSectionRecord::F32, TANGAGE},
    {L"curv", VSectionRecord::F32, CURV},
    {L"kurs", VSectionRecord::F32, KURS},
    {L"gyroLat", VSectionRecord::F32, LATITUDE},
    {L"gyroLong", VSectionRecord::F32, LONGITUDE},
    {L"uskVert", VSectionRecord::F32, USK_VERT},
    {L"usrHor", VSectionRecord::F32, USK_HOR},
    {L"uskLinear", VSectionRecord::F32, USK_LINEAR},
    {L"gpsStatus", VSectionRecord::U16, GPS_STATUS},
    {L"gpsTime", VSectionRecord::F64, GPS_TIME},
    {L"gpsLat", VSectionRecord::F64, GPS_LATITUDE},
    {L"gpsLong", VSectionRecord::F64, GPS_LONGITUDE},
    {L"gpsAlt", VSectionRecord::F64, GPS_ALTITUDE},
    {L"pprFileCode", VSectionRecord::U32, PPR_FILE_CODE},
    {L"pprKadrCode", VSectionRecord::U32, PPR_KADR_CODE},
    {L"pprDPP", VSectionRecord::U32, PPR_DPP},
    {L"pprPodLeft", VSectionRecord::F32, PPR_POD_LEFT},
    {L"pprPodRight", VSectionRecord::F32, PPR_POD_RIGHT},
    {L"pprNakLeft", VSectionRecord::F32, PPR_NAK_LEFT},
    {L"pprNakRight", VSectionRecord::F32, PPR_NAK_RIGHT},
    {L"pprWidth", VSectionRecord::F32, PPR_WIDTH},
    {L"pprWearLeft", VSectionRecord::F32, PPR_IZN_LEFT},
    {L"pprWearRight", VSectionRecord::F32, PPR_IZN_RIGHT},
    {L"pprWearIntLeft", VSectionRecord::F32, PPR_IZN_INT_LEFT},
    {L"pprWearIntRight", VSectionRecord::F32, PPR_IZN_INT_RIGHT},
    {L"pprWearExtLeft", VSectionRecord::F32, PPR_IZN_EXT_LEFT},
    {L"pprWearExtRight", VSectionRecord::F32, PPR_IZN_EXT_RIGHT},
    {L"pprWearVertLeft", VSectionRecord::F32, PPR_IZN_VERT_LEFT},
    {L"pprWearVertRight", VSectionRecord::F32, PPR_IZN_VERT_RIGHT},
    {L"pprImpulseLeft", VSectionRecord::F32, NER_SHORT_LEFT},
    {L"pprImpulseRight", VSectionRecord::F32, NER_SHORT_RIGHT},
    {L"pprStepVertLeft", VSectionRecord::F32, STEP_VERTICAL_LEFT},
    {L"pprStepVertRight", VSectionRecord::F32, STEP_VERTICAL_RIGHT},
    {L"pprStepHorLeft", VSectionRecord::F32, STEP_HORIZONTAL_LEFT},
    {L"pprStepHorRight", VSectionRecord::F32, STEP_HORIZONTAL_RIGHT},
    {L"pprBallastArmLeft", VSectionRecord::F32, BALLAST_ARM_LEFT},
    {L"pprBallastArmRight", VSectionRecord::F32, BALLAST_ARM_RIGHT},
    {L"pprSleeperBoxLeft", VSectionRecord::F32, SLEEPER_BOX_DEPTH_LEFT},
    {L"pprSleeperBoxRight", VSectionRecord::F32, SLEEPER_BOX_DEPTH_RIGHT},
    {L"pprZazorLeft", VSectionRecord::F32, PPR_ZAZOR_LEFT},
    {L"pprZazorRight", VSectionRecord::F32, PPR_ZAZOR_RIGHT},
    {L"pprTempLeft", VSectionRecord::F32, PPR_TEMP_LEFT},
    {L"pprTempRight", VSectionRecord::F32, PPR_TEMP_RIGHT},
    {L"pprEquivCon", VSectionRecord::F32, EQUIVALENT_CONICITY},
    {L"corrupt", VSectionRecord::U32, CORRUPT_BLOCK},
    {L"corruptExt", VSectionRecord::U32, CORRUPT_EXT_BLOCK},
    {L"handCorrupt", VSectionRecord::U32, HAND_CORRUPT_BLOCK},
    {L"handCorruptExt", VSectionRecord::U32, HAND_CORRUPT_EXT_BLOCK},
    {L"dpp", VSectionRecord::U32, DPP},
    {L"rideTime", VSectionRecord::U32, NO_TRIP_PARAMETER},
    {L"localTime", VSectionRecord::U32, LOCAL_TIME},
    {L"torv6Time", VSectionRecord::U32, RIDE_TIME},
    {L"hadrware", VSectionRecord::U8, NO_TRIP_PARAMETER},
    {L"raSysCoord", VSectionRecord::U32, RA_SYSCOORD},
    {L"sideway", VSectionRecord::U32, SIDEWAYS},
    {L"shnLeft02", VSectionRecord::F32, SHNL02},
    {L"shnRight02", VSectionRecord::F32, SHNR02},
    {L"shnLeft07", VSectionRecord::F32, SHNL07},
    {L"shnRight07", VSectionRecord::F32, SHNR07},
    {L"shnLeft15", VSectionRecord::F32, SHNL15},
    {L"shnRight15", VSectionRecord::F32, SHNR15},
    {L"uskBuksXLeft", VSectionRecord::F32, USK_BUKS_X_LEFT},
    {L"uskBuksYLeft", VSectionRecord::F32, USK_BUKS_Y_LEFT},
    {L"uskBuksZLeft", VSectionRecord::F32, USK_BUKS_Z_LEFT},
    {L"uskBuksXRight", VSectionRecord::F32, USK_BUKS_X_RIGHT},
    {L"uskBuksYRight", VSectionRecord::F32, USK_BUKS_Y_RIGHT},
    {L"uskBuksZRight", VSectionRecord::F32, USK_BUKS_Z_RIGHT},
    {L"rkvLeft", VSectionRecord::F32, RKV_LEFT},
    {L"rkvRight", VSectionRecord::F32, RKV_RIGHT},
    {L"bkLeft", VSectionRecord::F32, BK_LEFT},
    {L"bkRight", VSectionRecord::F32, BK_RIGHT},
    // The frame's number in the ride (the collector counts the frames it accepts): where the
    // provisional tail joins the frames on disk.
    {L"frameNumber", VSectionRecord::U32, NO_TRIP_PARAMETER},
}};

// The index of a buffer in SECTION_BUFFERS; SECTION_BUFFER_COUNT for a name that is none.
constexpr std::size_t FindSectionBuffer(const wchar_t* name)
{
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
    {
        const wchar_t* a = SECTION_BUFFERS[i].name;
        const wchar_t* b = name;
        while (*a != 0 && *a == *b)
            ++a, ++b;
        if (*a == *b)
            return i;
    }
    return SECTION_BUFFER_COUNT;
}

// The flag masks of a frame. "corrupt" and "handCorrupt" take the automatic and the hand flags
// of the same channels at the same bits; "corruptExt" takes the automatic flags of the bits its
// table does not mark hand-only, "handCorruptExt" the hand flags of every bit of its table.
// Bit n has the value 1 << n; a bit no entry names stays 0.
struct VFlagMaskBit
{
    std::uint8_t bit;
    std::int32_t code;
    bool handOnly;
};

inline constexpr std::array<VFlagMaskBit, 17> CORRUPT_MASK_BITS = {{
    {1, WIDTH, false},        {2, LEVEL, false},       {5, GRADIENT, false},     {6, PIT_LEFT, false},
    {7, PIT_RIGHT, false},    {8, WIDTH_BACK, false},  {10, RICH_LEFT, false},   {11, RICH_RIGHT, false},
    {12, CURV, false},        {13, KURS, false},       {14, WIDTH_FRONT, false}, {17, WEAR_LEFT, false},
    {18, WEAR_RIGHT, false},  {20, ZAZOR_LEFT, false}, {21, ZAZOR_RIGHT, false}, {30, MAG_ZAZOR_LEFT, false},
    {31, MAG_ZAZOR_RIGHT, false},
}};

// Bit 16 repeats the flag of bit 15 (code 210), and bits 21 to 24 repeat those of 19 and 20.
inline constexpr std::array<VFlagMaskBit, 27> CORRUPT_EXT_MASK_BITS = {{
    {0, PPR_WIDTH, false},
    {1, PPR_NAK_LEFT, false},
    {2, PPR_NAK_RIGHT, false},
    {3, PPR_POD_LEFT, false},
    {4, PPR_POD_RIGHT, false},
    {5, PPR_IZN_LEFT, false},
    {6, PPR_IZN_RIGHT, false},
    {7, PPR_IZN_INT_LEFT, false},
    {8, PPR_IZN_INT_RIGHT, false},
    {9, PPR_IZN_EXT_LEFT, false},
    {10, PPR_IZN_EXT_RIGHT, false},
    {11, PPR_IZN_VERT_LEFT, true},
    {12, PPR_IZN_VERT_RIGHT, true},
    {15, STEP_VERTICAL_LEFT, true},
    {16, STEP_VERTICAL_LEFT, true},
    {17, STEP_HORIZONTAL_LEFT, true},
    {18, STEP_HORIZONTAL_RIGHT, true},
    {19, NER_SHORT_LEFT, true},
    {20, NER_SHORT_RIGHT, true},
    {21, NER_SHORT_LEFT, true},
    {22, NER_SHORT_RIGHT, true},
    {23, NER_SHORT_LEFT, true},
    {24, NER_SHORT_RIGHT, true},
    {25, BALLAST_ARM_LEFT, true},
    {26, BALLAST_ARM_RIGHT, true},
    {27, SLEEPER_BOX_DEPTH_LEFT, true},
    {28, SLEEPER_BOX_DEPTH_RIGHT, true},
}};

// The hand flags the trip file gives the gap lists: bits of "handCorrupt" (HAND_GAP_FLAG_BITS)
// and of "handCorruptExt" (HAND_EXT_GAP_FLAG_BITS) and the gap list each flags. The rail-profile
// gaps and the rail lengths have no bit the recorder sets, so their flags stay clear.
struct VGapFlagBit
{
    std::uint8_t bit;
    std::int32_t code;
};

inline constexpr std::array<VGapFlagBit, 6> HAND_GAP_FLAG_BITS = {{
    {20, ZAZOR_LEFT},
    {21, ZAZOR_RIGHT},
    {19, PPR_ZAZOR_LEFT},
    {23, PPR_ZAZOR_RIGHT},
    {30, MAG_ZAZOR_LEFT},
    {31, MAG_ZAZOR_RIGHT},
}};

inline constexpr std::array<VGapFlagBit, 2> HAND_EXT_GAP_FLAG_BITS = {{
    {30, RAIL_LEN_LEFT},
    {31, RAIL_LEN_RIGHT},
}};
