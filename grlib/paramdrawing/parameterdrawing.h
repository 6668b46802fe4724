#pragma once

#include "dblib/connection/transaction.h"
#include "grlib/drawing/drawing.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/paramdrawing/axesbuildstate.h"
#include "grlib/paramdrawing/pageinfo.h"
#include "grlib/paramdrawing/sourcecall.h"
#include "grlib/paramdrawing/waysectionentry.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VAction;
class VActiveObject;
class VAprinfo;
class VArea;
class VAreaSizer;
class VAUIImageView;
class VAUIInputDialog;
class VAUIProgressDialog;
class VAUIPropertyDialog;
class VAUISaveFileDialog;
class VAUISelectDirDialog;
class VAUISelectItemDialog;
class VAUIWebView;
class VAxes;
class VCoordinatesData;
class VDataProvider;
class VDataSet;
class VElement;
class VFileName;
class VHotKey;
class VIBDatabase;
class VSelectionInfo;
class VSourceCall;
class VTime;

// Layers of the parameter chart, in painting order.
inline const std::wstring LAYER_BACKGROUND = L"Background";
inline const std::wstring LAYER_PAGE_NUMBERS = L"PageNumbers";
inline const std::wstring LAYER_GRID_LINES = L"GridLines";
inline const std::wstring LAYER_FRAMES = L"Frames";
inline const std::wstring LAYER_LEGEND = L"Legend";
inline const std::wstring LAYER_GRAPH = L"Graph";
inline const std::wstring LAYER_ACTIVE = L"Active";
inline const std::wstring LAYER_DYNAMIC = L"Dynamic";
inline const std::wstring LAYER_SELECTING = L"Selecting";

// The X scales every axes offers and the X scale dialog lists, m/cm; 3 and 4 are left out on
// purpose.
inline const wchar_t* const X_SCALES = L"1;2;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;30;35;40;"
                                       L"45;50;55;60;65;70;75;80;85;90;95;100;110;120;130;140;150;160;170;180;190;"
                                       L"200;300;400;500;600;700;800;900;1000;1500;2000;2500;3000;3500;4000;4500;"
                                       L"5000;6000;7000;8000;9000;10000";

// Kinds of Output.
constexpr int OUTPUT_WHOLE_SVG = 1;
constexpr int OUTPUT_PAGES_PDF = 2;

// The chart of the measured parameters of one or more trips of a way: stacked areas of curves
// over the a-priori track, made from a graph description, scrolled along the way in absolute
// coordinates (metres), written as one view, as a whole-length SVG or as a paged PDF. Trip edits
// go back to the trip files and database edits run in the drawing's own transaction; both are
// kept only by SaveChanges, and whatever it did not commit is rolled back when the drawing goes.
// Used by the GUI thread only.
class VParameterDrawing : public VDrawing
{
public:
    VParameterDrawing();
    // Rolls back the transaction when one is open.
    ~VParameterDrawing() override;

    // Stores the path and reads the description from it; a missing or malformed file raises the
    // layout reader's error and leaves the description as it was.
    void SetLayoutFile(const std::wstring& path);
    const std::wstring& GetLayoutFile() const { return layoutFile; }
    const VChartLayout& GetLayout() const { return layout; }

    // The description's name.
    const std::wstring& GetName() const override;
    // "Прочие" for an empty group.
    std::wstring GetGroupName() const;
    std::wstring GetFilter() const { return layout.filter; }

