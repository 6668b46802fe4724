/*
 * Turns one trip into an XML document and saves it. The menu command takes the first selected file
 * and a chosen target, the export step opens the trip, and the builder loads its channels and
 * writes the track axis, then the incidents. The axis pass also finds the coordinate beyond which
 * incidents are accepted, so it has to run first. Failures travel back as text, which the command
 * logs and shows.
 */
#include "admin/kspdexport.h"

#include "admin/exportconstants.h"
#include "admin/fileselection.h"
#include "admin/kspdcodes.h"
#include "admin/mainframe.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/math/angle.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/xml/xmlstreamwriter.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <boost/make_shared.hpp>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cmath>

namespace {

constexpr const wchar_t* PROGRESS_TITLE = L"Экспорт данных в КСПД ОРС";
// Changes of the satellite latitude before the receiver's positions count as settled.
constexpr std::size_t SETTLING_CHANGES = 100;

// Holds references to what the data set hands out, so the channels are loaded before it is
// constructed and the data set has to outlive it.
class VKspdWriter
{
public:
    VKspdWriter(VDataSet& dataSet)
        : coordinates(dataSet.GetAbsCoord()),
          latitude(dataSet.GetDoubleParameter(GPS_LATITUDE)),
          longitude(dataSet.GetDoubleParameter(GPS_LONGITUDE)),
          altitude(dataSet.GetDoubleParameter(GPS_ALTITUDE)),
          aprinfo(dataSet.GetAprinfo()),
          xml("  ")
    {
    }

    const VTemplateParameter<double>& coordinates;
    const VTemplateParameter<double>& latitude;
    const VTemplateParameter<double>& longitude;
    const VTemplateParameter<double>& altitude;
    const VAprinfo& aprinfo;
    VXmlStreamWriter xml;

    // The frame must be below the count of all three channels; the builder's check against the
    // coordinate count ensures that for the axis loop.
    void Point(std::size_t frame)
    {
        xml.Start("Point");
        // Latitude goes to y and longitude to x, both turned into degrees through VAngle, while
        // the altitude is written as stored.
        xml.Raw("y", ClassicFixedText(VAngle(latitude.GetItem(frame)).GetDegrees(), 10));
        xml.Raw("x", ClassicFixedText(VAngle(longitude.GetItem(frame)).GetDegrees(), 10));
        xml.Raw("z", ClassicFixedText(altitude.GetItem(frame), 10));
        xml.End();
    }

    // Takes an absolute coordinate x: the a-priori information gives its kilometre and metre, and
    // the frame found for x gives the satellite point. It needs at least one frame, which the
    // caller tests.
    void Position(const char* element, double x)
    {
        const VWayCoord way = aprinfo.GetRealCoord(x);
        xml.Start(element);
        xml.Raw("km", std::to_string(way.km));
        xml.Raw("metre", ClassicFixedText(way.m, 0));
        Point(coordinates.FindIndex(x, true));
        xml.End();
    }
};

} // namespace

