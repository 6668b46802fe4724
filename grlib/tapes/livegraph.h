#pragma once

#include "grlib/drawing/drawing.h"
#include "grlib/drawing/imagebuffer.h"
#include "grlib/drawing/imagetarget.h"
#include "grlib/drawing/pdftarget.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VAprinfoBridgeData;
class VAprinfoChamferedJointData;
class VAprinfoCrossingData;
class VAprinfoTunnelData;
class VArea;
class VAxes;
class VCoordinatesData;
class VDequeData;
class VLiveEventInfoData;
class VLiveHeaderProvider;
class VLiveKmData;
class VSituation;
class VSwitchData;
class VSwitchSectionsData;
class VUserTextProvider;
class VTapePages;
struct VPageInfo;

// What tells the four tapes' files and policies apart: the tag of their PDF names, the letter of
// their temporary page images, the detection options of their print and save policies and the
// overstep group they answer for.
struct VTapeProfile
{
    // "_ГРК": "B_ГРК.pdf", "B_ГРК_<km>_(<n>).pdf".
    std::wstring fileTag;
    // The first letter of "<letter>_<km>_<n>.tmp"; the recalculation splits the name at "_".
    wchar_t tempLetter;
    std::wstring printOption;
    std::wstring saveOption;
    int group;
    // "с неудовлетворительной оценкой" also holds for a kilometre with an overstep of this group
    // and degree 3, excluded or not (the geometry tape).
    bool degree3Fails;
};

extern const VTapeProfile GEOMETRY_TAPE;
extern const VTapeProfile EXTRA_TAPE_436;
// Its option keys are spelled with 2330.
extern const VTapeProfile EXTRA_TAPE_2230;
extern const VTapeProfile EXPERIMENT_TAPE;

// A graph tape: the printed record of a trip, one A4 landscape page per kilometre at 300 dpi
// (more when the kilometre's events do not fit), with the a-priori strip on top, the measured
// parameters in the middle, the events below, a header line, a page number and a summary column
// in the left margin. The four tapes derive from it; each builds its page in its constructor
// (BuildSkeleton), draws one kilometre into its providers (DrawKm) and says which kilometres are
// printed and saved. OutputKm turns a drawn kilometre into pages; FinishTrip writes the trip PDF.
//
// A tape draws its texts and symbols 0.25 cm high whatever the process-wide sizes are, so a
// chart of the same process keeps its own. Used by one thread at a time.
class VLiveGraph : public VDrawing
{
public:
    // The output folder of the PDF files, the temporary folder of the page images (empty for
    // none) and the first part of every PDF name.
    VLiveGraph(const std::wstring& outputFolder, const std::wstring& tempFolder, const std::wstring& baseName);
    ~VLiveGraph() override;

    // The margins (left 1.5 cm with LARGE_LEFT_MARGIN, else 1.0 cm), the placed areas, then the
    // header, page number, summary column and margin rule areas.
    void Layout() override;
    // The pages waiting in the print queue.
    std::size_t GetPageCount() const override { return printQueue.size(); }
    // The oldest page of the print queue, removed from it; an empty queue raises
    // std::out_of_range.
    VImageBuffer TakePrintPage();

    // Fills the tape's providers with one kilometre.
    virtual void DrawKm(const VLiveKmData& km, const VSituation& situation) = 0;
    // Empties what DrawKm filled: ClearCommon, then the tape's own providers.
    virtual void ClearKm() = 0;
    // Empties the summary and stage texts.
    virtual void ClearTexts();

    // Names inside the output folder: "<base>.pdf", "<base>_<km>_<n>.pdf", "<base>_<km>_<n>.png";
    // inside the temporary folder "T_<km>_<n>.tmp". The base name and the km text lose what a
    // file name cannot hold (MakeFileName).
    virtual std::wstring GetPdfFileName() const;
    virtual std::wstring GetKmPdfFileName(int number, const std::wstring& km) const;
    virtual std::wstring GetKmPngFileName(int number, const std::wstring& km) const;
    virtual std::wstring GetTempFileName(int number, const std::wstring& km) const;
    virtual bool IsPrintNeeded(const VLiveKmData& km) const = 0;
    virtual bool IsSaveNeeded(const VLiveKmData& km) const = 0;

    void SetTitle(const std::wstring& value) { title = value; }
    const std::wstring& GetTitle() const { return title; }
    // Through the processor only.
    void SetPrint(bool value) { print = value; }
    bool GetPrint() const { return print; }
    // The X scale (metres per centimetre) of every axes of the page.
    void SetAllScalesX(double scale);

