#pragma once

// The set speeds of a ВЕКТОН package: VUS.xml into APR_SPEED (the passenger, freight and empty
// speeds of a stretch under the way's current speed period) and APR_SPEED_TR (the speed of each of
// the five high-speed train kinds under the way's current period of that kind). The rows of a
// stretch share its bounds, VUSID (bpd_id) and ROWSTAMP. Six period caches, the ordinary one and
// one per kind, look each way up once a run; a full import empties a period of a way just before
// the first row that takes its rows' place, a kind's period only for a way with a value of it; an
// update replaces or withdraws the rows of a VUSID in both tables. The step runs its own row loop
// over the frame's opening, journal and closing.

#include "dblib/connection/transaction.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/vektonstep.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A high-speed train kind of the set speeds.
struct VTrainKind
{
    // The row's attribute of its speed.
    const wchar_t* field;
    // The name the period lookup takes (APR_SPEED_TR_PERIOD of the kind).
    const char* periodTable;
    // ENU_TYPE_TRAIN of its period.
    std::int32_t trainType;
    // The kind in the period messages (genitive) and in the speed message.
    const wchar_t* genitive;
    const wchar_t* name;
};

inline constexpr std::size_t VEKTON_TRAIN_KINDS = 5;
// The kinds in the order a row's speeds are read.
const std::array<VTrainKind, VEKTON_TRAIN_KINDS>& VektonTrainKinds();

// The step's literal parameters: its file and elements, its journal entity and texts, and the
// columns of APR_SPEED after the period (bpd_id follows them); its rule is SetSpeedRow and it runs
// ImportSpeeds.
const VVektonStep& SetSpeedStep();

// The ordinary speeds of a row: the stretch (the first bad bound refuses the row with 'E' -7),
// then VPASS, VGR and VPOR, each NULL when it is no whole number, told by 'E' -7 unless it is
// empty, then the rowstamp.
VVektonRowResult SetSpeedRow(const VVektonRowFields& fields, const std::wstring& wayKey);

// A train kind's speed of a row.
struct VTrainKindSpeed
{
    // Its place in VektonTrainKinds().
    std::size_t kind = 0;
    // None for a text that is no whole number, told by the finding.
    std::optional<std::int32_t> speed;
    std::vector<VVektonFinding> findings;
};

// The kinds that have a value in the row, in the table's order: an absent attribute, an empty one
// and "0" are no value, so that a kind the row does not name never empties what is stored of it.
std::vector<VTrainKindSpeed> ReadTrainKindSpeeds(const VVektonRowFields& fields, const std::wstring& wayKey);

// The step ImportSpeeds in the context's transaction, the journal in journalTransaction. The count
// line counts the rows written into both tables out of the file's rows and the train-kind values
// met. A missing or unreadable file ends the step alone; a road the database lacks, a reader
// failure and the stop flag end the import (VSimpleException), as in the frame.
VVektonStepResult ImportSpeeds(VVektonImportContext& context, VIBTransaction& journalTransaction);
