#pragma once
// A lease on a file held by another process, for the tests of who waits
// for whom.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// Another process holding a lease on the file, as a file server does for
// its clients (Samba's oplocks, an NFS server's delegations). A read lease
// (F_RDLCK) is broken by an open for writing, a write lease (F_WRLCK, taken
// on a file no one else has open) by any open: the kernel asks the holder
// to let go (SIGIO), and it does when letsGo says so, or else keeps the
// lease until it is ended, as a hung client would.
class LeaseHolder {
public:
    LeaseHolder(const std::string& path, bool letsGo, int lease = F_RDLCK)
    {
        int ready[2], end[2];
        if (pipe(ready) != 0 || pipe(end) != 0)
            return;
        child = fork();
        if (child == 0) {
            close(ready[0]);
            close(end[1]);
            sigset_t io;
            sigemptyset(&io);
            sigaddset(&io, SIGIO);
            sigprocmask(SIG_BLOCK, &io, nullptr);
            const int asked = signalfd(-1, &io, 0);
            const int fd = open(path.c_str(), lease == F_RDLCK ? O_RDONLY : O_RDWR);
            const char taken = asked >= 0 && fd >= 0 && fcntl(fd, F_SETLEASE, lease) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &taken, 1);
            bool wasAsked = false;
            pollfd both[] = {{asked, POLLIN, 0}, {end[0], POLLIN, 0}};
            // The kernel asks before the open that breaks the lease returns,
            // so a request is seen here before the end.
            while (poll(both, 2, -1) > 0) {
                signalfd_siginfo info;
                if ((both[0].revents & POLLIN) && read(asked, &info, sizeof info) == sizeof info) {
                    wasAsked = true;
                    if (letsGo)
                        fcntl(fd, F_SETLEASE, F_UNLCK);
                }
                if (both[1].revents & (POLLIN | POLLHUP))
                    break;
            }
            _exit(wasAsked ? 0 : 1);
        }
        close(ready[1]);
        close(end[0]);
        endPipe = end[1];
        char taken = 'n';
        holding = child > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }
    ~LeaseHolder() { end(); }

    // Whether it took the lease.
    bool holding = false;

    // Ends the holder; whether it was asked to let go.
    bool end()
    {
        if (endPipe >= 0)
            close(endPipe);
        endPipe = -1;
        int status = -1;
        const bool ended = child > 0 && waitpid(child, &status, 0) == child;
        child = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t child = -1;
    int endPipe = -1;
};