    // Draws the kilometre, pages it out to the trip's page list, the kilometre PDF, the temporary
    // page images (one per page, "graph/<letter>_<km>_<n>.tmp") and the print queue, and empties
    // the providers again; a kilometre without frames gives nothing. PDF pages are A4 in points. A failure raises and still leaves the
    // providers and texts empty, the layers shown and the kilometre's devices closed, its PDF
    // not written; a folder or a page image that cannot be made is logged (once per tape) and
    // the rest goes on.
    void OutputKm(const VLiveKmData& km, const VSituation& situation);
    // Writes the trip PDF, whole, of every page drawn so far in page order (reversed as
    // PAGE_SORTING asks for the last kilometre's coordinate sign); again in full when called
    // again. A failure raises and leaves the file that was there as it was.
    void FinishTrip();

    const std::wstring& GetOutputFolder() const { return outputFolder; }
    const std::wstring& GetTempFolder() const { return tempFolder; }
    const std::wstring& GetBaseName() const { return baseName; }
    int GetMotionSign() const { return motionSign; }
    int GetCoordSign() const { return coordSign; }
    std::uint64_t GetPageCounter() const { return pageCounter; }

    // The areas, axes and providers the skeleton fills.
    const std::shared_ptr<VArea>& GetHeaderArea() const { return headerArea; }
    const std::shared_ptr<VArea>& GetSummaryArea() const { return summaryArea; }
    const std::shared_ptr<VArea>& GetMarginRuleArea() const { return marginRuleArea; }
    const std::shared_ptr<VArea>& GetPageNumberArea() const { return pageNumberArea; }
    const std::shared_ptr<VArea>& GetKmStripArea() const { return kmStripArea; }
    const std::shared_ptr<VArea>& GetEventStripArea() const { return eventStripArea; }
    const std::shared_ptr<VArea>& GetGraphFrameArea() const { return graphFrameArea; }
    const std::vector<std::shared_ptr<VAxes>>& GetAxesList() const { return axesList; }
    const std::shared_ptr<VLiveHeaderProvider>& GetHeaderProvider() const { return headerProvider; }
    const std::shared_ptr<VUserTextProvider>& GetSummaryTextProvider() const { return summaryTextProvider; }
    const std::shared_ptr<VUserTextProvider>& GetStageTextProvider() const { return stageTextProvider; }
    const std::shared_ptr<VLiveEventInfoData>& GetEventProvider() const { return eventProvider; }
    const std::shared_ptr<VDequeData>& GetFrameMarkProvider() const { return frameMarkProvider; }
    const std::shared_ptr<VPageInfo>& GetPageNumberValue() const { return pageNumberValue; }

    // The colour of the line graphs' values flagged corrupt: translucent red with
    // SHOW_CORRUPT_GRAPH, else 0 (nothing drawn).
    static std::uint32_t GetCorruptColour();
    // "%0.0f" of the value, of its absolute value under the norm document 436.
    static std::wstring FormatNormLabel(double value);
    // Fixed notation with the decimals, the absolute value under 436.
    static std::wstring FormatNormValue(double value, int digits);

    // The hidden settings the tapes read: one object each for the process, read from ".debug" on
    // first use; a caller may change a value in memory.
    static VDebugOption<debugtags::INVERSE_X_AXIS>& InverseXAxis();
    static VDebugOption<debugtags::SHOW_DIFF_WIDTH>& ShowDiffWidth();
    static VDebugOption<debugtags::SHOW_RAILS_TYPE>& ShowRailsType();
    static VDebugOption<debugtags::DEVELOPER_MODE>& DeveloperMode();

    // The sizes of the tapes' texts and symbols in centimetres.
    static constexpr double TAPE_FONT_SIZE = 0.25;
    static constexpr double TAPE_GLYPH_SIZE = 0.25;

protected:
    // The a-priori providers, empty; once, in the tape's constructor.
    void CreateAprinfoProviders();
    // The a-priori objects, switches, side tracks, frame marks and events common to every tape.
    void DrawCommonKm(const VLiveKmData& km, const VSituation& situation);
    // Empties what DrawCommonKm filled but the switch marks; of the events only the drawn ones go.
    void ClearCommon();

    // The frame of every tape's DrawKm: nothing for a kilometre without frames; the header fields
    // and the stage line; the tape's own steps; the wheel-diameter entries, DrawCommonKm, the
    // rail types (only with showRailTypes and SHOW_RAILS_TYPE), the position notes, the summary
    // lines (the statement line of statementGroup) and the events in order.
    void DrawKmFrame(const VLiveKmData& km, const VSituation& situation, int statementGroup, bool showRailTypes,
                     const std::function<void()>& ownSteps);

