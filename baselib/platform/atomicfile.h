#pragma once

#include <cstdint>
#include <string>

// Writes a whole file or nothing: the bytes go to a temporary file in the same folder, are
// flushed to disk (a big file's write-back started piece by piece as it is written) and renamed
// over the target. On failure the old file is untouched, the temporary is removed and false is
// returned. The file gets the given permission bits (0600 for a file that holds secrets).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned int permissions = 0644);

// The new content of a file, prepared in a temporary file in the same folder and put in place of
// the file only by Commit: flushed, renamed over the target and the folder flushed, so that the
// target holds either its old or its new content whatever fails. A replacement not committed is
// removed with its object.
class VFileReplacement
{
public:
    explicit VFileReplacement(const std::string& target);
    ~VFileReplacement();
    VFileReplacement(const VFileReplacement&) = delete;
    VFileReplacement& operator=(const VFileReplacement&) = delete;

    // An empty temporary file with the permission bits; false when it cannot be made.
    bool Create(unsigned int permissions = 0644);
    // A temporary copy of the target with the target's permission bits; false when the target
    // cannot be read or the copy cannot be written whole.
    bool CreateCopy();
    // The temporary file to write the new content into (empty before Create).
    const std::string& GetPath() const { return temporary; }
    // Starts, without waiting, the write-back to disk of what the temporary file holds beyond what
    // an earlier call started: a writer of a big file calls it as the file grows, so that the
    // flush of the commit finds little left and the disk works while the content is made. False
    // without a temporary file or when the system refuses (the commit still flushes everything).
    bool StartWriteBack();
    // How a commit leaves the file: flushed to disk with its folder entry, or only renamed into
    // place, whole for every reader though not yet on disk: for the parts of a product that is
    // made from them at once and flushed itself (the files packed into an archive).
    enum class VDurability
    {
        ON_DISK,
        IN_PLACE,
    };
    // Renames the temporary file over the target, flushed first when asked; false, with the
    // temporary removed and the target untouched, when any step fails.
    bool Commit(VDurability durability = VDurability::ON_DISK);
    // Removes the temporary file.
    void Discard();

private:
    int MakeTemporary(unsigned int permissions);

    std::string target;
    std::string temporary;
    // The bytes of the temporary file whose write-back was started.
    std::uint64_t writeBackStarted = 0;
};

// Flushes a file written by other means (a library that renames its own temporary file into
// place) and its folder entry to disk; false when the file cannot be opened or flushed.
bool FlushToDisk(const std::string& path);
