/*
 * Replaces a trip's operator marks, sleeper marks and measured kilometres with those of its file.
 * The old rows are cleared and the counters reset first, then the mark lists are loaded, and the
 * coordinates after them, because a mark holds a frame index and its row needs the coordinate of
 * that frame. One row writer takes the operator marks, deriving kilometre lengths from
 * neighbouring kilometre posts on the way, and then the sleeper marks. The counters are refreshed
 * last, from the rows in the tables; a failure or a stop returns before that, with the counters
 * still reset.
 */
#include "calclib/measurements/opmarkloader.h"

#include "baselib/log/log.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "dblib/statements/statement.h"

#include <cstdio>
#include <set>

namespace
{

const char* const OPMARK_TABLE = "msr_opmark";
const char* const KM_TABLE = "msr_nst_km";
const char* const SPALA_TABLE = "msr_spala_marker";
constexpr int DECIMALS = 6;
// The bytes a sleeper mark's name may take in its bulk insert: the column's 32 and the 2 of the
// length.
constexpr std::uint16_t NAME_BYTES = 32 + 2;
// The counter message is refreshed every that many marks.
constexpr std::size_t MESSAGE_EVERY = 100;
// The flags of an operator mark that decide whether it measures a kilometre.
constexpr std::size_t FLAG_ZERO = 0;
constexpr std::size_t FLAG_KM_POST = 6;
// A kilometre post beyond this metre of its km stands for the start of the next one.
constexpr double NEXT_KM_METRE = 500;

// Loads a mark list the trip file holds; the data set's text when it cannot be read.
std::wstring LoadHeldMarks(VDataSet& dataSet, std::int32_t code)
{
    // A list the file lacks is success and is not loaded, so a trip with one of the two lists
    // still gets that one written. A list that is there but does not load ends the whole kind.
    if (!dataSet.FileHasParameter(code) || dataSet.Load(code))
        return std::wstring();
    return LogLoaderFailure(dataSet.GetLastError());
}

// The code as the sleeper marks are named: "0x" and eight lower-case hexadecimal digits.
std::string SpalaMarkName(std::uint32_t code)
{
    // The width of 10 includes the "0x": 0x1A2B becomes "0x00001a2b", and 16 characters hold it
    // with its end. For 0 printf writes no prefix and the name would be ten zeros; WriteSpalaMarks
    // drops that code before it gets here.
    char text[16];
    std::snprintf(text, sizeof(text), "%#010x", code);
    return text;
}

std::wstring HexText(std::uint32_t code)
{
    // The short form for the log, without prefix or padding: 0x1A2B gives "1a2b".
    wchar_t text[16];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%x", code);
    return text;
}

// The marks of one call: the coordinates of the trip, the bulk inserts of the operator and
// sleeper marks, which a trip has by the thousand, and the rows' builder of the kilometres.
class VMarkRows
{
public:
    // ABS_COORD must be loaded before this runs, because the coordinates are bound by reference
    // here. In the initialisers the name database means the shared pointer of the parameter, which
    // the two statements take, while the member of that name is a reference to the object behind
    // it.
    VMarkRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, VDataSet& dataSet,
              std::int64_t trailId, VLoaderProgress& progress)
        : database(*database), transaction(transaction), dataSet(dataSet), trailId(trailId), progress(progress),
          coordinates(dataSet.GetAbsCoord()), opMarkInsert(database, &transaction, OPMARK_TABLE),
          spalaInsert(database, &transaction, SPALA_TABLE)
    {
    }

