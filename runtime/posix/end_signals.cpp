// SPDX-License-Identifier: MIT
#include "runtime/posix/end_signals.h"

#include <csignal>
#include <initializer_list>

namespace kestro::posix {

void default_end_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(sig, SIG_DFL);
        sigaddset(&set, sig);
    }
    // Restoring the default action does not help a blocked signal; unblocking lets a pending or
    // later one end the process.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace kestro::posix
