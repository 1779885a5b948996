// The screens the program shows from its start: the splash pictures, then
// who plays (the index's current player, or the new-user screen when there
// is no index or it names nobody), the loading screen of the main menu's
// resources with the menu music, and the main menu. At the end the screens
// close, the music stops and the playing player is saved.
#pragma once

namespace Shell {

// Needs the engine services (the application) to exist.
void showFirstScreens();
// Closes every screen still open and the running game, then ends the
// profile manager, which saves the player's files unless the program ends
// after an error: those stay as the game last saved them, with the save
// file. The services must still exist.
void closeScreens(bool afterError = false);

// The steps between the screens, in the order a start meets them.
// The splash screen's hand-over when the player index exists.
void openMainMenuWithProfiles();
// Its hand-over at a first start.
void openMainMenuAfterNewUser();
// The loading screen's completion: the main menu, or the new-user screen.
void showMainMenu();
void showNewUserDialog();
// The new-user screen's confirmation: the new player's main menu.
void onNewUserCreated();

} // namespace Shell
