#pragma once

// The Excel statements of a recalculation: the oversteps, the control-section results and the
// kilometre summary. As the last stage of the kilometre chain it collects every finished
// kilometre; the recalculation then calls Finish, which writes the three workbooks (plain values,
// one sheet each, headers in row 0) into the output folder. The rows of the oversteps wait in
// temporary files of the folder, only their coordinates in memory, so that a long ride's
// statements cost no memory per overstep and the oversteps themselves are not kept.

#include "baselib/dataflow/dataflow.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <deque>
#include <memory>
#include <string>

class VBasicOverstep;
class VLiveKmData;

class VOverstepReportXLSX : public VDataIn<boost::shared_ptr<VLiveKmData>>
{
public:
    // The workbooks "<name>_oversteps.xlsx", "<name>_control.xlsx" and "<name>_km.xlsx" go into
    // the folder.
    VOverstepReportXLSX(const std::wstring& folder, const std::wstring& name);
    // Logs an error when the statements were never written whole, unless they were given up.
    ~VOverstepReportXLSX() override;
    VOverstepReportXLSX(const VOverstepReportXLSX&) = delete;
    VOverstepReportXLSX& operator=(const VOverstepReportXLSX&) = delete;

    // Adds the kilometre's summary row and the oversteps that belong in the statements; the
    // record is only read. Needs the process-wide situation.
    void Put(const boost::shared_ptr<VLiveKmData>& record) override;

    // Writes the three workbooks, each whole or not at all: into a temporary file of the folder,
    // renamed into place only when the library closed it without an error. Every workbook is
    // tried; when one fails, VSimpleException "Не удалось записать ведомость" names the files
    // that failed. Needs the process-wide situation and the detection options.
    void Finish();
    // The run that fills the statements was stopped: they are not written, and that is no error.
    void GiveUp() { givenUp = true; }
    // The last Finish wrote all three workbooks.
    bool IsFinished() const { return finished; }
    // The oversteps whose rows wait for Finish.
    std::size_t GetStatementRowCount() const;
    std::size_t GetControlRowCount() const;

private:
    struct VKmRow
    {
        int km = 0;
        double checkedFraction = 0;
        double checkedLength = 0;
        int mainScore = 0;
        int curveScore = 0;
        int extraScore = 0;
        std::wstring setSpeeds;
        std::wstring restriction;
        std::wstring gradeMark;
        std::wstring comment;
    };

    // One workbook of one sheet while it is written.
    class VSheet;
    // The rows of one sheet in a temporary file, each with the coordinate it is sorted by.
    class VRowSpool;

    std::wstring FilePath(const std::wstring& suffix) const;
    void PutStatementRow(const VBasicOverstep& overstep);
    void PutControlRow(const VBasicOverstep& overstep);
    // They read the spooled rows back.
    void WriteOverstepSheet(VSheet& sheet);
    void WriteControlSheet(VSheet& sheet);
    void WriteKmSheet(VSheet& sheet);

    std::unique_ptr<VRowSpool> statementRows;
    std::unique_ptr<VRowSpool> controlRows;
    // The speed categories some statement overstep has a set speed of.
    VSpeedCategorySet speedCategories;
    std::deque<VKmRow> kmRows;
    std::wstring folder;
    std::wstring name;
    bool finished = false;
    bool givenUp = false;
};
