#pragma once

#include "calclib/options/optionset.h"

#include <atomic>
#include <cstdint>

// Detection options: norm document, passports, zero lines, tapes, data sources, channels,
// binding, express assessment, measurements and the diagnostic vehicle. Every accessor reads
// the current values at the moment of the call.
class VDetectOptions : public VOptionSet
{
public:
    VDetectOptions();
    explicit VDetectOptions(const std::wstring& path);

    bool IsInstruction436() const;
    bool IsInstruction617() const;
    // Both of those from one reading of INSTRUCTION: INSTRUCTION_436_FLAG | INSTRUCTION_617_FLAG.
    static constexpr std::uint64_t INSTRUCTION_436_FLAG = 1;
    static constexpr std::uint64_t INSTRUCTION_617_FLAG = 2;
    std::uint64_t InstructionFlags() const;
    bool UsePassport() const;
    bool IsPassportAuto() const;
    bool IsPassportOwn() const;
    bool IsPassportVekton() const;
    bool IsPassportOI() const;
    bool UseGpsCorrection() const;
    bool UseRfidCorrection() const;

    bool UseCurv() const;
    bool UseLevel() const;
    bool UsePitLeft() const;
    bool UsePitRight() const;
    bool UseRichLeft() const;
    bool UseRichRight() const;
    bool UseZazorLeft() const;
    bool UseZazorRight() const;
    bool UseMagZazorLeft() const;
    bool UseMagZazorRight() const;
    bool UseTempLeft() const;
    bool UseTempRight() const;
    bool UseButtStrapLeft() const;
    bool UseButtStrapRight() const;

    // A channel counts as used only when the channel its chosen source needs is switched on.
    bool UseWidth() const;
    bool UseWearLeft() const;
    bool UseWearRight() const;

    // The thresholds of the express assessment (EXPRESS_WIDEN_THRESHOLD, EXPRESS_NARROW_THRESHOLD,
    // EXPRESS_WEAR_THRESHOLD, EXPRESS_ZAZOR_THRESHOLD), found by the hash of their keys;
    // std::runtime_error "Некорректное значение %1% параметра %2%" for a value that is no number.
    float GetExpressWidenThreshold() const;
    float GetExpressNarrowThreshold() const;
    float GetExpressWearThreshold() const;
    float GetExpressZazorThreshold() const;

    // Tape scales chosen by SCALE.
    double GetTapeScaleA() const;
    double GetTapeScaleB() const;
    double GetTapeScaleC() const;

private:
    // INSTRUCTION taken anew only when some option value changed since it was last taken: the
    // detectors ask for it per wave and per condition. The word holds the change count plus one
    // above two flags (1 "УТН-436/р", 2 "ГН-617"); a copy starts empty.
    class VTakenInstruction
    {
    public:
        VTakenInstruction() = default;
        VTakenInstruction(const VTakenInstruction&) {}
        VTakenInstruction& operator=(const VTakenInstruction&)
        {
            word.store(0, std::memory_order_relaxed);
            return *this;
        }

        std::atomic<std::uint64_t> word{0};
    };


    mutable VTakenInstruction instruction;

    bool Is(const wchar_t* key, const wchar_t* value) const;
    // The option of the key hash as a single-precision number.
    float GetFloat(std::uint64_t keyHash) const;
    bool IsYes(const wchar_t* key) const;
    bool UseWear(const wchar_t* innerKey, const wchar_t* wearKey) const;
    double GetTapeScale(int column) const;
};

// The process-wide detection options, whether loaded or not (unloaded ones answer their defaults).
const VDetectOptions& DetectOptions();
