#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VDataSet;
class VRailLengthList;
class VZazorList;

// The rails of one side: a bar from each rail's start over its length (m), labelled "%0.2f".
class VRailsData : public VXOrderedDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;

protected:
    // Loads the list of the code; "Null pointer" for an empty data set.
    VRailsData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

private:
    const VRailLengthList& GetList() const;

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};

class VRailsLeftData : public VRailsData
{
public:
    explicit VRailsLeftData(const boost::shared_ptr<VDataSet>& dataSet);
};

class VRailsRightData : public VRailsData
{
public:
    explicit VRailsRightData(const boost::shared_ptr<VDataSet>& dataSet);
};

// The measured rail lengths of one side: a bar of the length on the rail behind each joint (it
// ends at the joint on a rising trip and starts there on a falling one), Y the length, labelled
// "%0.2f".
class VRailLenData : public VXOrderedDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // 0 and the largest length, at least 0.
    double GetMinY() const override;
    double GetMaxY() const override;

protected:
    // Loads the code, then SPEED; "Null pointer" for an empty data set.
    VRailLenData(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code);

private:
    const VZazorList& GetList() const;

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t code;
};

class VRailLenLeftData : public VRailLenData
{
public:
    explicit VRailLenLeftData(const boost::shared_ptr<VDataSet>& dataSet);
};

class VRailLenRightData : public VRailLenData
{
public:
    explicit VRailLenRightData(const boost::shared_ptr<VDataSet>& dataSet);
};
