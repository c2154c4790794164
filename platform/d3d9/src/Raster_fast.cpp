#include "ColumnPairs.h"
#include "PixelOps.h"
#include "SpanBlend.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::d3d9 {

namespace {

inline uint32_t modulate_by(uint32_t texel, uint32_t m)
{
    return mul255(texel >> 24, m >> 24) << 24 | mul255((texel >> 16) & 255, (m >> 16) & 255) << 16 |
           mul255((texel >> 8) & 255, (m >> 8) & 255) << 8 | mul255(texel & 255, m & 255);
}

// Each channel, alpha included, plus the source's by its alpha, at most 255:
// the general pipeline's (SRCALPHA, ONE) sum (see shade4).
inline uint32_t blend_additive(uint32_t src, uint32_t dst, uint32_t a)
{
    uint32_t out = 0;
    for (int i = 0; i < 32; i += 8) {
        const uint32_t v = ((dst >> i) & 255) + div255(((src >> i) & 255) * a);
        out |= (v > 255 ? 255 : v) << i;
    }
    return out;
}

template <int Blend> inline uint32_t blend_pixel(uint32_t src, uint32_t dst)
{
    uint32_t a = src >> 24;
    switch (Blend) {
    case kSrcAlpha:
        return blend_src_alpha(src, dst, a);
    case kPremultiplied:
        return blend_premultiplied(src, dst, a);
    case kSrcAlphaMaxAlpha: {
        uint32_t da = dst >> 24;
        return (blend_src_alpha(src, dst, a) & 0x00FFFFFFu) | (a > da ? a : da) << 24;
    }
    case kPremultipliedMaxAlpha: {
        uint32_t da = dst >> 24;
        return (blend_premultiplied(src, dst, a) & 0x00FFFFFFu) | (a > da ? a : da) << 24;
    }
    case kAdditive:
        return blend_additive(src, dst, a);
    default:
        return src;
    }
}

template <bool Modulate, int Blend> inline uint32_t shade1(uint32_t c, uint32_t dst, uint32_t multiplier)
{
    if (Modulate)
        c = modulate_by(c, multiplier);
    return Blend == kOpaque ? c : blend_pixel<Blend>(c, dst);
}

// The common tail of every specialised loop; fetch() returns the next
// texel, fetch4() the next four.
template <bool Modulate, int Blend, class Fetch, class Fetch4>
ORVEL_INLINE void run(const FastSpan& s, Fetch&& fetch, Fetch4&& fetch4)
{
    // Locals: stores to the target could otherwise alias the run's fields.
    uint32_t* const dst = s.dst;
    const int count = s.count, alpha_ref = s.alpha_ref;
    const uint32_t multiplier_word = s.multiplier, alpha_or_word = s.alpha_or;
    const GroupWriter<Modulate, Blend> writer(s);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        writer.group(dst + i, fetch4());
    for (; i < count; ++i) {
        uint32_t c = fetch();
        uint32_t shaded = Modulate ? modulate_by(c, multiplier_word) : c;
        if (int(shaded >> 24) <= alpha_ref)
            continue;
        dst[i] = shade1<Modulate, Blend>(c, dst[i], multiplier_word) | alpha_or_word;
    }
}

template <bool Modulate, int Blend, class Fetch> ORVEL_INLINE void run(const FastSpan& s, Fetch&& fetch)
{
    run<Modulate, Blend>(s, fetch, [&]() ORVEL_LAMBDA_INLINE {
        uint32_t t0 = fetch(), t1 = fetch(), t2 = fetch(), t3 = fetch();
        return _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
    });
}

template <bool Wrap, bool Modulate, int Blend>
ORVEL_INLINE void point_row(const FastSpan& s, const uint32_t* row, int64_t u)
{
    const TextureView tex = *s.texture; // a copy: stores to the target cannot alias it
    const int64_t du = s.du;
    int64_t last = u + du * (s.count - 1);
    int64_t limit = int64_t(tex.width) << 16;
    if (u >= 0 && last >= 0 && u < limit && last < limit) {
        if (du == 65536) {
            // Exactly one texel per pixel, as most blits are: the run is a
            // stretch of one texel row.
            const uint32_t* texels = row + (u >> 16);
            run<Modulate, Blend>(
                s, [&]() ORVEL_LAMBDA_INLINE { return *texels++; },
                [&]() ORVEL_LAMBDA_INLINE {
                    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
                    texels += 4;
                    return c;
                });
            return;
        }
        if (du > 0 && du < 2 * 65536) {
            // Near one texel per pixel, as blits are: when four pixels span
            // exactly three texel steps, each step is one texel (a step is
            // never 0 and 2 in the same run), so the four load at once.
            run<Modulate, Blend>(
                s,
                [&]() ORVEL_LAMBDA_INLINE {
                    uint32_t c = row[u >> 16];
                    u += du;
                    return c;
                },
                [&]() ORVEL_LAMBDA_INLINE {
                    int64_t first = u >> 16, fourth = (u + 3 * du) >> 16;
                    __m128i c;
                    if (fourth - first == 3) {
                        c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first));
                    } else {
                        c = _mm_set_epi32(int(row[fourth]), int(row[(u + 2 * du) >> 16]),
                                          int(row[(u + du) >> 16]), int(row[first]));
                    }
                    u += 4 * du;
                    return c;
                });
            return;
        }
        // No clamping when the run stays inside the texture, as in every blit.
        run<Modulate, Blend>(s, [&]() ORVEL_LAMBDA_INLINE {
            uint32_t c = row[u >> 16];
            u += du;
            return c;
        });
        return;
    }
    run<Modulate, Blend>(s, [&]() ORVEL_LAMBDA_INLINE {
        uint32_t c = row[wrap_or_clamp(u >> 16, tex.width, Wrap)];
        u += du;
        return c;
    });
}

