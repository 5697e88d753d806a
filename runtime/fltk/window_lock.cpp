// SPDX-License-Identifier: MIT
#include "runtime/fltk/window_lock.h"

#include <cctype>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/fltk/single_copy.h"

namespace kestro::fltk {

std::string window_lock_file(std::string display) {
    const auto colon = display.rfind(':');
    if (colon != std::string::npos) display = display.substr(0, display.find('.', colon));
    if (display.starts_with("unix:")) display.erase(0, 4);
    for (char& c : display)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '-') c = '_';
    return "kestro-windows-" + display + ".lock";
}

WindowLock::WindowLock(const LockPlaces& places, const std::string& display, unsigned long window) {
    const int fd = open_private_lock_file(places, window_lock_file(display));
    if (fd < 0) return;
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
        return;
    }
    other_copy_ = errno == EAGAIN || errno == EACCES;
    close(fd);
}

WindowLock::~WindowLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace kestro::fltk
