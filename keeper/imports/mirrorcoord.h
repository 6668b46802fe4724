#pragma once

// The point of a way mirrored about a centre on it, as both package imports find a station's far
// boundary from a switch and the station's axis: both become absolute coordinates of the way, and
// the point as far beyond the centre goes back into a way coordinate, all through the database's
// coordinate functions in the caller's transaction.

#include "dblib/connection/transaction.h"
#include "t6flib/coords/waycoord.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class VIBDatabase;

// The way coordinate that stands for none.
inline const VWayCoord INVALID_WAY_COORD{INT32_MIN, -2147483648.0f};

// Gives the ADM_WAY id of the way as text, none when the way cannot be had (the reason logged by
// whoever knows it); it may throw.
using VMirrorWayId = std::function<std::optional<std::wstring>()>;

// The point mirrored about the centre on the way that wayId gives; the invalid coordinate when the
// point is the centre (no reflection asked of the database) or when the way or a conversion cannot
// be had. Every failure is logged at level error, with the way and direction codes and the error's
// text; nothing is thrown.
VWayCoord MirrorWayCoord(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const VMirrorWayId& wayId, const std::wstring& direction, const std::wstring& way,
                         const VWayCoord& point, const VWayCoord& centre);
