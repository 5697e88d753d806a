// SPDX-License-Identifier: MIT
// The paced script: a coroutine that the binding's loop drives. The program
// logic writes its script against this runner; the common loop
// (runtime/common/event_loop.h) resumes it through EventSink::resume_script
// and sleeps until EventSink::script_wait is over. It uses nothing of a
// binding, so the logic may include it beside runtime.h.
//
// A script may await another script (a part of it, such as one row of steps);
// the part runs at once and hands control back to its caller when done. The
// hand-overs go through the runner: a script that suspends names the one to
// go on with, and the runner resumes it, so the stack stays as deep as one
// script whatever the nesting, and nothing relies on the compiler turning
// the hand-over into a tail call (wasm32's clang 14 leaves the stack pointer
// behind in some of those).
//
// Control leaves the script only in a paced wait. The loop dispatches
// events, then offers the runner a fresh clock reading; the runner resumes the
// script at the first reading, after a dispatch that followed the wait's
// start, that lies more than the wait's seconds past the reading taken when
// the wait began. A restart drops the suspended run (its frame is destroyed)
// and runs a new one up to its first wait, right where it is asked for (in a
// handler, never from script code), so there is never more than one.
#pragma once

#include <coroutine>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "runtime/runtime.h"

namespace kestro::rt {

class Script {
public:
    struct promise_type {
        std::coroutine_handle<> caller;            // set when awaited by another script
        std::coroutine_handle<>* next = nullptr;   // the runner's: the script it resumes next

        // Done: the script stays suspended at its end, for its caller to
        // destroy, and the runner goes on with the caller.
        struct ReturnToCaller {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> done) noexcept {
                *done.promise().next = done.promise().caller;
            }
            void await_resume() const noexcept {}
        };

        Script get_return_object() { return Script(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        ReturnToCaller final_suspend() noexcept { return {}; }
        void return_void() {}
#if __cpp_exceptions
        // Ending the program may unwind through the script (the simulator ends
        // that way); let it pass to the loop that resumed us.
        void unhandled_exception() { throw; }
#else
        void unhandled_exception() { std::abort(); }   // nothing can throw
#endif
    };
    using Handle = std::coroutine_handle<promise_type>;

    Script() = default;
    Script(Script&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Script& operator=(Script&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Script() { reset(); }

    // Awaiting a script runs it; the caller resumes when it is done.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle caller) noexcept {
        promise_type& part = handle_.promise();
        part.caller = caller;
        part.next = caller.promise().next;
        *part.next = handle_;
    }
    void await_resume() const noexcept {}

    // Makes this the outermost script of a run: `next` is the runner's slot
    // for the script to resume next, which is this one to begin with.
    void begin_in(std::coroutine_handle<>& next) {
        handle_.promise().next = &next;
        next = handle_;
    }

    void resume() { handle_.resume(); }
    void reset() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

private:
    explicit Script(Handle h) : handle_(h) {}
    Handle handle_;
};

class ScriptRunner {
public:
    explicit ScriptRunner(std::function<Script()> body) : body_(std::move(body)) {}
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Drops the current run and starts a fresh one, which runs at once up to its
    // first wait. Only a handler asks for it (the focus coming back), never
    // script code, whose frame the drop would destroy under it.
    void restart() {
        wait_.reset();
        current_ = Script{};        // drop the old run before the new one allocates
        current_ = body_();
        current_.begin_in(next_);
        run();
        started_ = true;
    }

    // What `co_await` takes: the script waits until `wait` is over.
    auto wait_for(PacedWait wait) {
        struct Awaiter {
            ScriptRunner& runner;
            PacedWait wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiting) noexcept { runner.wait_ = Waiting{wait, waiting}; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this, wait};
    }

    // Resumes the run whose wait is over. The loop calls this once a pass,
    // after the pass's dispatch; a run that `restart` started since the last
    // call began its wait during that dispatch (a focus handler) or before it,
    // so its wait is judged from the next call on, after another dispatch.
    void resume(double now) {
        if (std::exchange(started_, false)) return;
        if (!wait_ || !wait_->wait.over(now)) return;
        // The innermost script that waits; destroying current_ would destroy it too.
        next_ = wait_->waiting;
        wait_.reset();
        run();
    }

    // The wait the run is in; empty when nothing waits.
    std::optional<PacedWait> wait() const {
        if (!wait_) return std::nullopt;
        return wait_->wait;
    }

private:
    struct Waiting {
        PacedWait wait;
        std::coroutine_handle<> waiting;
    };

    // Runs script code from `next_` on, script after script as they hand
    // over, until one waits or the run ends. The program may end from inside it.
    void run() {
        while (next_) std::exchange(next_, {}).resume();
    }

    std::function<Script()> body_;
    Script current_;
    std::coroutine_handle<> next_;
    std::optional<Waiting> wait_;
    bool started_ = false;
};

}  // namespace kestro::rt
