#include "db/entities/mtextlayout.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include "db/entities/entitysupport.h"
#include "gi/textmeasure.h"

namespace cadhost::ent {
namespace {
constexpr double kLineSpacing = 5.0 / 3.0;
constexpr double kStackScale = 0.7;     // stacked text to the text around it
constexpr size_t kMaxGroupDepth = 64;   // deeper {} groups share the format of this depth
constexpr double kMaxHeightRatio = 1e6; // \H beyond this factor of the base height is passed over

// One piece of a paragraph: text of one format, a space, or stacked text.
struct Item {
    enum Kind { kText, kSpace, kStack } kind = kText;
    std::string text, bottom;  // stacks: top and bottom
    char stack = '/';          // '/', '#' or '^'
    MTextFormat format;
    double width = 0;
};

struct Paragraph {
    std::vector<Item> items;
    double height = 0;  // of the format at its start (the height of an empty line)
};

bool parseNumber(const std::string& s, double& out) {
    const char* first = s.data();
    const char* last = first + s.size();
    while (first < last && *first == ' ') ++first;
    if (first < last && *first == '+') ++first;
    double v = 0;
    auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A code's value: from `from` up to the next ';' (to the end when there is none).
std::string valueOf(const std::string& s, size_t from, size_t& next) {
    const size_t semi = s.find(';', from);
    next = semi == std::string::npos ? s.size() : semi + 1;
    return s.substr(from, (semi == std::string::npos ? s.size() : semi) - from);
}

// \fFamily|b1|i0|c0|p34 (a TrueType family with its bold and italic flags), or \Ffile (a font
// file: a .ttf file names its family, others draw in the host's face).
void applyFont(const std::string& value, bool file, MTextFormat& f) {
    const size_t bar = value.find('|');
    std::string name = value.substr(0, bar);
    if (file) {
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        name = (ext == ".ttf" || ext == ".TTF" || ext == ".otf") ? name.substr(0, dot) : std::string();
    }
    f.face.family = name;
    f.face.bold = f.face.italic = false;
    for (size_t at = bar; at != std::string::npos;) {
        const size_t nextBar = value.find('|', at + 1);
        const std::string flag = value.substr(at + 1, nextBar == std::string::npos ? std::string::npos : nextBar - at - 1);
        if (flag.size() >= 2 && (flag[0] == 'b' || flag[0] == 'i')) (flag[0] == 'b' ? f.face.bold : f.face.italic) = flag[1] == '1';
        at = nextBar;
    }
}

void applyHeight(const std::string& value, double base, MTextFormat& f) {
    std::string v = value;
    const bool relative = !v.empty() && (v.back() == 'x' || v.back() == 'X');
    if (relative) v.pop_back();
    double h = 0;
    if (!parseNumber(v, h)) return;
    if (relative) h *= f.height;
    if (h > base / kMaxHeightRatio && h < base * kMaxHeightRatio) f.height = h;
}

// Splits contents into paragraphs of items, each item in the format its codes give it.
std::vector<Paragraph> parse(const std::string& s, const MTextFormat& base) {
    std::vector<Paragraph> out(1);
    out.back().height = base.height;
    std::vector<MTextFormat> groups;
    size_t deeper = 0;  // groups opened beyond kMaxGroupDepth
    MTextFormat f = base;
    std::string cur;
    const auto flush = [&] {
        if (!cur.empty()) out.back().items.push_back({Item::kText, cur, {}, '/', f, 0});
        cur.clear();
    };
    const auto paragraph = [&] {
        flush();
        out.emplace_back().height = f.height;
    };
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const char c = s[i];
        if (c == '\\' && i + 1 < n) {
            const char d = s[i + 1];
            size_t next = i + 2;
            switch (d) {
            case 'P': case 'N': paragraph(); break;
            case '~': cur += ' '; break;
            case '\\': case '{': case '}': cur += d; break;
            case 'L': case 'l': flush(); f.underline = d == 'L'; break;
            case 'O': case 'o': flush(); f.overline = d == 'O'; break;
            case 'K': case 'k': flush(); f.strike = d == 'K'; break;
            case 'S': {
                const std::string v = valueOf(s, i + 2, next);
                size_t at = v.find_first_of("^/#");
                flush();
                Item stack{Item::kText, v, {}, '/', f, 0};  // nothing to stack: plain text
                if (at != std::string::npos) {
                    stack.kind = Item::kStack;
                    stack.text = v.substr(0, at);
                    stack.bottom = v.substr(at + 1);
                    stack.stack = v[at];
                }
                out.back().items.push_back(stack);
                break;
            }
            case 'f': case 'F': flush(); applyFont(valueOf(s, i + 2, next), d == 'F', f); break;
            case 'H': flush(); applyHeight(valueOf(s, i + 2, next), base.height, f); break;
            case 'W': case 'Q': {
                flush();
                double v = 0;
                if (parseNumber(valueOf(s, i + 2, next), v)) {
                    if (d == 'W' && v > 0.01 && v < 100) f.widthFactor = v;
                    if (d == 'Q' && std::fabs(v) <= 85) f.oblique = v * kPi / 180.0;
                }
                break;
            }
            case 'C': case 'c': {
                flush();
                double v = -1;
                if (parseNumber(valueOf(s, i + 2, next), v)) {
                    if (d == 'C' && v >= 0 && v <= 256) {
                        f.color = static_cast<int>(v);
                        f.hasRgb = false;
                    } else if (d == 'c' && v >= 0 && v <= 0xFFFFFF) {
                        // A Windows colour value: red in the low byte.
                        const auto rgb = static_cast<uint32_t>(v);
                        f.hasRgb = true;
                        f.rgb = {static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                                 static_cast<uint8_t>((rgb >> 16) & 0xFF)};
                    }
                }
                break;
            }
            case 'A': {
                flush();
                double v = 0;
                if (parseNumber(valueOf(s, i + 2, next), v) && (v == 0 || v == 1 || v == 2)) f.align = static_cast<int>(v);
                break;
            }
            case 'a': case 'T': case 't': case 'p': case 'h': case 'q': case 'w':
                valueOf(s, i + 2, next);
                break;
            default: cur += c; next = i + 1; break;  // \U+XXXX and the like are decoded when drawn
            }
            i = next;
        } else if (c == '{') {
            flush();
            if (groups.size() < kMaxGroupDepth) groups.push_back(f);
            else ++deeper;
            ++i;
        } else if (c == '}') {
            flush();
            if (deeper) --deeper;
            else if (!groups.empty()) f = groups.back(), groups.pop_back();
            ++i;
        } else if (c == '\n') {
            paragraph();
            ++i;
        } else if (c == '\r') {
            ++i;
        } else if (c == ' ') {
            flush();
            out.back().items.push_back({Item::kSpace, " ", {}, '/', f, 0});
            ++i;
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

double runLength(const std::string& text, const MTextFormat& f) {
    return acgiTextLength(text, f.face) * f.height * f.widthFactor;
}

MTextFormat stacked(const MTextFormat& f) {
    MTextFormat s = f;
    s.height = f.height * kStackScale;
    return s;
}

// Width of an item, and where its parts go (runs and rules, placed at x on the baseline y);
// text and spaces join the run before them while open and of their format.
double placeItem(const Item& item, double x, double y, MTextLayout* out, bool& open) {
    if (item.kind != Item::kStack) {
        const double w = out ? item.width : runLength(item.text, item.format);
        if (!out) return w;
        if (open && out->runs.back().format == item.format) {
            out->runs.back().text += item.text;
            out->runs.back().width += w;
        } else if (item.kind == Item::kText) {
            out->runs.push_back({item.text, item.format, x, y, w});
            open = true;
        } else {
            open = false;
        }
        return w;
    }
    open = false;
    const MTextFormat s = stacked(item.format);
    const double h = item.format.height, pad = 0.1 * h;
    const double wt = runLength(item.text, s), wb = runLength(item.bottom, s);
    if (item.stack == '#') {  // diagonal: top raised, a slash, bottom on the baseline
        const double slash = 0.4 * h;
        if (out) {
            out->runs.push_back({item.text, s, x + pad, y + 0.75 * h, wt});
            out->rules.push_back({x + pad + wt, y, x + pad + wt + slash, y + 1.45 * h, item.format});
            out->runs.push_back({item.bottom, s, x + pad + wt + slash, y, wb});
        }
        return wt + slash + wb + 2 * pad;
    }
    const double w = std::max(wt, wb);
    if (out) {
        if (item.stack == '/') {  // a fraction: centred over each other about a bar
            out->runs.push_back({item.text, s, x + pad + (w - wt) / 2, y + 1.15 * h, wt});
            out->rules.push_back({x + pad, y + 1.0 * h, x + pad + w, y + 1.0 * h, item.format});
            out->runs.push_back({item.bottom, s, x + pad + (w - wb) / 2, y, wb});
        } else {  // a tolerance: left aligned, no bar
            out->runs.push_back({item.text, s, x + pad, y + 0.5 * h, wt});
            out->runs.push_back({item.bottom, s, x + pad, y - 0.3 * h, wb});
        }
    }
    return w + 2 * pad;
}

struct Line {
    std::vector<const Item*> items;
    double width = 0, height = 0;
};

// Breaks a paragraph into lines at spaces so that no line is wider than width (a word wider
// than the width stands on its own line); spaces at a break are dropped.
void wrap(const Paragraph& p, double width, std::vector<Line>& lines) {
    Line line;
    const auto finish = [&] {
        lines.push_back(line);
        line = Line();
    };
    bool started = false;
    for (size_t i = 0; i < p.items.size();) {
        // The spaces before the next word, and the word.
        size_t j = i;
        double spaces = 0;
        while (j < p.items.size() && p.items[j].kind == Item::kSpace) spaces += p.items[j++].width;
        size_t k = j;
        double word = 0;
        while (k < p.items.size() && p.items[k].kind != Item::kSpace) word += p.items[k++].width;
        if (width > 0 && started && k > j && line.width + spaces + word > width * (1 + 1e-9)) {
            finish();
            i = j;
            spaces = 0;
        }
        for (size_t m = i; m < k; ++m) {
            line.items.push_back(&p.items[m]);
            line.height = std::max(line.height, p.items[m].format.height);
        }
        line.width += spaces + word;
        started = started || k > j;
        i = k;
    }
    if (line.height == 0) line.height = p.height;
    lines.push_back(line);
}
}  // namespace

MTextLayout layoutMText(const std::string& contents, const MTextFormat& base, double width, double spacingFactor,
                        int column) {
    MTextLayout l;
    if (contents.empty()) return l;
    std::vector<Paragraph> paragraphs = parse(contents, base);
    std::vector<Line> lines;
    for (Paragraph& p : paragraphs) {
        bool open = false;
        for (Item& item : p.items) item.width = placeItem(item, 0, 0, nullptr, open);
        wrap(p, width, lines);
    }
    for (const Line& line : lines) l.widest = std::max(l.widest, line.width);
    l.width = width > 0 ? width : l.widest;
    l.lineCount = lines.size();
    double baseline = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        baseline -= i == 0 ? line.height : spacingFactor * kLineSpacing * std::max(line.height, lines[i - 1].height);
        double x = column == 0 ? 0.0 : column == 1 ? (l.width - line.width) / 2 : l.width - line.width;
        bool open = false;
        for (const Item* item : line.items) {
            const double room = line.height - item->format.height;
            const double raise = item->format.align == 1 ? room / 2 : item->format.align == 2 ? room : 0.0;
            if (raise != 0.0) open = false;
            x += placeItem(*item, x, baseline + raise, &l, open);
        }
    }
    l.height = -baseline;
    for (const MTextLayout::Run& run : l.runs) {
        const double h = run.format.height, x1 = run.x + run.width;
        if (run.format.underline) l.rules.push_back({run.x, run.y - 0.25 * h, x1, run.y - 0.25 * h, run.format});
        if (run.format.overline) l.rules.push_back({run.x, run.y + 1.25 * h, x1, run.y + 1.25 * h, run.format});
        if (run.format.strike) l.rules.push_back({run.x, run.y + 0.5 * h, x1, run.y + 0.5 * h, run.format});
    }
    return l;
}

std::string plainMText(const std::string& contents) {
    std::string out;
    bool firstParagraph = true;
    for (const Paragraph& p : parse(contents, MTextFormat())) {
        if (!firstParagraph) out += '\n';
        firstParagraph = false;
        for (const Item& item : p.items) out += item.kind == Item::kStack ? item.text + "/" + item.bottom : item.text;
    }
    return out;
}

}  // namespace cadhost::ent
