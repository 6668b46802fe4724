#pragma once

// What the imports of the flaw-detector system's XML files (beacon-mark shifts, sleepers, rail
// gaps) share: the options, the XML file's name and checks, binding a record to a frame of the
// trip, the used frames, the counters, the progress window, the messages, the journal and
// saving. A kind (VRaImportKind) adds its record schema and the lists it writes.
//
// The XML text comes from outside: it is parsed by ParseSafeXml within the size bound of the
// option RA_XML_MAX_SIZE (MiB), its records are the element children of the root, and numbers
// are read in the C locale whatever the process locale, with nothing else in the text.

#include "calclib/trips/tripprogress.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/files/filename.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class VDataSet;
class VProgressInterface;
struct _xmlNode;
typedef struct _xmlNode xmlNode;

// How records are placed on the trip's frames (RA_COORD_TYPE).
enum class VRaBinding
{
    // By kilometre and metre through the trip's a-priori information.
    WAY,
    // By the flaw-detector's system coordinate (RA_SYSCOORD).
    SYSTEM,
    // By way coordinate within 120 m of the file's start, by system coordinate beyond.
    SYSTEM_AFTER_120,
};

// The binding of the option's text; none for a text that is not one of its three values.
std::optional<VRaBinding> ParseRaBinding(const std::wstring& text);

// A base-10 integer with an optional minus sign, and nothing else.
std::optional<std::int64_t> ReadRaInteger(const std::string& text);

// Whether a name taken from trip data can name a file in the XML folder: one plain path
// component (not empty, no "/" or "\", not "." or "..", no control character).
bool IsPlainFileName(const std::wstring& name);

// One record of the XML file: an element child of the root.
class VRaRecord
{
public:
    explicit VRaRecord(const xmlNode* node) : node(node) {}

    // The attribute's UTF-8 text; empty when the record has none.
    std::string Get(const char* name) const;
    bool Has(const char* name) const;
    // The same as wide text, for messages.
    std::wstring GetText(const char* name) const;
    // The first element child of the record; null when it has none.
    const xmlNode* GetFirstChildElement() const;
    const xmlNode* GetNode() const { return node; }

private:
    const xmlNode* node;
};

// The attribute's UTF-8 text of any element; empty when it has none.
std::string GetRaAttribute(const xmlNode* node, const char* name);

// Empties a mark list of the data set for the records read: loaded (so that a save writes it, or
// removes the stored block when nothing was added) whether or not the trip file held one.
void EmptyRaMarkList(VDataSet& dataSet, std::int32_t code);

// The texts of a kind.
struct VRaKindTexts
{
    // Progress window title, "Импорт ... от Радиоавионики".
    std::wstring title;
    // History note with %1% for the counters.
    std::wstring history;
    // Bar 1 before the XML file's name, "Импорт ... из файла ".
    std::wstring fileMessage;
    // The file-level failure of an XML file without records, before its path.
    std::wstring emptyMessage;
    // Bar 0 before "p% (n из N)", "Импорт ...: ".
    std::wstring recordLabel;
    // The message box after a file with skipped records: the label before N, and its caption.
    std::wstring totalLabel;
    std::wstring boxTitle;
    // The option of the XML folder.
    std::wstring folderOption;
};

// Side of a set of used frames: the two rails, or the one set of a kind without sides.
enum class VRaSide
{
    LEFT = 0,
    RIGHT = 1,
};

// Bar 0 of n items: the range (n halved until it is at most 1000) and the shift that maps item i
// to its position i >> shift.
struct VRaProgressScale
{
    explicit VRaProgressScale(std::size_t count);
    int Position(std::size_t number) const;
    // The percentage of item i, (i >> shift) * 100 / range; 100 over an empty range.
    int Percent(std::size_t number) const;

    int range = 0;
    int shift = 0;
};

// One XML file being imported into one trip: what a kind reads while it processes the records.
class VRaImportFile
{
public:
    // The sets of used frames are reserved for the records shared among the sides.
    VRaImportFile(VDataSet& dataSet, const std::wstring& xmlPath, VRaBinding binding, bool centimetre,
                  std::size_t recordCount, int sides = 1);

    VDataSet& GetDataSet() { return dataSet; }
    const std::wstring& GetXmlPath() const { return xmlPath; }
    VRaBinding GetBinding() const { return binding; }
    std::size_t GetRecordCount() const { return recordCount; }

