// SPDX-License-Identifier: MIT
// One copy of the hack per target window. The xscreensaver daemon runs one
// hack per screen, each in a window of its own, and the settings program one
// in its preview: copies in different windows run side by side, and a copy
// that starts where another already draws learns so at start-up.
//
// Every copy holds, for its whole life, an exclusive lock on one byte of a
// lock file kept per X server: the byte at the window's id. The lock ends with
// the process, however it ends, and the file is made once per X server, not
// once per window (the daemon makes a new window for every hack it starts).
// The file lives in the first place that can hold it, chosen as the per-user
// lock's (single_copy.h) and trusted on the same terms; where no place can,
// or the system has no such locks, the copy says so once on standard error, no
// lock is held and no other copy is seen: the saver still runs.
#pragma once

#include <string>

#include "runtime/posix/locks/single_copy.h"

namespace kestro::posix {

class WindowLock final : public CopyRule {
public:
    // Takes the lock of `window` on the X server `server` (its name as
    // runtime/x11/xlib/x_server_name.h gives it), in the first of `places` that can hold it.
    WindowLock(const LockPlaces& places, const std::string& server, unsigned long window);
    ~WindowLock();
    WindowLock(const WindowLock&) = delete;
    WindowLock& operator=(const WindowLock&) = delete;

    // Whether another copy held the lock when this one started.
    bool other_copy() override { return other_copy_; }
    // The lock is taken when the copy starts.
    void join() override {}
    // Whether this copy holds the lock.
    bool held() const { return fd_ >= 0; }

private:
    // Takes the lock in the place `dir_fd`: false when the place cannot hold it.
    bool take(int dir_fd, const std::string& file, unsigned long window);

    int fd_ = -1;
    bool other_copy_ = false;
};

// The lock file's name for the X server `server`: what the name holds besides
// letters, digits, ':', '.' and '-' becomes '_', and a name that would be
// longer than a file name may be is made from a hash of the server's name.
std::string window_lock_file(const std::string& server);

}  // namespace kestro::posix
