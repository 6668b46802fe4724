#include "admin/exportconstants.h"

const char* const GPX_CREATOR = "miralex";
const wchar_t* const KSPD_ORGANIZATION = L"ЗАО ЛАД МИРАЛЕКС";
