/*
 * Runs registered comparison functions over a chosen set of entity ids on several threads and
 * gathers what they find. Register has to come before Start, because the workers read the
 * registered maps without a lock. Start fills the queue and launches one governor thread, which
 * starts a worker per slot, waits for them and then clears running; each worker takes ids until
 * the queue is empty. The workers share findings and failure texts under resultsLock, the queue
 * under queueLock and the connection settings under settingsLock. GetResultXml turns the findings
 * into one document.
 */
#include "keeper/imports/vektoncomparator.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/xml/xmldocumentsave.h"

#include <libxml/tree.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace
{

std::mutex threadCountLock;
VVEKTON_Comparator::VThreadCountSource threadCountSource;

unsigned HardwareThreads()
{
    // The source is called with the lock held, so it must not call SetThreadCountSource itself.
    std::lock_guard<std::mutex> guard(threadCountLock);
    return threadCountSource ? threadCountSource() : std::thread::hardware_concurrency();
}

const xmlChar* Name(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

void SetAttribute(xmlNodePtr node, const char* name, const std::string& value)
{
    xmlNewProp(node, Name(name), Name(value.c_str()));
}

// The start, end and length of a side, each empty when the side (or its length) is absent.
void SetSide(xmlNodePtr node, const char* prefix, const std::optional<VKmSide>& side)
{
    const std::string p(prefix);
    SetAttribute(node, (p + "start_m").c_str(), side ? std::to_string(side->startM) : "");
    SetAttribute(node, (p + "end_m").c_str(), side ? std::to_string(side->endM) : "");
    SetAttribute(node, (p + "len").c_str(), side && side->length ? std::to_string(*side->length) : "");
}

struct VFreeDocument
{
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};

} // namespace

VVEKTON_Comparator::VVEKTON_Comparator(const VIBDatabase& database, const std::wstring& packageFolder)
    : server(database.GetServer()), databasePath(database.GetDatabasePath()), packageFolder(packageFolder)
{
}

VVEKTON_Comparator::~VVEKTON_Comparator()
{
    // A joinable std::thread ends the program when destroyed, and the workers use the members
    // until the queue is empty, so destruction waits for the whole run.
    JoinThreads();
}

void VVEKTON_Comparator::JoinThreads()
{
    if (governor.joinable())
        governor.join();
}

VVEKTON_Comparator::VThreadCountSource VVEKTON_Comparator::SetThreadCountSource(VThreadCountSource source)
{
    std::lock_guard<std::mutex> guard(threadCountLock);
    // The swap hands the previous source back, so a caller can restore it later; an empty source
    // returns to the hardware count.
    std::swap(threadCountSource, source);
    return source;
}

void VVEKTON_Comparator::Register(std::int32_t id, const std::wstring& title, VComparisonFunction function)
{
    // Title and function go in together, so an id found in functions is also in entities;
    // RunWorker's entities.at(id) relies on this. A second call with the same id replaces both.
    entities[id] = title;
    functions[id] = std::move(function);
}

VComparisonSlot& VVEKTON_Comparator::GetSlot(std::size_t index)
{
    if (index >= slotCount)
        throw OUT_OF_BOUNDS_ERROR;
    return slots[index];
}

std::size_t VVEKTON_Comparator::Start(const std::set<std::int32_t>& chosen)
{
    // A comparison runs once per comparator: its slots are read until it is destroyed.
    if (governor.joinable())
        throw VSimpleException(L"Сравнение БПД уже запущено", L"", V_SOURCE);
    const unsigned threads = HardwareThreads();
    // Example: 8 hardware threads give 7, cut to 3 when three entities are chosen. One thread, or
    // an unknown count of 0, gives 1, and so does an empty choice, whose worker finds the queue
    // empty and ends.
    std::size_t count = threads > 1 ? threads - 1 : 1;
    count = std::clamp<std::size_t>(count, 1, std::max<std::size_t>(chosen.size(), 1));
    slots = std::make_unique<VComparisonSlot[]>(count);
    slotCount = count;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        for (const std::int32_t id : chosen)
            queue.push(id);
    }
    // Set before the thread starts: a quick governor could otherwise clear it first, and running
    // would then stay true for good.
    running = true;
    try
    {
        governor = std::thread(&VVEKTON_Comparator::thread_governor, std::ref(*this));
    }
    catch (const std::system_error& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось запустить поток импорта";
        VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(e.what());
        // No governor will run, so its closing work is done here: slots finished, every queued
        // entity reported as failed, running cleared. IsFinished would otherwise never become
        // true.
        for (std::size_t i = 0; i < slotCount; ++i)
            slots[i].finished = true;
        std::int32_t id = 0;
        while (TakeEntity(id))
            AddFailure(entities.count(id) ? entities.at(id) : std::to_wstring(id));
        running = false;
    }
    return count;
}

