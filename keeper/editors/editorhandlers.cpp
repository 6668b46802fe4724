#include "keeper/editors/editorhandlers.h"

#include "keeper/editors/adminhandlers.h"
#include "keeper/editors/curvehandlers.h"
#include "keeper/editors/objecthandlers.h"
#include "keeper/editors/periodhandlers.h"
#include "keeper/editors/speedhandlers.h"
#include "keeper/editors/stationhandlers.h"

void BindEditorHandlers(const VKeeperTableEditors& editors, const VKeeperSelectionContext& context,
                        const std::function<void()>& wayChosen)
{
    BindAdminHandlers(editors, context);
    BindPeriodHandlers(editors, context, wayChosen);
    BindObjectHandlers(editors, context);
    BindStationHandlers(editors, context);
    BindSpeedHandlers(editors, context);
    BindCurveHandlers(editors, context);
}
