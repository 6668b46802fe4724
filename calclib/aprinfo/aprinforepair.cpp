/*
 * Loads the lists of a way section from the database and swaps in the design values of a repair
 * project. The project is loaded first, because it supplies the direction, way and section that
 * LoadFromDB needs. Replacements are made in a copy, which takes the place of this object at the
 * end. A true result can still leave error set, when the project yields no design curves.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/log/log.h"

bool VAprinfo::LoadRepairProject(VIBDatabase& database, std::int32_t projectId, const VTime& date,
                                 std::int32_t mode, const VDetectOptions& options)
{
    // The project starts out with just its id; the overload below calls Load on it before reading
    // its codes.
    return LoadRepairProject(database, VRepairProject(projectId), date, mode, options);
}

bool VAprinfo::LoadRepairProject(VIBDatabase& database, VRepairProject project, const VTime& date,
                                 std::int32_t mode, const VDetectOptions& options)
{
    // Writes to this object, not to the copy, so the reason of a refusal stays readable after the
    // copy is dropped.
    const auto fail = [this](const std::wstring& text) {
        message = text;
        error = true;
        VLogStream(LOG_LEVEL_ERROR) << text;
        return false;
    };
    if (!project.Load(database))
    {
        message = project.errorText;
        error = true;
        return false;
    }
    if (!LoadFromDB(database, project.directionCode, project.wayCode, project.repairSection, date, mode, options))
        return false;
    if (!project.LoadLists(database, *this))
        return fail(project.errorText);

    // Every replacement goes into a copy, so that a refusal leaves the ordinary lists whole.
    VAprinfo replaced = *this;
    // Among the report's speed source codes 4 stands for repair project data.
    if (!replaced.ReplaceSpeedList(project.MakeSpeedList(replaced), 4, project.GetShortHtml()))
        return fail(L"Некорректно указаны скорости в проекте ремонта");
    if (!replaced.ReplaceWayCatList(project.MakeWayCatList(replaced)))
        return fail(L"Некорректно указаны категории пути в проекте ремонта");
    if (!replaced.ReplacePchList(project.MakePchList(replaced)))
        return fail(L"Некорректно указаны участки ПЧ в проекте ремонта");
    if (!replaced.ReplaceDivisionList(project.MakeDivisionList(replaced)))
        return fail(L"Некорректно указаны участки подразделений в проекте ремонта");
    replaced.ReplaceProfLabels(project.MakeProfMarks(replaced));

    std::vector<VAprinfoPlanCurve> planCurves;
    std::vector<VAprinfoLevelCurve> levelCurves;
    if (project.BuildCurves(planCurves, levelCurves))
    {
        if (!project.errorText.empty())
            VLogStream(LOG_LEVEL_WARN) << project.errorText;
        const std::wstring curveErrors = replaced.SetPassportCurves(planCurves, levelCurves);
        if (!curveErrors.empty())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось подменить список паспортных кривых";
            message = L"Не удалось подменить список паспортных кривых: \n" + curveErrors;
            error = true;
            return false;
        }
    }
    else
    {
        // Without design curves the section keeps its passport curves rather than none at all.
        VLogStream(LOG_LEVEL_ERROR) << project.errorText;
        replaced.message += project.errorText + L"\n";
        replaced.error = true;
    }
    // The project is moved away here, so its errorText and lists must be used above this line.
    replaced.repairProject = std::move(project);
    replaced.loadMode = FromDatabaseRepair;
    *this = std::move(replaced);
    return true;
}