// Where each pixel of a filtered run finds its column pair (a byte offset)
// and its weights, which depend only on the run's start within its
// columns and its step: the first n entries serve every run of n pixels or
// fewer with that start and step. Every row of an upright rectangle shares
// them, so each thread keeps the last start's, grown as longer runs ask.
struct ColumnPattern
{
    static constexpr int kMaxPixels = 2048;
    uint32_t at = 0, du = 0;
    int count = 0;
    // The start and step of the last run the pattern did not serve.
    uint32_t missed_at = 0, missed_du = 0;
    bool missed = false;
    __m128i weights[kMaxPixels];
    uint16_t offsets[kMaxPixels];
};

// The pattern for a run, or null where making it would not pay: a start
// and step unlike the kept one's gets a pattern only when the run after
// also has them. The rows beside a triangle's sloped edge each start
// elsewhere, and making a pattern for every one of them cost more than
// the run itself; such runs find their pairs and weights as they go.
// (Kept off the thread's static storage, which every thread would pay for.)
const ColumnPattern* column_pattern(uint32_t at, uint32_t du, int count)
{
    static thread_local std::unique_ptr<ColumnPattern> kept;
    if (!kept)
        kept = std::make_unique<ColumnPattern>();
    ColumnPattern& pattern = *kept;
    int from = pattern.count;
    if (pattern.at != at || pattern.du != du || pattern.count == 0) {
        if (!pattern.missed || pattern.missed_at != at || pattern.missed_du != du) {
            pattern.missed = true;
            pattern.missed_at = at;
            pattern.missed_du = du;
            return nullptr;
        }
        from = 0;
    }
    pattern.missed = false;
    if (count <= from && from > 0)
        return &pattern;
    uint32_t pos = at + uint32_t(from) * du;
    for (int i = from; i < count; ++i, pos += du) {
        uint32_t fx = (pos >> 8) & 255;
        pattern.weights[i] = pair_weights(fx);
        pattern.offsets[i] = uint16_t((pos >> 16) * 16);
    }
    pattern.at = at;
    pattern.du = du;
    pattern.count = count;
    return &pattern;
}

// A filtered run along one pair of texel rows, by the column pairs of
// ColumnPairs.h over the unwrapped texel range the run reads, so no pixel
// clamps or wraps; pixels take their pairs and weights from the run's
// pattern. False, with nothing drawn, when the range is too wide.
template <bool Wrap, bool Modulate, int Blend>
ORVEL_INLINE bool linear_row_by_columns(const FastSpan& s, const uint32_t* r0, const uint32_t* r1,
                                        uint32_t fy, int64_t tu)
{
    constexpr int kMaxColumns = 1024;
    const int width = s.texture->width;
    const int64_t du = s.du;
    int64_t first = tu >> 16, last = (tu + du * (s.count - 1)) >> 16;
    int64_t low = first < last ? first : last, high = (first < last ? last : first) + 1;
    if (high - low + 1 > kMaxColumns)
        return false;
    // Three spare pairs: they are made four at a time.
    alignas(16) int16_t pairs[(kMaxColumns + 3) * 8];
    mix_column_pairs<Wrap>(r0, r1, width, fy, low, high - low, pairs);
    // Positions measured from column low: every pixel's lies in [0, 2^27),
    // so steps modulo 2^32 land on it exactly.
    const uint32_t at = uint32_t(tu - low * 65536);
    const uint32_t du32 = uint32_t(du);
    const char* base = reinterpret_cast<const char*>(pairs);
    auto pair_at = [&](unsigned offset)
                       ORVEL_LAMBDA_INLINE { return reinterpret_cast<const int16_t*>(base + offset); };
    const ColumnPattern* kept =
        s.count <= ColumnPattern::kMaxPixels ? column_pattern(at, du32, s.count) : nullptr;
    if (kept) {
        const ColumnPattern& pattern = *kept;
        int k = 0;
        auto pixel = [&](int i) ORVEL_LAMBDA_INLINE {
            return filter_pair(pair_at(pattern.offsets[i]), pattern.weights[i]);
        };
        run<Modulate, Blend>(
            s,
            [&]() ORVEL_LAMBDA_INLINE {
                __m128i a = pixel(k++);
                return uint32_t(_mm_cvtsi128_si32(filtered_bytes(a, a, a, a)));
            },
            [&]() ORVEL_LAMBDA_INLINE {
                __m128i a = pixel(k), b = pixel(k + 1), c = pixel(k + 2), d = pixel(k + 3);
                k += 4;
                return filtered_bytes(a, b, c, d);
            });
        return true;
    }
    // Other runs find four pixels' pairs and weights in four lanes.
    uint32_t pos0 = at;
    auto one = [&]() ORVEL_LAMBDA_INLINE {
        uint32_t fx = (pos0 >> 8) & 255;
        unsigned offset = (pos0 >> 16) * 16;
        pos0 += du32;
        return filter_pair(pair_at(offset), pair_weights(fx));
    };
    const __m128i lane_steps = _mm_set_epi32(int(3 * du32), int(2 * du32), int(du32), 0);
    const __m128i byte = _mm_set1_epi32(255), full = _mm_set1_epi32(256);
    auto four = [&]() ORVEL_LAMBDA_INLINE {
        __m128i pos = _mm_add_epi32(_mm_set1_epi32(int(pos0)), lane_steps);
        pos0 += 4 * du32;
        __m128i fx = _mm_and_si128(_mm_srli_epi32(pos, 8), byte);
        __m128i weights = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(full, fx));
        // Byte offsets of the pairs: 16 bytes each.
        __m128i offset = _mm_and_si128(_mm_srli_epi32(pos, 12), _mm_set1_epi32(~15));
        auto pixel = [&]<int I>() ORVEL_LAMBDA_INLINE {
            return filter_pair(pair_at(unsigned(_mm_extract_epi16(offset, 2 * I))),
                               _mm_shuffle_epi32(weights, I * 0x55));
        };
        return filtered_bytes(pixel.template operator()<0>(), pixel.template operator()<1>(),
                              pixel.template operator()<2>(), pixel.template operator()<3>());
    };
    run<Modulate, Blend>(
        s,
        [&]() ORVEL_LAMBDA_INLINE {
            __m128i a = one();
            return uint32_t(_mm_cvtsi128_si32(filtered_bytes(a, a, a, a)));
        },
        four);
    return true;
}

