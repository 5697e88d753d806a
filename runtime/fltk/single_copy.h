// One copy of kestro at a time, per user: every copy that opens a window or
// asks about other copies holds a shared lock on a lock file for the rest of its
// life; a copy that joins while another holds it learns so.
//
// The lock file lives in the first of these places that can hold it:
//   $XDG_RUNTIME_DIR, when that is a private folder of ours;
//   kestro-UID in $TMPDIR, when that is an absolute path;
//   kestro-UID in /tmp.
// The kestro-UID folders are made with mode 0700 when missing. No folder or
// file is used unless it is ours, of the right type, not a symbolic link and
// writable by nobody else, so whatever another user plants there is passed over
// for the next place. Where no place can hold the lock, the copy runs without
// one and says so once on standard error.
//
// Limits: copies started with different environments may choose different
// places, and so not see each other.
#pragma once

#include <optional>
#include <string>

namespace kestro::fltk {

struct LockPlaces {
    std::string runtime_dir;             // $XDG_RUNTIME_DIR; empty: not set
    std::string temp_dir;                // $TMPDIR; empty: not set
    std::string shared_temp_dir = "/tmp";
};

class SingleCopy {
public:
    // Touches nothing: a copy that opens nothing leaves no trace.
    explicit SingleCopy(LockPlaces places) : places_(std::move(places)) {}
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // Takes this copy's share of the lock; later calls do nothing.
    void join();
    // Whether another copy held the lock when this one joined (joining first).
    bool other_copy() {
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

}  // namespace kestro::fltk
