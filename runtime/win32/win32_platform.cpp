// SPDX-License-Identifier: MIT
#include "runtime/win32/win32_platform.h"

#include <algorithm>

#include "runtime/common/pixels.h"
#include "runtime/win32/dpi.h"
#include "runtime/win32/monitors.h"
#include "runtime/win32/text.h"
#include "runtime/win32/win32_window.h"

namespace kestro::win32 {
namespace {

// Any copy of the program holds this for its life, whatever its command line.
constexpr wchar_t kRunningMutex[] = L"Kestro screen saver is running";

rt::Counts counts_per_second() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
}

Win32Window& as_win32(rt::LoopWindow* w) { return static_cast<Win32Window&>(*w); }

}  // namespace

// A tick within 1 ms of a step's end shares its wake-up (event_loop.h).
Win32Platform::Win32Platform(HINSTANCE instance)
    : rt::LoopPlatform(counts_per_second(), counts_per_second() / 1000), instance_(instance), scale_(primary_scale()) {
    // Never closed: the handle goes with the process.
    CreateMutexW(nullptr, FALSE, kRunningMutex);
    other_copy_ = GetLastError() == ERROR_ALREADY_EXISTS;
    record_from_environment("win32");
}

rt::Counts Win32Platform::now() const {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

std::string Win32Platform::command_line() const { return utf8(arguments_text(GetCommandLineW())); }

rt::ScreenSize Win32Platform::screen_size() const {
    return {rt::to_twips(GetSystemMetrics(SM_CXSCREEN) / scale_), rt::to_twips(GetSystemMetrics(SM_CYSCREEN) / scale_)};
}

void Win32Platform::scale_changed() {
    scale_ = primary_scale();
    for (rt::LoopWindow* w : loop_.windows())
        if (w->open() && !as_win32(w).dialog()) as_win32(w).set_scale(scale_);
}

std::unique_ptr<rt::Form> Win32Platform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    return std::make_unique<Win32Window>(*this, loop_, layout, sink);
}

void Win32Platform::show_window(rt::Form& window, rt::ShowStyle style) {
    auto& w = static_cast<Win32Window&>(window);
    w.show(style == rt::ShowStyle::modal);
    if (!w.dialog() && w.layout().state == rt::WindowState::maximized) cover_other_monitors(w);
    if (style == rt::ShowStyle::modal) loop_.run_until([&w] { return !w.open(); });
}

void Win32Platform::cover_other_monitors(Win32Window& saver) {
    covered_ = &saver;
    covers_ = std::make_unique<CoverWindows>(instance_, saver, saver.pointer());
    displays_changed();
}

void Win32Platform::displays_changed() {
    scale_changed();   // another monitor may be the primary one now
    if (!covered_ || !covered_->open()) return;
    const std::vector<RECT> all = display_monitors();
    std::vector<rt::PixelRect> monitors;
    for (const RECT& m : all) monitors.push_back({m.left, m.top, m.right - m.left, m.bottom - m.top});
    covers_->follow(monitors);
    covered_->follow_primary(all.front());
    note_screen(scale_, monitors);
}

void Win32Platform::end_program(rt::EndCause cause) {
    ending(cause);
    timer_.release();
    ExitProcess(0);
}

bool Win32Platform::windows_closed() const {
    const auto& windows = loop_.windows();
    return std::none_of(windows.begin(), windows.end(), [](rt::LoopWindow* w) { return w->open(); });
}

void Win32Platform::pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const auto& windows = loop_.windows();
        const bool to_dialog = std::any_of(windows.begin(), windows.end(), [&](rt::LoopWindow* w) {
            return w->open() && as_win32(w).dialog() && IsDialogMessageW(as_win32(w).hwnd(), &msg);
        });
        if (to_dialog) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// By index: a window may close while drawing, never open.
void Win32Platform::draw() {
    for (std::size_t i = 0; i < loop_.windows().size(); ++i) as_win32(loop_.windows()[i]).repaint_changes();
}

// Armed as soon as a step sets its deadline: the time spent drawing the step
// then counts towards the wait (wait_timer.h).
void Win32Platform::arm(std::optional<rt::Counts> deadline) {
    rt::LoopPlatform::arm(deadline);
    if (armed_) timer_.arm(loop_.seconds(*armed_), loop_.seconds(now()));
}

void Win32Platform::sleep() {
    // The binding's own readings: the program's (clock()) are the ones a recording notes.
    timer_.wait_until(armed_ ? std::optional<double>(loop_.seconds(*armed_)) : std::nullopt, loop_.seconds(now()));
}

}  // namespace kestro::win32
