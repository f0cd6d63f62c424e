#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yc::forms {

enum class Kind {
    Label,
    EditBox,
    PasswordBox,
    CheckBox,
    Page,        // a group box used as a page: white, no caption
    GroupBox,    // a group box without caption
    PictureBox,
    ImageButton,
    PushButton,
    Separator,
    OpenDialog,  // not on screen
    SaveDialog,  // not on screen
    WebView,
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct Font {
    std::string family;   // UTF-8
    int pixelHeight = 12;
    int weight = 400;
    bool gb2312Charset = true;
};

enum class Align { Left, Centre };

// One control of a layout. Captions and contents are UTF-8 here; the runtimes hand
// them to handlers as GB18030 Texts.
struct Control {
    std::string name;
    Kind kind;
    std::string parent;  // empty: the window itself
    Rect rect;
    std::string caption;  // label, button, check box caption; edit box first content; dialog title
    bool visible = true;
    bool disabled = false;
    std::optional<Colour> textColour;
    std::optional<Colour> background;
    std::optional<Font> font;
    Align align = Align::Left;
    bool wordWrap = false;
    std::string picture;     // name of a picture in pictures.h
    std::string backgroundPicture;  // drawn under the caption
    // What assistive technology calls a control that no text names: a button
    // that shows only a picture, a box with no label beside it.
    std::string spokenName;
    // What assistive technology says a control does, where its name does not
    // tell it: a picture that is a link.
    std::string spokenDescription;
    // On a label: the box it names, for assistive technology. Its caption then
    // must hold no "&", which Qt would take for a mnemonic.
    std::string names;
    // On a box: the button that Enter in it clicks, the one action it is typed for.
    std::string enterClicks;
};

// A window's layout. Controls are listed bottom first: a later control lies above
// an earlier one where they overlap.
struct Form {
    std::string name;
    std::string caption;
    int left = 50, top = 50, width = 0, height = 0;
    bool frameless = false;
    std::optional<Colour> background;
    std::string icon;  // picture name
    std::vector<Control> controls;
    // Controls that Tab visits in this order, where the listing order (bottom
    // first) would not follow the screen: one after the other, as the eye reads.
    std::vector<std::string> tabOrder;
    // The box the focus starts in, and goes back to when the page holding it
    // comes into sight again.
    std::string firstFocus;
    // The control by which the user drags a frameless window: its title strip.
    std::string dragStrip;

    const Control* find(const std::string& controlName) const;
};

inline const std::string MainWindowName = "MainWindow";
inline const std::string PasswordPromptWindowName = "PasswordPromptWindow";
inline const std::string PasswordSetWindowName = "PasswordSetWindow";

const Form& mainWindow();
const Form& passwordPromptWindow();
const Form& passwordSetWindow();
// The form of that name, or null.
const Form* formNamed(const std::string& name);

} // namespace yc::forms
