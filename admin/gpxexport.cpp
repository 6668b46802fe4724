/*
 * Turns one trip into a GPX document and saves it from the main window's command. The command
 * picks the first selected file and a target, ExportGpx opens the trip and prepares its a-priori
 * information, and MakeGpxDocument builds the whole text in memory before anything is written.
 * Positions come through VPositionSource, which hides whether the satellite or the inertial
 * channels supply them. Every point passes through VGpxWriter::Point, which drops and counts those
 * a reader would refuse.
 */
#include "admin/gpxexport.h"

#include "admin/exportconstants.h"
#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/angle.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/switchwear.h"
#include "calclib/xml/xmlstreamwriter.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <boost/make_shared.hpp>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cmath>
#include <ctime>

namespace {

constexpr const char* GPX_NAMESPACE = "http://www.topografix.com/GPX/1/1";
constexpr const char* SCHEMA_INSTANCE = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* SCHEMA_LOCATION = "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd";

// A latitude and longitude in degrees, or nothing where a reader would refuse them.
struct VPosition
{
    double latitude = 0;
    double longitude = 0;
    bool valid = false;
};

// NaN and infinity are refused along with values out of range. The poles and -180 are accepted,
// while 179.9999996 is refused because six decimals would write it as 180.000000.
VPosition MakePosition(double latitude, double longitude)
{
    // 180° itself lies outside the format's range of longitudes, and so does what rounds to it in
    // six decimals.
    const bool valid = std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
                       longitude >= -180 && longitude < 180 - 5e-7;
    return {latitude, longitude, valid};
}

// The positions of the frames from one pair of channels: the satellite receiver's doubles or the
// inertial system's floats, both in radians.
class VPositionSource
{
public:
    // Leaves all four pointers null: IsPresent is then false and At gives an invalid position for
    // any frame.
    VPositionSource() = default;
    VPositionSource(const VTemplateParameter<double>* latitude, const VTemplateParameter<double>* longitude)
        : gpsLatitude(latitude), gpsLongitude(longitude)
    {
    }
    VPositionSource(const VParameter* latitude, const VParameter* longitude)
        : gyroLatitude(latitude), gyroLongitude(longitude)
    {
    }

    // Looks at the latitude alone, as At does when it picks the pair, so a source must be built
    // with both channels of a pair or neither.
    bool IsPresent() const { return gpsLatitude || gyroLatitude; }

    VPosition At(std::size_t frame) const
    {
        if (gpsLatitude)
        {
            // A channel may hold fewer frames than the coordinates. A frame past the end of either
            // one gives an invalid position, which the writer counts as skipped.
            if (frame >= gpsLatitude->GetCount() || frame >= gpsLongitude->GetCount())
                return {};
            return MakePosition(VAngle(gpsLatitude->GetItem(frame)).GetDegrees(),
                                VAngle(gpsLongitude->GetItem(frame)).GetDegrees());
        }
        if (gyroLatitude)
        {
            if (frame >= gyroLatitude->GetCount() || frame >= gyroLongitude->GetCount())
                return {};
            return MakePosition(VAngle(static_cast<double>(gyroLatitude->GetItem(frame))).GetDegrees(),
                                VAngle(static_cast<double>(gyroLongitude->GetItem(frame))).GetDegrees());
        }
        return {};
    }

private:
    // Borrowed from the data set, which must outlive the source.
    const VTemplateParameter<double>* gpsLatitude = nullptr;
    const VTemplateParameter<double>* gpsLongitude = nullptr;
    const VParameter* gyroLatitude = nullptr;
    const VParameter* gyroLongitude = nullptr;
};

VPositionSource GpsSource(VDataSet& dataSet)
{
    // One channel without the other gives no position, so the source counts as absent unless both
    // load.
    if (!dataSet.Load(GPS_LATITUDE) || !dataSet.Load(GPS_LONGITUDE))
        return {};
    return {&dataSet.GetDoubleParameter(GPS_LATITUDE), &dataSet.GetDoubleParameter(GPS_LONGITUDE)};
}

VPositionSource GyroSource(VDataSet& dataSet)
{
    if (!dataSet.Load(LATITUDE) || !dataSet.Load(LONGITUDE))
        return {};
    return {&dataSet.GetParameter(LATITUDE), &dataSet.GetParameter(LONGITUDE)};
}

// "2024-05-14T10:00:00+03:00": the local time with the offset the local zone had then.
std::string DateTimeText(const VTime& time)
{
    const std::time_t seconds = static_cast<std::time_t>(time.ToTimeT());
    std::tm local{};
    localtime_r(&seconds, &local);
    // Minutes east of UTC. The sign is written apart from the digits, because -30 minutes has 0
    // whole hours and would lose its minus: -12600 seconds become -210 minutes and "-03:30".
    const long offset = local.tm_gmtoff / 60;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    return WStringToUtf8(time.ToIsoWString()) + zone;
}

class VGpxWriter
{
public:
    VGpxWriter() : xml("  ") {}