    // Writes one row per mark inside the trip and, between two posts of successive kilometres, the
    // length of the kilometre. The insert is declared and prepared once, and not at all for an
    // empty list.
    std::wstring WriteOpMarks(const VOpMarkList& marks)
    {
        const std::size_t count = marks.GetCount();
        if (count != 0)
        {
            opMarkInsert.AddParamInt64("msr_trail_id", VIBStatement::InputNotNull);
            opMarkInsert.AddParamDouble("abscoord", VIBStatement::InputNotNull);
            opMarkInsert.AddParamLong("enu_opmark_type_id", VIBStatement::InputNotNull);
            if (std::wstring failure = PrepareLoaderInsert(opMarkInsert); !failure.empty())
                return failure;
        }
        // The kilometre of the last kilometre post and its coordinate.
        std::int32_t lastKm = 0;
        // 0 stands for no post yet, so the first post can only start a kilometre.
        double lastPost = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            // The message and the bar move at marks 0, 100, 200 and so on; the stop flag below is
            // read at every mark.
            if (i % MESSAGE_EVERY == 0)
                Counted(L"Загрузка меток оператора :: запись ", i, count, i);
            if (progress.IsStopRequested())
                return OPERATION_CANCELED_TEXT;
            const VOpMark& mark = marks.GetItem(i);
            if (mark.frameIndex >= coordinates.GetCount())
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Метка " << std::to_wstring(i) << L" пропущена: индекс ("
                                            << std::to_wstring(mark.frameIndex) << L") за пределами границ файла";
                // A mark outside the trip is logged and left out, and the rest go on. It does not
                // serve as a kilometre post either, so the last post stays as it was.
                continue;
            }
            const double x = coordinates.GetItem(static_cast<std::size_t>(mark.frameIndex));
            opMarkInsert.SetInt64("msr_trail_id", trailId);
            opMarkInsert.SetDouble("abscoord", RowReal(OPMARK_TABLE, "abscoord", x, DECIMALS));
            opMarkInsert.SetLong("enu_opmark_type_id", mark.GetKindCode());
            // Unlike a bad index, a row the database refuses ends the load with the failure text.
            if (std::wstring failure = ExecLoaderInsert(opMarkInsert); !failure.empty())
                return failure;
            // Every mark has its own row by now; from here on only a kilometre post without the
            // zero flag goes further.
            if (!mark.flags[FLAG_KM_POST] || mark.flags[FLAG_ZERO])
                continue;
            const VWayCoord way = dataSet.GetAprinfo().GetRealCoord(x);
            // A post may be placed a little before or after the boundary it marks. At km 12, metre
            // 998 it counts as the start of 13, and at km 13, metre 2 also as 13; metre 500
            // exactly stays with its own kilometre.
            const std::int32_t km = way.m > NEXT_KM_METRE ? way.km + 1 : way.km;
            // A length is known only between posts whose kilometres follow each other upwards. A
            // post of km 12 at coordinate 1000 and one of km 13 at 2003.5 give km 12 the length
            // 1003.5. A step from 12 to 14, a repeated 13 or a falling number gives no row.
            if (lastPost != 0 && km - lastKm == 1)
            {
                row.Reset(KM_TABLE);
                row.AddInt("msr_trail_id", trailId);
                // The kilometre that ends at this post, which is the one the previous post began.
                row.AddInt("km", km - 1);
                row.AddDouble("len", x - lastPost, DECIMALS);
                row.AddExpression("data", "select date_trail from msr_trail where id = " + std::to_string(trailId));
                row.AddString("ignore", "F");
                if (std::wstring failure = InsertRow(database, transaction, row); !failure.empty())
                    return failure;
            }
            // Moved on at every counted post, with or without a row, so that after a gap in the
            // numbers measuring starts afresh from this post.
            lastKm = km;
            lastPost = x;
        }
        return std::wstring();
    }

    // The position runs on after the operator marks.
    std::wstring WriteSpalaMarks(const VSpalaMarkerList& marks, std::size_t before)
    {
        const std::size_t count = marks.GetCount();
        if (count != 0)
        {
            spalaInsert.AddParamInt64("msr_trail_id", VIBStatement::InputNotNull);
            spalaInsert.AddParamDouble("abscoord", VIBStatement::InputNotNull);
            spalaInsert.AddParamString("name", VIBStatement::InputNotNull, NAME_BYTES);
            if (std::wstring failure = PrepareLoaderInsert(spalaInsert); !failure.empty())
                return failure;
        }
        // Holds the codes written in this call: the first mark of a code gets the row and later
        // ones are dropped with a warning.
        std::set<std::uint32_t> written;
        for (std::size_t j = 0; j < count; ++j)
        {
            if (j % MESSAGE_EVERY == 0)
                Counted(L"Загрузка меток шпал :: запись ", j, count, before + j);
            if (progress.IsStopRequested())
                return OPERATION_CANCELED_TEXT;
            const VSpalaMarker& mark = marks.GetItem(j);
            // Checked as the operator marks are: a frame outside the trip has no coordinate.
            if (mark.frameIndex >= coordinates.GetCount())
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Метка шпалы " << std::to_wstring(j) << L" пропущена: индекс ("
                                            << std::to_wstring(mark.frameIndex) << L") за пределами границ файла";
                continue;
            }
            // Comes before the duplicate test, so each empty mark is reported as empty and not as
            // a repeat.
            if (mark.value == 0)
            {
                VLogStream(LOG_LEVEL_WARN) << L"Пустая метка шпалы";
                continue;
            }
            // insert puts the code in the set and tells whether it was new, in one step. Marks
            // outside the trip have left the loop earlier, so they do not use up a code that a
            // later valid mark may carry.
            if (!written.insert(mark.value).second)
            {
                VLogStream(LOG_LEVEL_WARN) << L"Пропущена дублирующаяся метка шпалы " << HexText(mark.value);
                continue;
            }
            spalaInsert.SetInt64("msr_trail_id", trailId);
            spalaInsert.SetDouble("abscoord", RowReal(SPALA_TABLE, "abscoord",
                                                      coordinates.GetItem(static_cast<std::size_t>(mark.frameIndex)),
                                                      DECIMALS));
            // The name is ASCII, which WIN1251 holds as it is.
            spalaInsert.SetString("name", SpalaMarkName(mark.value));
            if (std::wstring failure = ExecLoaderInsert(spalaInsert); !failure.empty())
                return failure;
        }
        // Brings the bar to its end, since the counter stops at the last multiple of 100: with 250
        // operator marks and 130 sleeper marks it stands at 350 and goes to 380 here.
        progress.Position(static_cast<int>(before + count));
        return std::wstring();
    }

