#pragma once

// What a comparison of the database with a ВЕКТОН package works on: the database, the package,
// the comparator and the choices made in the comparison dialog. The dialog owns it; the run and
// the tests use it without a window.

#include "keeper/imports/vektonways.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class VIBDatabase;
struct VIBTransaction;
class VVEKTON_Comparator;

// Registers the comparisons a comparator offers (its entities) right after it is made.
using VComparisonRegistration = std::function<void(VVEKTON_Comparator& comparator)>;

class VVektonCompareContext
{
public:
    // Makes the comparator of the database and the package folder and registers its comparisons;
    // a missing database or transaction throws.
    VVektonCompareContext(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                          const std::wstring& dataFolder, const VComparisonRegistration& registration);
    ~VVektonCompareContext();
    VVektonCompareContext(const VVektonCompareContext&) = delete;
    VVektonCompareContext& operator=(const VVektonCompareContext&) = delete;

    // The ways of the package and the database; a database failure is thrown with what was read
    // kept (ReadVektonWays).
    void LoadWays();
    // Sets the way choice from the position chosen in the way box (WayChoiceAt).
    void ChooseWay(int position);

    const std::unique_ptr<VVEKTON_Comparator> comparator;
    const std::shared_ptr<VIBDatabase> database;
    const std::shared_ptr<VIBTransaction> transaction;
    const std::wstring dataFolder;
    // The way pairs in the order of the way box, and the direction types.
    VVektonWays ways;
    // 0 all directions and ways, 1 only main ways, 2 only station ways, 3 the chosen pair.
    std::int32_t WayFilter = 0;
    std::wstring chosenDirectionCode;
    std::wstring chosenWayCode;
    // The entities to compare, filled by the run from the checked ones.
    std::set<std::int32_t> chosenEntities;
    // What the comparator's start returned.
    std::size_t workerCount = 0;
};
