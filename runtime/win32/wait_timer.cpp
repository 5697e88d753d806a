#include "runtime/win32/wait_timer.h"

#include <timeapi.h>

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
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    armed_for_ = deadline;
}

void WaitTimer::wait_until(std::optional<double> deadline, double now) {
    if (!deadline || !timer_) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, kWakeFlags);
        return;
    }
    if (*deadline <= now) return;
    arm(*deadline, now);
    if (MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, kWakeFlags) == WAIT_OBJECT_0)
        armed_for_.reset();   // it fired; a later wait arms it anew
}

}  // namespace kestro::win32
