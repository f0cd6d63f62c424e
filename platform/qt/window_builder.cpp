#include "platform/qt/window_builder.h"

#include "platform/qt/alt_keys_type_nothing.h"
#include "platform/qt/enter_clicks.h"
#include "platform/qt/image_button.h"
#include "platform/qt/password_accessibility.h"
#include "platform/qt/picture_pixmap.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/title_drag.h"
#include "platform/qt/window_accessibility.h"
#include "platform/qt/wrapped_label.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace yc {
namespace {

// What a layout means by "the default font": 12-pixel Chinese text.
QFont defaultFont()
{
    // Set on the top-level window, this font reaches every child that applyLook gives no font of
    // its own. Qt tries the families in the order listed.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(12);
    return font;
}

// The weight is passed on unscaled, so the form has to use Qt 6's scale, where 400 is normal and
// 700 is bold.
QFont fontOf(const forms::Font& f)
{
    QFont font;
    // 宋体 is a Song (serif) face; where it is missing a Song face of Noto stands in.
    font.setFamilies({QString::fromStdString(f.family), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(f.pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(f.weight));
    return font;
}

QColor colourOf(const forms::Colour& c)
{
    return QColor(c.red, c.green, c.blue);
}

// A child widget does not paint its palette's Window brush by itself; without
// setAutoFillBackground the brush would be set but the parent would show through.
void fillBackground(QWidget* w, const QBrush& brush)
{
    QPalette palette = w->palette();
    palette.setBrush(QPalette::Window, brush);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

void applyLook(QWidget* w, const forms::Control& c)
{
    if (c.font)
        w->setFont(fontOf(*c.font));
    // Both roles are set because a label draws its text with WindowText and a line edit with Text.
    if (c.textColour) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, colourOf(*c.textColour));
        palette.setColor(QPalette::Text, colourOf(*c.textColour));
        w->setPalette(palette);
    }
    if (c.background)
        fillBackground(w, colourOf(*c.background));
    // Comes after the colour and writes the same Window brush, so a control that has both shows
    // the picture.
    if (!c.backgroundPicture.empty())
        fillBackground(w, picturePixmap(c.backgroundPicture, QSize(c.rect.width, c.rect.height)));
}

QWidget* makeLabel(const forms::Control& c, QWidget* parent)
{
    QLabel* label = c.wordWrap ? new WrappedLabel(parent) : new QLabel(parent);
    // Plain text keeps a caption that contains something like "<b>" from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(displayedCaption(Text::fromUtf8(c.caption)));
    const Qt::Alignment horizontal = c.align == forms::Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    // A note of several lines starts at the top; one line, or the lines of a centred
    // status, sit in the middle of the box.
    const bool fromTop = c.wordWrap && c.align != forms::Align::Centre;
    label->setAlignment(horizontal | (fromTop ? Qt::AlignTop : Qt::AlignVCenter));
    return label;
}

QWidget* makeEditBox(const forms::Control& c, QWidget* parent, bool masked)
{
    auto* edit = new QLineEdit(parent);
    edit->setText(displayedCaption(Text::fromUtf8(c.caption)));
    TypeNothingOnAltKeys(edit);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
        AnnounceOnlyMaskedText(edit);
    }
    return edit;
}

// The button is passed twice because it both takes the key and is the one clicked; buildWindow
// passes an edit box and its button in the same two places.
QWidget* makeButton(QAbstractButton* button)
{
    ClickOnEnter(button, button);
    return button;
}

QWidget* makePictureBox(const forms::Control& c, QWidget* parent)
{
    auto* box = new QLabel(parent);
    if (!c.picture.empty())
        box->setPixmap(picturePixmap(c.picture, QSize(c.rect.width, c.rect.height)));
    return box;
}

// The line is just a filled frame: the control's rectangle decides its length, thickness and
// direction, and a background in the form replaces the grey.
QWidget* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    fillBackground(line, QColor(160, 160, 160));
    return line;
}

QWidget* makePage(QWidget* parent)
{
    auto* page = new QFrame(parent);
    page->setFrameShape(QFrame::NoFrame);
    fillBackground(page, Qt::white);
    return page;
}

