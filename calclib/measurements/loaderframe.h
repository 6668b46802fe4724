#pragma once

// What every loader of the measurement tables shares. A loader writes one kind of result of an
// opened trip into the msr_ tables for one row of msr_trail, in the transaction of the trip
// loading driver: it clears the trip's rows of its kind and resets the kind's counter pair in
// msr_trail, writes the rows, then refreshes the counter pair. It never starts, commits or rolls
// back a transaction; the driver decides what stays.
//
// A loader's result is the empty text when the kind was written whole, OPERATION_CANCELED_TEXT
// (baselib/tables/sharedtexts.h) when the user stopped it, and otherwise the failure text for the
// user and the log. A failed statement ends the loader with the statement text, "\n\n" and the
// reason, written to the log at level 1 by the helpers below, which return it. Exceptions that
// no helper guards (the row builder's range check, the data set's) leave the loader.
//
// Numbers pasted into statements are the program's own (ids, counts, formatted times); every
// text from a trip file is bound as a cell.

#include "baselib/log/log.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDataSet;
class VDataSetAskedCodes;
class VException;
class VIBStatement;
class VProgressBox;
class VProgressInterface;

// A loader: database, the driver's transaction, the opened trip (data sets are held by
// boost::shared_ptr, see dataset.h), the id of the trip's msr_trail row, and the progress box
// (may be null). A std::function, so that the driver's kind table holds the loaders of this
// library and tests can put their own in.
using VMeasurementLoader = std::function<std::wstring(std::shared_ptr<VIBDatabase>, VIBTransaction&,
                                                      boost::shared_ptr<VDataSet>, std::int64_t, VProgressBox*)>;

// Texts of the loaders and the driver.
extern const std::wstring MEASUREMENTS_ROLLBACK_TEXT;   // "Откат измерений"
extern const std::wstring OPERATION_INTERRUPTED_TEXT;   // "Операция прервана"
extern const std::wstring UNKNOWN_EXCEPTION_TEXT;       // "Неизвестное исключение"
extern const std::wstring LOADER_TEXT_SEPARATOR;        // "\n\n"

// The reason of a failure of the database layer: the server's text it carries as details, or
// its own message when it refused the statement before sending it.
std::wstring LoaderFailureReason(const VException& failure);
// Writes the text to the log at level 1 (level 3 for a parameter the file lacks,
// IsAbsentParameterText, which the driver takes for a skip) and returns it.
std::wstring LogLoaderFailure(const std::wstring& text);
// Counts a row the database refused while the loader goes on with the rest of its kind (logged
// by the loader), so that the trip loading driver gives the number in its final message.
void CountRowNotWritten();

// The rows counted by CountRowNotWritten in this thread while the scope lives: the driver holds
// one per trip. Scopes nest; without one, a row is not counted.
class VRowsNotWrittenScope
{
public:
    VRowsNotWrittenScope();
    ~VRowsNotWrittenScope();
    VRowsNotWrittenScope(const VRowsNotWrittenScope&) = delete;
    VRowsNotWrittenScope& operator=(const VRowsNotWrittenScope&) = delete;

    std::size_t GetCount() const { return count; }

private:
    friend void CountRowNotWritten();

    VRowsNotWrittenScope* outer;
    std::size_t count = 0;
};

// Tells that the kind being loaded cannot be given by this trip: the channels or marks it is made
// from are absent from the file, or there and empty (no joints, no curve marks). The loader
// writes nothing of the kind (its rows cleared as usual) and returns the empty text; the reason
// is logged at the level (information, or a warning for data that are there but unusable) and
// the trip loading driver names the kind with it at the end. A reason given twice in one kind is
// kept once.
void SkipKind(const std::wstring& reason, int level = LOG_LEVEL_INFO);

// The reasons given to SkipKind in this thread while the scope lives, in order: the driver holds
// one per kind. Scopes nest; without one, a skip is only logged.
class VKindSkipScope
{
public:
    VKindSkipScope();
    ~VKindSkipScope();
    VKindSkipScope(const VKindSkipScope&) = delete;
    VKindSkipScope& operator=(const VKindSkipScope&) = delete;

    const std::vector<std::wstring>& GetReasons() const { return reasons; }

private:
    friend void SkipKind(const std::wstring& reason, int level);