    // Bar 0 of N records: the range (N halved until it is at most 1000) and the shift that maps
    // record n to its position n >> shift.
    int GetProgressRange() const { return scale.range; }
    int GetProgressShift() const { return scale.shift; }
    // The position and percentage of record n.
    int GetProgressPosition(std::size_t number) const { return scale.Position(number); }
    int GetProgressPercent(std::size_t number) const { return scale.Percent(number); }

    // The start of the file under SYSTEM_AFTER_120 from the first record; false with the
    // composed message ("Неверная координата начала файла XML: ...") when it cannot be read.
    bool SetStart(const VRaRecord& first, std::wstring& failure);

    // The record's frame by the binding; none after logging why.
    std::optional<std::size_t> Bind(const VRaRecord& record);
    // Inserts the frame into the side's set: false when it was there already (a duplicate).
    bool UseFrame(VRaSide side, std::size_t frame);
    // "<message><the frame's way coordinate>" at level error.
    void LogDuplicate(const std::wstring& message, std::size_t frame);
    // The frame's way coordinate (its ABS_COORD through the a-priori information).
    VWayCoord GetFrameWayCoord(std::size_t frame);

private:
    // The record's way coordinate, or none with the composed message after the prefix.
    std::optional<VWayCoord> ReadWayCoord(const VRaRecord& record, const std::wstring& prefix,
                                          std::wstring& failure) const;

    VDataSet& dataSet;
    std::wstring xmlPath;
    VRaBinding binding;
    bool centimetre;
    std::size_t recordCount;
    VRaProgressScale scale;
    double start = 0;
    std::unordered_set<std::size_t> used[2];
};

// A kind of record: its texts, the lists it replaces and how it processes one record.
class VRaImportKind
{
public:
    virtual ~VRaImportKind() = default;

    virtual const VRaKindTexts& GetTexts() const = 0;
    // The way coordinate's metre is m + sm / 100 (sleepers).
    virtual bool UsesCentimetre() const { return false; }
    // A trip without RA_SYSCOORD under system binding is also a journal line (the beacon
    // shifts only log it).
    virtual bool JournalsSysCoordFailure() const { return true; }
    // Bar 0 shows every record's text (gaps); otherwise the start text, every 100th record's
    // and the end text.
    virtual bool ShowsEveryRecord() const { return false; }
    // Number of sets of used frames (1 or 2), each reserved for its share of the records.
    virtual int GetSideCount() const { return 1; }

    // Replaces the kind's lists in the data set by empty ones before the records; nothing is
    // written into the trip file here.
    virtual void Prepare(VRaImportFile& file) = 0;
    // Record number (from 1): true when added. It binds the record (VRaImportFile::Bind) and
    // checks duplicates (UseFrame) where its schema says.
    virtual bool ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t number) = 0;
    // Ends the lists and marks the codes changed.
    virtual void Finish(VRaImportFile& file) = 0;
};

// What the records of one XML text gave.
struct VRaDocumentResult
{
    // The file-level failure with its path (or the start coordinate's message); empty when the
    // records were processed.
    std::wstring failure;
    std::size_t total = 0;
    std::size_t added = 0;
};

// Checks the XML text (size, parse, root "Proezd" in any letter case, at least one record),
// prepares the kind's lists, reads the start under SYSTEM_AFTER_120, processes every record
// with bar 0 of the progress and finishes the lists. The data set holds the trip's ABS_COORD and
// APRINFO (and RA_SYSCOORD for system binding). Nothing is saved.
VRaDocumentResult ImportRaDocument(VRaImportKind& kind, VDataSet& dataSet, const std::string& bytes,
                                   const std::wstring& xmlPath, VRaBinding binding, VProgressInterface& progress);

// "всего N; доб A", and "; проп N-A" when some were skipped.
std::wstring RaCountersText(std::size_t total, std::size_t added);

// The whole import of a kind over the trip files, in order: file-level failures go to the log
// and one line each to the journal; true when any record was added and saved. The progress
// window comes from the factory; the box after a file with skipped records goes through
// ShowMessageBox.
bool RunRaImport(VRaImportKind& kind, const std::vector<VFileName>& trips, std::wstring& journal,
                 const VTripProgressFactory& newProgress);
