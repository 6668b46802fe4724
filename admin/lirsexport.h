#pragma once

// The export of the selected trip files to the diagnostics system ЛИРС: the kinds and the
// protection chosen in the kinds dialog, the output folder chosen (and remembered in ".admin"),
// then one processor per file driven through the chosen kinds under a progress window, and a
// closing box over the run. GUI thread only.

#include "calclib/measurements/curvedbwriter.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/importexport/lirsexportdialog.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class VSettingsFile;
class wxWindow;

// What the kinds dialog answered with OK.
struct VLirsChoices
{
    // By the position of the kind (lirskinds.h).
    std::array<bool, VLIRS_ExportDialog::PART_COUNT> kinds{};
    bool encryption = true;
};

// VLIRS_ExportDialog over the parent with the files, modal; nothing unless it ended with OK.
std::optional<VLirsChoices> AskLirsChoices(wxWindow* parent, const std::vector<std::wstring>& files);
// The toolkit's folder dialog "Выберите папку" over the parent, starting in the folder; empty when
// cancelled.
std::wstring ChooseLirsFolder(wxWindow* parent, const std::wstring& start);

struct VLirsExportServices
{
    std::function<std::optional<VLirsChoices>(wxWindow* parent, const std::vector<std::wstring>& files)> askChoices =
        AskLirsChoices;
    std::function<std::wstring(wxWindow* parent, const std::wstring& start)> chooseFolder = ChooseLirsFolder;
    VTripProgressFactory newProgress;
    // The painter of the curve cards of the curve tables.
    VCurvePictureFunction curvePicture;
    // Where the packages are put together before they are packed; empty: the program's folder.
    std::wstring workRoot;
};

// The headings of the closing box: the kinds that stopped because the trips lack their data, and
// the kinds packed without some of their data.
inline constexpr wchar_t LIRS_MISSING_DATA[] = L"Нет данных для экспорта:";
inline constexpr wchar_t LIRS_PARTIAL_DATA[] = L"Экспортировано без части данных:";
// Said once for the run, before the file names: the car's name is in neither the trip nor the
// detection option VPS, so the packages are named and described without it.
inline constexpr wchar_t LIRS_NO_CAR_NAME[] =
    L"Название ВПС не указано ни в поездке, ни в настройках обнаружения (VPS); пакеты названы без него:";

// How a run ended.
struct VLirsExportRun
{
    std::size_t files = 0;
    // The files exported without a failure: the processor made, no step thrown, every archive
    // made, and at least one package packed. A kind whose data the trip lacks does not count
    // against its file when another chosen kind was packed.
    std::size_t done = 0;
};

// The files (full paths, in selection order) exported. Nothing is done after Cancel in the kinds
// dialog or in the folder dialog, nor, after "Необходимо выбрать типы экспортируемых данных.",
// when no kind is chosen. The folder dialog starts in LIRS_ExportFolder of the settings while
// that folder is there, else in the program's own folder "vekton_lirs" (FolderChooserStart); the
// chosen folder goes back into LIRS_ExportFolder. A trip the processor refuses is shown (the reason as text, the refusal
// as caption) and skipped; a package step that throws is shown naming the file, which then stops
// and does not count; an archive that cannot be made is said naming the trip, and its file does
// not count either. The closing box (caption "Экспорт в ВЕКТОН ЛИРС") says "Экспорт не выполнен" when no file was
// done, "Экспорт выполнен, но не для всех файлов" when some were, "Экспорт завершен" when all
// were. When packages went without a car name, a blank line, LIRS_NO_CAR_NAME and the names of
// those files, ", " between. What the processor could not load or write is not shown as it happens (it is logged as a
// warning) but gathered into that box: when kinds stopped for want of their data, a blank line,
// LIRS_MISSING_DATA and one line "<file name>: <kind>" per such kind; when packed kinds left data
// out, a blank line, LIRS_PARTIAL_DATA and one such line per kind; each line followed by ": " and
// the reasons, each once, "; " between. Nothing when the run did not start.
std::optional<VLirsExportRun> ExportLirsPackages(wxWindow* parent, const std::vector<std::wstring>& files,
                                                 VSettingsFile& adminSettings, const VLirsExportServices& services);
