/*
 * Turns a report type number into a call of the section writer that builds that report. A table
 * row ties the number to a default file name, a writer and, for some writers, a mode. Build opens
 * the trip, finds the row, checks the output path and then calls the writer in the way its
 * signature asks for. A failure the writer returns, or throws as a VException or standard
 * exception, comes back as text. The state of the output file is taken before and after the writer
 * runs, to tell whether a page was really put there.
 */
#include "uilib/importexport/tripreport.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/reports/exportaxleboxaccelerationshtml.h"
#include "calclib/reports/exportballasthtml.h"
#include "calclib/reports/exportbodyaccelerationshtml.h"
#include "calclib/reports/exportcomforthtml.h"
#include "calclib/reports/exportcontrolsectionshtml.h"
#include "calclib/reports/exportequivalentconicityhtml.h"
#include "calclib/reports/exportimpulseirregularitieshtml.h"
#include "calclib/reports/exportrailjaggykmhtml.h"
#include "calclib/reports/exportrepairhtml.h"
#include "calclib/tripreport/exportaprinfohtml.h"
#include "calclib/tripreport/exportcomplexjointshtml.h"
#include "calclib/tripreport/exportcontinuouswearhtml.h"
#include "calclib/tripreport/exportcurveshtml.h"
#include "calclib/tripreport/exportjointimageshtml.h"
#include "calclib/tripreport/exportkmratingxml.h"
#include "calclib/tripreport/exportoverstepshtml.h"
#include "calclib/tripreport/exportpprgraphshtml.h"
#include "calclib/tripreport/exportpprpicketstathtml.h"
#include "calclib/tripreport/exportprngrareashtml.h"
#include "calclib/tripreport/exportprofileelementshtml.h"
#include "calclib/tripreport/exportpu32html.h"
#include "calclib/tripreport/exportpulledrailshtml.h"
#include "calclib/tripreport/exportraillengthshtml.h"
#include "calclib/tripreport/exportrailmovementhtml.h"
#include "calclib/tripreport/exportrarailgapshtml.h"
#include "calclib/tripreport/exportsidewayshtml.h"
#include "calclib/tripreport/exportstatisticshtml.h"
#include "calclib/tripreport/exporttapeimageshtml.h"
#include "calclib/tripreport/exportuklonhtml.h"
#include "grlib/tripreport/exportswitchstockrailwear.h"
#include "t6flib/datafile/basedatafile.h"

#include <boost/make_shared.hpp>

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

using VDatabase = std::shared_ptr<VIBDatabase>;
// The four shapes of the section writers.
using VModeWriter = std::wstring (*)(int, VDataSet&, const VFileName&, const VDatabase&);
using VDatabaseWriter = std::wstring (*)(VDataSet&, const VFileName&, const VDatabase&);
using VPlainWriter = std::wstring (*)(VDataSet&, const VFileName&);
using VSharedWriter = std::wstring (*)(const boost::shared_ptr<VDataSet>&, const VFileName&, const VDatabase&);

// One report of the table. The writer's signature selects the variant's alternative when the table
// is initialised, so a row needs no tag saying how to call it. A writer of a new shape needs both
// another alternative here and a branch of its own in Build. A row of a mode writer that names no
// mode passes 0.
struct VReportType
{
    std::int32_t type;
    const wchar_t* defaultFileName;
    std::variant<VModeWriter, VDatabaseWriter, VPlainWriter, VSharedWriter> writer;
    // The writer's mode argument; only the mode writers take one.
    int mode = 0;
};