    void SetSaveFileDialog(std::shared_ptr<VAUISaveFileDialog> value) { saveFileDialog = std::move(value); }
    void SetSelectDirDialog(std::shared_ptr<VAUISelectDirDialog> value) { selectDirDialog = std::move(value); }
    void SetSelectItemDialog(std::shared_ptr<VAUISelectItemDialog> value) { selectItemDialog = std::move(value); }
    void SetProgressDialog(std::shared_ptr<VAUIProgressDialog> value) { progressDialog = std::move(value); }
    void SetPropertyDialog(std::shared_ptr<VAUIPropertyDialog> value) { propertyDialog = std::move(value); }
    void SetInputDialog(std::shared_ptr<VAUIInputDialog> value) { inputDialog = std::move(value); }
    void SetImageView(std::shared_ptr<VAUIImageView> value) { imageView = std::move(value); }
    void SetWebView(std::shared_ptr<VAUIWebView> value) { webView = std::move(value); }
    const std::shared_ptr<VAUISaveFileDialog>& GetSaveFileDialog() const { return saveFileDialog; }
    const std::shared_ptr<VAUISelectDirDialog>& GetSelectDirDialog() const { return selectDirDialog; }
    const std::shared_ptr<VAUISelectItemDialog>& GetSelectItemDialog() const { return selectItemDialog; }
    const std::shared_ptr<VAUIProgressDialog>& GetProgressDialog() const { return progressDialog; }
    const std::shared_ptr<VAUIPropertyDialog>& GetPropertyDialog() const { return propertyDialog; }
    const std::shared_ptr<VAUIInputDialog>& GetInputDialog() const { return inputDialog; }
    const std::shared_ptr<VAUIImageView>& GetImageView() const { return imageView; }
    const std::shared_ptr<VAUIWebView>& GetWebView() const { return webView; }

    // The nine layers in painting order, "PageNumbers" and "Dynamic" hidden; existing ones stay.
    void CreateLayers();
    // The area placements inside the description's margins, then the header band in the top
    // margin and the footer band in the bottom one.
    void Layout() override;

    // The X range: the data sets' absolute coordinates, or the way's when the description asks
    // for it or there are no data sets, widened by 100 m on each side.
    double GetMinX() const override;
    double GetMaxX() const override;
    // The first axes' X origin value; 0 without axes.
    double GetCurrentX() const override;
    // Inside the X range every axes moves there and the drawing needs a repaint; outside nothing
    // moves and the repaint flag is cleared.
    void SetCurrentX(double x) override;

    // A data set with changed parameters, or a statement other than a SELECT run in the
    // drawing's transaction.
    bool IsChanged() const override;
    // Saves the changed data sets in list order, then commits and restarts the transaction. A
    // data set that cannot be written raises its message naming the file; the database is then
    // not committed.
    void SaveChanges() override;

    // Trip files. They open side by side, and each loads on its own thread what the PARAMETER
    // graphs of the description will read of it.
    void LoadDataSets(const std::vector<VFileName>& files, std::shared_ptr<VIBDatabase> db,
                      const VWaySectionEntry& entry);
    // The known codes of the description's PARAMETER graphs, each once.
    std::vector<std::int32_t> GetDrawnParameterCodes() const;
    boost::shared_ptr<VDataSet> GetActiveDataSet();
    boost::shared_ptr<VDataSet> GetReferenceDataSet();
    // The active trip's time when the description dates at the trip (which may ask for the active
    // trip), else now.
    VTime GetTripDate();
    std::wstring GetDirectionCode() const;
    std::wstring GetWayCode() const;
    std::wstring FormatLegend(const VGraphLayout& graph, std::size_t dataSetIndex, const std::wstring& comment) const;
    void CreateHeader();

    // Building the chart from the description: the drawing-wide objects, then every area with its
    // axes, decorations, graphs and tools, then the X scale and the page header. A failing graph
    // or tool is logged and skipped; any other failure, and the user's cancelling of the choice
    // of the active trip, leaves Build. Called once, right after the description was loaded.
    void Build(const std::vector<VFileName>& files, std::shared_ptr<VIBDatabase> db, const VWaySectionEntry& entry);
    // The tool an entry's data type names, made for the axes being built; raises the tool's error
    // when the name is no tool or the arguments do not fit. Called only with an active data set.
    void CreateTool(const VToolLayout& tool, const VAxesBuildState& state);

