// One copy of kestro at a time, per user: every copy, whatever its command
// line, holds a shared lock on a lock file for its whole life; a copy that
// starts while another holds it learns so at start-up.
//
// The lock file lives in $XDG_RUNTIME_DIR when that is a private directory of
// ours, else in a directory of our own under the temporary folder, created with
// mode 0700. Neither the directory nor the file is trusted unless it is ours,
// not a symbolic link, and writable by nobody else. Where no trustworthy place
// exists, no lock is held and no other copy is seen: the saver still runs.
#pragma once

#include <string>

namespace kestro::fltk {

class SingleCopy {
public:
    // Takes the lock. `runtime_dir` and `temp_dir` are $XDG_RUNTIME_DIR and the
    // temporary folder (empty: not set).
    SingleCopy(const std::string& runtime_dir, const std::string& temp_dir);
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // Whether another copy held the lock when this one started.
    bool other_copy() const { return other_copy_; }
    // Whether this copy holds the lock.
    bool held() const { return presence_fd_ >= 0; }

private:
    bool take(int dir_fd);

    int presence_fd_ = -1;
    bool other_copy_ = false;
};

// Opens (making it if need be) the lock file `name`, a plain file name, in the
// same private directory, trusted on the same terms, for locks of other kinds
// (the hack's lock per target window); -1 where no trustworthy place exists.
int open_private_lock_file(const std::string& runtime_dir, const std::string& temp_dir, const std::string& name);

}  // namespace kestro::fltk
