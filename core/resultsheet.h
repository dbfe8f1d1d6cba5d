#pragma once

#include "extended.h" // the core's namespace

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

// Named text fields plus named choices (radio group item indexes, check
// boxes as 0/1). Every number of a calculation lives here as its text; the
// windows bind their controls to the fields by the controls' names.
class FieldSheet
{
public:
    const std::string& text(std::string_view field) const;
    void setText(std::string_view field, std::string text);

    int choice(std::string_view name) const;
    void setChoice(std::string_view name, int index);

    bool hasText(std::string_view field) const;
    std::vector<std::string> textNames() const;

protected:
    void addText(std::string name, std::string initial);
    void addChoice(std::string name, int initial);

private:
    // Unknown names are programming errors: they throw std::out_of_range.
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, int, std::less<>> choices_;
};

// The main window's fields: entries, hidden working and copy fields,
// consumption, buildings, tax; choices RadioGroup1 (0 houses, 1 inhabitants)
// and RadioGroup2..6 (tax level per tier).
class ResultSheet : public FieldSheet
{
public:
    ResultSheet();
};

// The expansion window's own fields: Edit1 (islands), Edit2 (market houses),
// Label1..Label4 (wood, tools, bricks, marble); choices CheckBox1..8.
class ExpansionSheet : public FieldSheet
{
public:
    ExpansionSheet();
};

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
