#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// How the options dialog edits a value.
enum VOptionKind : int
{
    OPTION_KIND_TEXT = 1,
    OPTION_KIND_FOLDER = 2,
    OPTION_KIND_FILE = 3,
    OPTION_KIND_COLOUR = 4,
};

// The numbers a numeric option takes: integers as GetInt reads them or finite numbers as GetDouble
// reads them, from min to max inclusive; the range keeps every conversion of the value defined.
struct VOptionRange
{
    bool integer;
    double min;
    double max;
};

// One named option: key, current and default value, group, description and, for a choice,
// its allowed values. The value is replaced whole, as an immutable text with its hash, so
// threads that read an option while the option file is reloaded never see a torn value.
class VOption
{
public:
    VOption(int kind, const std::wstring& key, const std::wstring& value, const std::wstring& group,
            const std::wstring& description);
    // Allowed values given as one text split at ";" ("Да;Нет").
    VOption(int kind, const std::wstring& key, const std::wstring& value, const std::wstring& group,
            const std::wstring& description, const std::wstring& allowedValues);
    VOption(const VOption& other);
    VOption& operator=(const VOption& other);

    VOption& AddAllowedValue(const std::wstring& text);
    // Makes the option a number of the range; its default must lie in it.
    VOption& SetRange(const VOptionRange& numbers);
    const std::optional<VOptionRange>& GetRange() const { return range; }
    // True unless the option is a number and the text is no number of its range.
    bool IsInRange(const std::wstring& text) const;

    int GetKind() const { return kind; }
    const std::wstring& GetKey() const { return key; }
    std::wstring GetValue() const;
    const std::wstring& GetDefault() const { return defaultValue; }
    const std::wstring& GetGroup() const { return group; }
    const std::wstring& GetDescription() const { return description; }
    uint64_t GetKeyHash() const { return keyHash; }
    uint64_t GetValueHash() const { return valueHash.load(std::memory_order_acquire); }
    std::size_t GetAllowedValueCount() const { return allowed.size(); }
    // std::out_of_range at or beyond the count.
    const std::wstring& GetAllowedValue(std::size_t index) const;

    // A text outside the allowed values silently becomes the default; so does a text outside the
    // range of a number, with the numeric read error in the log.
    void SetValue(const std::wstring& text);
    // std::out_of_range at or beyond the count.
    void SelectValue(std::size_t index);
    void ResetToDefault();
    // Position of the value among the allowed values; their count when it is not among them.
    std::size_t GetValueIndex() const;

    bool IsValue(const wchar_t* text) const;
    bool IsValue(const std::wstring& text) const;
    bool IsValueHash(uint64_t hash) const { return GetValueHash() == hash; }
    bool IsYes() const;
    bool IsNo() const;
    // A password (the key ends in "PASSWORD"): kept and saved like every value, but the options
    // dialog masks it, nothing logs it, and it reaches a report only when the report asks for it.
    bool IsSecret() const;

    // How many times any option's value has been set (stored, assigned or copied into being) in
    // this process: a reader that keeps option values takes them anew when the count moves.
    static std::uint64_t GetChangeCount() { return changeCount.load(std::memory_order_acquire); }

    // The whole value as a number; std::runtime_error "Некорректное значение %1% параметра %2%".
    double GetDouble() const;
    int GetInt() const;

private:
    void Store(const std::wstring& text);
    std::shared_ptr<const std::wstring> Load() const;
    static void CountChange() { changeCount.fetch_add(1, std::memory_order_acq_rel); }

    inline static std::atomic<std::uint64_t> changeCount{0};

    int kind;
    std::wstring key;
    // The current text; replaced as a whole under the lock, read as a shared snapshot.
    mutable std::mutex valueMutex;
    std::shared_ptr<const std::wstring> value;
    std::wstring defaultValue;
    std::wstring group;
    std::wstring description;
    std::vector<std::wstring> allowed;
    std::optional<VOptionRange> range;
    uint64_t keyHash;
    std::atomic<uint64_t> valueHash;
};
