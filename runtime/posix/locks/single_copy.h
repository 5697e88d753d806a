// SPDX-License-Identifier: MIT
// One copy of kestro at a time, per user: every copy that opens a window or
// asks about other copies holds a shared lock on a lock file for the rest of its
// life; a copy that joins while another holds it learns so.
//
// The lock file lives in the first of these places that can hold it:
//   $XDG_RUNTIME_DIR, when that is a private folder of ours;
//   kestro-UID in $TMPDIR, when that is an absolute path;
//   kestro-UID in /tmp.
// The kestro-UID folders are made with mode 0700 when missing, whatever the
// umask, and set back to 0700 when ours with another mode. No folder or file is
// used unless it is ours, of the right type, not a symbolic link and writable
// by nobody else, so whatever another user plants there is passed over for the
// next place. Where no place can hold the lock, the copy runs without one and
// says so once on standard error. The hack's lock per window (window_lock.h)
// chooses its place by the same rule.
//
// Limits: copies started with different environments may choose different
// places, and so not see each other.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/common/copy_rule.h"

namespace kestro::posix {

using rt::CopyRule;   // runtime/common/copy_rule.h

struct LockPlaces {
    std::string runtime_dir;             // $XDG_RUNTIME_DIR; empty: not set
    std::string temp_dir;                // $TMPDIR; empty: not set
    std::string shared_temp_dir = "/tmp";

    // $XDG_RUNTIME_DIR and $TMPDIR as this process has them.
    static LockPlaces from_environment();
};

class SingleCopy final : public CopyRule {
public:
    // Touches nothing: a copy that opens nothing leaves no trace.
    explicit SingleCopy(LockPlaces places) : places_(std::move(places)) {}
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // Takes this copy's share of the lock; later calls do nothing.
    void join() override;
    // Whether another copy held the lock when this one joined (joining first).
    bool other_copy() override {
        join();
        return other_copy_;
    }
    // Whether this copy holds the lock.
    bool held() const { return presence_fd_ >= 0; }

private:
    std::optional<bool> take(int dir_fd);

    LockPlaces places_;
    bool joined_ = false;
    int presence_fd_ = -1;
    bool other_copy_ = false;
};

// The one choice of place for every lock: calls `take` with each place that
// is a private folder of ours (a descriptor, open for the call only), in order,
// until it returns true, which says the lock is held there; false when no
// place could hold it.
bool in_first_place(const LockPlaces& places, const std::function<bool(int dir_fd)>& take);

// Says once on standard error that no place can hold the lock, so that
// `unnoticed` ("another copy") cannot be noticed.
void say_no_lock_place(const char* unnoticed);

// Opens for reading and writing (making it if need be) the lock file `name`, a
// plain file name, in the place `dir_fd`, trusted on the same terms as the
// per-user lock's files, for locks of other kinds (the hack's lock per target
// window); -1 where it cannot.
int open_private_lock_file(int dir_fd, const std::string& name);

}  // namespace kestro::posix