// Several types share one writer and differ in the mode alone. The mode does not follow the type
// number: 1016 calls ExportCurvesHtml with 14, and 1017 calls it with 2. Rows are found by number,
// so their order does not matter, but of two rows with the same number only the first would ever
// be used.
const VReportType REPORT_TYPES[] = {
    {1000, L"aprinfo_file.html", ExportAprinfoHtml, 2},
    {1001, L"aprinfo_db.html", ExportAprinfoHtml, 0},
    {1002, L"aprinfo_stw.html", ExportAprinfoHtml, 1},
    {1003, L"ovrsteps.html", ExportOverstepsHtml},
    {1004, L"pu_32.html", ExportPu32Html},
    {1005, L"pu_32.xml", ExportKmRatingXml},
    {1006, L"trackmeasure.html", ExportTapeImagesHtml},
    {1007, L"sideways.html", ExportSidewaysHtml},
    {1008, L"stat_km.html", ExportStatisticsHtml, STATISTICS_BY_KM},
    {1009, L"stat_pk.html", ExportStatisticsHtml, STATISTICS_BY_PICKET},
    {1010, L"profile.html", ExportProfileElementsHtml},
    {1011, L"uklon_grad.html", ExportUklonHtml},
    {1012, L"curves.html", ExportCurvesHtml, 0},
    {1013, L"stcurves.html", ExportCurvesHtml, 1},
    {1014, L"curve_links.html", ExportCurvesHtml, 3},
    {1015, L"curve_fpo.html", ExportCurvesHtml, 4},
    {1016, L"curve_pk_lim.html", ExportCurvesHtml, 14},
    {1017, L"curve_wear_pks.html", ExportCurvesHtml, 2},
    {1018, L"curve_weardgr.html", ExportCurvesHtml, 5},
    {1019, L"curve_wearovrs.html", ExportCurvesHtml, 6},
    {1020, L"curve_wearovrx.html", ExportCurvesHtml, 7},
    {1021, L"curve_wear_len.html", ExportCurvesHtml, 13},
    {1022, L"curve_sopr.html", ExportCurvesHtml, 9},
    {1023, L"curve_marks.html", ExportCurvesHtml, 10},
    {1024, L"model_curves.html", ExportCurvesHtml, 8},
    {1025, L"model_marks.html", ExportCurvesHtml, 11},
    {1026, L"lines.html", ExportCurvesHtml, 12},
    {1027, L"wear_switch.html", ExportSwitchStockRailWear, 2},
    {1028, L"wear_switch.csv", ExportSwitchStockRailWear, 1},
    {1029, L"pulled_rails.html", ExportPulledRailsHtml},
    {1030, L"rail_length.html", ExportRailLengthsToHtml},
    {1031, L"joints.html", ExportComplexJointsToHtml},
    {1032, L"zazorpic.html", ExportJointImagesToHtml},
    {1033, L"ra_railgap.html", ExportRaRailgapsToHtml},
    {1034, L"sleepers.html", ExportSleepersHtml},
    {1035, L"ballast_arm.html", ExportBallastArmHtml},
    {1036, L"ballast_depth.html", ExportBallastDepthHtml},
    {1037, L"equiv_conicity.html", ExportEquivalentConicityHtml},
    {1038, L"rail_movement.html", ExportRailMovementToHtml},
    {1039, L"pr_ngr.html", ExportPrNgrAreasHtml},
    {1040, L"ppr_stat.html", ExportPprPicketStatHtml},
    {1041, L"ppr_graph.html", ExportPprGraphsHtml},
    {1042, L"ppr_wear.html", ExportContinuousWearHtml},
    {1043, L"uskor.html", ExportBodyAccelerationsHtml},
    {1044, L"acceleration.html", ExportIrregularityAccelerationsHtml},
    {1045, L"comfort_ind_curves.html", ExportCurveComfortHtml},
    {1046, L"comford_ind_descr.html", ExportDiscreteComfortHtml},
    {1047, L"usk_buks.html", ExportAxleboxAccelerationsHtml},
    {1048, L"impulse.html", ExportImpulseIrregularitiesHtml},
    {1049, L"rail_jaggy_km.html", ExportRailJaggyKmHtml},
    {1050, L"control_sections.html", ExportControlSectionsHtml},
    {1051, L"repair.html", ExportRepairHtml},
};

