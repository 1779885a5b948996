// The screens the program shows from its start: who plays first (the
// new-user screen when there is no profile index yet, the select-user
// screen over the index's current player otherwise), then the sample start
// screen. At the end the screens close and the playing player is saved.
#pragma once

namespace Shell {

// Needs the engine services (the application) to exist.
void showFirstScreens();
// Closes every screen still open and the running game, then saves and
// ends the profile manager; the services must still exist.
void closeScreens();

} // namespace Shell
