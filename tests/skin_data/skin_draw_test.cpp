/*
 * Checks the skin drawing helpers by drawing onto solid bitmaps of a known colour and comparing
 * single pixels with colours worked out from the source. Most source strips are built so that each
 * frame and each nine-slice region has its own colour, which makes the region a pixel came from
 * readable from its value. The tests cover building whole pictures, drawing frames with or without
 * the transparency key, tiling, the pictures a marked strip keeps between draws, and window
 * regions built from key colours. The last few tests cover text conversion and the shared scratch
 * bitmap. The kept-picture test ends with ForgetSkinStrips so that what the marked strip kept
 * stays within that test.
 */
#include "skin_fixtures.h"

#include "skin_data/SkinDraw.h"

namespace {

// Targets are filled with this colour first, so a pixel that still holds it was not painted.
constexpr TColor Background = 0x123456;

// A frame of 9 x 9 cut into the nine-slice regions of margins 2 (columns 0-1, 2-6, 7-8 and the same
// rows); each region has its own colour, and frame 2 differs from frame 1.
TColor RegionColour(int frame, int column, int row) {
    // The column, row and frame terms never overlap: the column adds at most 0x80, the row at most
    // 0x8000, and the frame adds steps of 0x200000. Every region therefore gets a distinct value.
    // For example, frame 2, column 1, row 2 gives 0x400000 + 0x40 + 0x8000 + 0x10 = 0x408050.
    return static_cast<TColor>(0x200000 * frame + 0x40 * column + 0x4000 * row + 0x10);
}
// Maps a coordinate to its slice: 0 inside the leading margin, 2 inside the trailing margin, 1 in
// between. With size 9 and margin 2, the values 0-1 give 0, 2-6 give 1 and 7-8 give 2. With size
// 30, the values 28-29 give 2.
int RegionOf(int v, int size, int margin = 2) {
    return v < margin ? 0 : (v >= size - margin ? 2 : 1);
}

// Two 9 x 9 frames, either side by side (18 x 9) or stacked (9 x 18), numbered 1 and 2. Each
// pixel's region is taken from its position within its own frame. For example, vertical y = 12
// lies in frame 12 / 9 + 1 = 2 at row 3, which is the middle row.
std::unique_ptr<TBitmap> NineRegionStrip(bool vertical, int margin = 2) {
    return MakeBitmap(vertical ? 9 : 18, vertical ? 18 : 9, [vertical, margin](int x, int y) {
        const int frame = vertical ? y / 9 + 1 : x / 9 + 1;
        return RegionColour(frame, RegionOf(x % 9, 9, margin), RegionOf(y % 9, 9, margin));
    });
}

constexpr RECT kMargins2{2, 2, 2, 2};

// One parameter set for the NineSlice suite; name becomes the suffix of the generated test's name.
struct TNineSliceCase {
    const char* name;
    bool vertical;
    int margin; // on all four sides
    bool tile;
};

class NineSlice : public testing::TestWithParam<TNineSliceCase> {};

TEST_P(NineSlice, CornersKeepTheirSizeEdgesAndMiddleStretch) {
    const TNineSliceCase& c = GetParam();
    auto strip = NineRegionStrip(c.vertical, c.margin);
    const RECT margins{c.margin, c.margin, c.margin, c.margin};
    // The destination rectangle only sets the size of the built bitmap: 35 - 5 by 25 - 5 gives 30
    // x 20, drawn from frame 2 of 2.
    auto b = BuildSkinBitmap(RECT{5, 5, 35, 25}, *strip, margins, 2, 2, c.tile, c.vertical);
    ASSERT_EQ(b->Width(), 30);
    ASSERT_EQ(b->Height(), 20);
    // Every pixel shows the region of frame 2 it lies in (the middle region is one colour, so
    // tiling it looks as stretching it does).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(PixelOf(*b, x, y),
                      RegionColour(2, RegionOf(x, 30, c.margin), RegionOf(y, 20, c.margin)))
                << x << "," << y;
}

