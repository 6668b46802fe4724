#pragma once

// The phasing checks of a trip: a channel recorded a few frames late against the channel of
// its group that the detection options trust shows as the shift at which the two correlate best.
// A check searches that shift and, on request, moves the channel by it in the trip's data set.
// No window is involved: the verification dialog and the quality report drive the checks.

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VAUIProgressDialog;
class VDataSet;

// What a check of a trip file offers its lists, grids and reports. The checks are held by
// shared pointers made from the concrete check, which destroy it as such.
class VVerifyFile
{
public:
    // The outcome of a check.
    enum Status : int
    {
        STATUS_PASSED = 0,
        STATUS_WARNING = 1,
        STATUS_ERROR = 2,
        STATUS_NOT_LOADED = 3,
        STATUS_NOT_COMPUTED = 4,
    };

    // Loads what the check examines; false, with status STATUS_NOT_LOADED and nothing left to
    // compute, when something is missing.
    virtual bool CheckData() = 0;
    // full runs the whole search; otherwise only the figure at the present state is taken again.
    virtual void Compute(const std::shared_ptr<VAUIProgressDialog>& progress, bool full) = 0;
    // Applies the correction the last search recommended; false, changing nothing, without one
    // or when the correction cannot be recorded.
    virtual bool Apply(const std::shared_ptr<VAUIProgressDialog>& progress) = 0;
    // Whether a code the check examines was changed in the data set.
    virtual bool IsAffected() const = 0;
    // The one-line result for the tables.
    virtual std::wstring GetComment() const = 0;

    // What the check shows: its name, its result texts in order, its status.
    virtual const std::wstring& GetName() const = 0;
    virtual const std::vector<std::wstring>& GetTexts() const = 0;
    virtual int GetStatus() const = 0;
    // A recommended correction exists and may be applied.
    virtual bool IsShiftAvailable() const = 0;
    // The search has to run (again).
    virtual bool NeedsComputing() const = 0;
    // Asks for the search again; a check without data keeps nothing to compute.
    virtual void MarkForComputing() = 0;

protected:
    ~VVerifyFile() = default;
};

// The phasing of one channel against a reference channel of the same trip. The correlation of
// the two is taken for every shift of the checked channel from -MAX_SHIFT to +MAX_SHIFT frames;
// the best shift is recommended when it is at least two frames and below MAX_SHIFT.
class VVerifyParameter final : public VVerifyFile
{
public:
    static constexpr int MAX_SHIFT = 250;

    // variant 0: applying moves the checked channel by the shift; 1: it moves the reference by
    // the opposite shift. The name and variant names come from the parameter titles; the data
    // test of CheckData runs at once.
    VVerifyParameter(std::int32_t checkedCode, std::int32_t referenceCode, const boost::shared_ptr<VDataSet>& dataSet,
                     std::int16_t variant);

    // Loads the reference, the checked channel, ABS_COORD and CORRUPT in this order, stopping at
    // the first that fails.
    bool CheckData() override;
    // The full search: "Слишком короткий файл" for a trip that leaves no frame to pair; a search
    // in which no shift had data ends as an error without a recommendation. The quick
    // computation takes the coefficient at zero shift into the first text.
    void Compute(const std::shared_ptr<VAUIProgressDialog>& progress, bool full) override;
    // Moves the channel of the variant, fills the vacated frames with the edge value and flags
    // them corrupt, marks the channel and CORRUPT changed and adds a history record. A history
    // that cannot take the record (the file closed, its history unreadable) leaves the channel
    // as it was: false, the reason in the data set's last error.
    bool Apply(const std::shared_ptr<VAUIProgressDialog>& progress) override;
    bool IsAffected() const override;
    // "стар. корр.:%.2f/нов. корр.:%.2f(%s)": zero-shift and best coefficient, shift text.
    std::wstring GetComment() const override;

    const std::wstring& GetName() const override { return name; }
    // [0] the coefficient, [1] the shift, [2] the potential coefficient; a quick computation
    // after a change adds [3], the new coefficient.
    const std::vector<std::wstring>& GetTexts() const override { return texts; }
    int GetStatus() const override { return status; }
    bool IsShiftAvailable() const override { return shiftAvailable; }
    bool NeedsComputing() const override { return needsComputing; }
    void MarkForComputing() override;

    // [0] the checked channel against the reference, [1] the titles swapped.
    const std::wstring& GetVariantName(std::size_t variant) const { return variantNames.at(variant); }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    std::int32_t GetCheckedCode() const { return checkedCode; }
    std::int32_t GetReferenceCode() const { return referenceCode; }
    double GetZeroShiftCoefficient() const { return zeroShiftCoefficient; }
    double GetBestCoefficient() const { return bestCoefficient; }
    int GetBestShift() const { return bestShift; }
    double GetBestShiftMetres() const { return bestShiftMetres; }
    std::int16_t GetVariant() const { return variant; }

private:
    void Search(const std::shared_ptr<VAUIProgressDialog>& progress);
    void ComputeQuick();

    std::vector<std::wstring> texts;
    int status = STATUS_PASSED;
    std::array<std::wstring, 2> variantNames;
    boost::shared_ptr<VDataSet> dataSet;
    bool shiftAvailable = false;
    bool needsComputing = true;
    std::wstring name;
    std::int32_t referenceCode = 0;
    std::int32_t checkedCode = 0;
    double zeroShiftCoefficient = 0;
    double bestCoefficient = 0;
    int bestShift = 0;
    double bestShiftMetres = 0;
    std::int16_t variant = 0;
};
