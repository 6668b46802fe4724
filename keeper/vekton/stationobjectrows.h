#pragma once

// The rows of the object phases of the parks step of a ВЕКТОН import: STR.xml (switches), ISO.xml
// (insulated joints) and ISSOEXT.xml (structures) on the station ways. A row rule takes the fields
// of one row to the object and point it places, or to its journal findings, without the database;
// ImportStationObjectRow then writes what the rule let through (VStationWayObjects). The phase loop
// does the rest: its file, the UP_NOM length test (at most 5 characters: passed over; 6: a station
// code) with rowsDone and the partial filter, the count and the closing line.

#include "keeper/vekton/parkimport.h"
#include "keeper/vekton/parkmap.h"
#include "keeper/vekton/stationwayobjects.h"
#include "keeper/vekton/vektonstep.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <string>
#include <vector>

// What the phase knows of its rows before they come: update or full import, and the stored version
// that an update row must not be older than (unless the dates are ignored).
struct VStationObjectMode
{
    bool updateMode = false;
    bool ignoreDates = false;
    std::wstring storedVersion;
};

// A journal row of an object row: the frame's finding with the row's park and way as its direction
// and way, then debugText at level debug when there is one.
struct VStationObjectFinding
{
    VVektonFinding finding;
    std::wstring direction;
    std::wstring way;
    std::wstring debugText;

    bool operator==(const VStationObjectFinding&) const = default;
};

// What a rule makes of a row.
struct VStationObjectRow
{
    enum VOutcome
    {
        // Passed over silently (an update row not newer than the stored version).
        SKIPPED,
        // Passed over with its findings.
        REFUSED,
        // An update row marked for deletion: the objects of its id go.
        DELETION,
        PLACED
    };
    VOutcome outcome = PLACED;
    std::vector<VStationObjectFinding> findings;
    // UP_NOM extended to a park code, PUT_NOM, and the direction-way text of the log ("<UP_NOM as
    // read> - <PUT_NOM>").
    std::wstring park;
    std::wstring way;
    std::wstring wayKey;
    // UP_NOM as read: the direction of a structure's axis.
    std::wstring direction;
    std::wstring rowstamp;
    VStationObject object;
    // The point without its way and object; a structure's kilometre and metre come with its axis.
    VStationObjectPoint point;
    // A structure's ends.
    VWayCoord start;
    VWayCoord end;
};

// Switches: NOM, OTB (side 2 -1, 3 1, else 0), POSH (1 or 2, with the side the point kind), KM, M.
VStationObjectRow SwitchObjectRow(const VVektonRowFields& fields, const VParkMap& parks,
                                  const VStationObjectMode& mode);
// Insulated joints: ISOID as the name, KM, M; point kind 26.
VStationObjectRow InsulatedJointObjectRow(const VVektonRowFields& fields, const VParkMap& parks,
                                          const VStationObjectMode& mode);
// Structures: TYPE 0 to 6 names the object ("Тоннель 501"), BEGIN_KM, BEGIN_M, END_KM, END_M its
// ends; point kind 100.
VStationObjectRow StructureObjectRow(const VVektonRowFields& fields, const VParkMap& parks,
                                     const VStationObjectMode& mode);

class VSrvReporter;
class VVektonImportContext;

// One row of the phase of that kind, for each row the phase loop lets through (a UP_NOM of at most
// 5 characters is passed over here too, silently), in the context's transaction, where objects
// writes: the rule's findings journalled and logged; a deletion done (a failure: 'W' -5, the next
// row goes on); a structure's middle and length by GetStructureAxis ('E' -31 when they cannot be
// had, whatever failed); the station way found ('E' -30 "Не удалось найти станционный путь
// <UP_NOM> - <PUT_NOM>"); the object and its point written, a refusal by the database 'E' -32766
// with its reason and the statement. A database failure of the way lookup passes to the caller.
// WRITTEN when a point was written; REFUSED when a finding, a refusal or a failed deletion leaves
// the row to a later update; else PASSED.
VParkRowOutcome ImportStationObjectRow(VStationObjectKind kind, VVektonImportContext& context, VStationWayObjects& objects,
                            const VVektonRowFields& fields, const VParkMap& parks, VSrvReporter& journal,
                            const VStationObjectMode& mode);
