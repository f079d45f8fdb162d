#pragma once
// The player's login name: the account name of the real user id in the
// password database. The real user id is the player's even in a game
// installed setgid, and neither the environment ($USER, $LOGNAME) nor the
// terminal's session (getlogin) can change what it names: a game started
// from a desktop's menu has no terminal, and another program may start it
// with any environment.
#include <string>

namespace plat {

// Empty when the password database has no entry for the user.
std::string loginName();

} // namespace plat
