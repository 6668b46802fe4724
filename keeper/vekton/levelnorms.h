#pragma once

// The level norms of a way as the level points of PLAN.xml give them: the points sorted along the
// way pair into sections, from a point of level 6 to the next of level 6 (the norm 6) or from one
// of -6 to the next of -6 (the norm -6).

#include "dblib/connection/transaction.h"
#include "keeper/vekton/vektonstep.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VIBDatabase;

struct VLevelPoint
{
    std::int32_t km = 0;
    std::int32_t m = 0;
    std::int32_t level = 0;

    bool operator==(const VLevelPoint&) const = default;
};

struct VLevelNormSection
{
    std::int32_t norma = 0;
    std::int32_t startKm = 0;
    std::int32_t startM = 0;
    std::int32_t endKm = 0;
    std::int32_t endM = 0;

    bool operator==(const VLevelNormSection&) const = default;
};

struct VLevelPairing
{
    std::vector<VLevelNormSection> sections;
    // The points at which an open section met a point of another level: the section is dropped
    // and the point opens nothing.
    std::vector<VLevelPoint> missingEnds;
};

// UROV as a level: the decimal (the comma already a point) rounded half away from zero; none for
// no number or one past the 32-bit range.
std::optional<std::int32_t> ReadVektonLevel(const std::wstring& numberText);

// The sections of one way's points, in any order. A way of fewer than four points has none; a
// section open at the way's end is dropped without a word.
VLevelPairing PairLevelNorms(std::vector<VLevelPoint> points);

// The ids of ENU_NORMA_LEVEL of the norms 6 and -6, read by their norma; VSimpleException
// "В таблице ENU_NORMA_LEVEL нет нормы уровня <norma>" when the table lacks one.
struct VLevelNormIds
{
    std::int32_t rising = 0;
    std::int32_t falling = 0;

    std::int32_t Of(std::int32_t norma) const { return norma > 0 ? rising : falling; }
};
VLevelNormIds ReadLevelNormIds(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);

// The level norms of a ВЕКТОН package: the level points (TYPE "1") of PLAN.xml gathered per way and
// their sections written into APR_NORMA_LEVEL under the way's current period, in the frame's
// gathering shape (RunVektonStep). Full import only.
const VVektonStep& LevelNormsStep();

// A level point: its rounded level as the one value, with its km and m; UROV, KM and M that are no
// numbers refuse it, in that order.
VVektonRowResult LevelPointRow(const VVektonRowFields& fields, const std::wstring& wayKey);

VVektonStepResult ImportNormaLevel(VVektonImportContext& context, VIBTransaction& journalTransaction);
