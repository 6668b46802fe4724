#pragma once

// Choice lists of the joint inspection: each choice is the code a joint record stores and the
// text the user sees. Lists keep the order in which the choices are offered; codes are not
// always ascending and -1 is a real choice in some lists.

#include <cstdint>
#include <string>
#include <vector>

struct VChoice
{
    std::int32_t code;
    std::wstring text;
};

using VChoiceList = std::vector<VChoice>;

extern const VChoiceList SPLASH_CHOICES;
extern const VChoiceList FASTENING_CHOICES;
extern const VChoiceList JOINT_BAR_DEFECT_CHOICES;
extern const VChoiceList SLEEPER_CHOICES;
// Shared by the snow, crushed head and uneven elasticity properties.
extern const VChoiceList DEFECT_PRESENCE_CHOICES;
extern const VChoiceList JOINT_KIND_CHOICES;
extern const VChoiceList BALLAST_CHOICES;
extern const VChoiceList BOLT_CHOICES;
extern const VChoiceList JOINT_BAR_KIND_CHOICES;
extern const VChoiceList TURNED_SLEEPER_CHOICES;

// Value of a choice property on which nothing is chosen; it matches no choice of any list.
constexpr std::int32_t CHOICE_NONE = -100;

// A property of the joint property grid that offers a choice list.
struct VChoiceProperty
{
    std::wstring name;
    std::wstring label;
    const VChoiceList* choices;
    // True: the property starts on the first choice; false: on CHOICE_NONE.
    bool startsOnFirst;
};

// The choice properties of a joint, in the order the grid shows them.
extern const std::vector<VChoiceProperty> JOINT_CHOICE_PROPERTIES;

std::int32_t GetInitialChoiceValue(const VChoiceProperty& property);
// The text of a code in a list; nullptr when the list has no such choice.
const std::wstring* FindChoiceText(const VChoiceList& choices, std::int32_t code);
