#pragma once

// The conversion of a road's lower administrative structure from the РМН-К table exports of a
// folder: the ПЧУ of its distances, the ПД under them and the ПДБ under those, with the full name
// of each chief, from "kv_podr.xml", and every brigade's section on the main ways of
// "kv_putgl.xml". It adds what is missing and widens brigade sections; it deletes nothing, and of
// the stored names it changes only a ПЧУ's, to the one the export gives. Every lookup stays within
// the chosen road. The run is one transaction of its own (conversionrun.h).
//
// The row rules below read an export row without the database; ConvertRmnkAdminSections does the
// database side in three passes over the units, ПЧУ first, so that a ПД or ПДБ row finds its
// parents wherever they stand in the file.

#include "keeper/rmnk/conversion/conversionrun.h"

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct VRmnkAdminSectionsChoices;
struct VRmnkMainWays;

// One end of a piece of a brigade's section: its kilometre and metre.
struct VRmnkPieceEnd
{
    int km = 0;
    int m = 0;

    auto operator<=>(const VRmnkPieceEnd&) const = default;
};

// A brigade's piece of section as a row gives it: an end whose kilometre or metre reads "NULL" is
// absent, and leaves that end of a stored section where it is.
struct VRmnkSectionPiece
{
    std::optional<VRmnkPieceEnd> start;
    std::optional<VRmnkPieceEnd> end;

    bool operator==(const VRmnkSectionPiece&) const = default;
};

// The exports the conversion reads.
inline constexpr wchar_t RMNK_UNITS_FILE[] = L"kv_podr.xml";

enum class VRmnkUnitKind
{
    PCHU,
    PD,
    PDB
};

// A unit of "kv_podr.xml" as its row gives it.
struct VRmnkUnitRow
{
    VRmnkUnitKind kind = VRmnkUnitKind::PCHU;
    // NPCH, MEX, NPD and NPDB: the codes of the distance and of the units down to this one's
    // level (the lower ones empty).
    std::wstring distance;
    std::wstring pchu;
    std::wstring pd;
    std::wstring pdb;
    // FIO_PODR; none when the row lacks it.
    std::optional<std::wstring> fio;
    // A brigade's PUTGL_ID as read, and its piece of section on that way; without a piece the
    // reason names the column and its text, and the brigade is placed without a section.
    std::wstring mainWay;
    std::optional<VRmnkSectionPiece> piece;
    std::wstring pieceProblem;
};

// The unit of a row, or none: a row of another kind (H_ID_TYPE other than exactly "1", "4" or
// "3") with an empty reason, one without a code of its level with the reason.
struct VRmnkUnitRule
{
    std::optional<VRmnkUnitRow> unit;
    std::wstring skip;
};

// A column of the current export row by name, "NULL" when the row lacks it.
using VRmnkFieldReader = std::function<std::wstring(const std::wstring& column)>;

VRmnkUnitRule RmnkUnitRule(const VRmnkFieldReader& field);

// The stored section widened to hold the piece: its start moved back to the piece's start when
// that lies before it, its end out to the piece's end when that lies beyond it; an absent end of
// the piece moves nothing.
VRmnkSectionExtent WidenRmnkSection(const VRmnkSectionExtent& stored, const VRmnkSectionPiece& piece);

// The direction key "<direction> - <way>" of each main way's PUTGL_ID, the first key of an id (in
// the export's order) winning.
std::map<std::wstring, std::wstring> RmnkMainWayKeys(const VRmnkMainWays& ways);

// Converts the folder of the context into its road, in a run of its own: the frame's transaction
// in the context is not used. A missing "kv_putgl.xml" or "kv_podr.xml" ("Не найден файл <path>"),
// a road that the database does not hold, an export that does not parse, a failing lookup or
// period statement and the progress window's Cancel break the run: nothing changes. A unit or
// section statement the database refuses is logged and counted. The progress window "Загрузка
// данных РМН-К" has one pulsing bar (the user's newProgress when set).
VRmnkConversionOutcome ConvertRmnkAdminSections(const VRmnkAdminSectionsChoices& context,
                                                const VRmnkConversionUser& user);