private:
    // The index is for the text and counts within one list, while the position runs over both,
    // which is why the two are passed apart.
    void Counted(const std::wstring& text, std::size_t index, std::size_t count, std::size_t position)
    {
        progress.Message(text + std::to_wstring(index) + L" из " + std::to_wstring(count));
        progress.Position(static_cast<int>(position));
        progress.Update();
    }

    VIBDatabase& database;
    VIBTransaction& transaction;
    VDataSet& dataSet;
    std::int64_t trailId;
    VLoaderProgress& progress;
    // Refers to the data set's own list, so that list has to stay loaded as long as this object is
    // in use.
    const VTemplateParameter<double>& coordinates;
    VIBStatement opMarkInsert;
    VIBStatement spalaInsert;
    // One builder serves all kilometre rows; Reset starts each of them anew.
    VSqlRowBuilder row;
};

} // namespace

std::wstring AddOpMarks(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                        boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблиц меток");
    // Clearing does not depend on what the file holds, so a trip without marks ends with no rows
    // of an earlier load.
    for (const char* table : {OPMARK_TABLE, KM_TABLE, SPALA_TABLE})
        if (std::wstring failure = ClearTripRows(*database, transaction, table, trailId); !failure.empty())
            return failure;
    // Both counter pairs of the kind in one statement, as they are refreshed together.
    const std::string trip = std::to_string(trailId);
    if (std::wstring failure = RunLoaderStatement(*database, transaction,
                                                  "update msr_trail set opmark_count=0, opmark_date=NULL, "
                                                  "spala_marker_count=0, spala_marker_date=NULL where id=" +
                                                      trip + ";");
        !failure.empty())
        return failure;

    // With neither list in the file the work goes straight to the counters, which then get the
    // count 0 and the current date.
    if (dataSet->FileHasParameter(OP_MARKS) || dataSet->FileHasParameter(RFID))
    {
        for (std::int32_t code : {OP_MARKS, RFID})
            if (std::wstring failure = LoadHeldMarks(*dataSet, code); !failure.empty())
                return failure;
        progress.Show(L"Загрузка меток оператора");
        const VOpMarkList& opMarks = dataSet->GetOpMarks();
        const VSpalaMarkerList& spalaMarks = dataSet->GetSpalaMarkers();
        if (opMarks.GetCount() != 0 || dataSet->IsLoaded(RFID))
        {
            // Loaded only when there may be marks to place, so a trip without any does not fail
            // for lack of coordinates. It must precede the row writer, whose constructor takes the
            // list.
            if (!dataSet->Load(ABS_COORD))
                return LogLoaderFailure(dataSet->GetLastError());
            // The range counts every mark of both lists, including those that will be left out,
            // because the position follows the list index and not the rows written.
            progress.Range(static_cast<int>(opMarks.GetCount() + spalaMarks.GetCount()));
            VMarkRows rows(database, transaction, *dataSet, trailId, progress);
            if (std::wstring result = rows.WriteOpMarks(opMarks); !result.empty())
                return result;
            if (std::wstring result = rows.WriteSpalaMarks(spalaMarks, opMarks.GetCount()); !result.empty())
                return result;
        }
    }
    // Each pair's count before its date, the time read for each date.
    const std::string opMarkDate = VTime::CurrentTime().ToString(2);
    const std::string spalaDate = VTime::CurrentTime().ToString(2);
    // The counts are taken from the tables, so marks left out as empty, repeated or outside the
    // trip are not in them. The kilometre rows have no counter here.
    return RunLoaderStatement(*database, transaction,
                              "update msr_trail set opmark_count = (" + CountTripRowsSql(OPMARK_TABLE, trailId) +
                                  "), opmark_date = '" + opMarkDate + "', spala_marker_count = (" +
                                  CountTripRowsSql(SPALA_TABLE, trailId) + "), spala_marker_date = '" + spalaDate +
                                  "' where id=" + trip + ";");
}
