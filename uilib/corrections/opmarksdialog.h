#pragma once

// "Корректировка меток оператора": the operator marks of one trip with their way and absolute
// coordinates and the objects they name, a box per row that switches the mark off or on. "ОК"
// writes the boxes into the trip file, "Экспорт" writes the list as an HTML or CSV file and
// opens it. ShowModal gives wxID_OK (5100) once the marks are written, wxID_CANCEL (5101).

#include "uilib/corrections/opmarkrows.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <memory>
#include <string>
#include <vector>

class VDataSet;
class VFileName;
class wxImageList;

class VOpMarksDialog : public wxDialog
{
public:
    // The list of the marks with its two box pictures: 0 empty, 1 ticked.
    class VOpMarksListCtrl : public wxListCtrl
    {
    public:
        explicit VOpMarksListCtrl(wxWindow* parent);

        // The window of the rows, which gets their mouse events.
        wxWindow* GetRowWindow() const;
    };

    // Opens the trip for reading and lists its marks; the export starts in the folder.
    VOpMarksDialog(wxWindow* parent, const VFileName& fileName, const std::wstring& exportFolder);

    bool IsRowChecked(long row) const;
    VOpMarksListCtrl* GetList() const { return list; }
    const std::vector<VOpMarkRow>& GetRows() const { return rows; }
    const std::wstring& GetExportFolder() const { return exportFolder; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }

private:
    void OnOk(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnListLeftDown(wxMouseEvent& event);

    boost::shared_ptr<VDataSet> dataSet;
    std::wstring baseName;
    std::wstring exportFolder;
    VOpMarksListCtrl* list = nullptr;
    std::vector<VOpMarkRow> rows;
};
