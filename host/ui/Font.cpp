/*
 * Opens TrueType faces on demand and measures text with them, falling back to fixed proportions
 * when no face is available. Each font reads its files at most once into memory and opens from
 * those bytes one face per size and style. Measuring and drawing both go through Face, which also
 * remembers failures, so a broken file costs one attempt per size and style and does not flood the
 * log.
 */
#include "host/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"

namespace host {
namespace {

constexpr int kMinSize = 1;
constexpr int kMaxSize = 1000;
// Proportions used when no face can be opened, close to a sans-serif face.
constexpr float kFallbackAdvance = 0.55f;
constexpr float kFallbackLineHeight = 1.17f;
constexpr float kFallbackAscent = 0.93f;

int ClampSize(int size) {
    return std::clamp(size, kMinSize, kMaxSize);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// é counts once.
size_t CodepointCount(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A library that could not start once will not start later: it is tried, and its failure
// logged, once; texts are then measured by estimate.
bool EnsureTtf() {
    static bool failed = false;
    if (failed)
        return false;
    if (TTF_WasInit() > 0)
        return true;
    if (TTF_Init() != 0) {
        failed = true;
        Log::Error(std::string("text: the font library could not start: ") + TTF_GetError() +
                   "; texts are measured by estimate");
        return false;
    }
    return true;
}

// The file under the assets root, else under the game's own assets folder
// (tests point the root elsewhere but still draw with the shipped fonts).
std::filesystem::path Locate(const std::string& path) {
    std::filesystem::path inRoot = AssetsRoot() / path;
    if (std::filesystem::exists(inRoot))
        return inRoot;
#ifdef GATEHOP_DEFAULT_ASSETS_DIR
    std::filesystem::path shipped = std::filesystem::path(GATEHOP_DEFAULT_ASSETS_DIR) / path;
    if (std::filesystem::exists(shipped))
        return shipped;
#endif
    // Neither place has the file; the read in Load then fails and logs it.
    return inRoot;
}

// One font file held in memory, so faces of any size open without reading it again.
struct FontFile {
    std::string path;
    // Open faces keep reading from this buffer, so it must stay unchanged until they are closed.
    std::string bytes;
    bool tried = false;
    bool ok = false;

    bool Load() {
        if (tried)
            return ok;
        // Set before the work starts, so a failure is remembered too and is neither retried nor
        // logged again.
        tried = true;
        // No path is not an error: it fails without a log entry.
        if (path.empty())
            return false;
        std::string why;
        if (!DataFiles::IsSafeRelativePath(path, &why)) {
            Log::Error("font file \"" + path + "\" refused: " + why);
            return false;
        }
        std::string error;
        if (!DataFiles::ReadTextFile(Locate(path), bytes, error)) {
            Log::Error("font file \"" + path + "\" cannot be read (" + error +
                       "); texts are measured by estimate");
            return false;
        }
        ok = true;
        return true;
    }
};

}  // namespace

struct Font::Faces {
    FontFile regularFile, boldFile;
    struct Entry {
        int size;
        bool bold, italic;
        TTF_Font* face;
    };
    std::vector<Entry> open;
    bool reportedOpen = false;

    // The destructor body runs before the members are destroyed, so the faces close while the file
    // bytes they read from still exist.
    ~Faces() {
        for (Entry& e : open) {
            if (e.face)
                TTF_CloseFont(e.face);
        }
    }
};

Font::Font() : m_faces(std::make_unique<Faces>()) {}
Font::~Font() = default;

void Font::Reflect(TypeBuilder<Font>& type) {
    type.Field("regular", &Font::regular).Field("bold", &Font::bold);
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        auto f = std::make_shared<Font>();
        f->regular = "fonts/DejaVuSans.ttf";
        f->bold = "fonts/DejaVuSans-Bold.ttf";
        return f;
    }();
    return font;
}

// Looks up the clamped size and style among the faces opened so far, and opens and records a new
// one if there is no match. A size of 0 shares the entry of size 1.
TTF_Font* Font::Face(int size, bool wantBold, bool italic) const {
    size = ClampSize(size);
    Faces& f = *m_faces;
    for (const Faces::Entry& e : f.open) {
        if (e.size == size && e.bold == wantBold && e.italic == italic)
            return e.face;
    }
    TTF_Font* face = nullptr;
    // Paths are taken over here once and the loaded bytes are kept, so regular and bold must be
    // set before the font is first measured or drawn.
    if (f.regularFile.path.empty())
        f.regularFile.path = regular;
    if (f.boldFile.path.empty())
        f.boldFile.path = bold;
    // The bold file is read only when bold is first asked for. If it cannot be loaded, the regular
    // file stands in and gets the synthetic bold style below.
    const bool useBoldFile = wantBold && !bold.empty() && f.boldFile.Load();
    FontFile& file = useBoldFile ? f.boldFile : f.regularFile;
    if (file.Load() && EnsureTtf()) {
        SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
        // The argument 1 makes the library close rw itself, even if opening fails. The bytes stay
        // with the FontFile.
        face = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!face && !f.reportedOpen) {
            f.reportedOpen = true;
            Log::Error("font file \"" + file.path +
                       "\" is not a usable TrueType font: " + TTF_GetError());
        }
        if (face) {
            int style = TTF_STYLE_NORMAL;
            if (wantBold && !useBoldFile)
                style |= TTF_STYLE_BOLD;
            if (italic)
                style |= TTF_STYLE_ITALIC;
            TTF_SetFontStyle(face, style);
        }
    }
    // A null face is recorded as well, so later calls with this size and style go straight to the
    // estimate.
    f.open.push_back({size, wantBold, italic, face});
    return face;
}

float Font::MeasureWidth(std::string_view text, int size, bool wantBold, bool italic) const {
    if (text.empty())
        return 0;
    if (TTF_Font* face = Face(size, wantBold, italic)) {
        int w = 0, h = 0;
        // The copy supplies the terminating zero that a string_view need not have.
        if (TTF_SizeUTF8(face, std::string(text).c_str(), &w, &h) == 0)
            return static_cast<float>(w);
    }
    // Ten code points at size 20 are estimated at 0.55 * 20 * 10 = 110.
    return kFallbackAdvance * static_cast<float>(ClampSize(size)) *
           static_cast<float>(CodepointCount(text));
}

// Uses the regular upright face, so line spacing does not depend on a run's style.
float Font::LineHeight(int size) const {
    if (TTF_Font* face = Face(size, false, false))
        return static_cast<float>(TTF_FontLineSkip(face));
    return kFallbackLineHeight * static_cast<float>(ClampSize(size));
}

float Font::BoxHeight(int size) const {
    if (TTF_Font* face = Face(size, false, false))
        return static_cast<float>(TTF_FontHeight(face));
    // Same factor as in LineHeight, so estimated lines stack without gaps or overlap.
    return kFallbackLineHeight * static_cast<float>(ClampSize(size));
}

float Font::Ascent(int size) const {
    if (TTF_Font* face = Face(size, false, false))
        return static_cast<float>(TTF_FontAscent(face));
    // At size 100 the baseline lies 93 below the top of a box 117 high.
    return kFallbackAscent * static_cast<float>(ClampSize(size));
}

}  // namespace host