// A run of one source word of alpha a (0 < a < 255, passing the alpha
// test) blended by its alpha: shade4's s * a + d * (255 - a) per channel,
// with s * a + 128 worked out once, then div255_x8's high multiply; the
// last pixels as run() shades them.
inline void tint_run(const FastSpan& s, uint32_t word)
{
    uint32_t* const dst = s.dst;
    const int count = s.count;
    const uint32_t a = word >> 24;
    const __m128i zero = _mm_setzero_si128();
    const __m128i source = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero);
    const __m128i lifted = _mm_add_epi16(
        _mm_mullo_epi16(_mm_unpacklo_epi64(source, source), _mm_set1_epi16(short(a))), _mm_set1_epi16(128));
    const __m128i keep = _mm_set1_epi16(short(255 - a)), scale = _mm_set1_epi16(257);
    const __m128i alpha_or = _mm_set1_epi32(int(s.alpha_or));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i lo =
            _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), lifted), scale);
        const __m128i hi =
            _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), lifted), scale);
        _mm_storeu_si128(p, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha_or));
    }
    for (; i < count; ++i)
        dst[i] = blend_src_alpha(word, dst[i], a) | s.alpha_or;
}

// The first block at or after `from` whose bit in `bits` (two rows'
// blocks, or'ed, each inverted where `clear`) is set; `blocks` or more
// when none.
inline int64_t next_block(const uint64_t* a, const uint64_t* b, int row_words, int64_t from, bool clear)
{
    const int64_t end = int64_t(row_words) * 64;
    for (int64_t at = from; at < end;) {
        uint64_t word = a[at >> 6] | b[at >> 6];
        if (clear)
            word = ~word;
        word >>= (at & 63);
        if (word)
            return at + __builtin_ctzll(word);
        at = (at | 63) + 1;
    }
    return end;
}

// Draws the pixels [0, count) of a filtered run along texel rows y0 and y1
// (u, the position less half a texel, growing by du > 0 a pixel) by parts,
// leaving out every group of four pixels from the run's start all of whose
// texels lie in clear blocks of both rows; part(first, n) draws n pixels
// from first. Parts start on a group and only the last one ends off one,
// so every pixel drawn is in the same group as in the whole run.
template <class Part>
ORVEL_INLINE void draw_shown_parts(const TextureView& tex, int y0, int y1, int64_t u, int64_t du, int count,
                                   bool wrap, Part&& part)
{
    const int64_t width = tex.width, blocks = (width + 7) / 8;
    // Wrapped columns are followed within the texture only.
    if (wrap && (u < 0 || ((u + du * (count - 1)) >> 16) + 1 >= width)) {
        part(0, count);
        return;
    }
    const uint64_t* a = tex.shown + size_t(y0) * size_t(tex.shown_row_words);
    const uint64_t* b = tex.shown + size_t(y1) * size_t(tex.shown_row_words);
    const auto column = [&](int64_t pixel) {
        const int64_t c = (u + du * pixel) >> 16;
        return c < 0 ? 0 : (c >= width ? width - 1 : c);
    };
    // The first pixel whose left column is c or beyond (0 < c < width).
    const auto first_pixel_at = [&](int64_t c) {
        const int64_t distance = c * 65536 - u;
        return distance <= 0 ? 0 : (distance + du - 1) / du;
    };
    const int64_t groups = count / 4;
    int64_t drawn = 0; // pixels before this are drawn or left out
    for (int64_t g = 0; g < groups;) {
        const int64_t first = column(4 * g) >> 3;
        const int64_t last = std::min(column(4 * g + 3) + 1, width - 1) >> 3;
        const int64_t shown = next_block(a, b, tex.shown_row_words, first, false);
        if (shown <= last) {
            // A shown block under the group: the next group that may be
            // clear begins in a clear block past it.
            const int64_t clear = next_block(a, b, tex.shown_row_words, shown + 1, true);
            if (clear >= blocks)
                break;
            g = std::max(g + 1, (first_pixel_at(clear * 8) + 3) / 4);
            continue;
        }
        // Clear up to the shown block: every group whose right column lies
        // before that block's first column.
        int64_t end = groups;
        if (shown < blocks)
            end = std::max(g + 1, std::min(groups, first_pixel_at(shown * 8 - 1) / 4));
        if (4 * g > drawn)
            part(int(drawn), int(4 * g - drawn));
        drawn = 4 * end;
        g = end;
    }
    if (drawn < count)
        part(int(drawn), int(count - drawn));
}

// `count` pixels of a filtered run along texel rows r0 and r1 mixed by fy,
// drawn into dst, the first at tu (less half a texel).
template <bool Wrap, bool Modulate, int Blend>
ORVEL_INLINE void filtered_part(const FastSpan& s, uint32_t* dst, int count, const uint32_t* r0,
                                const uint32_t* r1, uint32_t fy, int64_t tu)
{
    const TextureView& tex = *s.texture;
    const int64_t du = s.du;
    FastSpan p = s;
    p.dst = dst;
    p.count = count;
    if (linear_row_by_columns<Wrap, Modulate, Blend>(p, r0, r1, fy, tu))
        return;
    const __m128 wt = _mm_set1_ps(float(256 - fy)), wb = _mm_set1_ps(float(fy));
    auto one = [&]() ORVEL_LAMBDA_INLINE {
        uint32_t fx = uint32_t(tu >> 8) & 255;
        int x0 = wrap_or_clamp(tu >> 16, tex.width, Wrap);
        int x1 = wrap_or_clamp((tu >> 16) + 1, tex.width, Wrap);
        tu += du;
        return bilinear1(r0, r1, x0, x1, fx, wt, wb);
    };
    run<Modulate, Blend>(
        p,
        [&]() ORVEL_LAMBDA_INLINE {
            __m128i a = _mm_packs_epi32(one(), _mm_setzero_si128());
            return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
        },
        [&]() ORVEL_LAMBDA_INLINE {
            __m128i a = one(), b = one(), c = one(), d = one();
            return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        });
}

