// SPDX-License-Identifier: MIT
#include "runtime/posix/locks/window_lock.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/posix/locks/single_copy.h"

namespace kestro::posix {
namespace {

constexpr const char* kPrefix = "kestro-windows-";
constexpr const char* kSuffix = ".lock";

// FNV-1a, 64 bits: names that long are rare, so collisions do not matter.
std::string hash_hex(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

std::string window_lock_file(const std::string& server) {
    std::string plain = server;
    for (char& c : plain)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '-') c = '_';
    std::string name = kPrefix + plain + kSuffix;
    if (name.size() > NAME_MAX) name = kPrefix + ("hash-" + hash_hex(server)) + kSuffix;
    return name;
}

WindowLock::WindowLock(const LockPlaces& places, const std::string& server, unsigned long window) {
    const std::string file = window_lock_file(server);
    if (!in_first_place(places, [&](int dir_fd) { return take(dir_fd, file, window); }))
        say_no_lock_place("another copy in the same window");
}

bool WindowLock::take(int dir_fd, const std::string& file, unsigned long window) {
    const int fd = open_private_lock_file(dir_fd, file);
    if (fd < 0) return false;
    // An open-file-description lock: tied to this descriptor, not the process,
    // so two locks in one process see each other as two processes do; the
    // byte need not exist in the file.
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = static_cast<off_t>(window);
    byte.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &byte) == 0) {
        fd_ = fd;
        return true;
    }
    const int error = errno;
    close(fd);
    // Any other failure says the lock does not work here.
    other_copy_ = error == EAGAIN || error == EACCES;
    return other_copy_;
}

WindowLock::~WindowLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace kestro::posix
