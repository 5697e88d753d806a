// SPDX-License-Identifier: MIT
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "saver/saver_layout.h"
#include "tools/preview/sheets.h"

namespace kestro::preview {
namespace {

constexpr int kScale = 4;
constexpr int kColumns = 6;
// 55 x 4 = 220 pixels of frame plus 20 of gap gives 240 pixels per column.
constexpr int kCell = 55 * kScale + 20;     // a frame and the gap beside it
constexpr int kLabel = 34;                  // room for a name below a picture
constexpr int kMargin = 16;
constexpr Rgb kBack{40, 40, 48}, kInk{230, 230, 230};
// Each name gives rows of the sprite elements that carry it, in this order; a name with no sprite
// elements gives no row.
const char* const kSets[] = {"imgSaver", "Image2", "Image3", "Kestro_gold", "Kestro_blow"};

struct Entry {
    std::string name, asset;
    int scale = kScale;
};

std::vector<std::vector<Entry>> rows_of_frames() {
    const rt::WindowLayout layout = saver_layout();
    std::vector<std::vector<Entry>> rows;
    for (const char* set : kSets) {
        // Keying by index puts the frames in index order, whatever order the layout holds them in;
        // a repeated index keeps the last element.
        std::map<int, Entry> frames;   // by element index
        for (const auto& e : layout.elements)
            if (e.name == set && e.kind == rt::ElementKind::sprite) frames[e.index] = {e.label(), e.picture};
        std::vector<Entry> row;
        for (const auto& [index, entry] : frames) {
            row.push_back(entry);
            // A row is flushed at six entries; clear leaves the moved-from vector empty before it
            // is filled again.
            if (row.size() == kColumns) rows.push_back(std::move(row)), row.clear();
        }
        if (!row.empty()) rows.push_back(std::move(row));
    }
    // The icon closes the sheet twice, at the default 4x and at scale 1.
    rows.push_back({{"program icon", "kestro.ico"}, {"actual size", "kestro.ico", 1}});
    return rows;
}

}  // namespace

Image contact_sheet() {
    const auto rows = rows_of_frames();
    // A row is as tall as its tallest picture and the name below it.
    std::vector<int> tops{kMargin};
    for (const auto& row : rows) {
        int tallest = 0;
        for (const Entry& entry : row) tallest = std::max(tallest, rt::decode_asset(entry.asset).height * entry.scale);
        tops.push_back(tops.back() + tallest + kLabel);
    }
    // The width is 16 + 6 x 240 + 16 - 20 = 1452; the 20 drops the gap after the last column.
    Image sheet(2 * kMargin + kColumns * kCell - 20, tops.back() + kMargin, kBack);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Entry& entry = rows[r][c];
            const rt::Pixels picture = rt::decode_asset(entry.asset);
            const int left = kMargin + int(c) * kCell, top = tops[r];
            // Black goes under each picture first, because paste leaves see-through pixels
            // untouched.
            sheet.fill(left, top, picture.width * entry.scale, picture.height * entry.scale, {0, 0, 0});
            sheet.paste(picture, left, top, entry.scale);
            sheet.label(entry.name, left, top + picture.height * entry.scale + 6, 2, kInk);
        }
    return sheet;
}

}  // namespace kestro::preview
