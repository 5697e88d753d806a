#include "runtime/win32/wait_timer.h"

#include <timeapi.h>

#include <cmath>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace kestro::win32 {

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

void WaitTimer::wait(double seconds) {
    // MWMO_INPUTAVAILABLE: wake for messages already queued too, not only for new ones.
    constexpr DWORD kFlags = MWMO_INPUTAVAILABLE;
    if (seconds < 0 || !timer_) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, kFlags);
        return;
    }
    if (!high_resolution_ && !period_raised_) period_raised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    LARGE_INTEGER due;
    // Relative due time, in 100 ns units, rounded up so the deadline has passed on waking.
    due.QuadPart = -static_cast<LONGLONG>(std::ceil(seconds * 1e7));
    if (due.QuadPart == 0) return;
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, kFlags);
    CancelWaitableTimer(timer_);
}

}  // namespace kestro::win32
