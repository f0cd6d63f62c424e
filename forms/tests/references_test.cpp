#include "forms/form.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace yc::forms {
namespace {

bool isBox(const Control* c)
{
    return c && (c->kind == Kind::EditBox || c->kind == Kind::PasswordBox);
}

bool takesTab(const Control* c)
{
    return isBox(c) || (c && (c->kind == Kind::PushButton || c->kind == Kind::CheckBox || c->kind == Kind::ImageButton));
}

// The names by which a layout refers to its own controls: a misspelt one would be
// passed over without a word when the window is built.
TEST(LayoutReferences, NameControlsOfTheRightKindAndLeaveNoControlNameless)
{
    for (const Form* form : {&mainWindow(), &passwordPromptWindow(), &passwordSetWindow()}) {
        SCOPED_TRACE(form->name);
        std::set<std::string> namedByALabel;
        for (const Control& c : form->controls) {
            if (!c.names.empty()) {
                EXPECT_EQ(c.kind, Kind::Label) << c.name;
                EXPECT_TRUE(isBox(form->find(c.names))) << c.name << " names " << c.names;
                EXPECT_EQ(c.caption.find('&'), std::string::npos) << c.name;
                namedByALabel.insert(c.names);
            }
            if (!c.enterClicks.empty()) {
                EXPECT_TRUE(isBox(&c)) << c.name;
                const Control* button = form->find(c.enterClicks);
                EXPECT_TRUE(button && button->kind == Kind::PushButton) << c.name << " clicks " << c.enterClicks;
            }
        }
        for (const Control& c : form->controls) {
            if (isBox(&c) || c.kind == Kind::ImageButton) {
                EXPECT_TRUE(namedByALabel.contains(c.name) || !c.spokenName.empty()) << c.name << " has no name";
            }
        }
        for (const std::string& name : form->tabOrder)
            EXPECT_TRUE(takesTab(form->find(name))) << name;
        EXPECT_TRUE(isBox(form->find(form->firstFocus))) << form->firstFocus;
        // A window without the system's title bar can be moved only by its own.
        if (form->frameless) {
            const Control* strip = form->find(form->dragStrip);
            EXPECT_TRUE(strip && strip->kind == Kind::Label) << form->dragStrip;
        } else {
            EXPECT_TRUE(form->dragStrip.empty()) << form->dragStrip;
        }
    }
}

} // namespace
} // namespace yc::forms