    VXmlStreamWriter xml;
    // Counts refused points over the whole document, so one bad frame can count for a waypoint and
    // again for a track.
    std::size_t skipped = 0;

    // A point element with "lat" then "lon"; a position a reader refuses is counted instead.
    bool Point(const char* element, const VPosition& position)
    {
        if (!position.valid)
        {
            ++skipped;
            return false;
        }
        xml.Start(element);
        // The limit on longitude in MakePosition relies on these six decimals; change both
        // together.
        xml.Raw("lat", ClassicFixedText(position.latitude, 6));
        xml.Raw("lon", ClassicFixedText(position.longitude, 6));
        // The element stays open for children such as a name. A caller must call End after true
        // and must not after false.
        return true;
    }

    void Waypoint(const VPosition& position, const std::wstring& name)
    {
        if (!Point("wpt", position))
            return;
        xml.Element("name", name);
        xml.End();
    }

    // The frames of a track one step apart at least; a frame refused is no written one.
    void Track(const char* name, const VPositionSource& source, const VTemplateParameter<double>& coordinates,
               double step)
    {
        xml.Start("trk");
        xml.Element("name", Utf8ToWString(name));
        xml.Start("trkseg");
        bool written = false;
        double last = 0;
        for (std::size_t i = 0; i < coordinates.GetCount(); ++i)
        {
            const double x = coordinates.GetItem(i);
            // Until a point has been written, each frame is tried. After that the distance to the
            // last written point must exceed the step: with a step of 10 and the last point at
            // 100, 110 is left out and 110.5 is tried. The absolute difference serves rides with
            // falling coordinates too.
            if (written && !(std::fabs(last - x) > step))
                continue;
            // Only a written point moves the mark, so after a refused frame the very next one is
            // tried.
            if (Point("trkpt", source.At(i)))
            {
                xml.End();
                written = true;
                last = x;
            }
        }
        xml.End();
        xml.End();
    }
};

} // namespace

