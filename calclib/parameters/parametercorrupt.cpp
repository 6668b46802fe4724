#include "calclib/parameters/parametercorrupt.h"

void VParameterCorrupt::Resize(std::size_t count)
{
    flags.assign(count, false);
}
