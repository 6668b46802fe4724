#pragma once

// The comparison of the database's a-priori data with a ВЕКТОН package, without importing it.
// Each kind of data (entity) has its comparison function; the chosen entities are queued and a
// few worker threads each take the next one until none is left, so that every chosen entity is
// compared whatever the number of workers. The findings are collected into one result document.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class VIBDatabase;
class VVEKTON_Comparator;

// What one worker shows of its work; each field is written by its worker and read by the dialog.
struct VComparisonSlot
{
    std::atomic<std::int32_t> done{0};
    std::atomic<std::int32_t> total{0};
    // Guards the stage and the status.
    std::mutex lock;
    // 0 not started, 1 preparing, 2 comparing, 3 done.
    std::int32_t stage = 0;
    std::wstring status;
    std::atomic<bool> finished{false};
};

// One side of a finding: a kilometre as the database or the package has it. The values are
// kept whole, as the database stores them, so that no two differing kilometres compare equal.
struct VKmSide
{
    std::int32_t km = 0;
    std::int32_t startM = 0;
    std::int32_t endM = 0;
    std::optional<std::int32_t> length;
};

// A difference found on a way.
struct VComparisonFinding
{
    std::wstring direction;
    std::wstring way;
    std::optional<VKmSide> database;
    std::optional<VKmSide> package;
};

// The comparison of one entity, run on its worker thread with the fields of its slot. It sets
// the stage and status under the slot lock, keeps the counters, records its findings through
// AddResult and sets the finished flag on every path.
using VComparisonFunction =
    std::function<void(VVEKTON_Comparator& comparator, std::atomic<std::int32_t>& done,
                       std::atomic<std::int32_t>& total, std::atomic<bool>& finished, std::int32_t& stage,
                       std::mutex& lock, std::wstring& status)>;

class VVEKTON_Comparator
{
public:
    // Copies the server and path of the database for the workers' own attachments; the entities
    // are registered afterwards (RegisterVektonComparisons for the program's).
    VVEKTON_Comparator(const VIBDatabase& database, const std::wstring& packageFolder);
    // Waits for the threads still running.
    ~VVEKTON_Comparator();
    VVEKTON_Comparator(const VVEKTON_Comparator&) = delete;
    VVEKTON_Comparator& operator=(const VVEKTON_Comparator&) = delete;

    // Adds or replaces an entity; before Start.
    void Register(std::int32_t id, const std::wstring& title, VComparisonFunction function);
    // The titles by entity id, in id order.
    const std::map<std::int32_t, std::wstring>& GetEntities() const { return entities; }

    // Starts the comparison of the chosen entities; the number of workers (the hardware threads
    // less one, at least 1 and at most one per entity).
    std::size_t Start(const std::set<std::int32_t>& chosen);
    // True once no worker runs and every slot is finished; false right after Start.
    bool IsFinished() const;
    std::size_t GetSlotCount() const { return slotCount; }
    VComparisonSlot& GetSlot(std::size_t index);

    // Records a finding; one without any side throws VSimpleException.
    void AddResult(const VComparisonFinding& finding);
    // The result document in UTF-8 (empty for no finding).
    std::string GetResultXml() const;
    // The entities whose comparison failed or could not be started, with the reason; the result
    // then lacks them.
    std::vector<std::wstring> GetFailures() const;
    // Records that a comparison ended without its result, so that an empty result is not taken
    // for data that agree; the text names the entity and the reason.
    void AddFailure(const std::wstring& text);

    std::wstring GetPackageFolder() const;
    // A new attachment to the compared database with the product's login, for one worker.
    std::shared_ptr<VIBDatabase> ConnectWorker() const;

    // The number of hardware threads, replaceable by tests; an empty function restores the
    // machine's. Returns the one in force before.
    using VThreadCountSource = std::function<unsigned()>;
    static VThreadCountSource SetThreadCountSource(VThreadCountSource source);

    // Starts one worker per slot and waits for them; run on its own thread by Start.
    static void thread_governor(VVEKTON_Comparator& comparator);

private:
    // Takes entities off the queue and compares them on the slot's fields until none is left.
    void RunWorker(std::size_t slotIndex);
    bool TakeEntity(std::int32_t& id);
    void JoinThreads();

    std::map<std::int32_t, std::wstring> entities;
    std::map<std::int32_t, VComparisonFunction> functions;

    mutable std::mutex settingsLock;
    std::string server;
    std::string databasePath;
    std::wstring packageFolder;

    std::unique_ptr<VComparisonSlot[]> slots;
    std::size_t slotCount = 0;
    std::atomic<bool> running{false};

    std::mutex queueLock;
    std::queue<std::int32_t> queue;

    mutable std::mutex resultsLock;
    std::map<std::pair<std::wstring, std::wstring>, std::vector<VComparisonFinding>> results;
    std::vector<std::wstring> failures;

    std::thread governor;
};