VKspdDocument MakeKspdDocument(VDataSet& dataSet, const VTime& now, VProgressInterface& progress)
{
    dataSet.Load(ABS_COORD);
    dataSet.Load(DPP);
    const std::wstring file = dataSet.GetFileName().GetPath();
    // A trip without coordinates counts as zero frames: the axis loop then does nothing and the
    // test of frames below rejects every overstep.
    const std::size_t frames = dataSet.IsLoaded(ABS_COORD) ? dataSet.GetAbsCoord().GetCount() : 0;
    // The same frame number indexes the coordinates and all three channels, so a shorter channel
    // is refused: 1000 coordinates with 999 altitudes end here, before any XML is written. A
    // longer channel passes.
    for (const std::int32_t code : {GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
        if (!dataSet.Load(code) || dataSet.GetDoubleParameter(code).GetCount() < frames)
            return {{}, L"В файле " + file + L" нет координат GNSS для каждого кадра"};
    // Loaded ahead of the writer, whose constructor takes its reference to the a-priori
    // information.
    dataSet.Load(OVRS3);
    dataSet.Load(APRINFO);

    VKspdWriter kspd(dataSet);
    VXmlStreamWriter& xml = kspd.xml;
    progress.SetRange(0, static_cast<int>(frames));
    progress.SetMessage(0, L"Ось пути");
    xml.Start("Root");
    xml.Start("Title");
    xml.Raw("creationDate", WStringToUtf8(now.ToWStringRu(2)));
    xml.Element("FormatVersion", L"4.2");
    xml.Element("Software", GetVersionWithBuild());
    xml.Start("Author");
    xml.Element("Organization", KSPD_ORGANIZATION);
    xml.End();
    xml.End();
    xml.Start("WagonSurvey");
    xml.Start("RegistrationData");
    xml.Element("WagonType", L"02");
    xml.Element("WagonNum", dataSet.GetCarNumber());
    xml.Element("DateStart", dataSet.GetHeader().GetTripDate().ToWStringRu(2));
    xml.Element("CoordSystem", L"ПМСК");
    xml.Element("StartSurvey", L"");
    xml.Element("EndSurvey", L"");
    xml.End();
    xml.Start("TracksInfrastructure");
    xml.Start("Track");
    xml.Text("DirCode", dataSet.GetDirCode());
    xml.Text("TrackNum", dataSet.GetWayCode());
    xml.Start("Geometry");
    xml.Start("Coordinates");
    xml.Start("Line");
    // The receiver's first positions jump about until its fix settles; the axis begins after
    // the latitude changed more than SETTLING_CHANGES times, and the incidents beyond the last
    // of those changes.
    std::size_t changes = 0;
    // Coordinate of the latest counted change; it stops moving once the axis begins.
    double settled = 0;
    for (std::size_t j = 0; j < frames; ++j)
    {
        // The change that passes the limit is still counted here and its frame is not written.
        // With a latitude that changes at every frame, changes 1 to 101 fall on frames 1 to 101,
        // settled is the coordinate of frame 101 and the axis starts at frame 102. Frames
        // repeating the latitude do not count.
        if (changes <= SETTLING_CHANGES)
        {
            if (j > 0)
            {
                const double a = kspd.latitude.GetItem(j - 1);
                const double b = kspd.latitude.GetItem(j);
                // NaN on either side counts as a change, so a run of NaN uses up the limit as
                // well.
                if (a != b || std::isnan(a) || std::isnan(b))
                {
                    ++changes;
                    settled = kspd.coordinates.GetItem(j);
                }
            }
        }
        else
            kspd.Point(j);
        if (j % 100 == 0)
        {
            progress.SetPosition(0, static_cast<int>(j));
            progress.SetMessage(0, L"Ось пути");
        }
    }
    // These close Line, Coordinates, Geometry, Track and TracksInfrastructure; WagonSurvey stays
    // open, so Incidents becomes its child.
    xml.End();
    xml.End();
    xml.End();
    xml.End();
    xml.End();

    xml.Start("Incidents");
    const std::vector<VOverstepAnalysisList::VEntry>& oversteps = dataSet.GetOverstepAnalysis().GetVisible();
    progress.SetRange(0, static_cast<int>(oversteps.size()));
    for (std::size_t i = 0; i < oversteps.size(); ++i)
    {
        const VOverstepAnalysis& overstep = *oversteps[i];
        // The frame test guards the lookups in Position. The last comparison is strict, so an
        // overstep exactly at settled is left out; it looks at the overstep's own coordinate, not
        // at the start and end written below.
        if (frames > 0 && !overstep.IsExcluded() && IsKspdCode(overstep.GetCode()) && overstep.GetAbsCoord() > settled)
        {
            xml.Start("Incident");
            xml.Start("Failure");
            xml.Element("Code", L"");
            xml.Element("Description", overstep.GetFullTypeText());
            xml.Element("Deviation", overstep.GetValueText());
            xml.Element("Length", overstep.GetLengthText());
            xml.Element("Degree", overstep.GetDegreeText());
            xml.End();
            xml.Start("Geometry");
            kspd.Position("StartCoord", overstep.GetStart());
            kspd.Position("EndCoord", overstep.GetEnd());
            xml.End();
            xml.End();
        }
        if (i % 10 == 0)
        {
            progress.SetPosition(0, static_cast<int>(i));
            progress.SetMessage(0, L"Инциденты");
        }
    }
    progress.SetPosition(0, 0);
    progress.SetMessage(0, L"Сохранение");
    // Incidents, WagonSurvey and Root are still open here and are left to Finish.
    return {xml.Finish(), {}};
}

std::wstring ExportKspd(const VFileName& trip, const std::wstring& target, VProgressInterface& progress)
{
    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(trip, 1))
        return L"Не удалось открыть файл " + trip.GetPath();
    const VKspdDocument document = MakeKspdDocument(*dataSet, VTime::CurrentTime(), progress);
    // Checked before writing, so a refused trip leaves the target untouched.
    if (!document.error.empty())
        return document.error;
    if (!WriteFileAtomically(WStringToUtf8(target), document.bytes))
        return L"Не удалось записать файл " + target;
    return {};
}

void RunKspdExport(wxWindow* parent, const std::vector<VFileName>& selected, const VTripProgressFactory& progress)
{
    if (selected.empty())
    {
        ShowNoFileSelected(parent);
        return;
    }
    const VFileName& trip = selected.front();
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Сохранить как", VProgramFolders::Instance().GetReportFolder().GetPath(),
                    trip.GetBaseName() + L".xml", L"Файлы xml|*.xml", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
    // Cancelling the dialog ends the command without a message.
    if (!chosen)
        return;
    // Declared outside the block so that the text outlives the progress window, which is destroyed
    // at the closing brace, before the error box appears.
    std::wstring error;
    {
        const std::unique_ptr<VProgressInterface> window = progress(1, PROGRESS_TITLE, false);
        error = ExportKspd(trip, chosen->path, *window);
    }
    if (!error.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << error;
        ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, parent);
    }
}

void VAdminMainFrame::OnExportKspd(wxCommandEvent&)
{
    // Has to come before GetSelectedFiles, whose result is handed to the export.
    UpdateSelection();
    RunKspdExport(this, GetSelectedFiles(), setup.progress);
}
