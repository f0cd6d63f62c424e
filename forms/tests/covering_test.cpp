#include "forms/covering.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace yc::forms {
namespace {

Control at(std::string name, Kind kind, std::string parent, Rect rect)
{
    return Control{.name = std::move(name), .kind = kind, .parent = std::move(parent), .rect = rect};
}

// Two pages side by side in a frame; a page above them that covers part of the
// first; boxes within, in page coordinates.
Form layout()
{
    Form f{.name = "W", .width = 400, .height = 300};
    f.controls = {
        at("frame", Kind::GroupBox, "", {10, 10, 380, 280}),
        at("lower", Kind::Page, "frame", {0, 0, 200, 200}),
        at("inside", Kind::EditBox, "lower", {20, 20, 50, 20}),
        at("edge", Kind::EditBox, "lower", {150, 20, 50, 20}),
        at("deep", Kind::GroupBox, "lower", {10, 50, 100, 100}),
        at("deepBox", Kind::EditBox, "deep", {5, 5, 20, 20}),
        at("upper", Kind::Page, "frame", {0, 0, 160, 160}),
        at("upperBox", Kind::EditBox, "upper", {10, 10, 20, 20}),
        at("group", Kind::GroupBox, "frame", {0, 0, 380, 280}),  // above all, yet paints nothing
        at("dialog", Kind::SaveDialog, "lower", {}),
    };
    return f;
}

TEST(LiesCovered, OnlyWhollyBeneathAShownOpaqueControlAbove)
{
    const Form form = layout();
    std::set<std::string> hidden;
    const auto shown = [&](const std::string& name) { return !hidden.contains(name); };
    struct Case {
        const char* control;
        bool covered;
    };
    const Case withUpperShown[] = {
        {"inside", true},     // wholly beneath
        {"edge", false},      // reaches past the upper page's edge
        {"deepBox", true},    // two levels down, offsets added up
        {"deep", true},
        {"lower", false},     // larger than what lies above it
        {"upper", false},     // nothing opaque above it
        {"upperBox", false},  // on the upper page itself
        {"frame", false},
        {"dialog", false},    // not on screen
        {"missing", false},
    };
    for (const Case& c : withUpperShown)
        EXPECT_EQ(LiesCovered(form, c.control, shown), c.covered) << c.control;

    hidden.insert("upper");
    for (const char* name : {"inside", "deepBox", "deep"})
        EXPECT_FALSE(LiesCovered(form, name, shown)) << name;
}

} // namespace
} // namespace yc::forms