    // Areas, axes and their actions.
    std::shared_ptr<VArea> CreateArea(const VAreaLayout& entry);
    std::shared_ptr<VAxes> CreateAxes(const VAxesLayout& entry, const std::shared_ptr<VArea>& area);
    void ApplyScalesY(const VAxesLayout& entry, const std::shared_ptr<VAxes>& axes);
    void SetScaleX(double scale);
    void SetOriginValueX(double x);
    // Every axes with usable Y limits back to its default Y scale.
    void ResetScales() override;
    // The drawing-wide context actions, then those of every axes whose area holds the pointer.
    void UpdateActions(double x, double y) override;
    void AddAxesAction(const std::shared_ptr<VAction>& action, const std::shared_ptr<VAxes>& axes);
    void AddToolbarAction(const std::shared_ptr<VAction>& action, const char* const* icon);

    // Tools of the description. One tool entry being built: the entry, its parsed data type and
    // what the build made for its axes.
    struct VToolCall
    {
        const VToolLayout& entry;
        const VSourceCall& call;
        const VAxesBuildState& state;
    };
    // A tool name with the branch that builds it.
    struct VToolRow
    {
        const wchar_t* name;
        void (*build)(VParameterDrawing& drawing, const VToolCall& tool);
    };
    // Every tool in the order its name is compared (exactly, letter case included).
    static const std::vector<VToolRow>& GetToolRows();

protected:
    // The branches of the tools; each checks its arguments before it makes anything.
    // Curves, straights, side tracks and profile. Curve list kind: 0 measured, 1 model, -1 the
    // model list when the trip has one, else the measured one.
    void CreateCurvesTool(const VToolCall& tool, int kind);
    void CreateCurvesInfoTool(const VToolCall& tool);
    void CreateAnpPassportTool(const VToolCall& tool);
    void CreateModelLinesTool(const VToolCall& tool);
    void CreateCurvesPassportTool(const VToolCall& tool);
    void CreateLevelPassportTool(const VToolCall& tool);
    void CreateCurveMarksTool(const VToolCall& tool);
    void CreateLevelMarksTool(const VToolCall& tool);
    void CreateLineMarksTool(const VToolCall& tool);
    void CreateSidewaysTool(const VToolCall& tool);
    void CreateProfileElementsTool(const VToolCall& tool);
    // Corrections of parameters, gaps and coordinates.
    void CreateCorruptTool(const VToolCall& tool);
    void CreateShiftZazorTool(const VToolCall& tool);
    void CreateSyncZazorPPRTool(const VToolCall& tool);
    void CreateCopyZazorTool(const VToolCall& tool);
    void CreateAutocorrectionTool(const VToolCall& tool, bool nonlinear);
    void CreateCorrelationTool(const VToolCall& tool);
    void CreateFixCourseDeviationTool(const VToolCall& tool);
    void CreateAlignParameterMeanTool(const VToolCall& tool);
    void CreateAlignParameterTool(const VToolCall& tool);
    void CreateAlignParameterMeanOnLinesTool(const VToolCall& tool);
    void CreateAlignParameterMeanOnCheckSectionsTool(const VToolCall& tool);
    void CreateShiftParameterTool(const VToolCall& tool);
    void CreateReverseParameterTool(const VToolCall& tool);
    void CreateSwapParametersTool(const VToolCall& tool);
    void CreateShiftCoordTool(const VToolCall& tool);
    void CreateScaleCoordTool(const VToolCall& tool);
    void CreateAlignCoordTool(const VToolCall& tool);
    // Station ways, exports and images. Side -1 is the left rail, 1 the right one.
    void CreateExtractStationWayTool(const VToolCall& tool);
    void CreateStationWayMarksTool(const VToolCall& tool);
    void CreateExportWayTool(const VToolCall& tool, bool mainWay);
    void CreateShowPPRTool(const VToolCall& tool);
    void CreateRawPPRTool(const VToolCall& tool);
    void CreateShowLVTool(const VToolCall& tool, std::int32_t side);
    void CreateShowJointTool(const VToolCall& tool, std::int32_t side);
    void CreateShowZazorTool(const VToolCall& tool, std::int32_t side);

