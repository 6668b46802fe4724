#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <string>

class VBasicOverstep;

// One event or overstep of the event strip of a graph tape, with the texts the strip shows.
struct VLiveEventInfo
{
    double x = 0;
    std::wstring metreText;
    std::wstring typeText;
    std::wstring degreeText;
    std::wstring valueText;
    std::wstring lengthText;
    std::wstring scoreText;
    std::wstring restrictionText;
    std::uint64_t hasRestriction = 0;
    // 1 for an overstep, the caller's kind for a plain event.
    std::uint64_t kind = 0;
    std::uint8_t painted = 0;
    std::uint8_t framed = 0;
    std::uint8_t important = 0;
    std::uint8_t faded = 0;
};

// The events and oversteps of the kilometre a graph tape draws, one record each: X the event's
// coordinate, flags its kind, labelled by its metre and type texts. The owner empties it before
// the next kilometre. Reading a record beyond the count raises the queue's out-of-range error,
// except GetX of an empty provider, which answers 0.
class VLiveEventInfoData : public VDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    // 0.
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    // The metre text, a blank and the type text.
    std::wstring GetLabel(std::size_t i) const override;
    // X of the first and the last record; 0 when empty.
    double GetMinX() const override;
    double GetMaxX() const override;

    // A plain event: framed, neither important nor faded, without the overstep texts.
    void AddEvent(double x, const std::wstring& metreText, const std::wstring& typeText, std::uint64_t kind);
    // A record at the overstep's exact centre. Under the norm document "ГН-617" the score is the
    // extra text and an overstep is important when it is not excluded and restricts the speed,
    // has degree 3 or 4 or is close to the upper or the unsafe limit, faded when excluded; under
    // any other document the score is the penalty text, important means severity above 3 and
    // faded severity below 3. An excluded overstep has no score. "Null pointer" for no overstep.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    // Ascending by X and, at equal X, by kind; records that compare equal keep their order.
    void Sort();
    void Clear();

    std::wstring GetMetreText(std::size_t i) const;
    std::wstring GetTypeText(std::size_t i) const;
    std::wstring GetDegreeText(std::size_t i) const;
    std::wstring GetValueText(std::size_t i) const;
    std::wstring GetLengthText(std::size_t i) const;
    std::wstring GetScoreText(std::size_t i) const;
    std::wstring GetRestrictionText(std::size_t i) const;
    bool IsFramed(std::size_t i) const;
    bool IsImportant(std::size_t i) const;
    bool IsFaded(std::size_t i) const;
    void SetPainted(std::size_t i);
    // Whether the event strip has drawn the record since it was added.
    bool IsPainted(std::size_t i) const;
    // Removes the drawn records, the others keep their order; the number removed.
    std::size_t RemovePainted();

private:
    std::deque<VLiveEventInfo> records;
};

// Whether the strip frames an overstep of the code.
bool IsFramedOverstepCode(std::uint32_t code);
