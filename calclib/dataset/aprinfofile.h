#pragma once

class VAprinfo;
class VFileName;

// The a-priori information of a recording section as a plain file: the u32 entry count of its
// key/value store followed by the serialised entries, without the signature of stand-alone
// store files.

// Written whole or not at all; false when the store or the file cannot be written.
bool SaveAprinfoFile(const VAprinfo& aprinfo, const VFileName& path);
// False without touching the information when the file is missing, empty, unreadable or its
// entries end before the count it announces (a file cut while it was written); otherwise the
// information is replaced by the file's and the result is that of its load.
bool LoadAprinfoFile(VAprinfo& aprinfo, const VFileName& path);
