// SPDX-License-Identifier: MIT
// Two lock files in one private folder:
//   kestro.lock  every copy holds a shared lock on it for the rest of its life;
//   kestro.gate  held exclusively for the moment a joining copy asks whether
//                anyone else holds kestro.lock and then takes its own share.
// The gate makes "ask, then join" one step, so of twenty copies started
// together exactly one finds nobody else. flock locks end with the process,
// however it ends, so a crashed copy leaves nothing stale behind.
//
// Every folder and file is opened first and checked through its descriptor
// (fstat), so nothing can be swapped between the check and the use. A
// kestro-UID folder of ours whose mode is not 0700 (made under a tight umask,
// or changed since) is set back to 0700 through that descriptor.
#include "runtime/posix/locks/single_copy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro::posix {
namespace {

// A descriptor, closed at the end of its scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (fd_ >= 0 && fd_ != other.fd_) close(fd_);
        fd_ = other.release();
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Ours, of the given type, and writable by no one else.
bool ours(int fd, mode_t type, mode_t forbidden) {
    struct stat st {};
    return fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == geteuid() &&
           (st.st_mode & forbidden) == 0;
}

// Folder `name` in `at`, not followed if it is a symbolic link; -1 unless it is
// ours and closed to everyone else.
int open_private_dir(int at, const std::string& name) {
    Fd fd(openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || !ours(fd.get(), S_IFDIR, 077)) return -1;
    return fd.release();
}

// Sets a folder of ours, found by an O_PATH descriptor, to mode 0700 when it
// has another. Such a descriptor takes no fchmod, but its /proc/self/fd link
// names the very folder it was opened on, whatever happens to the name since.
void repair_mode(int path_fd) {
    struct stat st {};
    if (fstat(path_fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
    if ((st.st_mode & 07777) == 0700) return;
    chmod(("/proc/self/fd/" + std::to_string(path_fd)).c_str(), 0700);
}

// Our folder kestro-UID in the temporary folder `base`, made if missing, with
// mode 0700 whatever the umask. The base itself may be a symbolic link, as /tmp
// is on some systems.
int open_temp_place(const std::string& base) {
    Fd base_fd(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base_fd) return -1;
    const std::string name = "kestro-" + std::to_string(geteuid());
    mkdirat(base_fd.get(), name.c_str(), 0700);   // fails when it exists; checked below either way
    // Found without reading it, so a folder of ours at mode 0000 is found too.
    const Fd found(openat(base_fd.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!found) return -1;
    repair_mode(found.get());
    return open_private_dir(found.get(), ".");
}

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

constexpr int kPlaces = 3;

// Place `n` (0 first) if it is a private folder of ours, else -1.
int open_place(const LockPlaces& p, int n) {
    switch (n) {
        case 0: return absolute(p.runtime_dir) ? open_private_dir(AT_FDCWD, p.runtime_dir) : -1;
        case 1: return absolute(p.temp_dir) ? open_temp_place(p.temp_dir) : -1;
        default: return open_temp_place(p.shared_temp_dir);
    }
}

// A lock file in `dir_fd`, made if missing; -1 unless it is a plain file of
// ours. Reading is enough for flock, so a lock file that exists still serves in
// a folder we may no longer write. O_NONBLOCK keeps a FIFO from stopping us.
// A file made under a tight umask, or left so by one, is set to mode 0600, so
// that the next copy can open it for writing too.
int open_lock_file(int dir_fd, const char* name, int access = O_RDONLY) {
    constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Fd fd(openat(dir_fd, name, access | kFlags, 0600));
    if (!fd && errno == EACCES && access != O_RDONLY) {
        const Fd readable(openat(dir_fd, name, O_RDONLY | kFlags, 0600));
        if (!readable || !ours(readable.get(), S_IFREG, 022) || fchmod(readable.get(), 0600) != 0) return -1;
        fd = Fd(openat(dir_fd, name, access | kFlags, 0600));
    }
    if (!fd || !ours(fd.get(), S_IFREG, 022)) return -1;
    fchmod(fd.get(), 0600);
    return fd.release();
}

// 0, or the error flock gave.
int lock(int fd, int operation) {
    for (;;) {
        if (flock(fd, operation) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

LockPlaces LockPlaces::from_environment() {
    const auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    return {env("XDG_RUNTIME_DIR"), env("TMPDIR")};
}

bool in_first_place(const LockPlaces& places, const std::function<bool(int dir_fd)>& take) {
    for (int n = 0; n < kPlaces; ++n) {
        const Fd dir(open_place(places, n));
        if (dir && take(dir.get())) return true;
    }
    return false;
}

void say_no_lock_place(const char* unnoticed) {
    std::fprintf(stderr, "kestro: no private folder can hold the lock file, so %s cannot be noticed\n", unnoticed);
}

int open_private_lock_file(int dir_fd, const std::string& name) {
    // Open for writing: record locks that exclude others need it.
    return open_lock_file(dir_fd, name.c_str(), O_RDWR);
}

SingleCopy::~SingleCopy() {
    if (presence_fd_ >= 0) close(presence_fd_);
}

void SingleCopy::join() {
    if (joined_) return;
    joined_ = true;
    const bool taken = in_first_place(places_, [this](int dir_fd) {
        const std::optional<bool> other = take(dir_fd);
        if (other) other_copy_ = *other;
        return other.has_value();
    });
    if (!taken) say_no_lock_place("another copy");
}

// Joins in one place: whether another copy holds the lock there, or nothing
// when the place cannot hold it.
std::optional<bool> SingleCopy::take(int dir_fd) {
    const Fd gate(open_lock_file(dir_fd, "kestro.gate"));
    if (!gate) return std::nullopt;
    Fd presence(open_lock_file(dir_fd, "kestro.lock"));
    if (!presence || lock(gate.get(), LOCK_EX) != 0) return std::nullopt;
    // Behind the gate nobody else can be between asking and joining, so only a
    // running copy's share makes the exclusive lock "would block"; any other
    // failure says the lock does not work here.
    const int asked = lock(presence.get(), LOCK_EX | LOCK_NB);
    if (asked != 0 && asked != EWOULDBLOCK) return std::nullopt;
    if (lock(presence.get(), LOCK_SH) != 0) return std::nullopt;
    presence_fd_ = presence.release();
    return asked == EWOULDBLOCK;
}   // closing the gate opens it

}  // namespace kestro::posix
