/*
 * Grades a half-wave by the first norm row matching its speed and length, whatever later rows
 * hold.
 */
#include "calclib/plan/jaggynorm.h"

int GetJaggyDegree(std::span<const VJaggyNorm> norms, std::int32_t speed, double length, double size)
{
    for (const VJaggyNorm& norm : norms)
    {
        // The negated comparison makes an undefined length match no row.
        if (speed < norm.minSpeed || speed > norm.maxSpeed || !(length >= norm.minLength && length < norm.maxLength))
            continue;
        if (size >= norm.degree2 && size < JAGGY_NO_LIMIT)
            return 2;
        if (size >= norm.degree1 && size < norm.degree2)
            return 1;
        return 0;
    }
    return 0;
}