// A filtered run over mostly clear texels, kept: the parts draw_shown_parts
// draws and the texels the filter gives each of their pixels. The same
// picture drawn again at the same place (rain whose few pictures take
// turns, the rows under a passer-by drawn again) blends these instead of
// filtering again.
// Which picture, drawn at which scale: every row of one draw of it shares
// these.
struct KeptPlace
{
    uint64_t stamp;
    int64_t du;
    bool wrap;
    bool operator==(const KeptPlace&) const = default;
};

// One run over a picture: along texel rows y0 (where it is filed) and y1,
// mixed by fy, count pixels from tu.
struct KeptRun
{
    int64_t tu = 0;
    int count = 0;
    int y1 = 0;
    uint32_t fy = 0;
    // Made the second time the run is asked for: a run drawn once only (a
    // picture moving every frame) costs no more than its place.
    bool made = false;
    std::vector<int> parts; // first pixel and count of each part, in turn
    std::vector<uint32_t> texels;
};

struct KeptPicture
{
    KeptPlace place;
    std::vector<std::vector<KeptRun>> rows; // by y0
    size_t runs = 0, texels = 0;
};

// The runs kept on this thread, by picture, the last one asked for first
// (the rows of a draw ask in turn): all dropped past a bound, and the
// picture asked for longest ago past a number of them.
struct KeptRuns
{
    static constexpr size_t kMaxTexels = size_t(2) << 20;
    static constexpr size_t kMaxRuns = size_t(1) << 16;
    static constexpr size_t kMaxPictures = 64;
    static constexpr size_t kMaxRowRuns = 8;
    std::vector<std::unique_ptr<KeptPicture>> pictures;
    size_t runs = 0, texels = 0;
};

KeptRuns& kept_runs()
{
    static thread_local std::unique_ptr<KeptRuns> kept;
    if (!kept)
        kept = std::make_unique<KeptRuns>();
    return *kept;
}

// The kept run of a picture `height` texel rows high, made by `make` when
// asked for the second time; null the first time.
template <class Make>
const KeptRun* kept_run(const KeptPlace& place, int height, int64_t tu, int count, int y0, int y1,
                        uint32_t fy, Make&& make)
{
    KeptRuns& kept = kept_runs();
    auto& pictures = kept.pictures;
    if (kept.texels > KeptRuns::kMaxTexels || kept.runs > KeptRuns::kMaxRuns) {
        pictures.clear();
        kept.texels = kept.runs = 0;
    }
    size_t at = 0;
    while (at < pictures.size() && !(pictures[at]->place == place))
        ++at;
    if (at == pictures.size()) {
        if (pictures.size() >= KeptRuns::kMaxPictures) {
            kept.runs -= pictures.back()->runs;
            kept.texels -= pictures.back()->texels;
            pictures.pop_back();
            at = pictures.size();
        }
        auto picture = std::make_unique<KeptPicture>();
        picture->place = place;
        picture->rows.resize(size_t(height));
        pictures.push_back(std::move(picture));
    }
    if (at > 0)
        std::rotate(pictures.begin(), pictures.begin() + std::ptrdiff_t(at),
                    pictures.begin() + std::ptrdiff_t(at) + 1);
    KeptPicture& picture = *pictures.front();
    std::vector<KeptRun>& row = picture.rows[size_t(y0)];
    for (KeptRun& run : row) {
        if (run.tu != tu || run.count != count || run.y1 != y1 || run.fy != fy)
            continue;
        if (!run.made) {
            make(run);
            run.made = true;
            picture.texels += run.texels.size();
            kept.texels += run.texels.size();
        }
        return &run;
    }
    // A picture moving across leaves runs behind at each place: a row holds
    // the last few.
    if (row.size() >= KeptRuns::kMaxRowRuns) {
        picture.texels -= row.front().texels.size();
        kept.texels -= row.front().texels.size();
        --picture.runs;
        --kept.runs;
        row.erase(row.begin());
    }
    KeptRun& added = row.emplace_back();
    added.tu = tu;
    added.count = count;
    added.y1 = y1;
    added.fy = fy;
    ++picture.runs;
    ++kept.runs;
    return nullptr;
}

// Leaves out of a kept run's parts the groups of four pixels whose texels
// all came out clear: a kept run is drawn only where such a group changes
// nothing (blended by its alpha, or alpha tested), as the filter's clear
// blocks leave out. Over thin streaks most of a block's pixels read clear
// texels only. Parts are split at groups, so every pixel left is drawn in
// the same group as before, and only the last part ends off a group.
inline void leave_out_clear_groups(KeptRun& run)
{
    std::vector<int> parts;
    const uint32_t* from = run.texels.data();
    uint32_t* to = run.texels.data(); // never ahead of `from`
    for (size_t i = 0; i < run.parts.size(); i += 2) {
        const int first = run.parts[i], count = run.parts[i + 1];
        int open = -1; // the first pixel of the part being made, from `first`
        for (int g = 0; g < count; g += 4) {
            const int n = std::min(4, count - g);
            const bool clear = n == 4 && ((from[g] | from[g + 1] | from[g + 2] | from[g + 3]) >> 24) == 0;
            if (clear) {
                if (open >= 0) {
                    parts.push_back(first + open);
                    parts.push_back(g - open);
                    open = -1;
                }
                continue;
            }
            if (open < 0)
                open = g;
            for (int k = 0; k < n; ++k)
                *to++ = from[g + k];
        }
        if (open >= 0) {
            parts.push_back(first + open);
            parts.push_back(count - open);
        }
        from += count;
    }
    run.parts = std::move(parts);
    run.texels.resize(size_t(to - run.texels.data()));
    run.texels.shrink_to_fit();
}

