#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// The dumps of the received frames in a ride's output folder: at level 1 and above every frame
// as a line of "inm.csv" (UTF-8 with a byte order mark, the header of the version of the frame
// that found the folder), at level 2 and above its 512 bytes appended to "inmdump.inm", an INM
// file. Both open only once the folder is known; the frames before wait, at most backlog of
// them (later ones are left out of the dumps with one warning). A dump that cannot be created is
// logged once and tried again only for another folder.
class VFrameDump
{
public:
    // prefix: the log prefix of the receiver ("NetworkReceiver: ").
    VFrameDump(std::int32_t level, std::size_t backlog, std::wstring prefix);
    VFrameDump(const VFrameDump&) = delete;
    VFrameDump& operator=(const VFrameDump&) = delete;

    // count frames, one after the other, received while the dump folder was the folder given.
    void Add(const std::uint8_t* frames, std::size_t count, const std::wstring& folder);
    bool IsActive() const { return level > 0; }

private:
    bool Open(const std::wstring& folder, std::uint16_t versionWord);
    void Write(const std::uint8_t* frames, std::size_t count);

    std::int32_t level;
    std::size_t backlog;
    std::wstring prefix;
    std::ofstream text;
    std::ofstream raw;
    // Frames received before the folder was known.
    std::string waiting;
    bool backlogLogged = false;
    std::wstring failedFolder;
};
