// The game's fonts (DejaVu Sans regular and bold, Droid Sans Fallback for CJK) loaded with
// stb_truetype, and where to find them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestra::engine::render {

enum class FontRole { Regular = 0, Bold = 1, Fallback = 2 };

// Vertical metrics in pixels for one pixel size: ascent above the baseline (positive),
// descent below it (positive), and the distance between baselines.
struct LineMetrics {
    float ascent = 0;
    float descent = 0;
    float lineHeight = 0;
};

// A glyph's coverage bitmap and where it sits against the pen position on the baseline
// (y down): the bitmap's top-left is at (pen + xoff, baseline + yoff).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    std::vector<uint8_t> pixels;
};

class FontSet {
  public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Reads a .ttf; false (and the set unchanged) when the file is missing or no font.
    bool Load(FontRole role, const std::string& path);
    // Loads the three fonts from FindFontFile; false when the regular one is missing.
    bool LoadDefaults();
    bool has(FontRole role) const;

    // The font index (a FontRole value) that draws `codepoint`: bold, then regular, then the
    // fallback; -1 when none has it.
    int FontFor(uint32_t codepoint, bool bold) const;
    // Pixel size is the em size, as designers give font sizes.
    float Advance(int font, uint32_t codepoint, float pixelSize) const;
    float Kerning(int font, uint32_t left, uint32_t right, float pixelSize) const;
    // From the regular font, so lines keep one pitch whatever script they mix.
    LineMetrics Metrics(float pixelSize) const;
    GlyphBitmap Rasterize(int font, uint32_t codepoint, float pixelSize) const;

  private:
    struct Face;
    std::unique_ptr<Face> faces_[3];
};

// Where a font file is: the fonts/ folder next to the running program (or one level up, for
// test programs in a subfolder of the build), else Debian's font folders. Empty when nowhere.
std::string FindFontFile(const std::string& fileName);
// The folder of the running program (empty when unknown).
std::string ExecutableDir();

// Decodes UTF-8; a broken sequence reads as U+FFFD and decoding goes on after it.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace kestra::engine::render