template <bool Linear, bool Wrap, bool Modulate, int Blend> void span(const FastSpan& s)
{
    const TextureView tex = *s.texture; // a copy: stores to the target cannot alias it
    int64_t u = s.u, v = s.v;
    const int64_t du = s.du, dv = s.dv;
    if (dv == 0) {
        // Axis-aligned runs read one texel row (two when filtering).
        if (!Linear) {
            point_row<Wrap, Modulate, Blend>(
                s, tex.texels + size_t(wrap_or_clamp(v >> 16, tex.height, Wrap)) * tex.width, u);
            return;
        }
        if (tex.uniform) {
            // A picture of one colour (a tint over the map) filters to that
            // colour everywhere: the weights of a sample sum to one exactly.
            const uint32_t word = tex.uniform_word;
            const __m128i words = _mm_set1_epi32(int(word));
            const uint32_t a = word >> 24;
            if (!Modulate && Blend == kSrcAlpha && a > 0 && a < 255 && s.alpha_ref < int(a)) {
                tint_run(s, word);
                return;
            }
            run<Modulate, Blend>(
                s, [&]() ORVEL_LAMBDA_INLINE { return word; }, [&]() ORVEL_LAMBDA_INLINE { return words; });
            return;
        }
        int64_t tv = v - 32768;
        uint32_t fy = uint32_t(tv >> 8) & 255;
        const uint32_t* r0 = tex.texels + size_t(wrap_or_clamp(tv >> 16, tex.height, Wrap)) * tex.width;
        const uint32_t* r1 = tex.texels + size_t(wrap_or_clamp((tv >> 16) + 1, tex.height, Wrap)) * tex.width;
        if (fy == 0 && (du & 0xFFFF) == 0 && ((u - 32768) & 0xFFFF) == 0) {
            // Every sample falls on a texel centre: the filter returns the texel.
            point_row<Wrap, Modulate, Blend>(s, r0, u);
            return;
        }
        // A part of the run: its pixels from `first` on, `count` of them.
        auto part = [&](int first, int count) ORVEL_LAMBDA_INLINE {
            filtered_part<Wrap, Modulate, Blend>(s, s.dst + first, count, r0, r1, fy, u - 32768 + du * first);
        };
        // Groups of four pixels (counted from the run's start, as run()
        // counts them) that read only clear texels would change nothing
        // (GroupWriter skips them): the run is drawn in the parts between.
        constexpr bool clear_skips = Blend == kSrcAlpha || Blend == kSrcAlphaMaxAlpha || Blend == kAdditive;
        if (tex.shown && (clear_skips || s.alpha_ref >= 0) && du > 0 && s.count >= 16) {
            const int y0 = wrap_or_clamp(tv >> 16, tex.height, Wrap);
            const int y1 = wrap_or_clamp((tv >> 16) + 1, tex.height, Wrap);
            const KeptRun* kept = nullptr;
            if (tex.stamp && !s.part_of_row) {
                const KeptPlace place{tex.stamp, du, Wrap};
                kept = kept_run(place, tex.height, u - 32768, s.count, y0, y1, fy, [&](KeptRun& made) {
                    // The parts' texels, as the filter gives them to run():
                    // drawn opaque, unmodulated and untested, they are stored
                    // as they are.
                    draw_shown_parts(tex, y0, y1, u - 32768, du, s.count, Wrap, [&](int first, int count) {
                        made.parts.push_back(first);
                        made.parts.push_back(count);
                    });
                    size_t total = 0;
                    for (size_t i = 1; i < made.parts.size(); i += 2)
                        total += size_t(made.parts[i]);
                    made.texels.assign(total, 0);
                    FastSpan to = s;
                    to.multiplier = 0xFFFFFFFF;
                    to.alpha_ref = -1;
                    to.alpha_or = 0;
                    uint32_t* at = made.texels.data();
                    for (size_t i = 0; i < made.parts.size(); i += 2) {
                        const int first = made.parts[i], count = made.parts[i + 1];
                        filtered_part<Wrap, false, kOpaque>(to, at, count, r0, r1, fy,
                                                            u - 32768 + du * first);
                        at += count;
                    }
                    leave_out_clear_groups(made);
                });
            }
            if (kept) {
                const uint32_t* texels = kept->texels.data();
                for (size_t i = 0; i < kept->parts.size(); i += 2) {
                    FastSpan p = s;
                    p.dst = s.dst + kept->parts[i];
                    p.count = kept->parts[i + 1];
                    run<Modulate, Blend>(
                        p, [&]() ORVEL_LAMBDA_INLINE { return *texels++; },
                        [&]() ORVEL_LAMBDA_INLINE {
                            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
                            texels += 4;
                            return c;
                        });
                }
                return;
            }
            draw_shown_parts(tex, y0, y1, u - 32768, du, s.count, Wrap, part);
            return;
        }
        part(0, s.count);
        return;
    }
    run<Modulate, Blend>(s, [&]() ORVEL_LAMBDA_INLINE {
        uint32_t c = Linear ? sample_linear(tex, u, v, Wrap, Wrap) : sample_point(tex, u, v, Wrap, Wrap);
        u += du;
        v += dv;
        return c;
    });
}

// to_fixed on two lanes at once, where both values lie well inside the range
// the scalar form clamps to: floor(t * 65536 + 0.5) found by rounding through
// 1.5 * 2^52 and stepping down where that rounded up. False, with nothing
// stored, for lanes out of that range or not numbers.
inline bool to_fixed2(__m128d texels, int64_t* out)
{
    const __m128d magic = _mm_set1_pd(6755399441055744.0); // 1.5 * 2^52
    __m128d v = _mm_add_pd(_mm_mul_pd(texels, _mm_set1_pd(65536.0)), _mm_set1_pd(0.5));
    __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(1125899906842624.0))) != 3) // 2^50
        return false;
    __m128d t = _mm_add_pd(v, magic);
    __m128d rounded_up = _mm_cmpgt_pd(_mm_sub_pd(t, magic), v);
    __m128i bits = _mm_add_epi64(_mm_castpd_si128(t), _mm_castpd_si128(rounded_up)); // -1 where it rounded up
    bits = _mm_sub_epi64(bits, _mm_castpd_si128(magic));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bits);
    return true;
}

