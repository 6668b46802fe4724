#pragma once

#include "calclib/parameters/parametercorrupt.h"
#include "calclib/parameters/templateparameter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class VBaseDataFile;

// The corrupt-frame flags of a trip: the automatic corrupt words (block 13, one 32-bit word per
// frame) turned into one shared flag set per measured parameter that has a bit in the word. A
// parameter read with these flags shares its set with the store, so a correction of the store
// shows in every parameter at once.
class VCorruptData
{
public:
    static constexpr std::int32_t CORRUPT_WORD_BLOCK = 13;

    // True at once when loaded. Reads the corrupt words; false with the block reader's reason
    // when the block is missing, or "Некорректная запись в файле" when it does not hold 32-bit
    // words.
    bool Load(VBaseDataFile& file);
    // Back to the state before any load; sets handed out before stay with their holders.
    void Clear();

    bool IsLoaded() const { return loaded; }
    const std::wstring& GetStatus() const { return status; }
    std::size_t GetFrameCount() const { return frameCount; }

    // The shared set of the code: the frames whose word has the code's bit. A code without a bit
    // gets a set of its own with every frame clear, made on first request.
    const std::shared_ptr<VParameterCorrupt>& GetCorrupt(std::int32_t code);

    // The bit of the code in the corrupt word, 0 when it has none.
    static std::uint32_t GetCorruptBit(std::int32_t code);

private:
    bool loaded = false;
    std::wstring status = parameterNotLoadedStatus;
    std::size_t frameCount = 0;
    VTemplateParameter<unsigned int> words;
    std::map<std::int32_t, std::shared_ptr<VParameterCorrupt>> flags;
};