    // What the branches share. "Неверные параметры функции: <data type>" unless the call has
    // one of the argument counts.
    static void CheckToolArguments(const VToolCall& tool, std::initializer_list<std::size_t> counts);
    // The code of the parameter that argument i names; a name the registry does not know fails
    // the tool like a wrong count.
    static std::int32_t GetToolParameterCode(const VToolCall& tool, std::size_t i);
    // Registers the action for key presses with the hot key.
    void AddKeyAction(const std::shared_ptr<VAction>& action, const VHotKey& key);
    // On layer "Graph", registered for button press, button release and mouse moves.
    void AddMarkingElement(const std::shared_ptr<VElement>& element);
    // The editable element stays active except while Shift is held; reversed, it is active only
    // while Shift is held, like the selection.
    void AddShiftSwitching(const std::shared_ptr<VActiveObject>& object, bool reversed);

public:
    void ClearAxes();

    // Graph types.
    std::shared_ptr<VElement> CreateGraphElement(const std::shared_ptr<VDataProvider>& provider,
                                                 const std::shared_ptr<VAxes>& axes, const VGraphLayout& graph) const;

    // Data sources of graphs.
    using VProviderList = std::vector<std::shared_ptr<VDataProvider>>;
    // The providers of the graph's data type for the axes that will draw them, in creation order,
    // from the source whose name equals the type's, letter case ignored. On any failure nothing is
    // kept and the error passes: "Неверные параметры функции: %1%" or "Неопределенная команда: %1%"
    // with the whole type in place of %1%, a number parser's or a provider's error, or the user's
    // cancel of the choice of the active trip.
    VProviderList CreateDataProviders(const std::shared_ptr<VAxes>& axes, const VGraphLayout& graph);

protected:
    // What a source is given.
    struct VSourceRequest
    {
        const VSourceCall& call;
        const std::shared_ptr<VAxes>& axes;
        const VGraphLayout& graph;
    };
    using VSourceMaker = VProviderList (VParameterDrawing::*)(const VSourceRequest&);
    struct VSourceRow
    {
        const wchar_t* name;
        VSourceMaker make;
    };
    // The source table in matching order (sourcetable.cpp).
    static const std::vector<VSourceRow>& SourceRows();
    // The first row whose name equals the text, each character upper-cased by the global locale;
    // null for none.
    static const VSourceRow* FindSource(const std::wstring& name);