    // What a tape adds to the common page, each step in the common order.
    struct VSkeletonParts
    {
        // The tape's width in percent of the space inside the margins (100 or 98).
        double width = 100;
        // Strip axes C with the rail strings and the subgrade.
        bool stripAxesC = true;
        // The tape's own areas between 5 % and 74 %, with their placements and names.
        std::function<void()> addAreas;
        // The tape's own axes, after strip axes A, B and C.
        std::function<void()> addAxes;
        // The tape's own providers, after the summary and stage texts.
        std::function<void()> addProviders;
        // The names of the tape's own areas ("Frames", after "Км").
        std::function<void()> addAreaNames;
        std::function<void()> addNormLines;
        // The tape's own graphs ("Graphs", after the a-priori strip).
        std::function<void()> addGraphs;
        // Only the a-priori objects (rows 1 to 7 of AddStripRows) before the tape's graphs, which
        // then add the other rows in their own order.
        bool ownStripOrder = false;
        // The tape's own events ("Events", before the event element).
        std::function<void()> addEvents;
    };
    // Builds the page: layers, common areas, axes, providers and elements around the tape's own,
    // lays it out, fixes the X scale and direction.
    void BuildSkeleton(const VSkeletonParts& parts);
    // The elements of the a-priori strip from row first to row last, in the common order: 1 the
    // kilometre posts, 2 and 3 the bridge and tunnel areas, 4 to 7 bridges, tunnels, crossings and
    // chamfered joints, 8 and 9 the switches, 10 and 11 their sections, 12 the side-track
    // sections, 13 insulated joints, 14 RFID tags, 15 the strip marks, 16 and 17 the rail strings
    // and 18 the subgrade (the last three only with strip axes C).
    void AddStripRows(int first, int last);

    // The axes on the area and the drawing's device, appended to the axes list.
    std::shared_ptr<VAxes> AddAxes(const std::shared_ptr<VArea>& area);

    // The base name, then the format with %1% the km text and %2% the number; the characters a
    // file name cannot hold ("/", "\", ":", "*", "?", "\"", "<", ">", "|", control characters)
    // become "_" in the base name and the km text.
    std::wstring MakeFileName(const std::wstring& format, int number, const std::wstring& km) const;
    // "<letter>_<km>_<n>.tmp" of the profile.
    static std::wstring MakeTempFileName(wchar_t letter, int number, const std::wstring& km);
    // The profile's names, for the tapes' overrides.
    std::wstring ProfilePdfFileName(const VTapeProfile& profile) const;
    std::wstring ProfileKmPdfFileName(const VTapeProfile& profile, int number, const std::wstring& km) const;
    std::wstring ProfileKmPngFileName(const VTapeProfile& profile, int number, const std::wstring& km) const;
    static std::wstring ProfileTempFileName(const VTapeProfile& profile, int number, const std::wstring& km);
    // The policy rule over the value of the option: "все"; "с неудовлетворительной оценкой"
    // (grade 3 or less, 0 unrated); "с отступлениями" (non-excluded amounts of the group);
    // "с ограничениями скорости" (a restricting overstep of the group); anything else false.
    static bool IsPolicyMet(const VTapeProfile& profile, const std::wstring& option, const VLiveKmData& km);
    // The policies of the profile's print and save options.
    static bool IsProfilePrintNeeded(const VTapeProfile& profile, const VLiveKmData& km);
    static bool IsProfileSaveNeeded(const VTapeProfile& profile, const VLiveKmData& km);

    // Print flag, counters and signs.
    bool print = false;
    std::uint64_t pageCounter = 0;
    int kmPdfCounter = 0;
    int tempFileCounter = 0;
    std::wstring title;
    int motionSign = 1;
    int coordSign = 0;

    std::vector<std::shared_ptr<VAxes>> axesList;

    std::shared_ptr<VArea> headerArea;
    std::shared_ptr<VArea> summaryArea;
    std::shared_ptr<VArea> marginRuleArea;
    std::shared_ptr<VArea> pageNumberArea;
    std::shared_ptr<VArea> kmStripArea;
    std::shared_ptr<VArea> eventStripArea;
    std::shared_ptr<VArea> graphFrameArea;

    // The right edge of strip axes A ends a page.
    std::shared_ptr<VAxes> stripAxesA;
    std::shared_ptr<VAxes> stripAxesB;
    std::shared_ptr<VAxes> stripAxesC;
    std::shared_ptr<VAxes> eventAxes;
    std::shared_ptr<VAxes> frameAxes;