VGpxDocument MakeGpxDocument(VDataSet& dataSet)
{
    const VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    const double step = options.GetOption(L"GPX_COORDINATES_STEP").GetDouble();
    const bool inertialWanted = options.GetOption(L"GPX_COORDINATES_SOURCE").IsValue(L"БИНС");

    dataSet.Load(ABS_COORD);
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    // Stays 0 when the coordinates did not load, which leaves out the waypoints and the reference
    // points.
    const std::size_t frames = dataSet.IsLoaded(ABS_COORD) ? coordinates.GetCount() : 0;
    const VPositionSource gps = GpsSource(dataSet);
    const VPositionSource gyro = GyroSource(dataSet);
    // The waypoints follow the inertial system when asked and it was recorded, else the receiver.
    const VPositionSource& objects = inertialWanted && gyro.IsPresent() ? gyro : gps;
    const VAprinfo& aprinfo = dataSet.GetAprinfo();

    VGpxWriter gpx;
    VXmlStreamWriter& xml = gpx.xml;
    xml.Start("gpx");
    xml.Raw("xmlns", GPX_NAMESPACE);
    xml.Raw("version", "1.1");
    xml.Raw("creator", GPX_CREATOR);
    xml.Raw("xmlns:xsi", SCHEMA_INSTANCE);
    xml.Raw("xsi:schemaLocation", SCHEMA_LOCATION);
    xml.Start("metadata");
    const VTime date = dataSet.GetHeader().GetTripDate();
    // A trip without a date keeps an empty metadata element.
    if (!date.IsEmpty())
        xml.Element("time", Utf8ToWString(DateTimeText(date)));
    xml.End();

    // GPX 1.1 puts waypoints before tracks, so both kinds of waypoint must be finished before the
    // first "trk" starts.
    if (objects.IsPresent() && frames > 0)
    {
        dataSet.Load(OP_MARKS);
        VSwitchWearList switches;
        switches.Build(aprinfo, dataSet.GetCarNumber());
        // Must run before the loop, which places each switch at its corrected coordinate.
        switches.CorrectByMarks(dataSet.GetOpMarks(), coordinates);
        for (std::size_t i = 0; i < switches.GetCount(); ++i)
        {
            const VSwitchWear& item = switches.GetItem(i);
            gpx.Waypoint(objects.At(coordinates.FindIndex(item.GetCorrectedCoordinate(), true)), item.GetNumber());
        }
        // The kilometre of the first frame gets no waypoint; only a change does. Frames in
        // kilometres 12, 12, 13 give one waypoint, "13 km", at the third frame.
        std::int32_t km = aprinfo.GetRealCoord(coordinates.GetItem(0)).km;
        for (std::size_t i = 1; i < frames; ++i)
        {
            const std::int32_t next = aprinfo.GetRealCoord(coordinates.GetItem(i)).km;
            if (next == km)
                continue;
            // Set before the point is written, so a refused position loses this waypoint and the
            // next frame does not try again.
            km = next;
            gpx.Waypoint(objects.At(i), std::to_wstring(km) + L" km");
        }
    }

    // This track is written even when it has no points, while the two measured tracks appear only
    // when their channels are present.
    xml.Start("trk");
    xml.Element("name", L"APR");
    xml.Start("trkseg");
    // A ride against the coordinates has no range from its first to its last frame.
    if (frames > 0 && coordinates.GetItem(0) <= coordinates.GetItem(frames - 1))
        for (const VAprinfoGNSSLabel& label :
             aprinfo.GetGnssList(coordinates.GetItem(0), coordinates.GetItem(frames - 1)))
            if (gpx.Point("trkpt", MakePosition(label.latitude, label.longitude)))
                xml.End();
    xml.End();
    xml.End();
    if (gps.IsPresent())
        gpx.Track("GPS", gps, coordinates, step);
    if (gyro.IsPresent())
        gpx.Track("GYRO", gyro, coordinates, step);
    // "gpx" is the one element started here without an End of its own; Finish is called while it
    // is open.
    return {xml.Finish(), gpx.skipped};
}

std::wstring ExportGpx(const VFileName& trip, const std::wstring& target, const std::shared_ptr<VIBDatabase>& database)
{
    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->Open(trip, 1))
        return L"Не удалось открыть файл " + trip.GetPath();
    // Has to come before MakeGpxDocument, which takes the switches, kilometres and reference
    // points from the a-priori information held by the data set.
    dataSet->PrepareAprinfo(database, VTime(), 3);
    const VGpxDocument document = MakeGpxDocument(*dataSet);
    // Points left out are only a warning; the export still succeeds with the rest.
    if (document.skipped > 0)
        VLogStream(LOG_LEVEL_WARN) << L"Экспорт в GPX " << trip.GetPath()
                                   << L": пропущено точек с недопустимыми координатами: " << document.skipped;
    if (!WriteFileAtomically(WStringToUtf8(target), document.bytes))
        return L"Не удалось записать файл " + target;
    return {};
}

// The empty selection is dealt with first because front() needs an element. Cancelling the dialog
// ends the command without a message.
void RunGpxExport(wxWindow* parent, const std::vector<VFileName>& selected, const std::shared_ptr<VIBDatabase>& database)
{
    if (selected.empty())
    {
        ShowNoFileSelected(parent);
        return;
    }
    const VFileName& trip = selected.front();
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Сохранить как", VProgramFolders::Instance().GetReportFolder().GetPath(),
                    trip.GetBaseName() + L".gpx", L"Файлы gpx|*.gpx",
                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
    if (!chosen)
        return;
    const std::wstring error = ExportGpx(trip, chosen->path, database);
    // ExportGpx only returns its error text; logging it and showing the box are done here.
    if (!error.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << error;
        ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, parent);
    }
}

void VAdminMainFrame::OnExportGpx(wxCommandEvent&)
{
    UpdateSelection();
    RunGpxExport(this, GetSelectedFiles(), database);
}
