/*
 * Builds the folder page from its parts and routes window events to them. The cloak actions and
 * the password windows share one PasswordFile, and the actions refresh the page through the same
 * view the choose button uses. Install must run before events can reach these parts.
 */
#include "folder/folder_page.h"

#include "folder/folder_controls.h"

namespace yc {
using namespace folder;

// Members initialize in their declared order: passwords_ and view_ must exist before the parts
// that refer to them, and passwords_ copies initialFolderPassword before windows_ moves it away.
FolderPage::FolderPage(GuiRuntime& gui, DataServices& data, Shell& shell, CryptoServices& crypto,
                       FolderSettings settings)
    : passwords_(data, crypto, std::move(settings.passwordFile), std::move(settings.deliveredPasswordFile),
                 settings.initialFolderPassword),
      view_(gui, data, shell),
      actions_(gui, data, view_, passwords_),
      windows_(gui, passwords_, std::move(settings.initialFolderPassword))
{
}

void FolderPage::Install(HandlerTable& handlers)
{
    handlers.On(ChooseButton, Event::Clicked, [this] { view_.ChooseFolder(); });
    handlers.On(StateBox, Event::ContentChanged, [this] { view_.ReactToState(); });
    handlers.On(CloakButton, Event::Clicked, [this] { actions_.Cloak(); });
    handlers.On(RestoreButton, Event::Clicked, [this] { actions_.Restore(); });
    handlers.On(SetPasswordButton, Event::Clicked, [this] { windows_.OpenPrompt(); });
    handlers.OnWindow(forms::PasswordPromptWindowName, Event::Created, [this] { windows_.ShowInitialPasswordHint(); });
    handlers.On(PromptOkButton, Event::Clicked, [this] { windows_.ConfirmCurrentPassword(); });
    handlers.On(SetOkButton, Event::Clicked, [this] { windows_.SaveNewPassword(); });
    handlers.On(SetCancelButton, Event::Clicked, [this] { windows_.CancelNewPassword(); });
}

void FolderPage::OpenFolder(const Text& path)
{
    view_.TakeFolder(path);
}

} // namespace yc
