#pragma once

// The frame every trip report section follows. A section opens its progress window, may take the
// a-priori step (the working information of the trip date from the database, else the trip file's
// copy), loads the parameters it needs, writes the page head and its tables into a UTF-8 buffer
// and saves the page whole at the closing step. A section that fails says why by its text and
// writes nothing; the progress window goes with the frame on every path.

#include "baselib/progress/progressbox.h"
#include "baselib/text/utf8stream.h"
#include "calclib/trips/tripprogress.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDataSet;
class VFileName;
class VIBDatabase;

class VReportSection
{
public:
    // The progress window: one gauge, the section's title, no Cancel button.
    VReportSection(VDataSet& dataSet, const std::wstring& progressTitle);
    VReportSection(const VReportSection&) = delete;
    VReportSection& operator=(const VReportSection&) = delete;

    // The maker of every section's progress window: NewProgressWindow, which the programs keep;
    // an empty factory puts it back.
    static void SetProgressFactory(VTripProgressFactory factory);

    VProgressBox& GetProgress() { return progress; }
    // The stage text on line 0 of the window.
    void SetStage(const std::wstring& text) { progress.SetMessage(0, text); }

    // Runs a step that prepares the a-priori information; a std::exception it throws fails the
    // section with the exception's text. Other exceptions pass.
    bool RunAprinfoStep(const std::function<void()>& step);
    // The a-priori step: the stage text, then the working information from the database as of the
    // trip date (load mode 3), or the trip file's copy when there is no connection or the load
    // fails (the data set logs why).
    bool PrepareAprinfo(const std::shared_ptr<VIBDatabase>& database,
                        const std::wstring& stage = L"Получение априорной информации из базы");
    // The parameter step: the codes in order; the first that does not load fails the section with
    // the data set's last error text.
    bool LoadRequired(std::initializer_list<std::int32_t> codes);
    // The same, a code the data set holds already taken as it is: lists an earlier section of the
    // job filled, or that a caller put in.
    bool LoadRequiredUnlessHeld(std::initializer_list<std::int32_t> codes);
    // Every code that does not load leaves a warning with the data set's last error text.
    void LoadOptional(std::initializer_list<std::int32_t> codes);
    // The stored oversteps over crossover side tracks become excluded in the data set (the trip
    // file stays as it is) when the side tracks are loaded.
    void ExcludeOnSideways();

    // The page head of HtmlPageBegin with the title, in the writer, whose numbers are in fixed
    // notation with a point whatever the locale. The trip head names the page by the heading, by
    // the title when the heading is empty.
    VUtf8Stream& BeginPage(const std::wstring& title, const std::wstring& heading = std::wstring());
    // The trip head: the trip file's path and the page heading, the trip date, the file's bounds,
    // then the ride kind and the instruction's name when asked for.
    void WriteHead(bool rideKind, std::optional<int> instruction = std::nullopt);
    // The trip head up to the bounds, then the section's own lines, each after a "<br>" and a
    // line end (markup as given: outside texts in them are escaped by the caller).
    void WriteHeadWithLines(const std::vector<std::wstring>& lines);
    // The trip head up to the bounds, the paragraph left open for the next block to end.
    void WriteOpenHead();
    // The trip head with the bounds, or the line given in their place (markup as given), ended by
    // "<br>" before the paragraph closes.
    void WriteHeadEndedByBreak(const std::optional<std::wstring>& line = std::nullopt);
    VUtf8Stream& GetWriter() { return writer; }

    // The closing step: the page end, then the page saved whole at the output path. The result:
    // empty when the page was written, else "Не удалось сохранить файл: " and the path.
    std::wstring Finish(const VFileName& output);
    // Why the last step that failed did.
    const std::wstring& GetFailure() const { return failure; }

private:
    // The trip file's path and the page heading, the trip date.
    void WriteTitleAndDate();

    VDataSet& dataSet;
    VProgressBox progress;
    VUtf8Stream writer;
    std::wstring heading;
    std::wstring failure;
};