// Four pixels' texel coordinates of a perspective run, with the scalar
// form's operations in the same order on each lane.
ORVEL_INLINE void perspective_texels4(const PerspectivePlanes& p, int x, float fy, __m128& uf, __m128& vf)
{
    const __m128 fx = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_set_epi32(3, 2, 1, 0)));
    const __m128 across = _mm_sub_ps(fx, _mm_set1_ps(p.x0));
    const float down = fy - p.y0;
    auto plane = [&](int k) ORVEL_LAMBDA_INLINE {
        return _mm_add_ps(_mm_add_ps(_mm_set1_ps(p.base[k]), _mm_mul_ps(_mm_set1_ps(p.dx[k]), across)),
                          _mm_set1_ps(p.dy[k] * down));
    };
    const __m128 rhw = plane(0);
    const __m128 nonzero = _mm_cmpneq_ps(rhw, _mm_setzero_ps());
    const __m128 w = _mm_or_ps(_mm_and_ps(nonzero, _mm_div_ps(_mm_set1_ps(1.0f), rhw)),
                               _mm_andnot_ps(nonzero, _mm_set1_ps(1.0f)));
    uf = _mm_mul_ps(plane(1), w);
    vf = _mm_mul_ps(plane(2), w);
}

// The same coordinates in fixed point.
ORVEL_INLINE void perspective_coords4(__m128 uf, __m128 vf, int64_t* u, int64_t* v)
{
    if (to_fixed2(_mm_cvtps_pd(uf), u) && to_fixed2(_mm_cvtps_pd(_mm_movehl_ps(uf, uf)), u + 2) &&
        to_fixed2(_mm_cvtps_pd(vf), v) && to_fixed2(_mm_cvtps_pd(_mm_movehl_ps(vf, vf)), v + 2))
        return;
    alignas(16) float us[4], vs[4];
    _mm_store_ps(us, uf);
    _mm_store_ps(vs, vf);
    for (int i = 0; i < 4; ++i) {
        u[i] = to_fixed(us[i]);
        v[i] = to_fixed(vs[i]);
    }
}

// wrap_or_clamp on four lanes: wrapping only for power-of-two sizes, where
// the low bits are the wrapped index; clamping for indices within +-2^15,
// which 16-bit minimum and maximum handle (the high halves hold the sign).
template <bool Wrap> ORVEL_INLINE __m128i wrap_or_clamp4(__m128i t, int size)
{
    if (Wrap)
        return _mm_and_si128(t, _mm_set1_epi32(size - 1));
    return _mm_min_epi16(_mm_max_epi16(t, _mm_setzero_si128()), _mm_set1_epi32(size - 1));
}

// row * width on four lanes for rows and widths below 2^16.
ORVEL_INLINE __m128i row_start4(__m128i row, int width)
{
    const __m128i w = _mm_set1_epi32(width);
    __m128i low = _mm_mullo_epi16(row, w), high = _mm_mulhi_epu16(row, w);
    return _mm_or_si128(_mm_and_si128(low, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(high, 16));
}

// sample_point on four lanes of 32-bit fixed-point coordinates.
template <bool Wrap> ORVEL_INLINE __m128i point4(const TextureView& tex, __m128i u, __m128i v)
{
    __m128i x = wrap_or_clamp4<Wrap>(_mm_srai_epi32(u, 16), tex.width);
    __m128i y = wrap_or_clamp4<Wrap>(_mm_srai_epi32(v, 16), tex.height);
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(row_start4(y, tex.width), x));
    return _mm_set_epi32(int(tex.texels[at[3]]), int(tex.texels[at[2]]), int(tex.texels[at[1]]),
                         int(tex.texels[at[0]]));
}

// sample_linear on four lanes of 32-bit fixed-point coordinates: the rows
// are mixed by fy in 16 bits (exact), then the two columns by fx with one
// multiply-add, as linear_row_by_columns does; the same sums as bilinear1.
template <bool Wrap> ORVEL_INLINE __m128i linear4(const TextureView& tex, __m128i u, __m128i v)
{
    const __m128i tu = _mm_sub_epi32(u, _mm_set1_epi32(32768)), tv = _mm_sub_epi32(v, _mm_set1_epi32(32768));
    const __m128i byte = _mm_set1_epi32(255), full = _mm_set1_epi32(256);
    const __m128i fx = _mm_and_si128(_mm_srli_epi32(tu, 8), byte),
                  fy = _mm_and_si128(_mm_srli_epi32(tv, 8), byte);
    const __m128i ix = _mm_srai_epi32(tu, 16), iy = _mm_srai_epi32(tv, 16), one = _mm_set1_epi32(1);
    const __m128i x0 = wrap_or_clamp4<Wrap>(ix, tex.width),
                  x1 = wrap_or_clamp4<Wrap>(_mm_add_epi32(ix, one), tex.width);
    const __m128i r0 = row_start4(wrap_or_clamp4<Wrap>(iy, tex.height), tex.width);
    const __m128i r1 = row_start4(wrap_or_clamp4<Wrap>(_mm_add_epi32(iy, one), tex.height), tex.width);
    // Per lane: (256 - fx) low and fx high for the multiply-add; the row
    // weights in both 16-bit halves.
    const __m128i wx = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(full, fx));
    const __m128i top_fy = _mm_sub_epi32(full, fy);
    const __m128i wt = _mm_or_si128(_mm_slli_epi32(top_fy, 16), top_fy);
    const __m128i wb = _mm_or_si128(_mm_slli_epi32(fy, 16), fy);
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(short(0x8000));
    const __m128i round = _mm_set1_epi32(32768 * 256 + 32768);
    const uint32_t* t = tex.texels;
    alignas(16) int32_t at[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(r0, x0));
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 4), _mm_add_epi32(r1, x0));
    // Where every right column follows its left one (all but the texture's
    // edges), each row's two texels load as one pair.
    const bool adjacent = _mm_movemask_epi8(_mm_cmpeq_epi32(x1, _mm_add_epi32(x0, one))) == 0xFFFF;
    if (!adjacent) {
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 8), _mm_add_epi32(r0, x1));
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 12), _mm_add_epi32(r1, x1));
    }
    // Left and right texels of a row as one 64-bit value.
    auto texels = [&](int left, int right) ORVEL_LAMBDA_INLINE {
        if (adjacent)
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + at[left]));
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t[at[left]])), _mm_cvtsi32_si128(int(t[at[right]])));
    };
    auto lane = [&]<int I>() ORVEL_LAMBDA_INLINE {
        constexpr int kPick = I * 0x55;
        __m128i top = _mm_unpacklo_epi8(texels(I, 8 + I), zero);
        __m128i bottom = _mm_unpacklo_epi8(texels(4 + I, 12 + I), zero);
        __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(top, _mm_shuffle_epi32(wt, kPick)),
                                      _mm_mullo_epi16(bottom, _mm_shuffle_epi32(wb, kPick)));
        mixed = _mm_xor_si128(mixed, bias);
        __m128i pair = _mm_unpacklo_epi16(mixed, _mm_srli_si128(mixed, 8));
        __m128i sum = _mm_madd_epi16(pair, _mm_shuffle_epi32(wx, kPick));
        return _mm_srli_epi32(_mm_add_epi32(sum, round), 16);
    };
    __m128i a = lane.template operator()<0>(), b = lane.template operator()<1>();
    __m128i c = lane.template operator()<2>(), d = lane.template operator()<3>();
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