    VKindSkipScope* outer;
    std::vector<std::wstring> reasons;
};

// Whether a loader's failure text only says that the file lacks a parameter the kind is made
// from: the data set's "Не загружен параметр: <title> (Отсутствует блок данных в файле)". A
// block that is there but does not read is a failure.
bool IsAbsentParameterText(const std::wstring& text);

// Loads an input that the rows can do without. A trip whose file holds no block of the code
// lacks that equipment, which is said at the debug level; a block that does not load is a
// warning. True when loaded.
bool LoadOptionalInput(VDataSet& dataSet, std::int32_t code);
// The words of the failure being handled: a VException's message and its details in brackets, a
// standard exception's text, or `unknown` for anything else. Called only inside a catch block.
std::wstring CurrentFailureWords(const std::wstring& unknown = UNKNOWN_EXCEPTION_TEXT);
// Why the database cannot be used: the connection's error text, or "Нет соединения с базой
// данных." for a connection that never attached and so has none, so that the caller's result
// never reads as a success.
std::wstring NotConnectedText(const VIBDatabase& database);
// The failure text of a statement: its text, "\n\n" and the reason (the server's text), logged.
std::wstring LoaderStatementFailure(const std::string& sql, const std::wstring& reason);

// Runs one statement (with its cells, if any) in the transaction: the empty text, or the
// failure text of LoaderStatementFailure. The reason is the server's text of this failure (the
// details of the layer's exception), or the layer's own message when it refused the statement
// before sending it, so that a stale text of an earlier failure is never reported.
std::wstring RunLoaderStatement(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                                const std::vector<VIBField>& cells = {});
// Runs a query into the rows; the empty text or the failure text as above.
std::wstring RunLoaderQuery(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                            const std::vector<VIBField>& cells, VIBDataHandlerParameter& rows);

// The bulk insert of a table with many rows per trip (dblib/statements/statement.h), whose
// parameters are declared: prepared once, then run per row. On failure the text is the
// statement (with the row's values for Exec), "\n\n" and the reason, logged.
std::wstring PrepareLoaderInsert(VIBStatement& statement);
std::wstring ExecLoaderInsert(VIBStatement& statement);

// The builder's row as an insert with its cells.
std::wstring InsertRow(VIBDatabase& database, VIBTransaction& transaction, const VSqlRowBuilder& row);
// The insert text of the row with " returning id" before its end: "insert into t (...) values
// (...) returning id;".
std::string InsertReturningIdSql(const VSqlRowBuilder& row);
// Inserts the row and sets id to the row's new id (the schema's BIGINT identity), taken from
// the insert itself: the row is never looked up again by its values. id is left as it was on
// failure.
std::wstring InsertRowReturningId(VIBDatabase& database, VIBTransaction& transaction, const VSqlRowBuilder& row,
                                  std::int64_t& id);

// "delete from <table> where msr_trail_id = <trip id>;"
std::wstring ClearTripRows(VIBDatabase& database, VIBTransaction& transaction, const std::string& table,
                           std::int64_t tripId);
// The counter pair of a kind is <kind>_count and <kind>_date of msr_trail ("otst" for the
// oversteps). Reset: "update msr_trail set otst_count=0, otst_date=NULL where id=<trip id>;"
std::wstring ResetCounters(VIBDatabase& database, VIBTransaction& transaction, const std::string& kind,
                           std::int64_t tripId);
// "select count(id) from <table> where msr_trail_id=<trip id>": the count of most kinds.
std::string CountTripRowsSql(const std::string& table, std::int64_t tripId);
// "update msr_trail set <kind>_count = (<count select>), [<further assignments>, ]<kind>_date =
// '<now>' where id=<trip id>;" with the current local time as "yyyy-mm-dd hh:mm:ss". The further
// assignments are the program's own text ("enu_gn_515_id = 2"), empty for most kinds.
std::wstring RefreshCounters(VIBDatabase& database, VIBTransaction& transaction, const std::string& kind,
                             const std::string& countSql, std::int64_t tripId,
                             const std::string& furtherAssignments = std::string());

// The words of a kind that keeps its rows because its data in the file are damaged, after the
// kind's name and ": ": "данные в файле повреждены, записи в базе сохранены".
extern const std::wstring DAMAGED_SOURCE_KEPT_TEXT;

