#pragma once

// One run of a conversion of РМН-К table exports as the user sees it: a transaction of its own,
// started here (the caller has settled the frame's transaction before), the run's work in it, and
// its end. A break (an exception out of the work, the Cancel of the progress window among them)
// rolls everything back and says so under "Ошибка"; row statements the database refused are no
// break: they are counted, and the user decides whether the rest is kept. GUI thread only.

#include "keeper/rmnk/conversion/tableconversion.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class VProgressInterface;
struct VIBTransaction;
class wxWindow;

// The row statements of a run: how many ran and how many of them the database refused.
struct VConversionTally
{
    std::size_t statements = 0;
    std::size_t refused = 0;

    // Runs one row statement and counts it; a refusal is logged at level error (the program's own
    // exception by its full description, another by its text), counted, and gives false. A
    // failure of the database itself (ThrowUnlessRowRefusal) is thrown on and ends the run.
    bool Run(const std::function<void()>& statement);
};

// What the work of a run gives back: its tally and the lines of its summary, one per table.
struct VConversionResult
{
    VConversionTally tally;
    std::vector<std::wstring> summary;
};

// The reason of a break that Cancel of the progress window makes.
inline constexpr wchar_t CONVERSION_CANCELLED[] = L"конвертация прервана пользователем";

// Throws the break of Cancel when the progress window's stop flag is up.
void ThrowIfConversionCancelled(VProgressInterface& progress);

// Runs the work in a new transaction of the database and ends it: committed with the box
// "Конвертация выполнена" and the summary, after the question RmnkRefusalQuestion when something
// was refused (Yes commits); rolled back with the box "Конвертация не выполнена, база данных не
// изменена: <reason>" when the work or the commit throws. A failure to start the transaction is
// told the same way.
VRmnkConversionOutcome RunConversion(const std::shared_ptr<VIBDatabase>& database, wxWindow* parent,
                                     const std::function<VConversionResult(VIBTransaction& transaction)>& work);
