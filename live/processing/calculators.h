#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VLiveParameter;

// The measuring computer reports the marks of one rail joint in different frames: the magnetic
// gap, the rail length and the joint-bar mark come a few metres before or after the frame where
// the gap camera saw the joint. A calculator carries one such mark onto the nearest joint frame
// of its rail, so that later stages find the marks of a joint on one frame. Frames leave in the
// order they came; a frame is held only while its mark may still have to be moved, at most the
// frames of the calculator's distance plus one.
class VJointMarkCalculator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // What a calculator carries, and to which frames:
    // - RAIL_LENGTH: RAIL_LEN_LEFT or RAIL_LEN_RIGHT above 0, onto a frame with the rail's optical
    //   or magnetic gap, within RAIL_LENGTH_CORRECTION_DISTANCE;
    // - MAGNETIC_GAP: MAG_ZAZOR_LEFT or MAG_ZAZOR_RIGHT of 0 or more, onto a frame with the rail's
    //   optical gap, within ZAZOR_CORRECTION_DISTANCE;
    // - BUTTSTRAP: the joint-bar mark (operator-mark flag 13 left, 14 right), onto a frame with the
    //   rail's optical or magnetic gap, within BUTTSTRAP_CORRECTION_DISTANCE.
    enum class VMark
    {
        RAIL_LENGTH,
        MAGNETIC_GAP,
        BUTTSTRAP
    };

    VJointMarkCalculator(const VJointMarkCalculator&) = delete;
    VJointMarkCalculator& operator=(const VJointMarkCalculator&) = delete;
    ~VJointMarkCalculator() override;

    void Put(const VFramePtr& frame) override;
    // Lets every held frame go unchanged.
    void Flush() override;

    // How many frames wait for a joint or a mark.
    std::size_t GetHeldCount() const { return frames.size(); }

protected:
    // side: -1 left rail, +1 right rail.
    VJointMarkCalculator(std::wstring className, VMark mark, std::int32_t side);

private:
    // What the mark is at a frame: reported there, not reported, or neither (a rail length of 0).
    enum class VMarkState
    {
        MISSING,
        PRESENT,
        NEITHER
    };

    VMarkState GetMark(const VLiveParameter& frame) const;
    bool IsJoint(const VLiveParameter& frame) const;
    // Exchanges the marks of two frames: the whole value slot but its code, or the flag.
    void ExchangeMark(VLiveParameter& one, VLiveParameter& other) const;
    // Moves the mark of `from` onto the joint frame `to`, then lets every held frame go. A mark
    // already on a joint frame belongs to that joint: it is not moved, nor is another one moved
    // onto a joint frame that carries its own (that would swap the joint's own mark away), nor
    // farther than the distance (the frame that ends the span may lie beyond it).
    void MoveAndFlush(VLiveParameter& from, VLiveParameter& to);

    std::wstring className;
    VMark mark;
    std::int32_t side;
    double distance;
    VStageQueue<VFramePtr> frames;
};

class VRailCalculatorLeft final : public VJointMarkCalculator
{
public:
    VRailCalculatorLeft() : VJointMarkCalculator(L"VRailCalculatorLeft", VMark::RAIL_LENGTH, -1) {}
};

class VRailCalculatorRight final : public VJointMarkCalculator
{
public:
    VRailCalculatorRight() : VJointMarkCalculator(L"VRailCalculatorRight", VMark::RAIL_LENGTH, 1) {}
};

class VZazorCalculatorLeft final : public VJointMarkCalculator
{
public:
    VZazorCalculatorLeft() : VJointMarkCalculator(L"VZazorCalculatorLeft", VMark::MAGNETIC_GAP, -1) {}
};

class VZazorCalculatorRight final : public VJointMarkCalculator
{
public:
    VZazorCalculatorRight() : VJointMarkCalculator(L"VZazorCalculatorRight", VMark::MAGNETIC_GAP, 1) {}
};

class VButtstrapCalculatorLeft final : public VJointMarkCalculator
{
public:
    VButtstrapCalculatorLeft() : VJointMarkCalculator(L"VButtstrapCalculatorLeft", VMark::BUTTSTRAP, -1) {}
};

class VButtstrapCalculatorRight final : public VJointMarkCalculator
{
public:
    VButtstrapCalculatorRight() : VJointMarkCalculator(L"VButtstrapCalculatorRight", VMark::BUTTSTRAP, 1) {}
};

// Judges at each frame whether the optical gap of a rail is confirmed by a second indication of a
// joint (the magnetic gap above 0, the joint-bar mark). A joint seen only by the other sensors
// gets an optical gap of 0; a gap without a second indication is marked corrupt while
// ZAZOR_CORRUPT_DETECTION is "Да" (read at every frame). The validator never clears a flag: with
// the detection off a gap stays as it came. Frames leave at once.
class VZazorValidator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // -1 left rail, +1 right rail.
    explicit VZazorValidator(std::int32_t side);
    VZazorValidator(const VZazorValidator&) = delete;
    VZazorValidator& operator=(const VZazorValidator&) = delete;
    ~VZazorValidator() override;

    void Put(const VFramePtr& frame) override;
    std::int32_t GetSide() const { return side; }

private:
    std::int32_t side;
};
