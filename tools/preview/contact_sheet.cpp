#include <map>
#include <string>
#include <vector>

#include "saver/saver_layout.h"
#include "tools/preview/sheets.h"

namespace kestro::preview {
namespace {

constexpr int kScale = 4;
constexpr int kColumns = 6;
constexpr int kCell = 55 * kScale + 20;     // a frame and the gap beside it
constexpr int kRow = 53 * kScale + 34;      // a frame and its name below
constexpr int kMargin = 16;
constexpr Rgb kBack{40, 40, 48}, kInk{230, 230, 230};
const char* const kSets[] = {"imgSaver", "Image2", "Image3", "Kestro_gold", "Kestro_blow"};

struct Entry {
    std::string name, asset;
};

std::vector<std::vector<Entry>> rows_of_frames() {
    const rt::WindowLayout layout = saver_layout();
    std::vector<std::vector<Entry>> rows;
    for (const char* set : kSets) {
        std::map<int, Entry> frames;   // by element index
        for (const auto& e : layout.elements)
            if (e.name == set && e.kind == rt::ElementKind::sprite) frames[e.index] = {e.label(), e.picture};
        std::vector<Entry> row;
        for (const auto& [index, entry] : frames) {
            row.push_back(entry);
            if (row.size() == kColumns) rows.push_back(std::move(row)), row.clear();
        }
        if (!row.empty()) rows.push_back(std::move(row));
    }
    rows.push_back({{"program icon", "kestro.ico"}});
    return rows;
}

}  // namespace

Image contact_sheet() {
    const auto rows = rows_of_frames();
    Image sheet(2 * kMargin + kColumns * kCell - 20, 2 * kMargin + int(rows.size()) * kRow, kBack);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Entry& entry = rows[r][c];
            const rt::Pixels picture = rt::decode_asset(entry.asset);
            const int left = kMargin + int(c) * kCell, top = kMargin + int(r) * kRow;
            sheet.fill(left, top, picture.width * kScale, picture.height * kScale, {0, 0, 0});
            sheet.paste(picture, left, top, kScale);
            sheet.label(entry.name, left, top + picture.height * kScale + 6, 2, kInk);
        }
    return sheet;
}

}  // namespace kestro::preview