    std::shared_ptr<VCoordinatesData> coordinatesProvider;
    std::shared_ptr<VAprinfoBridgeData> bridgeProvider;
    std::shared_ptr<VAprinfoBridgeData> secondBridgeProvider;
    std::shared_ptr<VAprinfoTunnelData> tunnelProvider;
    std::shared_ptr<VAprinfoTunnelData> secondTunnelProvider;
    std::shared_ptr<VAprinfoCrossingData> crossingProvider;
    std::shared_ptr<VAprinfoChamferedJointData> chamferedJointProvider;
    std::shared_ptr<VLiveHeaderProvider> headerProvider;
    std::shared_ptr<VUserTextProvider> summaryTextProvider;
    std::shared_ptr<VUserTextProvider> stageTextProvider;
    // Its undrawn events stay for the spill pages.
    std::shared_ptr<VLiveEventInfoData> eventProvider;
    std::shared_ptr<VDequeData> frameMarkProvider;
    // Cleared with the others; the common code never fills it.
    std::shared_ptr<VLiveEventInfoData> secondEventProvider;
    std::shared_ptr<VDequeData> passportStatusProvider;
    std::shared_ptr<VDequeData> sleeperStatusProvider;
    std::shared_ptr<VDequeData> threadStatusProvider;
    std::shared_ptr<VDequeData> leftRailStringProvider;
    std::shared_ptr<VDequeData> rightRailStringProvider;
    std::shared_ptr<VDequeData> subgradeProvider;
    std::shared_ptr<VDequeData> rfidProvider;
    std::shared_ptr<VDequeData> stripMarkProvider;
    std::shared_ptr<VDequeData> insulatedJointProvider;
    // The common code fills the second switch and switch section providers.
    std::shared_ptr<VSwitchData> switchProvider;
    std::shared_ptr<VSwitchData> secondSwitchProvider;
    std::shared_ptr<VSwitchSectionsData> switchSectionProvider;
    std::shared_ptr<VSwitchSectionsData> secondSwitchSectionProvider;
    std::shared_ptr<VDequeData> switchZoneProvider;
    std::shared_ptr<VDequeData> secondSwitchZoneProvider;
    std::shared_ptr<VDequeData> switchRangeProvider;
    std::shared_ptr<VDequeData> switchMarkProvider;
    std::shared_ptr<VDequeData> secondSwitchMarkProvider;
    std::shared_ptr<VDequeData> stripSectionProvider;
    std::shared_ptr<VPageInfo> pageNumberValue;

    // Open only inside one OutputKm; the trip PDF from FinishTrip.
    std::unique_ptr<VImageTarget> tempImageDevice;
    std::unique_ptr<VPdfTarget> tripPdfDevice;
    std::unique_ptr<VPdfTarget> kmPdfDevice;

    // Rendered pages waiting for the processor, oldest first.
    std::deque<VImageBuffer> printQueue;
    // Every page drawn since construction, in drawing order (OutputKm, FinishTrip).
    std::shared_ptr<VTapePages> pages;

private:
    // Where the pages of one kilometre go besides the page list (livegraphoutput.cpp).
    struct VKmTargets
    {
        bool print = false;
        // The folder of the temporary page images; empty for none.
        std::wstring imageFolder;
        std::wstring imageKm;
        bool imagePortrait = false;
    };
    void OutputKmPages(const VLiveKmData& km, const VSituation& situation);
    // The empty providers, texts and closed devices a failed kilometre leaves; never raises.
    void AbandonKm() noexcept;
    void StartPage(double x);
    void OutputPage(const VKmTargets& targets);
    void WriteTempImage(const VKmTargets& targets);
    // A4 pages in points (portrait sheets with the landscape page turned across), the drawing
    // scaled onto them from its pixels, with the tape's metadata.
    std::unique_ptr<VPdfTarget> CreatePdfDevice(const std::wstring& path, bool portrait) const;
    // The folder with its parents; false, logged the first time for the tape, when it cannot be
    // made.
    bool MakeOutputFolder(const std::wstring& folder);
    VTapePages& GetPages();

    bool folderFailureLogged = false;
    bool imageFailureLogged = false;

    std::wstring outputFolder;
    std::wstring tempFolder;
    std::wstring baseName;
};

// A tape whose files and policies are those of its profile: the four tapes derive from it.
class VProfiledGraph : public VLiveGraph
{
public:
    // The profile outlives the tape (one of the four above).
    VProfiledGraph(const std::wstring& outputFolder, const std::wstring& tempFolder, const std::wstring& baseName,
                   const VTapeProfile& profile);

    // "<base><tag>.pdf", "<base><tag>_<km>_(<n>).pdf" and ".png", "<letter>_<km>_<n>.tmp".
    std::wstring GetPdfFileName() const override;
    std::wstring GetKmPdfFileName(int number, const std::wstring& km) const override;
    std::wstring GetKmPngFileName(int number, const std::wstring& km) const override;
    std::wstring GetTempFileName(int number, const std::wstring& km) const override;
    // The policies of the profile's print and save options.
    bool IsPrintNeeded(const VLiveKmData& km) const override;
    bool IsSaveNeeded(const VLiveKmData& km) const override;

private:
    const VTapeProfile& profile;
};
