#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/nodepool.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/extremum.h"
#include "baselib/signal/wave.h"

#include <boost/shared_ptr.hpp>

#include <memory>

// Joins extrema into half-waves. For each new extremum it hands on a wave back to every
// buffered extremum (the extremum to itself included), holding back only the regular pairs
// that an extremum beyond their value range interrupts (when bit 0 of the mode is set).
// The wave filter and the detectors' checks reject the pairs that are no half-waves.
class VFindWave : public VDataProcessor<boost::shared_ptr<VExtremum>, boost::shared_ptr<VWave>>
{
public:
    VFindWave(double span, double minAmplitude, int mode) : span(span), minAmplitude(minAmplitude), mode(mode) {}
    // Logs an error for each queue still holding items: the finder was not finished.
    ~VFindWave() override;

    // An excluded extremum is ignored.
    void Put(const boost::shared_ptr<VExtremum>& extremum) override;
    // Drops the buffered extrema; no further wave comes of them.
    void End() override;

protected:
    // Hands on the wave from an extremum to the newest one.
    virtual void Hand(const VExtremum& from, const boost::shared_ptr<const VExtremum>& newest);

private:
    void BuildWaves();

    VStageQueue<boost::shared_ptr<VExtremum>> extrema;
    // The half-waves are made from a pool: the finder makes many for each extremum.
    VPoolAllocator<VWave> waveAllocator{std::make_shared<VNodePool>()};
    double span;
    double minAmplitude;
    int mode;
};

// Of the half-waves VFindWave hands on, only the first of the largest amplitude, handed on by End:
// for a search after that one wave, which would otherwise make and drop all the others.
class VFindLargestWave : public VFindWave
{
public:
    using VFindWave::VFindWave;

    void End() override;

protected:
    void Hand(const VExtremum& from, const boost::shared_ptr<const VExtremum>& newest) override;

private:
    boost::shared_ptr<VWave> largest;
};
