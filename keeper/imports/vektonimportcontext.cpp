/*
 * Holds the state of an import: its choices, its ways and the progress of the running step. The
 * constructor checks its pointers, then reads the default length and the ways, each guarded so
 * that a database failure still leaves a usable object. During a step its thread reports rows and
 * the running flag, while the GUI thread polls or waits for them and acknowledges. Rows, running,
 * acknowledged and results each have their own mutex, and no method here holds two at once.
 */
#include "keeper/imports/vektonimportcontext.h"

#include "keeper/imports/defaultkmlength.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/messages/errormessages.h"

#include <exception>
#include <functional>
#include <locale>
#include <utility>

namespace {

template <class T>
std::shared_ptr<T> Required(std::shared_ptr<T> pointer)
{
    if (!pointer)
        throw NULL_POINTER_ERROR;
    return pointer;
}

// The dialog opens with what was read: a failure of the database is shown and logged, no more.
void ShowingFailures(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e);
    }
    // The server's refusal of a statement (a table the database lacks) comes as a standard error.
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
}

} // namespace

const std::array<std::wstring, VEKTON_ENTITY_COUNT>& VektonEntityLabels()
{
    // The position is the VVektonEntity value: CURVES is 24 and its label stands at index 24. A
    // kind added to the enum needs its label at the same place; leaving it out shifts the later
    // labels and makes the last one empty.
    static const std::array<std::wstring, VEKTON_ENTITY_COUNT> labels = {
        L"Нестандартные километры",
        L"Административная структура",
        L"Искусственные сооружения",
        L"Станции",
        L"Стрелки",
        L"Уравнительные приборы",
        L"Скорости",
        L"Тип шпал",
        L"Контрольные участки",
        L"Временные ограничения",
        L"Участки с левой рихтовочной нитью",
        L"Деформация земляного полотна",
        L"Изолирующие стыковые зазоры",
        L"Категория пути",
        L"Тип скреплений",
        L"Диаметр отверстий в рельсах",
        L"Бесстыковой путь",
        L"Тип рельсов",
        L"Ремонты",
        L"RFID-метки",
        L"ГНСС",
        L"Точки излома кривых",
        L"Класс пути",
        L"Идентификаторы путей ВЕКТОН",
        L"Кривые",
        L"Класс линии",
        L"Парки",
    };
    return labels;
}

VVektonImportContext::VVektonImportContext(std::shared_ptr<VIBDatabase> database,
                                           std::shared_ptr<VIBTransaction> transaction, std::wstring dataFolder,
                                           std::wstring sourceName)
    : dataFolder(std::move(dataFolder)), sourceName(std::move(sourceName)), database(Required(std::move(database))),
      transaction(Required(std::move(transaction)))
{
    checked.fill(true);
    // Two separate guards: a failed read of the length does not keep the ways from being read.
    ShowingFailures([this] { ReadDefaultKmLength(); });
    VVektonWays ways;
    // The explicit this is needed, because the parameters of these names have been moved from. The
    // ways live outside the lambda so that those read before a failure are kept.
    ShowingFailures([&] { ReadVektonWays(*this->database, this->dataFolder, ways); });
    wayPairs = std::move(ways.pairs);
    // The keys become UTF-8 while chosenDirection stays wide, so a lookup by it has to convert
    // first.
    for (const auto& [code, type] : ways.directionTypes)
        directionTypes.emplace(WStringToUtf8(code), type);
}

void VVektonImportContext::ReadDefaultKmLength()
{
    defaultKmLength = ::ReadDefaultKmLength(*database);
}

void VVektonImportContext::ChooseWay(int item)
{
    const VWayChoice choice = WayChoiceAt(item, wayPairs);
    WayFilter = choice.filter;
    chosenDirection = choice.directionCode;
    chosenWay = choice.wayCode;
}

void VVektonImportContext::SetRows(std::uint32_t done, std::uint32_t total)
{
    const std::lock_guard lock(rowsMutex);
    rows.done = done;
    rows.total = total;
}

void VVektonImportContext::SetRowsDone(std::uint32_t done)
{
    const std::lock_guard lock(rowsMutex);
    rows.done = done;
}

void VVektonImportContext::SetStepPhase(std::int16_t phase)
{
    const std::lock_guard lock(rowsMutex);
    rows.phase = phase;
}

void VVektonImportContext::BeginStepPhase(std::int16_t phase, bool changed, std::uint32_t total)
{
    // All four fields change under one lock, so a reader cannot pair the new phase with the old
    // count. BeginStepPhase(2, true, 300) reads as 0 of 300 in phase 2.
    const std::lock_guard lock(rowsMutex);
    rows.phase = phase;
    rows.phaseChanged = changed;
    rows.done = 0;
    rows.total = total;
}

VVektonStepRows VVektonImportContext::GetRows() const
{
    const std::lock_guard lock(rowsMutex);
    return rows;
}

VVektonStepRows VVektonImportContext::TakeRows()
{
    const std::lock_guard lock(rowsMutex);
    // Copied and cleared under one lock: the copy keeps the mark, and a phase that begins
    // meanwhile does not lose its own.
    const VVektonStepRows taken = rows;
    rows.phaseChanged = false;
    return taken;
}

void VVektonImportContext::SetRunning(bool value)
{
    {
        // Changed under the mutex so that a waiter between its test and its sleep cannot miss it;
        // released before the notification so that the woken thread does not block on it.
        const std::lock_guard lock(runningMutex);
        running = value;
    }
    runningChanged.notify_all();
}

bool VVektonImportContext::IsRunning() const
{
    const std::lock_guard lock(runningMutex);
    return running;
}

bool VVektonImportContext::WaitRunning(bool value, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(runningMutex);
    // The flag is tested before sleeping and after each wake-up: a value already reached returns
    // true at once, a timeout returns whether it holds by then.
    return runningChanged.wait_for(lock, timeout, [&] { return running == value; });
}

void VVektonImportContext::SetAcknowledged(bool value)
{
    {
        const std::lock_guard lock(acknowledgedMutex);
        acknowledged = value;
    }
    acknowledgedChanged.notify_all();
}

bool VVektonImportContext::IsAcknowledged() const
{
    const std::lock_guard lock(acknowledgedMutex);
    return acknowledged;
}

bool VVektonImportContext::WaitAcknowledged(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(acknowledgedMutex);
    return acknowledgedChanged.wait_for(lock, timeout, [&] { return acknowledged; });
}

void VVektonImportContext::AppendResult(const std::wstring& summary)
{
    const std::lock_guard lock(resultsMutex);
    resultsText += L" • " + summary + L"\n";
}

void VVektonImportContext::AppendSubResult(const std::wstring& summary)
{
    const std::lock_guard lock(resultsMutex);
    resultsText += L"     • " + summary + L"\n";
}

std::wstring VVektonImportContext::GetResultsText() const
{
    const std::lock_guard lock(resultsMutex);
    return resultsText;
}

void VVektonImportContext::ResetStep()
{
    // An acknowledgement left from the last step would let the next WaitAcknowledged return at
    // once. The three calls lock separately, so no step may be running here. The results text is
    // kept.
    BeginStepPhase(0, false, 0);
    SetRunning(false);
    SetAcknowledged(false);
}