void VVEKTON_Comparator::thread_governor(VVEKTON_Comparator& comparator)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"VVEKTON_Comparator::thread_governor started";
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < comparator.slotCount; ++i)
    {
        try
        {
            workers.emplace_back(&VVEKTON_Comparator::RunWorker, &comparator, i);
        }
        catch (const std::system_error& e)
        {
            // The workers already started take the whole queue; a slot without one is over.
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось запустить поток импорта";
            VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(e.what());
            comparator.slots[i].finished = true;
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    // Left only when no worker could be started.
    std::int32_t id = 0;
    while (comparator.TakeEntity(id))
        comparator.AddFailure(comparator.entities.count(id) ? comparator.entities.at(id) : std::to_wstring(id));
    VLogStream(LOG_LEVEL_DEBUG) << L"VVEKTON_Comparator::thread_governor stopped";
    // Cleared last, so that the failures are recorded before IsFinished can report the end.
    comparator.running = false;
}

bool VVEKTON_Comparator::TakeEntity(std::int32_t& id)
{
    // Test and pop share one lock, so no queued id goes to two workers.
    std::lock_guard<std::mutex> guard(queueLock);
    if (queue.empty())
        return false;
    id = queue.front();
    queue.pop();
    return true;
}

void VVEKTON_Comparator::RunWorker(std::size_t slotIndex)
{
    VComparisonSlot& slot = slots[slotIndex];
    std::int32_t id = 0;
    while (TakeEntity(id))
    {
        const auto function = functions.find(id);
        if (function == functions.end())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось запустить поток импорта";
            VLogStream(LOG_LEVEL_DEBUG) << L"out_of_range";
            AddFailure(std::to_wstring(id) + L": сравнение не зарегистрировано");
            continue;
        }
        // The slot is reset for each entity, as one worker may handle many in turn. stage and
        // status change under slot.lock, which the function receives along with them.
        slot.finished = false;
        slot.done = 0;
        slot.total = 0;
        {
            std::lock_guard<std::mutex> guard(slot.lock);
            slot.stage = 0;
            slot.status.clear();
        }
        try
        {
            // An exception leaving a thread would end the program. Here it becomes a failure text,
            // and the worker goes on to the next entity.
            function->second(*this, slot.done, slot.total, slot.finished, slot.stage, slot.lock, slot.status);
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Сравнение БПД (" << entities.at(id) << L"): " << e.GetFullDescription();
            AddFailure(entities.at(id) + L": " + e.GetDescription());
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Сравнение БПД (" << entities.at(id) << L"): " << Utf8ToWString(e.what());
            AddFailure(entities.at(id) + L": " + Utf8ToWString(e.what()));
        }
    }
    slot.finished = true;
}

bool VVEKTON_Comparator::IsFinished() const
{
    // running is tested first, as a slot's flag goes back to false with each new entity its worker
    // takes.
    if (running)
        return false;
    for (std::size_t i = 0; i < slotCount; ++i)
        if (!slots[i].finished)
            return false;
    return true;
}

void VVEKTON_Comparator::AddResult(const VComparisonFinding& finding)
{
    // GetResultXml takes the kilometre from the package when the database side is absent, so one
    // of the two must be there.
    if (!finding.database && !finding.package)
        throw VSimpleException(L"Ошибка", L"Сравнение БПД: оба километра не могут быть пустыми!", V_SOURCE);
    std::lock_guard<std::mutex> guard(resultsLock);
    results[{finding.direction, finding.way}].push_back(finding);
}

void VVEKTON_Comparator::AddFailure(const std::wstring& text)
{
    std::lock_guard<std::mutex> guard(resultsLock);
    failures.push_back(text);
}

std::vector<std::wstring> VVEKTON_Comparator::GetFailures() const
{
    std::lock_guard<std::mutex> guard(resultsLock);
    return failures;
}

std::string VVEKTON_Comparator::GetResultXml() const
{
    std::lock_guard<std::mutex> guard(resultsLock);
    if (results.empty())
        return {};
    std::unique_ptr<xmlDoc, VFreeDocument> document(xmlNewDoc(Name("1.0")));
    xmlNodePtr root = xmlNewNode(nullptr, Name("result"));
    // The document owns the tree from here, so freeing it frees every node added below.
    xmlDocSetRootElement(document.get(), root);
    xmlNodePtr kms = xmlNewChild(root, nullptr, Name("kms"), nullptr);
    for (const auto& [key, findings] : results)
    {
        xmlNodePtr napr = xmlNewChild(kms, nullptr, Name("napr"), nullptr);
        SetAttribute(napr, "napr", WStringToUtf8(key.first + L"-" + key.second));
        for (const VComparisonFinding& finding : findings)
        {
            xmlNodePtr km = xmlNewChild(napr, nullptr, Name("km"), nullptr);
            SetAttribute(km, "km", std::to_string(finding.database ? finding.database->km : finding.package->km));
            SetSide(km, "t_", finding.database);
            SetSide(km, "v_", finding.package);
        }
    }
    return SaveXmlDocument(document.get(), "UTF-8", "  ");
}

std::wstring VVEKTON_Comparator::GetPackageFolder() const
{
    std::lock_guard<std::mutex> guard(settingsLock);
    return packageFolder;
}

std::shared_ptr<VIBDatabase> VVEKTON_Comparator::ConnectWorker() const
{
    std::string workerServer;
    std::string workerPath;
    {
        std::lock_guard<std::mutex> guard(settingsLock);
        workerServer = server;
        workerPath = databasePath;
    }
    // Connects after the lock is released, so a slow connection holds up no other user of the
    // settings. Each call opens a connection of its own.
    auto database = std::make_shared<VIBDatabase>();
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    database->Connect(workerServer.c_str(), workerPath.c_str(), accounts.applicationUser.c_str(),
                      accounts.applicationPassword.c_str(), true);
    return database;
}
