// SPDX-License-Identifier: MIT
#include "saver/saver_layout.h"

#include <array>
#include <utility>

namespace kestro {
namespace {

using Pos = std::pair<rt::Twips, rt::Twips>;

// Index -1 marks an element outside any array, which matches element_at's default.
rt::ElementLayout sprite(std::string name, int index, Pos pos, rt::Twips w, rt::Twips h,
                         bool visible, std::string picture) {
    rt::ElementLayout e;
    e.name = std::move(name);
    e.index = index;
    e.kind = rt::ElementKind::sprite;
    e.left = pos.first;
    e.top = pos.second;
    e.width = w;
    e.height = h;
    e.visible = visible;
    e.picture = std::move(picture);
    return e;
}

// For example, ("Image2", 3) gives "frames/Image2_3.bmp".
std::string frame_asset(const std::string& set, int index) {
    return "frames/" + set + "_" + std::to_string(index) + ".bmp";
}

// A hidden frame-holder array, added in the given element order.
template <std::size_t N>
void add_frame_set(rt::WindowLayout& w, const std::string& set, const std::array<int, N>& order,
                   const std::array<Pos, N>& positions, rt::Twips width) {
    // Elements are appended in `order`, but each takes positions[i] by its own index, so positions
    // are listed by index. Every holder is 795 twips high, and only imgSaver element 0, the stage
    // sprite, is visible.
    for (int i : order) {
        w.elements.push_back(sprite(set, i, positions[std::size_t(i)], width, 795, i == 0 && set == "imgSaver",
                                    frame_asset(set, i)));
    }
}

}  // namespace

// FrmSaver keeps positions in `elements`, so adding, removing or reordering elements here moves
// every stored position. The constructor looks them up afresh from this same list.
rt::WindowLayout saver_layout() {
    rt::WindowLayout w;
    w.name = "frmSaver";
    w.title = "";
    w.border_and_title = false;
    w.state = rt::WindowState::maximized;
    w.back = {0, 0, 0};
    w.icon = "kestro.ico";
    w.pointer = "blank.cur";

    rt::ElementLayout timer;
    timer.name = "tmrSaver";
    timer.kind = rt::ElementKind::timer;
    timer.visible = false;
    // A tick every 100 ms advances FrameNo once, so running's seven frames take 700 ms a cycle.
    timer.interval_ms = 100;
    w.elements.push_back(timer);

    w.elements.push_back(sprite("Image4", -1, {3600, 3000}, 480, 480, true, "blank.cur"));

    add_frame_set<7>(w, "Kestro_blow", {6, 5, 4, 3, 2, 1, 0},
                     {{{6960, 4800}, {7800, 4800}, {6960, 5400}, {7800, 5400}, {8640, 5400},
                       {9480, 5400}, {6960, 6000}}},
                     825);
    add_frame_set<5>(w, "Kestro_gold", {4, 3, 2, 1, 0},
                     {{{360, 6120}, {1200, 6120}, {2040, 6120}, {2880, 6120}, {3720, 6120}}}, 825);
    add_frame_set<11>(w, "Image3", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                      {{{240, 3720}, {840, 3720}, {1560, 3720}, {2280, 3720}, {240, 4560},
                        {840, 4560}, {1560, 4560}, {2280, 4560}, {3000, 4560}, {240, 5400},
                        {840, 5400}}},
                      825);
    w.elements.push_back(sprite("Image1", -1, {6120, 600}, 6000, 4080, false, "banner.bmp"));
    add_frame_set<4>(w, "Image2", {3, 2, 1, 0}, {{{5520, 3840}, {4800, 3840}, {4800, 4560}, {5400, 4560}}},
                     600);
    // Element 0 is added last, after 1, and elements 2 to 4 come in rising order, unlike the rest.
    // Lookups go by name and index, so only positions depend on this order.
    add_frame_set<12>(w, "imgSaver", {11, 10, 9, 8, 7, 6, 5, 2, 3, 4, 1, 0},
                      {{{3720, 1440}, {120, 120}, {1800, 120}, {960, 120}, {120, 840}, {960, 840},
                        {1800, 840}, {120, 1680}, {1080, 1680}, {1920, 1680}, {120, 2520},
                        {960, 2520}}},
                      825);
    return w;
}

// A linear scan returns the first element whose name and index both match; an array element is
// never found with the default index -1.
std::size_t element_at(const rt::WindowLayout& layout, std::string_view name, int index) {
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const auto& e = layout.elements[i];
        if (e.name == name && e.index == index) return i;
    }
    // Layouts are the program's own: asking for a missing element is a slip in the program.
    rt::program_fault("no layout element " + std::string(name));
}

}  // namespace kestro
