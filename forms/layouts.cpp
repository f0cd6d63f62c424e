/*
 * Builds the layouts of three windows as plain data, each a Form with its controls listed bottom
 * first. Small helpers make a Control or change a copy of one and return it, so calls nest, as in
 * naming(label(...), box). Three functions append the main window's controls to one list, and
 * their order sets what lies above what. Each accessor builds its form on the first call and keeps
 * it; formNamed looks among the three. Controls refer to parents, boxes and buttons by name alone,
 * so a changed name must be changed wherever it is used.
 */
#include "forms/form.h"

namespace yc::forms {
namespace {

constexpr Colour White{255, 255, 255};
constexpr Colour Black{0, 0, 0};
constexpr Colour Blue{0, 0, 255};
constexpr Colour Red{255, 0, 0};
constexpr Colour FrameBlue{64, 116, 213};

Control label(std::string name, std::string parent, Rect r, std::string caption)
{
    Control c{.name = std::move(name), .kind = Kind::Label, .parent = std::move(parent), .rect = r};
    c.caption = std::move(caption);
    return c;
}

Control control(std::string name, Kind kind, std::string parent, Rect r, std::string caption = {})
{
    Control c{.name = std::move(name), .kind = kind, .parent = std::move(parent), .rect = r};
    c.caption = std::move(caption);
    return c;
}

// `pictureName` is the picture's key, not text that a user meets. The image buttons below each
// pass a spoken name, having no caption; the picture boxes made here pass none.
Control picture(std::string name, Kind kind, std::string parent, Rect r, std::string pictureName,
                std::string spokenName = {})
{
    Control c = control(std::move(name), kind, std::move(parent), r);
    c.picture = std::move(pictureName);
    c.spokenName = std::move(spokenName);
    return c;
}

// The box is given by name, so the label may be listed before it. Nothing checks the name while
// the form is built: a misspelt one would leave the label pointing at no box.
Control naming(Control label, std::string box)
{
    label.names = std::move(box);
    return label;
}

// The button need not share the box's parent: 文件夹密码框 lies in 分组框1, while its button 恢复文件夹 lies on
// the page around that group.
Control enterClicking(Control box, std::string button)
{
    box.enterClicks = std::move(button);
    return box;
}

Control onStrip(Control c)
{
    c.textColour = White;
    c.backgroundPicture = "strip";
    return c;
}

// A title may overlap its picture by a row: 主选项1 runs from 16 to 57 and 主选项标题1 starts at 56. The
// title is listed later, so it lies above there.
Control tabTitle(std::string name, Rect r, std::string caption)
{
    Control c = label(std::move(name), "首页背景框1", r, std::move(caption));
    c.textColour = Black;
    c.background = White;
    c.align = Align::Centre;
    return c;
}

// Must run before the pages are added, as they have 首页背景框1, made here, for their parent. The title
// strip spans 24 to 834 and would cover the window buttons at 752 and 784 if it were listed after
// them.
void addFrame(std::vector<Control>& cs)
{
    cs.push_back(picture("图片框8", Kind::PictureBox, "", {1, 1, 22, 22}, "icon"));
    Control title = onStrip(label("标题条", "", {24, 0, 810, 24}, " 砚川加密"));
    title.font = Font{.family = "宋体", .pixelHeight = 12, .weight = 700, .gb2312Charset = true};
    cs.push_back(title);
    cs.push_back(picture("启动窗口最小化按钮", Kind::ImageButton, "", {752, 3, 32, 18}, "minimize", "最小化"));
    cs.push_back(picture("启动窗口关闭按钮", Kind::ImageButton, "", {784, 3, 36, 18}, "close", "关闭"));
    // Fills the space between the two strips: it starts at 24, where the title ends, and 24 + 552
    // = 576, where 标签2 starts. Its 827 of the window's 831 pixels leave two on either side for the
    // frame colour.
    Control content = control("首页背景框1", Kind::PictureBox, "", {2, 24, 827, 552});
    content.background = White;
    cs.push_back(content);
    cs.push_back(onStrip(label("标签2", "", {0, 576, 831, 24}, " 版本： V 1.2")));

    cs.push_back(picture("主选项1", Kind::ImageButton, "首页背景框1", {22, 16, 46, 41}, "tab_file", "文件加密"));
    cs.push_back(tabTitle("主选项标题1", {22, 56, 46, 16}, "文件加密"));
    cs.push_back(picture("主选项2", Kind::ImageButton, "首页背景框1", {108, 16, 46, 41}, "tab_folder", "文件夹加密"));
    cs.push_back(tabTitle("主选项标题2", {96, 56, 66, 16}, "文件夹加密"));
    Control logo = picture("图形按钮3", Kind::ImageButton, "首页背景框1", {640, 15, 131, 50}, "logo", "砚川加密");
    logo.spokenDescription = "在浏览器中打开砚川软件的网站";
    cs.push_back(logo);
}

void addFilePage(std::vector<Control>& cs)
{
    const std::string page = "主选项1窗口";
    Control p = control(page, Kind::Page, "首页背景框1", {1, 70, 829, 483});
    p.background = White;
    cs.push_back(p);

    cs.push_back(naming(label("标签8", page, {18, 24, 131, 16}, "选择要加解密的文件："), "文件名编辑框"));
    cs.push_back(label("状态栏", page, {149, 24, 328, 16}, "状态栏：文件加密可用于发送加密邮件。"));
    cs.push_back(control("文件名编辑框", Kind::EditBox, page, {16, 48, 469, 24}));
    cs.push_back(control("浏览按钮", Kind::PushButton, page, {493, 46, 72, 51}, "选择文件"));
    cs.push_back(naming(label("标签7", page, {18, 82, 59, 16}, "输入密码："), "密码编辑框"));
    cs.push_back(control("密码编辑框", Kind::PasswordBox, page, {88, 77, 157, 24}));
    cs.push_back(naming(label("标签9", page, {264, 80, 59, 16}, "确认密码："), "密码编辑框1"));
    // Only encrypting asks for the confirmation; the password alone could mean either.
    cs.push_back(enterClicking(control("密码编辑框1", Kind::PasswordBox, page, {328, 77, 157, 24}), "加密"));
    cs.push_back(label("标签10", page, {88, 106, 152, 16}, "解密时只输入此密码"));
    cs.push_back(label("标签11", page, {328, 104, 152, 16}, "加密时需要确认密码"));
    cs.push_back(control("分隔条1", Kind::Separator, page, {1, 130, 592, 1}));
    cs.push_back(control("u盘密码框", Kind::CheckBox, page, {13, 154, 176, 16}, "用U盘作为密码钥匙进行加密"));
    cs.push_back(label("标签13", page, {13, 178, 552, 24},
                       "（注意：请确定当前电脑只能有一个USB储存设备链接，否则可能判断错误的U盘信息。）"));
    cs.push_back(control("分隔条2", Kind::Separator, page, {1, 208, 592, 1}));
    cs.push_back(label("标签6", page, {13, 224, 184, 24}, "点击查看默认保存路径中的文件："));
    cs.push_back(control("已加密文件超级按钮", Kind::PushButton, page, {13, 258, 288, 38}, "单击打开已加密文件夹"));
    cs.push_back(control("查看已解密文件超级按钮", Kind::PushButton, page, {293, 258, 288, 38}, "单击打开已解密文件夹"));
    cs.push_back(control("加密", Kind::PushButton, page, {61, 319, 224, 48}, "加密(&E)"));
    cs.push_back(control("解密", Kind::PushButton, page, {296, 319, 224, 48}, "解密(&D)"));
    Control note = label("标签1", page, {13, 394, 568, 88},
                         "特别提示：\r\n\r\n    文件加密不适合加密大量数据，采用最新算法重叠加密。安全度高，速度慢。\r\n\r\n"
                         "    加密程序加密前后的文件，使用相同的文件名称。为避免源文件被覆盖，选择保存文件时请注意不要和原文件相同的文件夹。"
                         "如果你不熟悉路径选择操作，使用软件显示的默认路径。（默认路径：加密后的的文件保存在程序目录下“已加密的文件夹”中，"
                         "解密后的文件保存在“已解密的文件夹”中。）");
    note.wordWrap = true;
    cs.push_back(note);
    cs.push_back(control("首页超文本浏览框", Kind::WebView, page, {600, 6, 261, 478}));
    // Dialogs have no place in the window, so their rect stays all zero; the caption is the
    // dialog's title.
    cs.push_back(control("通用对话框1", Kind::OpenDialog, page, {}, "请输入欲加解密的文件名："));
    cs.push_back(control("通用对话框2", Kind::SaveDialog, page, {}, "请输入欲保存到的文件名："));
}

void addFolderPage(std::vector<Control>& cs)
{
    const std::string page = "主选项2窗口";
    Control p = control(page, Kind::Page, "首页背景框1", {0, 70, 606, 486});
    p.background = White;
    // Starts hidden, so the file page beneath is seen first. A hidden page hides its controls too,
    // so they need no setting of their own for that.
    p.visible = false;
    cs.push_back(p);

    // The group box lies beneath the page's other controls so that it never takes their clicks.
    cs.push_back(control("分组框1", Kind::GroupBox, page, {1, 53, 603, 429}));
    Control warning = label("标签3", page, {48, 21, 318, 36},
                            "    重要提示：请不要用本软家加密与系统相关的文件夹！如windows、重要程序文件夹等等！");
    warning.textColour = Red;
    warning.font = Font{.family = "宋体", .pixelHeight = 12, .weight = 400, .gb2312Charset = true};
    warning.wordWrap = true;
    cs.push_back(warning);
    cs.push_back(picture("图片框1", Kind::PictureBox, page, {9, 16, 32, 32}, "padlock"));
    cs.push_back(picture("图片框2", Kind::PictureBox, page, {17, 94, 31, 32}, "folder"));
    // An edit box's caption is its first content: until something replaces it, the box holds this
    // prompt and not a path. No label names it, hence the spoken name.
    Control folderPath = control("编辑框1", Kind::EditBox, page, {60, 97, 394, 25}, " 请先选择文件夹……");
    folderPath.spokenName = "文件夹";
    cs.push_back(folderPath);
    cs.push_back(control("选择文件夹", Kind::PushButton, page, {467, 93, 104, 61}, "请选择文件夹"));
    cs.push_back(naming(label("标签4", page, {58, 134, 51, 15}, "操作状态"), "编辑框2"));
    cs.push_back(control("编辑框2", Kind::EditBox, page, {117, 129, 337, 25}, " 请先选择文件夹……"));
    cs.push_back(control("加密文件夹", Kind::PushButton, page, {155, 276, 125, 38}, "加密文件夹"));
    cs.push_back(control("恢复文件夹", Kind::PushButton, page, {293, 276, 125, 38}, "解密文件夹"));

    // Rects of these controls count from the group box, which starts at 53 on the page: the
    // password box at 109 is at 162 there, between 编辑框2 at 129 and the buttons at 276.
    const std::string group = "分组框1";
    Control status = label("状态栏1", group, {61, 13, 392, 24}, "状态栏");
    status.textColour = Blue;
    status.align = Align::Centre;
    // Two of its texts have two lines.
    status.wordWrap = true;
    cs.push_back(status);
    cs.push_back(naming(label("标签12", group, {56, 112, 51, 15}, "解密密码"), "文件夹密码框"));
    Control password = enterClicking(control("文件夹密码框", Kind::PasswordBox, group, {117, 109, 336, 24}), "恢复文件夹");
    password.disabled = true;
    cs.push_back(password);
    cs.push_back(control("选择文件夹1", Kind::PushButton, group, {464, 104, 104, 29}, "设置密码"));
    Control about = label("标签5", group, {29, 357, 504, 64},
                          "关于文件夹加密：\r\n\r\n    文件夹加密设置解密密码密码，适合大量数据的快速加密，可有效防止电脑文件被搜索功能轻易找到，"
                          "被复制抄袭。其加密安全度不高，不适合用于重要敏感文件加密。");
    about.wordWrap = true;
    cs.push_back(about);
}

Form buildMainWindow()
{
    Form f{.name = MainWindowName, .caption = "砚川加密", .left = 50, .top = 50, .width = 831, .height = 601};
    f.frameless = true;
    f.background = FrameBlue;
    f.icon = "icon";
    addFrame(f.controls);
    addFilePage(f.controls);
    // The folder page lies above the file page.
    addFolderPage(f.controls);
    // The group box's controls come last in the listing, yet lie between the
    // status box and the two buttons.
    f.tabOrder = {"编辑框1", "选择文件夹", "编辑框2", "文件夹密码框", "选择文件夹1", "加密文件夹", "恢复文件夹"};
    // This box is on the page shown at the start; one on the hidden folder page could not take the
    // focus.
    f.firstFocus = "文件名编辑框";
    f.dragStrip = "标题条";
    return f;
}

Form buildPasswordPromptWindow()
{
    Form f{.name = PasswordPromptWindowName, .caption = "输入密码", .left = 50, .top = 50, .width = 258, .height = 147};
    f.icon = "icon";
    f.controls.push_back(naming(label("标签1", "", {8, 16, 56, 24}, "输入密码："), "编辑框1"));
    f.controls.push_back(enterClicking(control("编辑框1", Kind::PasswordBox, "", {72, 16, 128, 24}), "超级按钮2"));
    f.controls.push_back(control("超级按钮2", Kind::PushButton, "", {206, 16, 42, 24}, "确定"));
    // The initial password is a setting: the window's Created handler completes this line.
    Control hint = label("标签3", "", {0, 56, 248, 16}, "初始密码为：");
    hint.textColour = Blue;
    hint.align = Align::Centre;
    f.controls.push_back(hint);
    f.controls.push_back(picture("图形按钮3", Kind::ImageButton, "", {60, 72, 131, 50}, "logo", "砚川加密"));
    f.firstFocus = "编辑框1";
    return f;
}

Form buildPasswordSetWindow()
{
    Form f{.name = PasswordSetWindowName, .caption = "设置", .left = 50, .top = 50, .width = 269, .height = 167};
    f.icon = "icon";
    f.controls.push_back(naming(label("标签1", "", {8, 8, 72, 24}, "输入密码："), "编辑框1"));
    f.controls.push_back(enterClicking(control("编辑框1", Kind::PasswordBox, "", {80, 8, 168, 24}), "超级按钮2"));
    f.controls.push_back(naming(label("标签2", "", {8, 48, 72, 24}, "确认密码："), "编辑框2"));
    f.controls.push_back(enterClicking(control("编辑框2", Kind::PasswordBox, "", {80, 48, 168, 24}), "超级按钮2"));
    // Starts empty: rows 74 to 90, between the second box, ending at 72, and the buttons at 96,
    // hold room for a text.
    Control message = label("标签3", "", {0, 74, 248, 16}, "");
    message.textColour = Blue;
    message.align = Align::Centre;
    f.controls.push_back(message);
    f.controls.push_back(control("超级按钮2", Kind::PushButton, "", {48, 96, 88, 32}, "确定"));
    f.controls.push_back(control("超级按钮1", Kind::PushButton, "", {136, 96, 88, 32}, "取消"));
    f.firstFocus = "编辑框1";
    return f;
}

} // namespace

// Takes the first exact match in listing order, or gives null. A name is unique only within its
// form, 编辑框1 being in all three, so the search must start from the right one. The pointer holds as
// long as the form's list is unchanged.
const Control* Form::find(const std::string& controlName) const
{
    for (const Control& c : controls)
        if (c.name == controlName)
            return &c;
    return nullptr;
}

// Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
// callers may hold the reference and pointers into the form.
const Form& mainWindow()
{
    static const Form form = buildMainWindow();
    return form;
}

const Form& passwordPromptWindow()
{
    static const Form form = buildPasswordPromptWindow();
    return form;
}

const Form& passwordSetWindow()
{
    static const Form form = buildPasswordSetWindow();
    return form;
}

// The list is filled before the first comparison, so the first call builds whichever of the three
// forms do not exist yet, whatever name is asked for. An unknown name gives null, which callers
// must check.
const Form* formNamed(const std::string& name)
{
    for (const Form* f : {&mainWindow(), &passwordPromptWindow(), &passwordSetWindow()})
        if (f->name == name)
            return f;
    return nullptr;
}

} // namespace yc::forms
