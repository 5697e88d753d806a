// SPDX-License-Identifier: MIT
// The recording as a file, for the bindings that have files: $KESTRO_RECORD
// names it. Each record is flushed as it is written, so what a crash or a
// kill leaves is whole lines. A run ended by SIGTERM, SIGINT or SIGHUP (the
// xscreensaver daemon ends its hacks with SIGTERM) gets a stop record first,
// and then dies of the signal as it would have.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <string>

#include "runtime/common/loop_platform.h"
#include "runtime/common/quoted.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kestro::rt {
namespace {

class RecordFile final : public RecordLines {
public:
    explicit RecordFile(std::FILE* file) : file_(file) {}
    ~RecordFile() override { std::fclose(file_); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void write(const std::string& line) override {
        line_ = line;
        line_ += '\n';
#ifndef _WIN32
        // One write a record, past the stdio buffer: a signal's stop record
        // then comes after whole lines, never inside one or before one held back.
        for (std::size_t done = 0; done < line_.size();) {
            const ssize_t n = ::write(fileno(file_), line_.data() + done, line_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;   // a full disk: the recording ends cut off, and the run goes on
            done += std::size_t(n);
        }
#else
        std::fwrite(line_.data(), 1, line_.size(), file_);
        std::fflush(file_);
#endif
    }

private:
    std::FILE* file_;
    std::string line_;   // kept, so a record costs no allocation once lines are as long as they get
};

#ifndef _WIN32
// A signal handler reaches nothing but globals: the descriptor it writes the
// stop record to, set once when the file is opened.
int signal_fd = -1;

extern "C" void stop_on_signal(int sig) {
    static const char stop[] = "{\"stop\":\"signal\"}\n";
    if (::write(signal_fd, stop, sizeof stop - 1) < 0) {
        // Nothing more can be done about it here.
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void stop_on_signals(std::FILE* file) {
    signal_fd = fileno(file);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, stop_on_signal);
}
#else
// Windows ends a saver with TerminateProcess, which runs nothing: the
// recording then ends without a stop record.
void stop_on_signals(std::FILE*) {}
#endif

}  // namespace

void LoopPlatform::record_from_environment(std::string_view binding) {
    const char* path = std::getenv("KESTRO_RECORD");
    if (!path || !*path) return;
    // Binary: Windows' text mode would end each line with CR LF.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        // A run that was asked to record and cannot is still a run: it goes on, and says so.
        std::fprintf(stderr, "kestro: cannot write the recording to %s\n", quoted(path).c_str());
        return;
    }
    stop_on_signals(file);
    record_to(std::make_unique<RecordFile>(file), binding);
}

}  // namespace kestro::rt