    // One provider per data set, in the data sets' order, each named with its legend text and the
    // comment the maker leaves (empty unless it writes one).
    using VDataSetMaker = std::function<std::shared_ptr<VDataProvider>(const boost::shared_ptr<VDataSet>& dataSet,
                                                                       std::wstring& comment)>;
    VProviderList MakeEachDataSet(const VSourceRequest& request, const VDataSetMaker& make) const;
    // The sources that take no argument and make TData(data set, extra...) for each data set.
    template <class TData, auto... extra>
    VProviderList MakeEachDataSetSource(const VSourceRequest& request)
    {
        return MakeEachDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
            return std::shared_ptr<VDataProvider>(std::make_shared<TData>(dataSet, extra...));
        });
    }
    // The single-use rule: true the first time the area being made asks for the graph's data type.
    bool UseSourceOnce(const VSourceRequest& request);

    // Measurement sources of each data set.
    VProviderList MakeParameterSource(const VSourceRequest& request);
    VProviderList MakeStatisticsSource(const VSourceRequest& request);
    VProviderList MakeOperatorMarkSource(const VSourceRequest& request);
    VProviderList MakeMarkSource(const VSourceRequest& request);
    VProviderList MakeSpalaMarkerSource(const VSourceRequest& request);
    VProviderList MakeFunctionSource(const VSourceRequest& request);
    // ANP_MODEL, ANP_REAL, ANP_EXPERIMENT, PSI_REAL: TData(data set, speed category).
    template <class TData>
    VProviderList MakeSpeedCategorySource(const VSourceRequest& request)
    {
        const std::uint16_t category = ReadSpeedCategory(request);
        return MakeEachDataSet(request, [category](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
            return std::shared_ptr<VDataProvider>(std::make_shared<TData>(dataSet, category));
        });
    }
    // The one argument as a whole number, handed on as 16 bits unsigned (-1 is 65535).
    static std::uint16_t ReadSpeedCategory(const VSourceRequest& request);
    VProviderList MakeCurveMarksSource(const VSourceRequest& request);
    VProviderList MakeLevelMarksSource(const VSourceRequest& request);
    VProviderList MakeDiffWidthOverstepsSource(const VSourceRequest& request);

    // Constant, option, a-priori and profile sources.
    VProviderList MakeCoordinatesSource(const VSourceRequest& request);
    VProviderList MakeConstantSource(const VSourceRequest& request);
    VProviderList MakeRangeSource(const VSourceRequest& request);
    VProviderList MakeOptionSource(const VSourceRequest& request);
    VProviderList MakeSymmetricRangeOptionSource(const VSourceRequest& request);
    VProviderList MakeAprinfoSpeedSectionsSource(const VSourceRequest& request);
    VProviderList MakeAprinfoCurveSectionsSource(const VSourceRequest& request);
    VProviderList MakeAprinfoRadiusSectionsSource(const VSourceRequest& request);
    VProviderList MakeAprinfoBridgeSectionsSource(const VSourceRequest& request);
    VProviderList MakeAprinfoTunnelSectionsSource(const VSourceRequest& request);
    VProviderList MakeAprinfoCrossingSectionsSource(const VSourceRequest& request);
    VProviderList MakeAprinfoCurvesSource(const VSourceRequest& request);
    VProviderList MakeAprinfoLevelSource(const VSourceRequest& request);
    VProviderList MakeLsfNamesSource(const VSourceRequest& request);
    VProviderList MakeSlopeSource(const VSourceRequest& request);
    VProviderList MakeSlopeDiffSource(const VSourceRequest& request);
    VProviderList MakeHeightSource(const VSourceRequest& request);

    // Database sources.
    VProviderList MakeRepairHeightSource(const VSourceRequest& request);
    VProviderList MakeRepairProjectHeightSource(const VSourceRequest& request);
    VProviderList MakeRepairSlopeSource(const VSourceRequest& request);
    VProviderList MakeRepairProjectSlopeSource(const VSourceRequest& request);
    // QUERY and TRAIL_QUERY.
    VProviderList MakeQuerySource(const VSourceRequest& request);
    VProviderList MakeMainWayObjectsSource(const VSourceRequest& request);
    VProviderList MakeStationAxisDistancesSource(const VSourceRequest& request);
    VProviderList MakeStationWayObjectsSource(const VSourceRequest& request);
    VProviderList MakeStationWayKmSource(const VSourceRequest& request);
    // The span of the loaded trips: the least first and the greatest last absolute coordinate
    // over them; 0 without trips.
    double GetTripStart() const;
    double GetTripEnd() const;
    // The one provider of the active trip (which may ask the user which trip is active), named
    // with that trip's legend text and an empty comment; none without trips.
    using VActiveDataSetMaker =
        std::function<std::shared_ptr<VDataProvider>(const boost::shared_ptr<VDataSet>& dataSet)>;
    VProviderList MakeActiveDataSet(const VSourceRequest& request, const VActiveDataSetMaker& make);
    // A slope kind and the caption of the action that switches a profile graph to it.
    using VSlopeSwitch = std::pair<std::int32_t, std::wstring>;
    // SLOPE, SLOPE_DIFF, HEIGHT: TData(active trip, code of the parameter the one argument names)
    // named after the graph, with one switch action per kind in the axes' context menu.
    template <class TData>
    VProviderList MakeProfileSource(const VSourceRequest& request, const std::vector<VSlopeSwitch>& switches);