// The lambda turns each case's name into the test name, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(SkinDraw, NineSlice,
                         testing::Values(TNineSliceCase{"horizontal", false, 2, false},
                                         TNineSliceCase{"vertical", true, 2, false},
                                         // Pieces one pixel wide or high are drawn too.
                                         TNineSliceCase{"margins_of_one", false, 1, false},
                                         TNineSliceCase{"vertical_margins_of_one", true, 1, false},
                                         // The tiled middle comes from the frame's middle rows.
                                         TNineSliceCase{"tiled", false, 2, true},
                                         TNineSliceCase{"tiled_vertical", true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinDraw, MarginsThatDoNotFitAreDropped) {
    // 3 wide with side margins of 2 + 2: the whole frame is stretched in x, so the middle
    // column shows the frame's middle, not an edge.
    auto strip = NineRegionStrip(false);
    // A width of 3 is less than the left plus right margins (2 + 2), so the side margins are
    // dropped. Pixel x = 1 then samples the frame's middle columns.
    auto narrow = BuildSkinBitmap(RECT{0, 0, 3, 20}, *strip, kMargins2, 1, 2, false, false);
    EXPECT_EQ(PixelOf(*narrow, 1, 10), RegionColour(1, 1, 1));
    // The top margin still holds: the height fits.
    EXPECT_EQ(PixelOf(*narrow, 1, 0), RegionColour(1, 1, 0));
    // The same rule applies vertically: a height of 3 is below the top plus bottom margins of 4.
    auto low = BuildSkinBitmap(RECT{0, 0, 20, 3}, *strip, kMargins2, 1, 2, false, false);
    EXPECT_EQ(PixelOf(*low, 10, 1), RegionColour(1, 1, 1));
    // Exactly as large as the two margins: they fit and are kept, with no middle between them.
    auto exact = BuildSkinBitmap(RECT{0, 0, 4, 4}, *strip, kMargins2, 1, 2, false, false);
    EXPECT_EQ(PixelOf(*exact, 1, 1), RegionColour(1, 0, 0));
    EXPECT_EQ(PixelOf(*exact, 2, 2), RegionColour(1, 2, 2));
}

TEST(SkinDraw, PictureRedrawnIntoAUsedBitmapIsTheNewOnes) {
    // Whatever the bitmap held is gone, white included where no piece lands (a frame count that
    // leaves frames 0 wide, an empty strip).
    auto strip = NineRegionStrip(false);
    // A default-constructed bitmap, used as a strip with no pixels.
    TBitmap empty;
    // Each case draws into a 13 x 11 bitmap. "margins dropped" has sides of 9 + 9 > 13, and
    // "frames 0 wide" splits the 18-pixel strip into 40 frames, which is 0 pixels each by integer
    // division.
    const struct {
        const char* name;
        TBitmap* strip;
        RECT margins;
        int frame, count;
        bool tile;
    } cases[] = {{"nine-slice", strip.get(), kMargins2, 2, 2, false},
                 {"tiled", strip.get(), kMargins2, 1, 2, true},
                 {"margins dropped", strip.get(), RECT{9, 2, 9, 2}, 1, 2, false},
                 {"frames 0 wide", strip.get(), kMargins2, 1, 40, false},
                 {"empty strip", &empty, kMargins2, 1, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh =
            BuildSkinBitmap(RECT{0, 0, 13, 11}, *c.strip, c.margins, c.frame, c.count, c.tile, false);
        // The used bitmap starts as Background. Any pixel that BuildSkinBitmapInto does not
        // overwrite therefore differs from the fresh build.
        auto used = SolidBitmap(13, 11, Background);
        BuildSkinBitmapInto(*used, *c.strip, c.margins, c.frame, c.count, c.tile, false);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(PixelOf(*used, x, y), PixelOf(*fresh, x, y)) << x << "," << y;
    }
}

// A 12 x 3 frame with margins 2 left and right and a middle of 8 columns of distinct colours.
TColor Column(int x) {
    // Grey levels 10 + 20x for x in 0-11 reach at most 230, so each byte stays within 0-255 and
    // all twelve columns differ. For example, Column(2) = 0x010101 * 50 = 0x323232.
    return static_cast<TColor>(0x010101 * (10 + 20 * x));
}
std::unique_ptr<TBitmap> ColumnFrame() {
    return MakeBitmap(12, 3, [](int x, int) { return Column(x); });
}

TEST(SkinDraw, TiledMiddleRepeatsAtItsOwnSize) {
    auto frame = ColumnFrame();
    const RECT sides{2, 0, 2, 0};
    // 24 wide with margins of 2 leaves a middle of 20 pixels, filled from the source middle
    // (columns 2-9, 8 wide).
    auto tiled = BuildSkinBitmap(RECT{0, 0, 24, 3}, *frame, sides, 1, 1, true, false);
    // The middle restarts every 8 pixels: k = 8 shows Column(2) again, and k = 19 shows Column(5).
    for (int k = 0; k < 20; ++k) EXPECT_EQ(PixelOf(*tiled, 2 + k, 1), Column(2 + k % 8)) << k;
    EXPECT_EQ(PixelOf(*tiled, 23, 1), Column(11));
    auto stretched = BuildSkinBitmap(RECT{0, 0, 24, 3}, *frame, sides, 1, 1, false, false);
    // Stretching maps middle pixel k to source offset k * 8 / 20 with integer division. So k = 8
    // gives 3, which is Column(5), whereas tiling gives Column(2).
    EXPECT_EQ(PixelOf(*stretched, 2 + 8, 1), Column(2 + 8 * 8 / 20));
}

TEST(SkinDraw, TiledMiddleLargerThanTheTargetIsCutByTheEdges) {
    auto frame = ColumnFrame();
    // A middle of 4 pixels (8 - 2 - 2) is smaller than the 8-column source middle, so the tile is
    // cut rather than scaled.
    auto b = BuildSkinBitmap(RECT{0, 0, 8, 3}, *frame, RECT{2, 0, 2, 0}, 1, 1, true, false);
    // Pixels 2-5 show the first four middle columns (2-5), and pixels 6-7 show the right margin
    // (columns 10-11).
    const TColor expected[] = {Column(0), Column(1), Column(2),  Column(3),
                               Column(4), Column(5), Column(10), Column(11)};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelOf(*b, x, 1), expected[x]) << x;
}

TEST(SkinDraw, TileBitmapRepeatsFromTheTargetsCorner) {
    auto target = SolidBitmap(10, 4, Background);
    auto source =
        MakeBitmap(4, 2, [](int x, int y) { return static_cast<TColor>(0x100000 * y + 0x20 * x + 1); });
    // The destination is 7 x 3 at (1, 1), and the source piece is the 3 x 2 block at columns 1-3.
    // Tiles therefore start at x = 1, 4 and 7.
    TileBitmap(*target->Canvas(), RECT{1, 1, 8, 4}, *source, RECT{1, 0, 4, 2});
    EXPECT_EQ(PixelOf(*target, 0, 1), Background);
    EXPECT_EQ(PixelOf(*target, 1, 1), 0x21);
    EXPECT_EQ(PixelOf(*target, 4, 1), 0x21);            // the second tile
    // The tile starting at x = 7 runs to x = 9, past the destination's right edge of 8. Source
    // column 3 gives 0x20 * 3 + 1 = 0x61.
    EXPECT_EQ(PixelOf(*target, 9, 1), 0x61);            // the last tile is drawn whole
    // Target (2, 2) is tile offset (1, 1), which is source (2, 1): 0x100000 + 0x40 + 1.
    EXPECT_EQ(PixelOf(*target, 2, 2), 0x100000 + 0x41); // its second row
    EXPECT_EQ(PixelOf(*target, 1, 0), Background);
}

TEST(SkinDraw, FramesLeaveTheKeyColourOutWhenTransparent) {
    // A 6 x 6 frame whose 2 x 2 centre (columns and rows 2-3) holds the key colour.
    auto strip = MakeBitmap(
        6, 6, [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4 ? Magenta : TColor(0x00AA00); });
    // Each routine puts the one 6 x 6 frame at (2, 2) unscaled.
    const RECT at{2, 2, 8, 8};
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*draw)(TBitmap& target, const RECT& at, TBitmap& strip, bool transparent);
    } routines[] = {
        {"DrawSkinFrame",
         [](TBitmap& d, const RECT& r, TBitmap& s, bool t) {
             // Empty margins and one frame, with the rectangle the same size as the frame, so the
             // frame is drawn unscaled.
             DrawSkinFrame(d.Canvas()->Handle(), r, s, RECT{}, 1, 1, t, false, false);
         }},
        {"DrawStripFrame", [](TBitmap& d, const RECT& r, TBitmap& s,
                              bool t) { DrawStripFrame(d.Canvas()->Handle(), r, s, 1, 1, t); }},
        {"DrawCenteredFrame", [](TBitmap& d, const RECT& r, TBitmap& s,
                                 bool t) { DrawCenteredFrame(d.Canvas()->Handle(), r, s, 1, 1, t); }},
        {"DrawSkinFrameCanvas",
         [](TBitmap& d, const RECT& r, TBitmap& s, bool t) {
             DrawSkinFrameCanvas(*d.Canvas(), r, s, RECT{}, 1, 1, t, false);
         }},
    };
    for (const auto& routine : routines)
        for (bool transparent : {true, false}) {
            SCOPED_TRACE(std::string(routine.name) + (transparent ? " transparent" : ""));
            auto target = SolidBitmap(10, 10, Background);
            routine.draw(*target, at, *strip, transparent);
            EXPECT_EQ(PixelOf(*target, 2, 2), 0x00AA00);
            // Target (5, 5) is frame pixel (3, 3), inside the key block. It keeps Background only
            // when transparent is true.
            EXPECT_EQ(PixelOf(*target, 5, 5), transparent ? Background : Magenta);
            // The rectangle's right and bottom edges are exclusive, so (8, 8) lies outside the
            // frame.
            EXPECT_EQ(PixelOf(*target, 8, 8), Background);
        }
}