// Null for the kinds that have no place on screen.
QWidget* makeControl(const forms::Control& c, QWidget* parent, const WebEngineSource& webEngine,
                     const OpenElsewhere& openElsewhere)
{
    using forms::Kind;
    switch (c.kind) {
    case Kind::Label: return makeLabel(c, parent);
    case Kind::EditBox: return makeEditBox(c, parent, false);
    case Kind::PasswordBox: return makeEditBox(c, parent, true);
    case Kind::CheckBox: return new QCheckBox(displayedCaption(Text::fromUtf8(c.caption)), parent);
    case Kind::Page: return makePage(parent);
    case Kind::GroupBox: return new QGroupBox(parent);
    case Kind::PictureBox: return makePictureBox(c, parent);
    case Kind::ImageButton:
        return makeButton(new ImageButton(picturePixmap(c.picture, QSize(c.rect.width, c.rect.height)), parent));
    case Kind::PushButton: return makeButton(new QPushButton(displayedCaption(Text::fromUtf8(c.caption)), parent));
    case Kind::Separator: return makeSeparator(parent);
    case Kind::WebView: return new WebViewHost(webEngine, openElsewhere, parent);
    case Kind::OpenDialog:
    case Kind::SaveDialog: return nullptr;
    }
    return nullptr;
}

QWidget* makeTopLevel(const forms::Form& form)
{
    auto* top = new QWidget(nullptr, form.frameless ? Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                                                    : Qt::Window | Qt::WindowCloseButtonHint);
    // Before anything that assistive technology hears of: the program's main
    // window is its frame, the windows it opens over it are dialogs.
    SpeakOfWindowAs(top, form.name == forms::MainWindowName ? WindowRole::Frame : WindowRole::Dialog);
    top->setWindowTitle(QString::fromStdString(form.caption));
    if (!form.icon.empty())
        top->setWindowIcon(QIcon(picturePixmap(form.icon)));
    top->setFont(defaultFont());
    top->setFixedSize(form.width, form.height);
    top->move(form.left, form.top);
    if (form.background)
        fillBackground(top, colourOf(*form.background));
    return top;
}

} // namespace

BuiltWindow buildWindow(const forms::Form& form, const WebEngineSource& webEngine, const OpenElsewhere& openElsewhere)
{
    BuiltWindow built;
    built.top = makeTopLevel(form);
    // Controls come bottom first and parents before their children, so creating
    // them in order gives the stacking order.
    for (const forms::Control& c : form.controls) {
        QWidget* parent = built.top;
        if (!c.parent.empty()) {
            auto it = built.controls.find(c.parent);
            if (it == built.controls.end())
                continue;
            parent = it->second;
        }
        QWidget* w = makeControl(c, parent, webEngine, openElsewhere);
        if (!w)
            continue;
        w->setObjectName(QString::fromStdString(c.name));
        w->setGeometry(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
        applyLook(w, c);
        if (!c.spokenName.empty())
            w->setAccessibleName(QString::fromStdString(c.spokenName));
        if (!c.spokenDescription.empty())
            w->setAccessibleDescription(QString::fromStdString(c.spokenDescription));
        w->setVisible(c.visible);
        w->setEnabled(!c.disabled);
        w->raise();
        built.controls[c.name] = w;
        if (c.name == form.dragStrip)
            new TitleDrag(w);
    }
    const auto named = [&](const std::string& name) -> QWidget* {
        auto it = built.controls.find(name);
        return name.empty() || it == built.controls.end() ? nullptr : it->second;
    };
    for (const forms::Control& c : form.controls) {
        if (auto* label = qobject_cast<QLabel*>(named(c.name)); label && named(c.names))
            label->setBuddy(named(c.names));
        auto* box = qobject_cast<QLineEdit*>(named(c.name));
        auto* button = qobject_cast<QAbstractButton*>(named(c.enterClicks));
        if (box && button)
            ClickOnEnter(box, button);
    }
    for (std::size_t i = 1; i < form.tabOrder.size(); ++i)
        if (named(form.tabOrder[i - 1]) && named(form.tabOrder[i]))
            QWidget::setTabOrder(named(form.tabOrder[i - 1]), named(form.tabOrder[i]));
    return built;
}

} // namespace yc