// sample_linear's result through bilinear1, which forms the same exact sums.
template <bool Wrap> ORVEL_INLINE __m128i linear_lanes(const TextureView& tex, int64_t u, int64_t v)
{
    int64_t tu = u - 32768, tv = v - 32768;
    uint32_t fx = uint32_t(tu >> 8) & 255, fy = uint32_t(tv >> 8) & 255;
    int x0 = wrap_or_clamp(tu >> 16, tex.width, Wrap);
    int x1 = wrap_or_clamp((tu >> 16) + 1, tex.width, Wrap);
    int y0 = wrap_or_clamp(tv >> 16, tex.height, Wrap);
    int y1 = wrap_or_clamp((tv >> 16) + 1, tex.height, Wrap);
    const uint32_t* r0 = tex.texels + size_t(y0) * tex.width;
    const uint32_t* r1 = tex.texels + size_t(y1) * tex.width;
    return bilinear1(r0, r1, x0, x1, fx, _mm_set1_ps(float(256 - fy)), _mm_set1_ps(float(fy)));
}

// Perspective runs: the same per-pixel division as the general pipeline,
// four pixels' planes and divisions at a time. Coordinates within +-2^14
// texels of textures up to 4096 texels wide (power-of-two sizes when
// wrapping) go through 32-bit lanes; any other group through 64-bit ones.
template <bool Linear, bool Wrap, bool Modulate, int Blend> void perspective_span(const FastSpan& s)
{
    const TextureView tex = *s.texture; // a copy: stores to the target cannot alias it
    const PerspectivePlanes p = *s.planes;
    const float fy = float(s.y);
    auto power_of_two = [](int n) { return (n & (n - 1)) == 0; };
    const bool lanes32 = tex.width <= 4096 && tex.height <= 4096 &&
                         (!Wrap || (power_of_two(tex.width) && power_of_two(tex.height)));
    int x = s.x;
    run<Modulate, Blend>(
        s,
        [&]() ORVEL_LAMBDA_INLINE {
            float fx = float(x++);
            float rhw = p.base[0] + p.dx[0] * (fx - p.x0) + p.dy[0] * (fy - p.y0);
            float w = rhw != 0 ? 1.0f / rhw : 1.0f;
            int64_t u = to_fixed((p.base[1] + p.dx[1] * (fx - p.x0) + p.dy[1] * (fy - p.y0)) * w);
            int64_t v = to_fixed((p.base[2] + p.dx[2] * (fx - p.x0) + p.dy[2] * (fy - p.y0)) * w);
            return Linear ? sample_linear(tex, u, v, Wrap, Wrap) : sample_point(tex, u, v, Wrap, Wrap);
        },
        [&]() ORVEL_LAMBDA_INLINE {
            __m128 uf, vf;
            perspective_texels4(p, x, fy, uf, vf);
            x += 4;
            __m128i u32, v32;
            if (lanes32 && to_fixed4(uf, u32) && to_fixed4(vf, v32))
                return Linear ? linear4<Wrap>(tex, u32, v32) : point4<Wrap>(tex, u32, v32);
            alignas(16) int64_t u[4], v[4];
            perspective_coords4(uf, vf, u, v);
            if (Linear) {
                __m128i a = linear_lanes<Wrap>(tex, u[0], v[0]), b = linear_lanes<Wrap>(tex, u[1], v[1]);
                __m128i c = linear_lanes<Wrap>(tex, u[2], v[2]), d = linear_lanes<Wrap>(tex, u[3], v[3]);
                return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            }
            return _mm_set_epi32(int(sample_point(tex, u[3], v[3], Wrap, Wrap)),
                                 int(sample_point(tex, u[2], v[2], Wrap, Wrap)),
                                 int(sample_point(tex, u[1], v[1], Wrap, Wrap)),
                                 int(sample_point(tex, u[0], v[0], Wrap, Wrap)));
        });
}

template <bool Linear, bool Wrap, bool Modulate> SpanFn pick_perspective_blend(int blend)
{
    switch (blend) {
    case kSrcAlpha:
        return &perspective_span<Linear, Wrap, Modulate, kSrcAlpha>;
    case kPremultiplied:
        return &perspective_span<Linear, Wrap, Modulate, kPremultiplied>;
    case kSrcAlphaMaxAlpha:
        return &perspective_span<Linear, Wrap, Modulate, kSrcAlphaMaxAlpha>;
    case kPremultipliedMaxAlpha:
        return &perspective_span<Linear, Wrap, Modulate, kPremultipliedMaxAlpha>;
    default:
        return &perspective_span<Linear, Wrap, Modulate, kOpaque>;
    }
}