// A skin's strips keep their finished pictures between paints: a draw that differs from a kept one
// in any one argument paints what a strip that keeps nothing paints.
TEST(SkinDraw, KeptPicturesFollowEveryArgument) {
    // Every seventh diagonal step is the key colour, so the "transparent" variant changes the
    // result.
    auto pattern = [](int x, int y) {
        return (x + 2 * y) % 7 == 0 ? Magenta : static_cast<TColor>(0x0B0000 * x + 0x000D00 * y + 0x20);
    };
    auto kept = MakeBitmap(18, 12, pattern);
    auto plain = MakeBitmap(18, 12, pattern);
    // Only kept is marked. plain holds the same pixels and serves as the reference that has
    // nothing kept.
    MarkSkinStrip(*kept);
    struct TDraw {
        const char* what;
        RECT dest, margins;
        int frame, count;
        bool transparent, tile, vertical;
    };
    // Draws a 20 x 14 picture from frame 1 of 2 (each frame 9 x 12), using uneven margins so that
    // each margin's change is visible.
    const TDraw base{"base", RECT{1, 1, 21, 15}, RECT{2, 3, 2, 1}, 1, 2, false, false, false};
    // Copies base, renames it, and applies one change, so each variant differs from base in
    // exactly one field.
    auto with = [&](const char* what, auto change) {
        TDraw d = base;
        d.what = what;
        change(d);
        return d;
    };
    const TDraw variants[] = {
        with("frame", [](TDraw& d) { d.frame = 2; }),
        with("count", [](TDraw& d) { d.count = 3; }),
        with("width", [](TDraw& d) { d.dest.right = 23; }),
        with("height", [](TDraw& d) { d.dest.bottom = 17; }),
        with("left margin", [](TDraw& d) { d.margins.left = 4; }),
        with("top margin", [](TDraw& d) { d.margins.top = 1; }),
        with("right margin", [](TDraw& d) { d.margins.right = 3; }),
        with("bottom margin", [](TDraw& d) { d.margins.bottom = 4; }),
        with("tile", [](TDraw& d) { d.tile = true; }),
        with("vertical", [](TDraw& d) { d.vertical = true; }),
        with("transparent", [](TDraw& d) { d.transparent = true; }),
    };
    auto draw = [](TBitmap& target, TBitmap& strip, const TDraw& d) {
        DrawSkinFrame(target.Canvas()->Handle(), d.dest, strip, d.margins, d.frame, d.count, d.transparent,
                      d.tile, d.vertical);
    };
    for (const TDraw& v : variants) {
        SCOPED_TRACE(v.what);
        auto first = SolidBitmap(24, 18, Background);
        // Drawing base first leaves kept holding the base picture. The variant drawn next must not
        // reuse it.
        draw(*first, *kept, base); // kept now
        auto target = SolidBitmap(24, 18, Background);
        draw(*target, *kept, v);
        auto expected = SolidBitmap(24, 18, Background);
        draw(*expected, *plain, v);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(PixelOf(*target, x, y), PixelOf(*expected, x, y)) << x << "," << y;
    }
    // The strip and centred-frame routines keep theirs apart by size as well.
    auto strip = SolidBitmap(24, 24, Background), centred = SolidBitmap(24, 24, Background);
    DrawStripFrame(strip->Canvas()->Handle(), RECT{0, 0, 4, 4}, *kept, 1, 2, false);
    // Drawn over the earlier 4 x 4 picture at the same place. A 9 x 12 result that reused the 4 x
    // 4 picture would differ from the reference.
    DrawStripFrame(strip->Canvas()->Handle(), RECT{0, 0, 9, 12}, *kept, 1, 2, false);
    // A 9 x 12 frame centred in a 9 x 12 rectangle has no overhang, so it is the frame unscaled.
    // That is what the strip routine should paint at this size.
    DrawCenteredFrame(centred->Canvas()->Handle(), RECT{0, 0, 9, 12}, *plain, 1, 2, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(PixelOf(*strip, x, y), PixelOf(*centred, x, y)) << x << "," << y;
    ForgetSkinStrips();
}

TEST(SkinDraw, InvertedRectanglesDrawNothing) {
    auto strip = SolidBitmap(4, 4, 0x00AA00);
    auto target = SolidBitmap(10, 10, Background);
    HDC dc = target->Canvas()->Handle();
    // left 6 > right 2 gives a negative width, while the height is positive.
    const RECT inverted{6, 6, 2, 8};
    DrawSkinFrame(dc, inverted, *strip, RECT{}, 1, 1, false, false, false);
    DrawSkinFrameCanvas(*target->Canvas(), inverted, *strip, RECT{}, 1, 1, false, false);
    DrawStripFrame(dc, inverted, *strip, 1, 1, false);
    DrawCenteredFrame(dc, inverted, *strip, 1, 1, false);
    DrawTransparentBitmap(dc, inverted, *strip, Magenta);
    // All five routines leave every pixel as it was.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(PixelOf(*target, x, y), Background);
}

TEST(SkinDraw, StripFrameIsStretchedWhole) {
    auto strip = MakeBitmap(4, 2, [](int x, int) { return x < 2 ? TColor(0x0000AA) : TColor(0x00AA00); });
    auto target = SolidBitmap(10, 10, Background);
    // The 4 x 2 strip in 2 frames gives 2 x 2 frames, and frame 2 (columns 2-3) is stretched over
    // the 8 x 8 rectangle from (1, 1).
    DrawStripFrame(target->Canvas()->Handle(), RECT{1, 1, 9, 9}, *strip, 2, 2, false);
    EXPECT_EQ(PixelOf(*target, 1, 1), 0x00AA00);
    EXPECT_EQ(PixelOf(*target, 8, 8), 0x00AA00);
    // The rectangle's last pixel is (8, 8); (9, 9) lies past the exclusive right and bottom edges.
    EXPECT_EQ(PixelOf(*target, 9, 9), Background);
}

TEST(SkinDraw, CentredFrameOverhangsALargerRectangleEvenly) {
    // The 16 x 8 strip in 2 frames gives 8 x 8 frames: columns 0-7 form frame 1 and 8-15 form
    // frame 2, each one colour.
    auto strip = MakeBitmap(16, 8, [](int x, int) { return x < 8 ? TColor(0x0000AA) : TColor(0x00AA00); });
    const struct {
        const char* what;
        RECT rect;
        int frame;
        std::vector<std::pair<POINT, TColor>> pixels;
    } cases[] = {
        {"8 x 8 in 4 x 4 at (10, 10) starts 2 pixels left of and above it",
         {10, 10, 14, 14},
         2,
         {{{7, 7}, Background}, {{8, 8}, 0x00AA00}, {{15, 15}, 0x00AA00}, {{16, 16}, Background}}},
        {"in a larger rectangle it keeps its size, centred",
         {0, 0, 12, 10},
         1,
         {{{1, 0}, Background}, {{2, 1}, 0x0000AA}, {{9, 8}, 0x0000AA}, {{10, 9}, Background}}},
        {"an odd excess is halved toward zero: 8 x 8 in 3 x 3 starts 2 pixels out, not 3",
         {10, 10, 13, 13},
         2,
         {{{7, 7}, Background}, {{8, 8}, 0x00AA00}, {{15, 15}, 0x00AA00}, {{16, 16}, Background}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = SolidBitmap(24, 24, Background);
        // The frame starts at the rectangle's corner plus (rectangle size - 8) / 2 on each axis.
        // For 3 x 3 this is (3 - 8) / 2 = -2 by C++ truncating division, so the frame is drawn at
        // 10 - 2 = 8.
        DrawCenteredFrame(target->Canvas()->Handle(), c.rect, *strip, c.frame, 2, false);
        for (const auto& [at, colour] : c.pixels) EXPECT_EQ(PixelOf(*target, at.x, at.y), colour) << at.x;
    }
}

TEST(SkinDraw, ThreeSliceRepeatsTheMiddleByItsWidth) {
    // 10 wide, margins 3: the middle is columns 3-6.
    auto frame = MakeBitmap(10, 2, [](int x, int) { return Column(x); });
    auto target = SolidBitmap(20, 6, Background);
    // The middle is 20 - 3 - 3 = 14 pixels, filled by repeating source columns 3-6.
    DrawSkinFrameCanvas(*target->Canvas(), RECT{0, 0, 20, 6}, *frame, RECT{3, 0, 3, 0}, 1, 1, false, false);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(*target, x, 5), Column(x));
    // For example, x = 7 gives 3 + 4 % 4 = 3, so the middle restarts after 4 pixels.
    for (int x = 3; x < 17; ++x) EXPECT_EQ(PixelOf(*target, x, 5), Column(3 + (x - 3) % 4)) << x;
    // The right margin's source columns are 7-9, which is x - 10 for x = 17-19.
    for (int x = 17; x < 20; ++x) EXPECT_EQ(PixelOf(*target, x, 0), Column(x - 10));
}

TEST(SkinDraw, ThreeSliceWithoutMiddleLeavesItUnpainted) {
    // Margins of 3 + 3 use up the whole 6-pixel frame, leaving no middle piece.
    auto frame = MakeBitmap(6, 2, [](int x, int) { return Column(x); });
    auto target = SolidBitmap(20, 4, Background);
    DrawSkinFrameCanvas(*target->Canvas(), RECT{0, 0, 20, 4}, *frame, RECT{3, 0, 3, 0}, 1, 1, false, false);
    EXPECT_EQ(PixelOf(*target, 0, 0), Column(0));
    // Columns 3-16 receive no piece and keep Background.
    EXPECT_EQ(PixelOf(*target, 10, 0), Background);
    EXPECT_EQ(PixelOf(*target, 19, 0), Column(5));
}

TEST(SkinDraw, EdgesLeaveTheMiddleAlone) {
    auto strip = NineRegionStrip(false);
    auto target = SolidBitmap(30, 20, Background);
    // The rectangle is 20 x 10 at (5, 5). The corners, top edge and bottom edge are checked, along
    // with the middle (15, 10), which must stay Background.
    DrawSkinEdges(target->Canvas()->Handle(), RECT{5, 5, 25, 15}, *strip, kMargins2, 1, 2, false);
    EXPECT_EQ(PixelOf(*target, 5, 5), RegionColour(1, 0, 0));
    EXPECT_EQ(PixelOf(*target, 15, 5), RegionColour(1, 1, 0));
    EXPECT_EQ(PixelOf(*target, 24, 14), RegionColour(1, 2, 2));
    EXPECT_EQ(PixelOf(*target, 15, 10), Background);
    EXPECT_EQ(PixelOf(*target, 4, 4), Background);
    // Side margins wider than the target are dropped: the top and bottom edges stretch over the
    // whole width, and there is no left or right edge to draw.
    auto narrow = SolidBitmap(10, 20, Background);
    // A width of 3 is less than 2 + 2, so the side margins are dropped.
    DrawSkinEdges(narrow->Canvas()->Handle(), RECT{2, 0, 5, 20}, *strip, kMargins2, 1, 2, false);
    EXPECT_EQ(PixelOf(*narrow, 3, 0), RegionColour(1, 1, 0));
    EXPECT_EQ(PixelOf(*narrow, 2, 10), Background);
}

TEST(SkinDraw, TransparentBitmapCopiesAtMostItsOwnTopLeftPart) {
    auto bitmap =
        MakeBitmap(4, 4, [](int x, int y) { return x == 1 && y == 1 ? Magenta : TColor(0x0000AA + x); });
    auto target = SolidBitmap(12, 12, Background);
    // The 10 x 10 destination is larger than the 4 x 4 bitmap, so only the bitmap's own 4 x 4 is
    // copied at (2, 2), unscaled.
    DrawTransparentBitmap(target->Canvas()->Handle(), RECT{2, 2, 12, 12}, *bitmap, Magenta);
    EXPECT_EQ(PixelOf(*target, 2, 2), 0x0000AA);
    // Target (3, 3) is bitmap (1, 1), the key pixel, so it is skipped.
    EXPECT_EQ(PixelOf(*target, 3, 3), Background);
    EXPECT_EQ(PixelOf(*target, 5, 5), 0x0000AA + 3);
    EXPECT_EQ(PixelOf(*target, 6, 6), Background);
    auto small = SolidBitmap(12, 12, Background);
    // A 2 x 2 destination takes only the bitmap's top-left 2 x 2, with no scaling.
    DrawTransparentBitmap(small->Canvas()->Handle(), RECT{2, 2, 4, 4}, *bitmap, Magenta);
    EXPECT_EQ(PixelOf(*small, 2, 3), 0x0000AA);
    EXPECT_EQ(PixelOf(*small, 4, 4), Background);
    EXPECT_EQ(PixelOf(*small, 2, 4), Background);
}

// The region holds exactly the pixels that pass keep(x, y).
void ExpectRegion(HRGN region, TBitmap& b, int dx, int dy, const std::function<bool(int, int)>& keep) {
    // Region point (x + dx, y + dy) stands for bitmap pixel (x, y).
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            ASSERT_EQ(PtInRegion(region, x + dx, y + dy) != 0, keep(x, y)) << x << "," << y;
    // The point just left of the first row checks that the region was moved by dx and not left at
    // the origin.
    EXPECT_FALSE(PtInRegion(region, dx - 1, dy));
}

TEST(SkinDraw, RegionOfAnAllKeyBitmapIsEmpty) {
    auto b = SolidBitmap(20, 10, Magenta);
    // The last three arguments are the red, green and blue tolerances.
    TRegionHandle region = RegionFromBitmap(*b, 0, 0, Magenta, 0, 0, 0);
    ASSERT_TRUE(region);
    RECT box{};
    // The handle is still valid, but its region holds nothing.
    EXPECT_EQ(GetRgnBox(region.Get(), &box), NULLREGION);
}

TEST(SkinDraw, RegionCoversTheNonKeyPixelsMoved) {
    // A near-magenta pixel counts as key only within the tolerance.
    const TColor nearKey = 0xFF05FF;
    auto b = MakeBitmap(6, 3, [&](int x, int y) {
        if (y == 1 && x == 2) return nearKey;
        return x == 0 || x == 5 || y == 2 ? Magenta : TColor(0x00AA00);
    });
    // With no tolerance, the near-key pixel at (2, 1) counts as shown. Columns 0 and 5 and row 2
    // are left out.
    TRegionHandle strict = RegionFromBitmap(*b, 10, 20, Magenta, 0, 0, 0);
    // The bitmap is in 32-bit format after the call.
    EXPECT_EQ(b->PixelFormat(), pf32bit);
    ExpectRegion(strict.Get(), *b, 10, 20, [](int x, int y) { return x > 0 && x < 5 && y < 2; });
    // A green tolerance of 8 makes the near-key pixel count as key, so it drops out of the region.
    TRegionHandle tolerant = RegionFromBitmap(*b, 10, 20, Magenta, 0, 8, 0);
    ExpectRegion(tolerant.Get(), *b, 10, 20,
                 [](int x, int y) { return x > 0 && x < 5 && y < 2 && !(x == 2 && y == 1); });
}

TEST(SkinDraw, RegionToleranceRunsUpwardInItsOwnChannel) {
    // The key's channels lie below 255, so that each tolerance can take a pixel above it.
    const TColor key = 0x403020; // red 0x20, green 0x30, blue 0x40
    // Five above the key in red, in green, in blue; five below it in red.
    const TColor pixels[] = {0x403025, 0x403520, 0x453020, 0x40301B};
    const struct {
        int red, green, blue;
        bool keyed[4];
    } cases[] = {
        {5, 0, 0, {true, false, false, false}},     {0, 5, 0, {false, true, false, false}},
        {0, 0, 5, {false, false, true, false}},     {4, 4, 4, {false, false, false, false}},
        {255, 255, 255, {true, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
        // A fresh bitmap per case, so no case depends on the format or state an earlier call left
        // behind.
        auto b = MakeBitmap(4, 1, [&](int x, int) { return pixels[x]; });
        TRegionHandle region = RegionFromBitmap(*b, 0, 0, key, c.red, c.green, c.blue);
        ExpectRegion(region.Get(), *b, 0, 0, [&](int x, int) { return !c.keyed[x]; });
    }
}

TEST(SkinDraw, RegionOfManyRunsIsBuiltInBatches) {
    // 15 rows of 300 single-pixel runs: 4500 rectangles, more than two batches.
    auto checker = [](int x, int y) { return (x + y) % 2 == 0; };
    // Each row of 600 holds 300 isolated kept pixels, so no two kept pixels merge into one run.
    auto b = MakeBitmap(600, 15, [&](int x, int y) { return checker(x, y) ? TColor(0x00AA00) : Magenta; });
    // The offset (3, 4) is checked on every run, across all batches.
    TRegionHandle region = RegionFromBitmap(*b, 3, 4, Magenta, 0, 0, 0);
    ExpectRegion(region.Get(), *b, 3, 4, checker);
}

TEST(SkinDraw, RegionOfAOnePixelHighBitmap) {
    auto b = MakeBitmap(8, 1, [](int x, int) { return x < 3 ? Magenta : TColor(0x00AA00); });
    TRegionHandle region = RegionFromBitmap(*b, 0, 0, Magenta, 0, 0, 0);
    ExpectRegion(region.Get(), *b, 0, 0, [](int x, int) { return x >= 3; });
}

TEST(SkinDraw, AnsiAndWideText) {
    EXPECT_EQ(AnsiToWide(WideToAnsi(L"Skin 1")), L"Skin 1");
    EXPECT_EQ(AnsiToWide(""), L"");
    // The bytes compared here only hold under ANSI code page 936, so the check is skipped
    // elsewhere.
    if (GetACP() == 936) {
        EXPECT_EQ(WideToAnsi(L"中文"), "\xD6\xD0\xCE\xC4");
        EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4"), L"中文");
    }
    // Eight wide characters: "abc", a NUL, "def", and the terminator.
    const wchar_t buffer[] = L"abc\0def";
    // A length of -1 reads up to the first NUL. A given length is taken exactly, and 7 includes
    // the embedded NUL.
    EXPECT_EQ(WideFromBuffer(buffer, -1), L"abc");
    EXPECT_EQ(WideFromBuffer(buffer, 2), L"ab");
    EXPECT_EQ(WideFromBuffer(buffer, 0), L"");
    EXPECT_EQ(WideFromBuffer(buffer, 7), std::wstring(L"abc\0def", 7));
}

TEST(SkinDraw, DrawTextMeasuresWideText) {
    TMemoryDC dc;
    RECT r{0, 0, 200, 0};
    // With DT_CALCRECT, the call only measures and widens r. It returns the text height.
    const int height = DrawTextAW(dc.Get(), L"Stype 中文", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(height, 0);
    EXPECT_GT(r.right, 0);
    // r.top is 0, so the measured bottom equals the returned height.
    EXPECT_EQ(r.bottom, height);
}

TEST(SkinDraw, ScratchBitmapIsShared) {
    TBitmap* scratch = SkinScratchBitmap();
    ASSERT_NE(scratch, nullptr);
    // A second call returns the same bitmap, so every caller shares one scratch bitmap.
    EXPECT_EQ(SkinScratchBitmap(), scratch);
}

} // namespace
