#pragma once

// The readers of an accepted control message's key store (VMultiData::ImportXml or ImportJson):
// they fill the new ride description, the start items of the settings copy, the request and a
// copy of the detection options, and log every value as it takes effect. They never stop early:
// each missing required value is logged and clears the request's sufficient flag, and the caller
// refuses the message afterwards. The option set is the caller's copy; only an accepted message
// brings its INSTRUCTION and PASSPORT into the process-wide set.

#include "baselib/log/log.h"
#include "calclib/options/detectoptions.h"
#include "live/ride/controlrequest.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridesettings.h"
#include "t6flib/multidata/multidata.h"

#include <string>

// The XML form ("registrationStart/..."): one fragment, one kilometre from the start point.
void ReadXmlControl(const VMultiData& store, VLiveRideDescr& ride, VLiveRideSettings& settings,
                    VControlRequest& request, VDetectOptions& options, VLog& log);
// The key-tree form ("common/...", "lumora/..."): a stop, or a ride over one or more fragments.
void ReadTreeControl(const VMultiData& store, VLiveRideDescr& ride, VLiveRideSettings& settings,
                     VControlRequest& request, VDetectOptions& options, VLog& log);

// The copy of an option set that the readers work on: a plain copy would take the set's file and
// its saving at destruction along, and so write the message's values to the file.
VDetectOptions CopyControlOptions(const VDetectOptions& options);

// Sets an option of the copy as a message asks; a value the option refuses is logged at level
// warn with both the value asked and the value in force.
void SetControlOption(VDetectOptions& options, const std::wstring& key, const std::wstring& value, VLog& log);
