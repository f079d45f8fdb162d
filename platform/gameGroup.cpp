#include "platform/gameGroup.h"

#include <unistd.h>

#include <cerrno>

#include "platform/keptFile.h"

namespace plat {

bool hasSetGroup()
{
    gid_t real = 0, effective = 0, saved = 0;
    return ::getresgid(&real, &effective, &saved) != 0 || effective != real || saved != real;
}

bool giveUpSetGroup()
{
    gid_t real = 0, effective = 0, saved = 0;
    if (::getresgid(&real, &effective, &saved) != 0)
        return false;
    if ((effective != real || saved != real) && ::setresgid(real, real, real) != 0)
        return false;
    // Asked again rather than trusted: any of the three left as it was
    // could be taken back.
    gid_t nowReal = 0, nowEffective = 0, nowSaved = 0;
    if (::getresgid(&nowReal, &nowEffective, &nowSaved) != 0)
        return false;
    if (nowReal != real || nowEffective != real || nowSaved != real) {
        errno = EPERM;
        return false;
    }
    return true;
}

bool keepTableThenGiveUpSetGroup(const std::string& table)
{
    if (hasSetGroup())
        keepFile(table);
    return giveUpSetGroup();
}

} // namespace plat