template <bool Modulate> SpanFn pick_perspective(bool linear, bool wrap, int blend)
{
    if (linear)
        return wrap ? pick_perspective_blend<true, true, Modulate>(blend)
                    : pick_perspective_blend<true, false, Modulate>(blend);
    return wrap ? pick_perspective_blend<false, true, Modulate>(blend)
                : pick_perspective_blend<false, false, Modulate>(blend);
}

template <bool Linear, bool Wrap, bool Modulate> SpanFn pick_blend(int blend)
{
    switch (blend) {
    case kSrcAlpha:
        return &span<Linear, Wrap, Modulate, kSrcAlpha>;
    case kPremultiplied:
        return &span<Linear, Wrap, Modulate, kPremultiplied>;
    case kSrcAlphaMaxAlpha:
        return &span<Linear, Wrap, Modulate, kSrcAlphaMaxAlpha>;
    case kPremultipliedMaxAlpha:
        return &span<Linear, Wrap, Modulate, kPremultipliedMaxAlpha>;
    case kAdditive:
        return &span<Linear, Wrap, Modulate, kAdditive>;
    default:
        return &span<Linear, Wrap, Modulate, kOpaque>;
    }
}

template <bool Modulate> SpanFn pick(bool linear, bool wrap, int blend)
{
    if (linear)
        return wrap ? pick_blend<true, true, Modulate>(blend) : pick_blend<true, false, Modulate>(blend);
    return wrap ? pick_blend<false, true, Modulate>(blend) : pick_blend<false, false, Modulate>(blend);
}

bool plain_arg(DWORD arg, DWORD wanted)
{
    return arg == wanted;
}

// Which of texture alone (returns 1) or texture times diffuse (returns 2)
// the op computes; 0 for anything else.
int stage_kind(DWORD op, DWORD arg1, DWORD arg2)
{
    auto diffuse = [](DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
    switch (op) {
    case D3DTOP_SELECTARG1:
        return plain_arg(arg1, D3DTA_TEXTURE) ? 1 : 0;
    case D3DTOP_SELECTARG2:
        return plain_arg(arg2, D3DTA_TEXTURE) ? 1 : 0;
    case D3DTOP_MODULATE:
        if ((arg1 == D3DTA_TEXTURE && diffuse(arg2)) || (arg2 == D3DTA_TEXTURE && diffuse(arg1)))
            return 2;
        return 0;
    default:
        return 0;
    }
}

int blend_kind(const RasterState& st)
{
    if (!st.blend)
        return kOpaque;
    if (st.blend_op == D3DBLENDOP_ADD && st.src_blend == D3DBLEND_SRCALPHA && st.dest_blend == D3DBLEND_ONE) {
        if (!st.separate_alpha ||
            (st.blend_op_alpha == D3DBLENDOP_ADD && st.src_blend_alpha == st.src_blend &&
             st.dest_blend_alpha == st.dest_blend))
            return kAdditive;
        return -1;
    }
    if (st.blend_op != D3DBLENDOP_ADD || st.dest_blend != D3DBLEND_INVSRCALPHA)
        return -1;
    bool premultiplied = st.src_blend == D3DBLEND_ONE;
    if (!premultiplied && st.src_blend != D3DBLEND_SRCALPHA)
        return -1;
    if (!st.separate_alpha)
        return premultiplied ? kPremultiplied : kSrcAlpha;
    if (st.blend_op_alpha == D3DBLENDOP_MAX)
        return premultiplied ? kPremultipliedMaxAlpha : kSrcAlphaMaxAlpha;
    if (st.blend_op_alpha == D3DBLENDOP_ADD && st.src_blend_alpha == st.src_blend &&
        st.dest_blend_alpha == st.dest_blend)
        return premultiplied ? kPremultiplied : kSrcAlpha;
    return -1;
}

} // namespace

void prepare_fast_path(RasterState& st)
{
    st.fast_plain = st.fast_modulate = nullptr;
    st.fast_plain_perspective = st.fast_modulate_perspective = nullptr;
    st.fast_plain_level = st.fast_modulate_level = nullptr;
    st.fast_blend = -1;
    if (st.stage_count != 1 || st.z_test || st.z_write || st.pixel_fog || st.vertex_fog || st.wireframe)
        return;
    const StageState& s0 = st.stages[0];
    if (!s0.has_texture || s0.wrap_u != s0.wrap_v)
        return;
    int color = stage_kind(s0.color_op, s0.color_arg1, s0.color_arg2);
    int alpha = stage_kind(s0.alpha_op, s0.alpha_arg1, s0.alpha_arg2);
    if (color == 0 || alpha == 0)
        return;
    int blend = blend_kind(st);
    if (blend < 0)
        return;
    st.fast_blend = blend;
    int ref = -1;
    if (st.alpha_test) {
        if (st.alpha_func == D3DCMP_GREATER)
            ref = st.alpha_ref;
        else if (st.alpha_func == D3DCMP_GREATEREQUAL)
            ref = st.alpha_ref - 1;
        else if (st.alpha_func != D3DCMP_ALWAYS)
            return;
    }
    st.fast_alpha_ref = ref;
    st.fast_select_mask = (color == 1 ? 0x00FFFFFFu : 0u) | (alpha == 1 ? 0xFF000000u : 0u);
    st.fast_plain = pick<false>(s0.linear, s0.wrap_u, blend);
    st.fast_modulate = pick<true>(s0.linear, s0.wrap_u, blend);
    // The loops in perspective have no additive form: such runs take the
    // general pipeline.
    if (blend == kAdditive)
        return;
    st.fast_plain_perspective = pick_perspective<false>(s0.linear, s0.wrap_u, blend);
    st.fast_modulate_perspective = pick_perspective<true>(s0.linear, s0.wrap_u, blend);
    st.fast_plain_level = pick_level_span(s0.linear, s0.wrap_u, false, SpanBlend(blend));
    st.fast_modulate_level = pick_level_span(s0.linear, s0.wrap_u, true, SpanBlend(blend));
}

} // namespace platform::d3d9