// Gives a pointer into the static table, which stays valid while the program runs. It is null for
// a number without a row, such as 999 or 1052, so callers must test it first.
const VReportType* FindType(std::int32_t type)
{
    for (const VReportType& row : REPORT_TYPES)
    {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// What tells one file at a path from the one put there later: the writers replace a page by
// renaming a new file over it, and every write moves the time of change.
struct VPageStamp
{
    // An inode number is unique only within its device, so a file is identified by the two
    // together.
    dev_t device;
    ino_t inode;
    // Needed beside the inode: a page rewritten in place keeps its inode, and a new file may be
    // given the number of one just deleted.
    timespec changed;

    bool operator==(const VPageStamp& other) const
    {
        // The nanoseconds count as well, since two builds can fall within the same second.
        return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec
               && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The stamp of the regular file at the path; none when there is none.
std::optional<VPageStamp> StampOf(const std::wstring& path)
{
    struct stat status;
    // stat follows symbolic links, so a link is stamped by its target. A directory or device at
    // the path counts as no page, just like a missing file.
    if (::stat(ToNativePath(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return VPageStamp{status.st_dev, status.st_ino, status.st_ctim};
}

} // namespace

// Delegating with a new data set makes both kinds of job alike from here on: Build does not know
// whose data set it works on, and shared ownership decides when it goes.
VTripReport::VTripReport(std::int32_t type, const VFileName& file, const std::shared_ptr<VIBDatabase>& database)
    : VTripReport(type, file, boost::make_shared<VDataSet>(), database)
{
}

VTripReport::VTripReport(std::int32_t type, const VFileName& file, const boost::shared_ptr<VDataSet>& dataSet,
                         const std::shared_ptr<VIBDatabase>& database)
    : type(type), file(file), dataSet(dataSet), database(database)
{
}

std::wstring VTripReport::GetDefaultFileName() const
{
    // Needs neither the trip nor the database, so it may be called before Build, while the output
    // path is still being chosen.
    const VReportType* row = FindType(type);
    return row ? row->defaultFileName : std::wstring();
}

std::wstring VTripReport::Build(const std::wstring& outputPath)
{
    // Stands before the type lookup: a trip that does not open together with type 999 gives the
    // file's message, not the type's.
    if (!dataSet->Open(file, 1))
        return L"Не доступен локальный файл " + file.GetPath();
    const VReportType* row = FindType(type);
    if (!row)
        return L"Ошибочный или неподдерживаемый тип отчета " + std::to_wstring(type);

    // The file name cleans characters a Windows name may not hold; the writer would then write
    // beside the path the caller opens afterwards.
    const VFileName output(outputPath);
    if (output.GetPath() != outputPath)
        return L"Недопустимое имя файла отчета: " + outputPath;
    // Must be taken before the writer runs, as the writer may replace the file. It is empty when
    // nothing is at the path yet, the usual case of a first build.
    const std::optional<VPageStamp> before = StampOf(outputPath);
    std::wstring failure;
    try
    {
        failure = std::visit(
            [&](auto writer)
            {
                using VWriter = decltype(writer);
                // The lambda is instantiated for each alternative of the variant, so the choice
                // must be made with if constexpr: in a plain if, the calls with the wrong
                // arguments would not compile. The last branch hands over the shared pointer
                // itself, which lets that writer share ownership of the data set.
                if constexpr (std::is_same_v<VWriter, VModeWriter>)
                    return writer(row->mode, *dataSet, output, database);
                else if constexpr (std::is_same_v<VWriter, VDatabaseWriter>)
                    return writer(*dataSet, output, database);
                else if constexpr (std::is_same_v<VWriter, VPlainWriter>)
                    return writer(*dataSet, output);
                else
                    return writer(dataSet, output, database);
            },
            row->writer);
    }
    catch (const VException& e)
    {
        // This handler stands first so that a VException is reported by its own description and
        // not by the general text for standard exceptions.
        return e.GetDescription();
    }
    catch (const std::exception& e)
    {
        return DescribeExceptionForUser(e);
    }
    // The writer's own reason goes first; the check below could only replace it with the general
    // save error.
    if (!failure.empty())
        return failure;
    // A writer that reports success must have put a page of its own at the path; otherwise the
    // caller would open nothing, or the page of an earlier build, as this one.
    const std::optional<VPageStamp> after = StampOf(outputPath);
    // With no file before and one after, the stamps differ and the build succeeds. Equal stamps
    // mean the old page is still there. The test for an empty stamp is needed too: if the old page
    // was removed and none written, the two stamps differ although there is nothing to open.
    if (!after || after == before)
        return VBaseDataFile::SaveFileErrorText(output.GetPath());
    return std::wstring();
}
