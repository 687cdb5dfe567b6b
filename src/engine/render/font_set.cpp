/*
 * Loads up to three TrueType faces, answers measuring and rasterizing questions about them through
 * stb_truetype, finds font files on disk and decodes UTF-8 text. Each face sits in a slot numbered
 * by its FontRole, and that number is the font index passed between the methods. A caller decodes
 * the text, asks FontFor which slot draws a code point, then gives that slot to Advance, Kerning
 * and Rasterize. Empty slots are allowed: queries on them give zero or empty results.
 */
#include "engine/render/font_set.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include <stb/stb_truetype.h>
#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace kestra::engine::render {

// The parsed info points into data instead of copying it, so the two live and die together and
// data must not be resized after stbtt_InitFont.
struct FontSet::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
};

FontSet::FontSet() = default;
FontSet::~FontSet() = default;

bool FontSet::Load(FontRole role, const std::string& path) {
    // Opening at the end makes tellg give the file size; seekg(0) goes back before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    auto face = std::make_unique<Face>();
    // One read: the CJK font is 18 MB.
    face->data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face->data.data()), size)) return false;
    // Index 0 picks the first font if the file is a collection; a negative offset means the data
    // is no font.
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return false;
    // The slot is replaced only after the parse succeeded, so a failed load keeps the face that
    // was there.
    faces_[static_cast<int>(role)] = std::move(face);
    return true;
}

bool FontSet::LoadDefaults() {
    const std::string regular = FindFontFile("DejaVuSans.ttf");
    if (regular.empty() || !Load(FontRole::Regular, regular)) return false;
    const std::string bold = FindFontFile("DejaVuSans-Bold.ttf");
    // The results for bold and fallback are ignored: without them FontFor passes over the empty
    // slot.
    if (!bold.empty()) Load(FontRole::Bold, bold);
    const std::string cjk = FindFontFile("DroidSansFallbackFull.ttf");
    if (!cjk.empty()) Load(FontRole::Fallback, cjk);
    return true;
}

bool FontSet::has(FontRole role) const {
    return faces_[static_cast<int>(role)] != nullptr;
}

int FontSet::FontFor(uint32_t codepoint, bool bold) const {
    // Without bold the order is 0, 0, 2; testing the regular face twice changes nothing.
    const int order[3] = {bold ? 1 : 0, 0, 2};
    for (int i : order) {
        // Glyph index 0 is the font's "missing glyph", so it counts as not having the character.
        const Face* f = faces_[i].get();
        if (f && stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoint)) != 0) return i;
    }
    return -1;
}

float FontSet::Advance(int font, uint32_t codepoint, float pixelSize) const {
    if (font < 0 || font > 2 || !faces_[font]) return 0;
    const Face& f = *faces_[font];
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(codepoint), &advance, &lsb);
    // Metrics come in font units: with 2048 units to the em, an advance of 1024 at 16 pixels is
    // 1024 * 16 / 2048 = 8 pixels.
    return static_cast<float>(advance) * f.emScale(pixelSize);
}

// Both code points are looked up in the same face, so this only fits neighbours that FontFor gave
// the same index.
float FontSet::Kerning(int font, uint32_t left, uint32_t right, float pixelSize) const {
    if (font < 0 || font > 2 || !faces_[font]) return 0;
    const Face& f = *faces_[font];
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           f.emScale(pixelSize);
}

LineMetrics FontSet::Metrics(float pixelSize) const {
    LineMetrics m;
    // The fallback face stands in when there is no regular one; with neither, the metrics stay
    // zero.
    const Face* f = faces_[0] ? faces_[0].get() : (faces_[2] ? faces_[2].get() : nullptr);
    if (f == nullptr) return m;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    const float s = f->emScale(pixelSize);
    m.ascent = static_cast<float>(ascent) * s;
    // stb_truetype reports the descent as negative below the baseline. Ascent 1900, descent -500
    // and gap 0 give a line height of 2400 units.
    m.descent = static_cast<float>(-descent) * s;
    m.lineHeight = static_cast<float>(ascent - descent + gap) * s;
    return m;
}

GlyphBitmap FontSet::Rasterize(int font, uint32_t codepoint, float pixelSize) const {
    GlyphBitmap g;
    if (font < 0 || font > 2 || !faces_[font]) return g;
    const Face& f = *faces_[font];
    const float s = f.emScale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the baseline with y down, so y0 is negative for a glyph that rises
    // above it.
    stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(codepoint), s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.xoff = x0;
    g.yoff = y0;
    // A space has an empty box: it returns no pixels, and its width in the line comes from Advance
    // alone.
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
    // The stride equals the width, so rows are packed without gaps, as GlyphAtlas::Get expects
    // when it copies them.
    stbtt_MakeCodepointBitmap(&f.info, g.pixels.data(), g.width, g.height, g.width, s, s,
                              static_cast<int>(codepoint));
    return g;
}

std::string ExecutableDir() {
#ifdef __EMSCRIPTEN__
    // With no folder given, FindFontFile starts at the relative fonts/ path.
    return "";
#else
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
#endif
}

std::string FindFontFile(const std::string& fileName) {
    std::vector<std::string> candidates;
    const std::string dir = ExecutableDir();
    if (!dir.empty()) {
        candidates.push_back(dir + "/fonts/" + fileName);
        candidates.push_back(dir + "/../fonts/" + fileName);
        candidates.push_back(dir + "/../../fonts/" + fileName);
    }
    candidates.push_back("fonts/" + fileName);
    candidates.push_back("/usr/share/fonts/truetype/dejavu/" + fileName);
    candidates.push_back("/usr/share/fonts/truetype/droid/" + fileName);
    // The first candidate that opens for reading wins, so fonts shipped with the program come
    // before the system's.
    for (const std::string& c : candidates) {
        if (std::FILE* f = std::fopen(c.c_str(), "rb")) {
            std::fclose(f);
            return c;
        }
    }
    return "";
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            // The lead byte's low bits start the code point and each continuation byte adds six:
            // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before its absent bytes are read.
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace kestra::engine::render
