/*
 * Builds two export packages, each by handing ExportPackage a name and a callback. A callback
 * loads the parameters its tables need, writes the tables for which enough was found and unloads
 * overstep lists once they have been used. Missing data narrows a package rather than stopping it,
 * except that the first callback gives up when neither shoulder list can be loaded.
 */
#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsparameterscope.h"
#include "calclib/parameters/parametercodes.h"

void VLIRS_Processor::ExportGbrt()
{
    ExportPackage(L"gbrt", {[](VLIRS_Processor& processor)
                            {
                                VLIRS_ParameterScope oversteps(
                                    *processor.dataSet, {BALLAST_ARM_LEFT_OVERSTEPS, BALLAST_ARM_RIGHT_OVERSTEPS});
                                // Both sides are loaded in separate statements, so the right one
                                // is tried, and reported if missing, even when the left one is
                                // absent; joining the calls with || would skip it.
                                const bool left =
                                    processor.LoadOrShow(BALLAST_ARM_LEFT_OVERSTEPS,
                                               L"В файле T6F отсутствует левое плечо балластной призмы (отступления)");
                                const bool right =
                                    processor.LoadOrShow(BALLAST_ARM_RIGHT_OVERSTEPS,
                                               L"В файле T6F отсутствует правое плечо балластной призмы (отступления)");
                                if (!left && !right)
                                {
                                    VLogStream(LOG_LEVEL_WARN)
                                        << L"ЛИРС: данные пространственного сканирования отсутствуют.";
                                    return false;
                                }
                                // Both lists give 0, the left alone -1 and the right alone 1, so
                                // the writer never asks for a list that failed to load.
                                processor.WriteBalastWsbp(left && right ? 0 : left ? -1 : 1);
                                // Has to come after WriteBalastWsbp, the last step that reads
                                // these lists.
                                oversteps.Unload();
                                processor.WriteBalastHg();
                                processor.WriteBalastWbp();
                                processor.WriteBalastWs();
                                processor.WriteNotGbrPl();
                                processor.WritePereezd();
                                return true;
                            }});
}

void VLIRS_Processor::ExportIkar()
{
    ExportPackage(
        L"ikar",
        {[](VLIRS_Processor& processor)
         {
             VDataSet& dataSet = *processor.dataSet;
             // Stays in scope to the end of the callback, because WriteComfortData still needs the
             // channels after the discrete oversteps are gone.
             const VLIRS_ParameterScope channels(dataSet, {SPEED, USK_HOR, USK_VERT, USK_LINEAR});
             VLIRS_ParameterScope discreteEvents(dataSet, {COMFORT_INDICATOR_DISCRETE_OVERSTEPS});
             const bool oversteps =
                 processor.LoadOrShow(COMFORT_INDICATOR_DISCRETE_OVERSTEPS,
                            L"В файле T6F отсутствуют превышения порога показателя комфорта при дискретных событиях");
             const bool speed = processor.LoadOrShow(SPEED, L"В файле T6F отсутствует скорость вагона");
             const wchar_t* const noAcceleration = L"В файле T6F отсутствует ускорение вагона";
             // The && stops at the first failure: without USK_HOR, USK_VERT is not tried and the
             // shared message is shown once.
             const bool accelerations =
                 processor.LoadOrShow(USK_HOR, noAcceleration) && processor.LoadOrShow(USK_VERT, noAcceleration);
             // The result is ignored on purpose of the flow below: no condition depends on the
             // curve marks, so both tables can be written without them.
             processor.LoadOrShow(CURVE_MARKS, L"В файле T6F отсутствует разметка кривых");
             if (oversteps && speed && accelerations)
                 processor.WriteComfortDeviations();
             discreteEvents.Unload();
             const bool linear =
                 processor.LoadOrShow(USK_LINEAR, L"В файле T6F отсутствует продольное ускорение вагона");
             // Does not depend on the discrete oversteps: with speed and all three accelerations
             // present, this table is written even if the deviations were skipped.
             if (speed && accelerations && linear)
                 processor.WriteComfortData();
             // Reached, and true, even when neither table could be written.
             return true;
         }});
}
