// Build-time generator of the window's two VGA fonts (8x16 and 8x8, all 256
// code page 437 codes) from the installed console fonts, written as C++ tables.
// Usage: font_gen OUT.cpp --font16 FILE... --font8 FILE...   (.psf or .psf.gz)

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tools/font_gen/own_glyphs_8x8.h"

namespace {

struct PsfFont {
    std::string name;
    int height = 0;
    std::vector<std::vector<uint8_t>> glyphs;
    // Per glyph, the single code points its Unicode table gives it, in order.
    std::vector<std::vector<char32_t>> codes;
};

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = nullptr;
    bool piped = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    if (piped) {
        file = popen(("gzip -dc '" + path + "'").c_str(), "r");
    } else {
        file = std::fopen(path.c_str(), "rb");
    }
    if (!file) throw std::runtime_error("cannot open " + path);
    std::array<uint8_t, 65536> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
    }
    int status = piped ? pclose(file) : std::fclose(file);
    if (status != 0 || bytes.empty()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}

// One UTF-8 character at b[at]; advances at.
char32_t utf8_at(const std::vector<uint8_t>& b, size_t& at) {
    uint8_t lead = b.at(at++);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t u = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) u = (u << 6) | (b.at(at++) & 0x3F);
    return u;
}

PsfFont load_psf(const std::string& path) {
    std::vector<uint8_t> b = read_bytes(path);
    PsfFont font;
    font.name = path;
    size_t count = 0, size = 0, offset = 0;
    bool psf2 = false;
    if (b.size() > 4 && b[0] == 0x36 && b[1] == 0x04) {
        count = (b[2] & 1) ? 512 : 256;
        size = b[3];
        font.height = b[3];
        offset = 4;
        if (!(b[2] & 2)) throw std::runtime_error(path + " has no Unicode table");
    } else if (b.size() > 32 && le32(b, 0) == 0x864AB572) {
        psf2 = true;
        offset = le32(b, 8);
        if (!(le32(b, 12) & 1)) throw std::runtime_error(path + " has no Unicode table");
        count = le32(b, 16);
        size = le32(b, 20);
        font.height = static_cast<int>(le32(b, 24));
        if (le32(b, 28) != 8) throw std::runtime_error(path + " is not 8 pixels wide");
    } else {
        throw std::runtime_error(path + " is not a PSF font");
    }
    for (size_t g = 0; g < count; ++g) {
        auto first = b.begin() + static_cast<long>(offset + g * size);
        font.glyphs.emplace_back(first, first + static_cast<long>(size));
    }
    font.codes.resize(count);
    size_t at = offset + count * size;
    for (size_t g = 0; g < count && at < b.size();) {
        // Single code points come first; a sequence marker starts combined
        // characters, which a cell cannot show, up to the glyph's terminator.
        bool in_sequence = false;
        while (true) {
            char32_t u = 0;
            if (psf2) {
                if (b.at(at) == 0xFF) {
                    ++at;
                    break;
                }
                if (b.at(at) == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                u = utf8_at(b, at);
            } else {
                u = static_cast<char32_t>(b.at(at) | b.at(at + 1) << 8);
                at += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
            }
            if (!in_sequence) font.codes[g].push_back(u);
        }
        ++g;
    }
    return font;
}

// Other pictures that serve when a font lacks the usual one.
std::vector<char32_t> candidates(int code) {
    if (code == 16) return {0x25BA, 0x25B6};  // right-pointing pointer, or triangle
    if (code == 17) return {0x25C4, 0x25C0};
    return {kCp437Unicode[code]};
}

// The glyph for code: for each candidate, first a glyph whose own character it
// is (listed first), then any glyph that lists it, through the fonts in order.
// A glyph listed only as a fallback is often a plainer look-alike (a single
// line for a double one, an arrow for a triangle), hence the first pass.
std::optional<std::vector<uint8_t>> find_glyph(const std::vector<PsfFont>& fonts, int code) {
    for (char32_t u : candidates(code)) {
        for (int pass = 0; pass < 2; ++pass) {
            for (const PsfFont& font : fonts) {
                for (size_t g = 0; g < font.codes.size(); ++g) {
                    const auto& list = font.codes[g];
                    bool hit = pass == 0 ? (!list.empty() && list.front() == u)
                                         : std::find(list.begin(), list.end(), u) != list.end();
                    if (hit) return font.glyphs[g];
                }
            }
        }
    }
    return std::nullopt;
}

const OwnGlyph* own_glyph(int code) {
    for (const OwnGlyph& own : kOwnGlyphs8x8) {
        if (own.code == code) return &own;
    }
    return nullptr;
}

std::vector<uint8_t> own_bits(const OwnGlyph& own) {
    std::vector<uint8_t> bits;
    for (const char* row : own.rows) {
        uint8_t byte = 0;
        for (int x = 0; x < 8; ++x) {
            if (row[x] == '#') byte = static_cast<uint8_t>(byte | (0x80 >> x));
        }
        bits.push_back(byte);
    }
    return bits;
}

std::vector<std::vector<uint8_t>> build(const std::vector<PsfFont>& fonts, int height,
                                        bool own_data) {
    for (const PsfFont& font : fonts) {
        if (font.height != height) {
            throw std::runtime_error(font.name + " is not 8x" + std::to_string(height));
        }
    }
    std::vector<std::vector<uint8_t>> table(256, std::vector<uint8_t>(height, 0));
    for (int code = 1; code < 256; ++code) {
        const OwnGlyph* own = own_data ? own_glyph(code) : nullptr;
        bool wrong = own_data && code >= kWrongFirst8x8 && code <= kWrongLast8x8;
        std::optional<std::vector<uint8_t>> found;
        if (!wrong) found = find_glyph(fonts, code);
        if (found) {
            table[code] = *found;
        } else if (own) {
            table[code] = own_bits(*own);
        } else {
            throw std::runtime_error("no 8x" + std::to_string(height) + " glyph for code " +
                                     std::to_string(code));
        }
    }
    // The board's figures are built from the block elements, so they must fill
    // the cell and its halves exactly; the 8x16 font's upper half is a row short.
    int half = height / 2;
    for (int y = 0; y < height; ++y) {
        table[219][y] = 0xFF;
        table[220][y] = y >= half ? 0xFF : 0x00;
        table[221][y] = 0xF0;
        table[222][y] = 0x0F;
        table[223][y] = y < half ? 0xFF : 0x00;
    }
    return table;
}

void write_table(std::ostream& out, const std::string& name, int height,
                 const std::vector<std::vector<uint8_t>>& table) {
    out << "const std::array<std::array<uint8_t, " << height << ">, 256> " << name << " = {{\n";
    char text[8];
    for (int code = 0; code < 256; ++code) {
        out << "    {{";
        for (int y = 0; y < height; ++y) {
            std::snprintf(text, sizeof text, "0x%02X", table[code][y]);
            out << (y ? ", " : "") << text;
        }
        out << "}},  // " << code << "\n";
    }
    out << "}};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2)
            throw std::runtime_error("usage: font_gen OUT.cpp --font16 F... --font8 F...");
        std::string out_path = argv[1];
        std::vector<PsfFont> fonts16, fonts8;
        std::vector<PsfFont>* target = nullptr;
        for (int i = 2; i < argc; ++i) {
            std::string arg = argv[i];
            if (arg == "--font16") {
                target = &fonts16;
            } else if (arg == "--font8") {
                target = &fonts8;
            } else if (target) {
                target->push_back(load_psf(arg));
            } else {
                throw std::runtime_error("font file before --font16 or --font8: " + arg);
            }
        }
        if (fonts16.empty() || fonts8.empty()) throw std::runtime_error("both sizes need a font");
        auto table16 = build(fonts16, 16, false);
        auto table8 = build(fonts8, 8, true);

        std::ostringstream out;
        out << "// Generated by font_gen from the console-setup VGA fonts; do not edit.\n"
            << "#include \"platform/sdl/vga_font.h\"\n\n";
        write_table(out, "kFont8x16", 16, table16);
        write_table(out, "kFont8x8", 8, table8);
        std::ofstream file(out_path, std::ios::binary);
        file << out.str();
        if (!file.flush()) throw std::runtime_error("cannot write " + out_path);
    } catch (const std::exception& e) {
        std::cerr << "font_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
