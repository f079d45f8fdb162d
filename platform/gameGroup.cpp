#include "platform/gameGroup.h"

#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

gid_t setGroup = 0;
bool hasSetGroup = false;

} // namespace

void dropGameGroup()
{
    gid_t real = 0, effective = 0, saved = 0;
    if (::getresgid(&real, &effective, &saved) != 0 || effective == real)
        return;
    // setresgid keeps the set group as the saved one whatever the user is;
    // the real one stays the player's.
    if (::setresgid(static_cast<gid_t>(-1), real, effective) == 0) {
        setGroup = effective;
        hasSetGroup = true;
    }
}

GameGroupHold::GameGroupHold()
{
    const int error = errno;
    held = hasSetGroup && ::setegid(setGroup) == 0;
    errno = error;
}

GameGroupHold::~GameGroupHold()
{
    if (!held)
        return;
    const int error = errno;
    gid_t real = 0, effective = 0, saved = 0;
    if (::getresgid(&real, &effective, &saved) == 0)
        (void)!::setegid(real);
    errno = error;
}

} // namespace plat