// The reload rule, one check around every loader: a reload never puts rows read from less than
// the file holds in place of the rows an earlier load wrote. Made before the loader runs, it asks
// whether the trip has rows in the kind's tables. Before the loader (over stored rows) and after
// it, it looks at the codes the
// load of the trip asked of the data set so far (the driver's VDataSetAskedCodes over its
// preparation and every kind before: a kind also reads what earlier kinds computed and the data
// set keeps). A source among them (a code with a block type) is damaged when the file lists its
// block but its load failed (cut short, failing its checksum or its size), or when the file does
// not list it and shows damage itself (VDataSet::IsFileDamaged): a block beyond a cut is missing
// from the list. A file cut exactly at the end of a block reads as a whole file with fewer
// blocks, and a source it lacks counts as no data of that kind. Over stored rows a damaged source
// makes the driver keep them; on a first load what there is stays written and the damage is
// only logged.
class VReloadSourceCheck
{
public:
    VReloadSourceCheck(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                       const std::vector<std::string>& tables, std::int64_t tripId);

    // The failure text of the query for stored rows, empty when it ran.
    const std::wstring& GetFailure() const { return failure; }
    // Whether the trip has rows in the kind's tables.
    bool HasStoredRows() const { return stored; }
    // The data set's text for the first damaged source among the codes asked (logged at level 1)
    // when the trip has stored rows of the kind, else empty (a damaged source is logged as a
    // warning then).
    std::wstring FindDamagedSource(const VDataSetAskedCodes& asked) const;

private:
    VDataSet& dataSet;
    bool stored = false;
    std::wstring failure;
};

// Whether the frame of the coordinate (found with clamping) lies on a crossover to a side track.
// Tested only when the data set's coordinates and side-track list are loaded: false otherwise,
// so that nothing is passed over when the side tracks could not be read.
bool IsOnLoadedCrossover(VDataSet& dataSet, double coordinate);

// The id of the side of that short name ("Л", "П") in enu_side, for the bulk inserts whose rows
// cannot take the sub-select the row builder's rows do; left empty when the table lacks it, as
// the sub-select would give NULL. The empty text or the failure text of the query.
std::wstring FindSideId(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& shortName,
                        std::optional<std::int32_t>& id);

// Logs a warning when the trip's way has no ordered speeds: the computation named (genitive:
// "ускорений", "изменений уклона") runs under the default speed.
void WarnOnDefaultSpeed(const VDataSet& dataSet, const std::wstring& computation);

// The loader's side of the progress box: line and bar 0 (line and bar 1 are the driver's). Every
// call does nothing when there is no box or the box holds no interface, and no stop request can
// arrive then.
class VLoaderProgress
{
public:
    explicit VLoaderProgress(VProgressBox* box);

    bool IsShown() const { return progress != nullptr; }
    // At the start: SetPosition (0, 0), SetMessage (0, the clearing text), Update.
    void Start(const std::wstring& clearingText);
    // A step's message alone ("Подготовка запроса"): SetMessage (0, text).
    void Message(const std::wstring& text);
    // SetMessage (0, text), Update.
    void Show(const std::wstring& text);
    // The single calls of the interface, on level 0.
    void Range(int count);
    void Position(int index);
    void Step();
    void Update();
    // Before the rows: SetMessage (0, the loading text), SetRange (0, count); the text and count
    // are those of the counter messages.
    void BeginItems(const std::wstring& loadingText, int count);
    // Per item (0-based): SetPosition (0, index), Update.
    void Item(int index);
    // Per item with a counter: SetMessage (0, loading text + " :: запись " + index + " из " +
    // count), SetPosition (0, index), Update.
    void CountedItem(int index);
    // CountedItem, but only when the current second (of a steady clock) is later than that of the
    // last refresh; the first item always refreshes. For kinds with very many items.
    void CountedItemOncePerSecond(int index);
    // GetStopFlag: the user asked to stop; the loader then returns OPERATION_CANCELED_TEXT.
    bool IsStopRequested() const;

private:
    VProgressInterface* progress = nullptr;
    std::wstring loadingText;
    int count = 0;
    bool refreshed = false;
    std::chrono::seconds lastRefresh{0};
};
