#pragma once

// The administrative structure of one road from a ВЕКТОН package: the units of PODR.xml (distances
// ИЧ and ПЧ, ПЧУ, ПД, ПДБ) and their sections on the ways from PODRGR.xml. Unlike the frame's
// steps it reads both files whole before it writes, so that every unit is written after its parent
// and every section after its unit. Everything goes into the run's import transaction, the
// journal into the journal transaction.

#include "dblib/connection/transaction.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/rmnk/admstructure.h"
#include "keeper/vekton/vektonstep.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A journal row of a PODR or PODRGR row, with its own log line; the direction and way of the row
// and its ROWSTAMP only where told.
struct VAdmFinding
{
    char type = 'E';
    int code = 0;
    std::wstring text;
    std::wstring logText;
    bool withWay = false;
    bool withRowstamp = false;

    bool operator==(const VAdmFinding&) const = default;
};

// A unit of PODR.xml as it is held: the record of the package's structure (of a distance the kind
// of ADM_DISTANTION, of the others the ВЕКТОН ID of the parent) and what ВЕКТОН adds to it.
struct VAdmUnit
{
    VAdmKind kind = VAdmKind::ICH;
    AdmUnitRecord record;
    std::optional<std::int64_t> rowstamp;
    std::int32_t podrId = 0;
};

// What one PODR row gives: its kind when TYPE names one, the unit when every check passed, and the
// findings in the order of the checks. roadCode is the first row's SITEID.
struct VAdmUnitReading
{
    std::optional<VAdmKind> kind;
    std::optional<VAdmUnit> unit;
    std::vector<VAdmFinding> findings;
};
VAdmUnitReading ReadVektonAdmUnit(const VVektonRowFields& fields, const std::wstring& roadCode);

// A section of PODRGR.xml: the unit's ВЕКТОН ID, its way and its bounds.
struct VAdmSection
{
    VAdmKind kind = VAdmKind::ICH;
    std::int32_t unitId = 0;
    std::wstring direction;
    std::wstring way;
    std::int32_t startKm = 0;
    std::int32_t startM = 0;
    std::int32_t endKm = 0;
    std::int32_t endM = 0;
    std::optional<std::int64_t> rowstamp;
    std::int32_t podrgrId = 0;
};

// What one PODRGR row gives: no kind for a TYPE outside the five, the section when every check
// passed. A full import and an update word their findings differently.
struct VAdmSectionReading
{
    std::optional<VAdmKind> kind;
    std::optional<VAdmSection> section;
    std::vector<VAdmFinding> findings;
};
VAdmSectionReading ReadVektonAdmSection(const VVektonRowFields& fields, bool update);

struct VAdmImportResult
{
    bool updateMode = false;
    // The units held and the counters of each kind.
    VAdmStructure model;
    // The results text appended to the context; empty when the step ended early.
    std::wstring summary;
};

// The step ImportAdm: a full import when the first row of PODRGR.xml has no ISDELETE, else an
// update in which PODRGR.xml alone withdraws and adds sections of units already stored, each found
// by its ВЕКТОН ID. A missing or empty file, a road the database lacks and a bad code of the
// default НОД end the step alone, with nothing written; database failures outside the guarded
// inserts pass to the caller, whose transaction then decides what stays.
VAdmImportResult ImportAdm(VVektonImportContext& context, VIBTransaction& journalTransaction);
