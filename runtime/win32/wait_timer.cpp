// SPDX-License-Identifier: MIT
#include "runtime/win32/wait_timer.h"

#include <timeapi.h>

#include <algorithm>
#include <cmath>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace kestro::win32 {
namespace {

// MWMO_INPUTAVAILABLE: wake for messages already queued too, not only for new ones.
constexpr DWORD kWakeFlags = MWMO_INPUTAVAILABLE;

}  // namespace

WaitTimer::WaitTimer() {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    high_resolution_ = timer_ != nullptr;
    if (!timer_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

WaitTimer::~WaitTimer() {
    release();
    if (timer_) CloseHandle(timer_);
}

void WaitTimer::release() {
    if (period_raised_) timeEndPeriod(1);
    period_raised_ = false;
}

void WaitTimer::arm(double deadline, double now) {
    if (!timer_ || armed_for_ == deadline) return;
    if (!high_resolution_ && !period_raised_) period_raised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    LARGE_INTEGER due;
    // Relative, in 100 ns units, rounded up so the deadline has passed on waking.
    due.QuadPart = -static_cast<LONGLONG>(std::ceil(std::max(deadline - now, 0.0) * 1e7));
    if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
        armed_for_ = deadline;
    else
        armed_for_.reset();   // the wait falls back to a timeout
}

void WaitTimer::wait_until(std::optional<double> deadline, double now) {
    if (!deadline) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, kWakeFlags);
        return;
    }
    if (*deadline <= now) return;
    arm(*deadline, now);
    if (armed_for_ != deadline) {
        // No timer, or it would not start: a timeout instead, so the deadline
        // still ends the wait, on a 1 ms system tick as the ordinary timer has.
        if (!period_raised_) period_raised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
        const double ms = std::min(std::ceil((*deadline - now) * 1e3), double(INFINITE - 1));
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), QS_ALLINPUT, kWakeFlags);
        return;
    }
    if (MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, kWakeFlags) == WAIT_OBJECT_0)
        armed_for_.reset();   // it fired; a later wait arms it anew
}

}  // namespace kestro::win32
