#include "platform/loginName.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plat {

std::string loginName()
{
    // The reentrant form: the database's static entry is shared with any
    // other caller.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 1024u);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_name)
        return "";
    return found->pw_name;
}

} // namespace plat