public:

    // Pages and files. A page is the X span of the first axes' area; every output hides
    // "Dynamic", leaves the view as it found it, and raises an error naming the path when the file
    // cannot be written, leaving an older file of that name as it was.
    void Save(const std::string& path, int format) override;
    // OUTPUT_WHOLE_SVG or OUTPUT_PAGES_PDF; another kind does nothing.
    void Output(const std::string& path, int kind) override;
    // 0 when the first area has no width.
    std::size_t GetPageCount() const override;
    double GetPageWidth() const override;
    // Moves to the page's start and stores its number from 1.
    void GoToPage(std::size_t page) override;
    // The whole range in one page as wide as the pages together; refused when that width leaves
    // cairo's coordinate range, naming a scale that fits.
    virtual void SaveWholeSVG(const std::string& path);
    // One page per page of the range, "PageNumbers" shown; no page, no file.
    virtual void SavePagesPDF(const std::string& path);

    const std::vector<boost::shared_ptr<VDataSet>>& GetDataSets() const { return dataSets; }
    const std::vector<std::shared_ptr<VAxes>>& GetAxes() const { return axes; }
    const std::map<std::wstring, std::shared_ptr<VArea>>& GetAreas() const { return areas; }
    const std::vector<std::shared_ptr<VAreaSizer>>& GetAreaPlacements() const { return areaPlacements; }
    const std::shared_ptr<VArea>& GetHeaderArea() const { return headerArea; }
    const std::shared_ptr<VArea>& GetFooterArea() const { return footerArea; }
    const std::shared_ptr<VPageInfo>& GetPageInfo() const { return pageInfo; }
    const std::shared_ptr<VSelectionInfo>& GetSelection() const { return selection; }
    const std::shared_ptr<VIBDatabase>& GetDatabase() const { return database; }
    const std::shared_ptr<VIBTransaction>& GetTransaction() const { return transaction; }
    const std::shared_ptr<VAprinfo>& GetAprinfo() const { return aprinfo; }
    const std::shared_ptr<VCoordinatesData>& GetCoordinates() const { return coordinates; }
    const VWaySectionEntry& GetWaySection() const { return waySection; }
    const std::map<std::wstring, std::wstring>& GetSubstitutions() const { return substitutions; }

protected:
    VWaySectionEntry waySection;
    std::map<std::wstring, std::wstring> substitutions;
    // Of two areas of one name the first stays here.
    std::map<std::wstring, std::shared_ptr<VArea>> areas;
    std::vector<std::shared_ptr<VAreaSizer>> areaPlacements;
    // The first axes leads paging and the current position.
    std::vector<std::shared_ptr<VAxes>> axes;
    std::shared_ptr<VArea> headerArea;
    std::shared_ptr<VArea> footerArea;
    std::map<std::shared_ptr<VAxes>, std::vector<std::shared_ptr<VAction>>> axesActions;
    std::shared_ptr<VPageInfo> pageInfo = std::make_shared<VPageInfo>();
    std::shared_ptr<VSelectionInfo> selection;
    // Data types given a provider in the area being made; emptied for every new area.
    std::set<std::wstring> madeSources;
    std::wstring layoutFile;
    VChartLayout layout;
    // Latest trip first.
    std::vector<boost::shared_ptr<VDataSet>> dataSets;
    boost::shared_ptr<VDataSet> activeDataSet;
    boost::shared_ptr<VDataSet> referenceDataSet;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    std::shared_ptr<VAprinfo> aprinfo;
    std::shared_ptr<VAUISaveFileDialog> saveFileDialog;
    std::shared_ptr<VAUISelectDirDialog> selectDirDialog;
    std::shared_ptr<VAUISelectItemDialog> selectItemDialog;
    std::shared_ptr<VAUIProgressDialog> progressDialog;
    std::shared_ptr<VAUIPropertyDialog> propertyDialog;
    std::shared_ptr<VAUIInputDialog> inputDialog;
    std::shared_ptr<VAUIImageView> imageView;
    std::shared_ptr<VAUIWebView> webView;
    std::shared_ptr<VCoordinatesData> coordinates;

private:
    // The way's ends: the loaded a-priori section for station ways, else the way section's ends.
    double GetWayMinX() const;
    double GetWayMaxX() const;
    // Every axes' X origin value, without a range check.
    void MoveAxesX(double x);

    // Build steps: one area entry with its axes, decorations, graphs and tools; one graph entry.
    void BuildArea(const VAreaLayout& entry);
    void BuildGraph(const VGraphLayout& graph, const VAxesBuildState& state);
};
