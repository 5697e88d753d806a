// SPDX-License-Identifier: MIT
#include "saver/frm_saver.h"

#include "saver/saver_layout.h"

namespace kestro {
namespace {

// Slot i gets the position of element `name` with index i; N must not exceed the layout's array
// size, or element_at faults.
template <std::size_t N>
void locate(std::array<std::size_t, N>& at, const rt::WindowLayout& layout, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) at[i] = element_at(layout, name, int(i));
}

}  // namespace

// The stored positions index this layout's element list, which is the same layout the window is
// then loaded from.
FrmSaver::FrmSaver(rt::Platform& platform)
    : platform_(platform), runner_([this] { return Choreography(); }) {
    const rt::WindowLayout layout = saver_layout();
    locate(imgSaver_, layout, "imgSaver");
    locate(Image2_, layout, "Image2");
    locate(Image3_, layout, "Image3");
    locate(Kestro_gold_, layout, "Kestro_gold");
    locate(Kestro_blow_, layout, "Kestro_blow");
    Image1_ = element_at(layout, "Image1");
    window_ = platform_.load_window(layout, *this);
}

void FrmSaver::Form_LostFocus() { FrameNo = 1; }

// The check comes before the count: three inputs raise count to 3, and the fourth finds 3 > 2 and
// ends the program.
void FrmSaver::count_input(std::int16_t& count, rt::EndCause cause) {
    if (count > 2) platform_.end_program(cause);
    count = std::int16_t(count + 1);
}

void FrmSaver::Form_KeyDown() { count_input(KeyDownCount, rt::EndCause::key_down); }
void FrmSaver::Form_MouseDown() { count_input(MouseDownCount, rt::EndCause::mouse_down); }
void FrmSaver::Form_MouseMove() { count_input(MouseMoveCount, rt::EndCause::mouse_move); }

}  // namespace kestro
