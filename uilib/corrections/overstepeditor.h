#pragma once

// What the single-overstep form does without its window: it reads the typed texts, checks them in
// the order the form shows them, places the overstep on the track through the trip's a-priori
// information and coordinate channels and writes the values into the overstep it edits, which is
// always a copy of the one it was given.

#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class VAprinfo;
class VOverstepAnalysis;
template <class T>
class VTemplateParameter;

// The speeds of a typed restriction: tokens between "/", a special category by its mark, plain
// speeds as passenger, freight, then empty freight; a freight speed missing after a token takes
// that token's speed. An empty text gives an empty set.
VSpeeds ReadRestrictionText(const std::wstring& text);

// The amount of an overstep of the 16-bit code, degree and length (halves away from zero).
int ComputeOverstepAmount(std::uint32_t code, std::uint64_t degree, double length, bool instruction436);

// The fields of the form, each with its change mark.
enum VOverstepEditorField : std::size_t
{
    EDITOR_KM,
    EDITOR_METRES,
    EDITOR_TYPE,
    EDITOR_DEGREE,
    EDITOR_VALUE,
    EDITOR_NORM,
    EDITOR_LENGTH,
    EDITOR_PENALTY,
    EDITOR_RESTRICTION,
    EDITOR_COMMENT,
    EDITOR_REASON,
    EDITOR_POINT,
    EDITOR_FIELD_COUNT
};

// What the form shows: texts as typed and the positions chosen (-1 none) in the type and degree
// lists and the two reason lists (0 to 3).
struct VOverstepEditorInput
{
    std::wstring km;
    std::wstring metres;
    int type = -1;
    int degree = -1;
    std::wstring value;
    std::wstring norm;
    std::wstring length;
    std::wstring penalty;
    std::wstring orderSpeeds;
    std::wstring restriction;
    std::wstring comment;
    int reason = 0;
    int point = 0;
};

// One entry of the type list: its text and the full type code.
struct VOverstepTypeEntry
{
    std::wstring text;
    std::uint32_t type = 0;
};

class VOverstepEditor
{
public:
    // How an OK of the form ended.
    enum Outcome
    {
        APPLIED,
        NO_CHANGES,
        INPUT_ERROR
    };
    struct Result
    {
        Outcome outcome = APPLIED;
        // The error text of an input error.
        std::wstring message;
    };

    // The companions are the trip's and must outlive the editor. A null overstep is an insertion:
    // a new empty overstep, every field marked changed. Otherwise the editor works on a copy of
    // it and no field is marked.
    VOverstepEditor(const VAprinfo& aprinfo, const VTemplateParameter<double>& absCoord,
                    const VTemplateParameter<unsigned int>& dpp, const VTemplateParameter<double>& latitude,
                    const VTemplateParameter<double>& longitude, const VTemplateParameter<double>& altitude,
                    const boost::shared_ptr<VOverstepAnalysis>& source, int kind);

    const boost::shared_ptr<VOverstepAnalysis>& GetOverstep() const { return overstep; }
    int GetKind() const { return kind; }

    // The correctable types as "<short name> <variant marks>", in ascending code order.
    const std::vector<VOverstepTypeEntry>& GetTypes() const { return types; }
    // "-", "1" ... "4": the position is the degree.
    static const std::vector<std::wstring>& GetDegreeTexts();

    void MarkChanged(VOverstepEditorField field) { changed.at(field) = true; }
    bool IsChanged(VOverstepEditorField field) const { return changed.at(field); }

    // The fields as the overstep fills them; an overstep of an unlisted type selects no type.
    VOverstepEditorInput GetInput() const;

    // Places the overstep at the typed way coordinate; the error text, empty when placed.
    std::wstring UpdateOrderSpeeds(const std::wstring& km, const std::wstring& metres);
    // Puts the overstep at the way coordinate: absolute coordinate, position at the frame of the
    // trip held to its ends, order speeds and passport values.
    void Place(std::int16_t km, float metres);

    // Checks and writes the marked fields in the order of the form; a step that passed stays
    // written when a later one fails.
    Result Apply(const VOverstepEditorInput& input);

private:
    // The frame of the coordinate held to the trip, and the DPP count and GPS position there
    // (zeros without them).
    struct Position
    {
        std::uint32_t dpp = 0;
        double latitude = 0.0;
        double longitude = 0.0;
        double altitude = 0.0;
    };
    Position PositionAt(double coord) const;

    const VAprinfo& aprinfo;
    const VTemplateParameter<double>& absCoord;
    const VTemplateParameter<unsigned int>& dpp;
    const VTemplateParameter<double>& latitude;
    const VTemplateParameter<double>& longitude;
    const VTemplateParameter<double>& altitude;
    boost::shared_ptr<VOverstepAnalysis> overstep;
    int kind;
    std::vector<VOverstepTypeEntry> types;
    std::array<bool, EDITOR_FIELD_COUNT> changed{};
};
