/*
 * Supplies what the conversion dialogs offer and resolves what was chosen in them. The kinds of
 * data form one fixed list, and the marks that are read, saved and tested go by position in it.
 * ReadRmnkMainWays finds the export, walks its rows once and turns each usable main way into a
 * text that also keys the id and name maps; GetChosenDirections later looks the chosen text up
 * among those ids.
 */
#include "keeper/imports/rmnkconversionchoices.h"

#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "dblib/functions/queryvalues.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnktablereader.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <wx/fileconf.h>


namespace {

const wchar_t MAIN_WAY_TYPE[] = L"Главный";
// The export's own mark of an absent field.
const wchar_t ABSENT[] = L"NULL";

} // namespace

const std::vector<VRmnkEntity>& RmnkConversionEntities()
{
    // The settings file goes by key but the marks go by position: a kind inserted in the middle
    // leaves the saved marks right, yet shifts the position of those after it, which the callers
    // of IsEntityChosen must follow.
    static const std::vector<VRmnkEntity> entities = {
        {L"Нестандартные километры", L"Checked_KM"},
        {L"Стрелки", L"Checked_Switches"},
        {L"Кривые", L"Checked_Curves"},
        {L"Скорости", L"Check_Speeds"},
        {L"Тип шпал", L"Check_Crosstie"},
        {L"Контрольные участки", L"Check_CheckSections"},
        {L"Уравнительные приборы", L"Check_ChamJoints"},
        {L"Границы станций", L"Check_Stations"},
        {L"Участки обкатки", L"Check_TestRuns"},
        {L"Мосты, туннели, переезды", L"Check_ISSO"},
        {L"Нормы ШК", L"Check_NormaWidth"},
        {L"Нормы возвышения", L"Check_NormaLevel"},
        {L"Участки с левой рихтовочной нитью", L"Check_LSide"},
    };
    return entities;
}

std::vector<bool> ReadRmnkEntityMarks(VSettingsFile& settings)
{
    std::vector<bool> marks;
    for (const VRmnkEntity& entity : RmnkConversionEntities())
        marks.push_back(settings.GetConfig().ReadBool(entity.key, true));
    return marks;
}

void SaveRmnkEntityMarks(VSettingsFile& settings, const std::vector<bool>& marks)
{
    const std::vector<VRmnkEntity>& entities = RmnkConversionEntities();
    // The loop runs over the kinds, not the marks, so each key gets a value; the size test stands
    // first to keep marks[i] in range.
    for (std::size_t i = 0; i < entities.size(); ++i)
        settings.GetConfig().Write(entities[i].key, i < marks.size() && marks[i]);
    settings.Flush();
}

std::vector<std::wstring> ListRmnkRoads(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    std::vector<std::wstring> roads;
    QueryColumnTexts(database, transaction, "select code || ' - ' || name from adm_road", roads);
    return roads;
}

std::optional<VRmnkMainWays> ReadRmnkMainWays(const std::wstring& dataFolder)
{
    const std::wstring path = dataFolder + L"/" + RMNK_MAIN_WAYS_FILE;
    const VPackageFile file = FindPackageFile(path);
    if (file.state == VPackageFileState::MISSING)
    {
        VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"Не найден файл %1%") % path).str();
        return std::nullopt;
    }
    if (file.state == VPackageFileState::AMBIGUOUS)
    {
        VLogStream(LOG_LEVEL_ERROR) << file.problem;
        return std::nullopt;
    }
    // From here on file.path is used, since it carries the name as the disk has it and opens where
    // letter case matters.
    VRmnkTableReader reader(file.path);
    if (!reader.IsValid())
    {
        VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"В файле %1% нет строк выгрузки РМН-К") % file.path).str();
        return std::nullopt;
    }
    VRmnkMainWays ways;
    do
    {
        // The loop reads a row before it calls Next, and continue jumps to the test at its end, so
        // a skipped row still moves the reader on.
        if (reader.GetValue(L"H_PUT_TYPE") != MAIN_WAY_TYPE)
            continue;
        const std::wstring direction = reader.GetValue(L"NHAPR");
        const std::wstring way = reader.GetValue(L"NPUT");
        const std::wstring id = reader.GetValue(L"PUTGL_ID");
        if (direction == ABSENT || way == ABSENT || id == ABSENT)
        {
            VLogStream(LOG_LEVEL_WARN) << (ClassicFormat(L"В файле %1% у главного пути %2% - %3% нет NHAPR, "
                                                            L"NPUT или PUTGL_ID: путь пропущен") %
                                              file.path % direction % way)
                                                 .str();
            continue;
        }
        const std::wstring text = (ClassicFormat(L"%s - %s") % direction % way).str();
        // emplace does not replace: two rows of "10001 - 1" with the ids 5 and 9 leave 5 in the
        // map, and two entries in texts.
        ways.ids.emplace(text, id);
        ways.names.emplace(text, reader.GetValue(L"NAME"));
        ways.texts.push_back(text);
    } while (reader.Next());
    return ways;
}

std::vector<std::wstring> VRmnkTablesChoices::GetChosenDirections() const
{
    std::vector<std::wstring> chosen;
    // Walking the map converts a text shared by two rows once, in text order and not file order:
    // "10 - 1" comes before "2 - 1".
    if (direction == RMNK_ALL_DIRECTIONS)
        for (const auto& [text, id] : directionIds)
            chosen.push_back(text);
    else if (directionIds.count(direction) != 0)
        chosen.push_back(direction);
    return chosen;
}

bool VRmnkTablesChoices::IsEntityChosen(std::size_t position) const
{
    // A position past the marks, as before the dialog's "OK" has filled them, reads as not chosen.
    return position < entities.size() && entities[position];
}
