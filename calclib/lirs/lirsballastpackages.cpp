#include "calclib/lirs/lirsprocessor.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

namespace {

// Loads the code; on failure the load-failure box and the warning.
bool LoadOrWarn(VLIRS_Processor& processor, std::int32_t code, const wchar_t* warning)
{
    if (processor.dataSet->Load(code))
        return true;
    processor.ShowMessage(L"Ошибка", processor.dataSet->GetLastError());
    VLogStream(LOG_LEVEL_WARN) << warning;
    return false;
}

} // namespace

void VLIRS_Processor::ExportGbrt()
{
    ExportPackage(L"gbrt", {[](VLIRS_Processor& processor)
                            {
                                const bool left =
                                    LoadOrWarn(processor, BALLAST_ARM_LEFT_OVERSTEPS,
                                               L"В файле T6F отсутствует левое плечо балластной призмы (отступления)");
                                const bool right =
                                    LoadOrWarn(processor, BALLAST_ARM_RIGHT_OVERSTEPS,
                                               L"В файле T6F отсутствует правое плечо балластной призмы (отступления)");
                                if (!left && !right)
                                {
                                    VLogStream(LOG_LEVEL_WARN)
                                        << L"ЛИРС: данные пространственного сканирования отсутствуют.";
                                    return false;
                                }
                                processor.WriteBalastWsbp(left && right ? 0 : left ? -1 : 1);
                                processor.dataSet->Unload(BALLAST_ARM_LEFT_OVERSTEPS);
                                processor.dataSet->Unload(BALLAST_ARM_RIGHT_OVERSTEPS);
                                processor.WriteBalastHg();
                                processor.WriteBalastWbp();
                                processor.WriteBalastWs();
                                processor.WriteNotGbrPl();
                                processor.WritePereezd();
                                return true;
                            }});
}
