/*
 * Checks what the header skinner paints: items and the strip right of the last item get frame 1 of
 * the Headerbar strip, and the caption keeps its alignment, font and 200-character limit. An image
 * is drawn only when the item's format asks for one. The tests also check that the size-box and
 * dialog skinners fill with the face colour, and that TSkinObjImage pushes check-strip cells into
 * a control through its published properties. Each test builds a skin, creates a window on the
 * quietly shown form, attaches a skinner owned by skinForm, paints a picture and compares its
 * pixels with PartFrame colours or with an unskinned picture.
 */
#include <string>
#include <vector>

#include "fixture2.h"

#include <commctrl.h>

#include "skin_controls/WinSubClass_Header.h"
#include "skin_data/SkinDraw.h"

namespace {

const char* const kForm = R"(object HeaderForm: TForm
  Caption = 'Headers'
  ClientWidth = 400
  ClientHeight = 260
end
)";

class HeaderTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        form = LoadForm(kForm);
        ShowQuietly(*form);
    }
    void TearDown() override {
        form.reset();
        SkinControlTest::TearDown();
    }
    // Turns the rectangle into position and size; every child is parented to the form and made
    // visible.
    HWND Child(const wchar_t* cls, DWORD style, RECT r) {
        return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // The header is always 24 pixels high (34 - 10). Each item is inserted 80 pixels wide at index
    // i, so the items follow in order and width sets only the window: with two items and a width
    // of 300, items cover 0 to 160 and the strip runs from 160 to 300.
    HWND NewHeader(const std::vector<std::wstring>& items, int width) {
        HWND h = Child(WC_HEADERW, HDS_HORZ, RECT{10, 10, 10 + width, 34});
        for (std::size_t i = 0; i < items.size(); ++i) {
            HDITEMW item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            item.cxy = 80;
            item.fmt = HDF_LEFT | HDF_STRING;
            item.pszText = const_cast<wchar_t*>(items[i].c_str());
            SendMessageW(h, HDM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        return h;
    }
    std::unique_ptr<TForm> form;
    TWinSkinForm skinForm{nullptr};
};

TEST_F(HeaderTest, ItemsAndTheRestOfTheStripAreFrameOneAndTheHeadersEraseIsSkipped) {
    auto skin = MakePartSkin();
    HWND header = NewHeader({L"Name", L"Value"}, 300);
    auto* skinner = new TSkinHeader(&skinForm);
    skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);

    auto picture = PaintPicture(header);
    // Inside each item (past its margin, away from the text) and right of the last one.
    EXPECT_EQ(PixelAt(*picture, 70, 20), PartFrame(pkHeader, 1));
    EXPECT_EQ(PixelAt(*picture, 150, 20), PartFrame(pkHeader, 1));
    EXPECT_EQ(PixelAt(*picture, 250, 12), PartFrame(pkHeader, 1));
    EXPECT_EQ(PixelAt(*picture, 298, 3), PartFrame(pkHeader, 1));
    // The text is drawn over the frame.
    bool text = false;
    // Scans the first item's left part for any pixel that differs from frame 1.
    for (int x = 2; x < 40 && !text; ++x)
        for (int y = 2; y < 22 && !text; ++y) text = PixelAt(*picture, x, y) != PartFrame(pkHeader, 1);
    EXPECT_TRUE(text);

    auto erase = SolidBitmap(300, 24, 0x00FF00);
    // A return of 1 with the green fill untouched shows that the skinner claimed the erase without
    // drawing anything.
    EXPECT_EQ(SendMessageW(header, WM_ERASEBKGND, reinterpret_cast<WPARAM>(erase->Canvas()->Handle()), 0), 1);
    EXPECT_EQ(PixelAt(*erase, 5, 5), 0x00FF00);
    delete skinner;
}

TEST_F(HeaderTest, WithoutAHeaderbarTheHeaderKeepsItsSystemLook) {
    // Without the Header section there is no Headerbar element, so the skinned header must match
    // its own unskinned picture.
    auto skin = MakePartSkin({.Header = false});
    HWND header = NewHeader({L"Name"}, 200);
    auto before = PaintPicture(header);
    auto* skinner = new TSkinHeader(&skinForm);
    skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
    auto after = PaintPicture(header);
    for (int x : {5, 50, 150}) EXPECT_EQ(PixelAt(*after, x, 12), PixelAt(*before, x, 12)) << x;
    delete skinner;
}

TEST_F(HeaderTest, ItemTextsOfAnyLengthAndImagesArePaintedInsideTheirItems) {
    auto skin = MakePartSkin();
    // The 300 Ws are far wider than the 80-pixel item, so the pixel at (78, 2) shows whether the
    // text was clipped to its item.
    HWND header = NewHeader({std::wstring(300, L'W'), L""}, 300);
    HIMAGELIST images = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
    auto glyph = SolidBitmap(8, 8, 0x0000FF);
    ImageList_Add(images, glyph->Handle(), nullptr);
    SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt = HDF_LEFT | HDF_STRING | HDF_IMAGE;
    item.iImage = 0;
    SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The empty item gets its frame but not its image.
    SendMessageW(header, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item));

    auto* skinner = new TSkinHeader(&skinForm);
    skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
    auto picture = PaintPicture(header);
    EXPECT_EQ(PixelAt(*picture, 5, 12), 0x0000FF); // the image, 2 pixels in
    EXPECT_EQ(PixelAt(*picture, 85, 12), PartFrame(pkHeader, 1));
    EXPECT_EQ(PixelAt(*picture, 78, 2), PartFrame(pkHeader, 1)); // text ends inside the item
    delete skinner;
    SendMessageW(header, HDM_SETIMAGELIST, 0, 0);
    ImageList_Destroy(images);
}

// Where an item's caption ink lies: the first and last column of the item that differs from frame 1.
std::pair<int, int> InkColumns(TBitmap& picture, int from, int to) {
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
        for (int y = 2; y < picture.Height() - 2; ++y)
            if (PixelAt(picture, x, y) != PartFrame(pkHeader, 1)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(HeaderTest, TheCaptionKeepsItsItemsAlignment) {
    auto skin = MakePartSkin();
    const struct {
        int fmt;
        const char* where;
        int from, to; // where the caption's middle lies in the 240-pixel item
    } cases[] = {{HDF_LEFT, "left", 0, 60}, {HDF_CENTER, "centre", 108, 132}, {HDF_RIGHT, "right", 180, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        HWND header = NewHeader({L"Wide"}, 300);
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_WIDTH;
        item.fmt = c.fmt | HDF_STRING;
        item.cxy = 240;
        SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        auto* skinner = new TSkinHeader(&skinForm);
        skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
        auto picture = PaintPicture(header);
        const auto [first, last] = InkColumns(*picture, 0, 240);
        ASSERT_GE(first, 0) << "no caption";
        // The midpoint of the first and last ink columns stands for the caption's position,
        // whatever its width.
        const int middle = (first + last) / 2;
        EXPECT_GE(middle, c.from);
        EXPECT_LE(middle, c.to);
        delete skinner;
        DestroyWindow(header);
    }
}

// At most 200 characters of a caption are shown: 200 of them and more look the same, 199 do not.
TEST_F(HeaderTest, ACaptionShowsItsFirst200Characters) {
    auto skin = MakePartSkin();
    auto paint = [&](const std::wstring& caption) {
        // A 1880-pixel item is wide enough that clipping at the item edge plays no part.
        HWND header = NewHeader({caption}, 1900);
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = 1880;
        SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        auto* skinner = new TSkinHeader(&skinForm);
        skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
        auto picture = PaintPicture(header);
        delete skinner;
        DestroyWindow(header);
        return InkColumns(*picture, 0, 1880).second;
    };
    // Narrow i glyphs keep 200 characters well inside the item, so an unchanged last ink column
    // after 40 Ws are added shows that the caption was cut, and 199 characters end further left.
    const int exact = paint(std::wstring(200, L'i'));
    ASSERT_GT(exact, 0);
    ASSERT_LT(exact, 1500) << "the item is wide enough for more";
    EXPECT_EQ(paint(std::wstring(200, L'i') + std::wstring(40, L'W')), exact);
    EXPECT_LT(paint(std::wstring(199, L'i')), exact);
}

// An item's image is drawn only when its format asks for one.
TEST_F(HeaderTest, AnImageIsDrawnOnlyWhenTheFormatAsksForIt) {
    auto skin = MakePartSkin();
    HIMAGELIST images = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
    auto glyph = SolidBitmap(8, 8, 0x0000FF);
    ImageList_Add(images, glyph->Handle(), nullptr);
    const struct {
        int fmt;
        bool asked;
    } cases[] = {{HDF_IMAGE, true}, {HDF_OWNERDRAW, true}, {0, false}};
    for (const auto& [fmt, asked] : cases) {
        SCOPED_TRACE(fmt);
        HWND header = NewHeader({L"Name"}, 300);
        SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt = HDF_LEFT | HDF_STRING | fmt;
        item.iImage = 0;
        SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        auto* skinner = new TSkinHeader(&skinForm);
        skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
        auto picture = PaintPicture(header);
        EXPECT_EQ(PixelAt(*picture, 5, 12) == 0x0000FF, asked);
        delete skinner;
        SendMessageW(header, HDM_SETIMAGELIST, 0, 0);
        DestroyWindow(header);
    }
    ImageList_Destroy(images);
}

// Tile mode 1 tiles the header's frame, any other mode stretches it: with columns that all differ,
// the strip right of the last item shows which.
TEST_F(HeaderTest, TheHeadersTileModeChoosesHowItsFrameIsLaid) {
    auto skin = MakePartSkin();
    TDataSkinObject& bar = *skin->Headerbar;
    // Repaints the strip so its colours repeat every 20 columns, one cycle per frame, with red
    // rising and blue falling along each frame; tiled and stretched layouts then differ column by
    // column.
    bar.Bitmap.Assign(MakeBitmap(5 * 20, 16, [](int x, int) {
                          return static_cast<TColor>(RGB(12 * (x % 20), 60, 240 - 11 * (x % 20)));
                      }).get());
    for (int tile : {1, 0}) {
        SCOPED_TRACE(tile);
        bar.Tile = tile;
        HWND header = NewHeader({L"Name"}, 300);
        auto* skinner = new TSkinHeader(&skinForm);
        skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
        auto picture = PaintPicture(header);
        delete skinner;
        DestroyWindow(header);
        // The strip right of the single 80-pixel item is rebuilt with BuildSkinBitmap both ways,
        // as the reference for frame 1.
        const RECT rest{0, 0, picture->Width() - 80, picture->Height()};
        auto tiled = BuildSkinBitmap(rest, bar.Bitmap, bar.Margins(), 1, bar.FrameCount, true, false);
        auto stretched = BuildSkinBitmap(rest, bar.Bitmap, bar.Margins(), 1, bar.FrameCount, false, false);
        int differ = 0, wrong = 0;
        // Every fifth column, kept 3 pixels from either edge, is sampled; differ above 3 shows
        // that the two layouts can be told apart, and wrong counts columns that do not match the
        // one chosen by the tile mode.
        for (int x = 3; x < rest.right - 3; x += 5) {
            const TColor t = PixelAt(*tiled, x, 12), st = PixelAt(*stretched, x, 12);
            differ += t != st ? 1 : 0;
            wrong += PixelAt(*picture, 80 + x, 12) != (tile ? t : st) ? 1 : 0;
        }
        EXPECT_GT(differ, 3);
        EXPECT_EQ(wrong, 0);
    }
}

// The captions are written in the header's own font.
TEST_F(HeaderTest, TheCaptionIsWrittenInTheHeadersFont) {
    auto skin = MakePartSkin();
    // Counts rows that have ink within the first item (columns 2 to 77) for a caption in a Tahoma
    // font of the given height.
    auto inkRows = [&](int fontHeight) {
        HWND header = NewHeader({L"HHHH"}, 300);
        TFontHandle font(
            CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
        auto* skinner = new TSkinHeader(&skinForm);
        skinner->AttachWindow(header, skin.get(), skinForm.ControlCanvas(), &skinForm);
        auto picture = PaintPicture(header);
        delete skinner;
        DestroyWindow(header);
        int rows = 0;
        for (int y = 0; y < picture->Height(); ++y) {
            bool ink = false;
            for (int x = 2; x < 78 && !ink; ++x) ink = PixelAt(*picture, x, y) != PartFrame(pkHeader, 1);
            rows += ink ? 1 : 0;
        }
        return rows;
    };
    const int small = inkRows(-9), large = inkRows(-20);
    EXPECT_GT(small, 0);
    // A 20-pixel font must cover more than 4 rows beyond the 9-pixel one, so a caption drawn in a
    // fixed font would fail here.
    EXPECT_GT(large, small + 4);
}

TEST_F(HeaderTest, SizeBoxAndDialogChildAreFilledWithTheFaceColour) {
    auto skin = MakePartSkin();
    HWND grip = Child(L"ScrollBar", SBS_SIZEBOX | SBS_SIZEGRIP, RECT{300, 200, 320, 220});
    auto* sizer = new TSkinSizer(&skinForm);
    sizer->AttachWindow(grip, skin.get(), skinForm.ControlCanvas(), &skinForm);
    auto picture = PaintPicture(grip);
    EXPECT_EQ(PixelAt(*picture, 10, 10), TestFace);
    EXPECT_EQ(ScreenPixel(grip, 15, 15), TestFace);

    HWND dialog = Child(L"#32770", 0, RECT{10, 60, 110, 160});
    auto* box = new TSkinBoxH(&skinForm);
    box->AttachWindow(dialog, skin.get(), skinForm.ControlCanvas(), &skinForm);
    auto erase = SolidBitmap(100, 100, 0x00FF00);
    // Unlike the header, the dialog skinner returns 0 from the erase and still fills the DC with
    // the face colour.
    EXPECT_EQ(SendMessageW(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(erase->Canvas()->Handle()), 0), 0);
    EXPECT_EQ(PixelAt(*erase, 50, 50), TestFace);
    EXPECT_EQ(ScreenPixel(dialog, 50, 50), TestFace);

    // Unskinned by its window's end: both give the window procedure back before it goes.
    DestroyWindow(grip);
    DestroyWindow(dialog);
    EXPECT_EQ(sizer->State, 6);
    EXPECT_EQ(box->State, 6);
    skinForm.PurgeSkinControls();
    EXPECT_TRUE(skinForm.SkinControlList.empty());
}

// A check box of a foreign library that takes custom glyphs through published properties.
class TGlyphCheck : public TWinControl {
    DECLARE_PUBLISHED
public:
    using TWinControl::TWinControl;
    TBitmap Glyphs;
    int Transparent = 0;
    bool UseGlyphs = true;
    std::vector<bool> UseLog;
    TBitmap* GetGlyphs() { return &Glyphs; }
    int GetTransparent() const { return Transparent; }
    void SetTransparent(int v) { Transparent = v; }
    bool GetUse() const { return UseGlyphs; }
    void SetUse(bool v) {
        UseGlyphs = v;
        UseLog.push_back(v);
    }
};

} // namespace

// Built once, as a function-local static, with TWinControl's info as its parent; the three names
// are the published properties the glyph skinner looks up.
const TClassInfo* TGlyphCheck::StaticClassInfo() {
    static const TClassInfo info(
        L"TGlyphCheck", TWinControl::StaticClassInfo(),
        {ObjProp<TGlyphCheck>(L"CustomGlyphs", &TGlyphCheck::GetGlyphs),
         IntProp<TGlyphCheck>(L"TransparentColor", &TGlyphCheck::GetTransparent,
                              &TGlyphCheck::SetTransparent),
         BoolProp<TGlyphCheck>(L"UseCustomGlyphs", &TGlyphCheck::GetUse, &TGlyphCheck::SetUse)});
    return &info;
}

namespace {

TEST_F(HeaderTest, GlyphCellsAreCutFromTheCheckStripAndPushedIntoTheControl) {
    struct Case {
        int frames;
        // Frame shown in cells 1 to 9; 0 = left as created.
        int cells[9];
    };
    // Cells are 13 pixels wide. With a 4-frame check strip, cells 3, 6 and 9 keep the colour they
    // were created with; with 5 frames, these cells show frame 5.
    for (const Case& c : {Case{4, {1, 2, 0, 1, 2, 0, 3, 4, 0}}, Case{5, {1, 2, 5, 1, 2, 5, 3, 4, 5}}}) {
        TTestSkinParts parts;
        parts.CheckFrames = c.frames;
        auto skin = MakeTestSkin(parts);
        auto* check = new TGlyphCheck(form.get());
        check->SetParent(form.get());
        auto* skinner = new TSkinObjImage(check);
        skinner->Mode = 1;
        skinner->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), true);
        ASSERT_EQ(check->Glyphs.Width(), 9 * 13) << c.frames;
        TBitmap blank(13, 13, pf24bit);
        // A freshly made blank bitmap gives the colour of untouched cells, so the test does not
        // rest on what that colour is.
        const TColor created = PixelAt(blank, 0, 0);
        for (int k = 0; k < 9; ++k) {
            const TColor expected = c.cells[k] ? CheckFrame(c.cells[k]) : created;
            // Samples the centre pixel (13k + 6, 6) of each cell.
            EXPECT_EQ(PixelAt(check->Glyphs, 13 * k + 6, 6), expected) << c.frames << " cell " << k + 1;
        }
        EXPECT_EQ(check->Transparent, 0xFF00FF);
        // The glyphs are switched off, filled and switched on again, so each push adds two entries
        // to the log.
        EXPECT_EQ(check->UseLog, (std::vector<bool>{false, true}));
        skinner->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), true); // attached once
        EXPECT_EQ(check->UseLog.size(), 2u);

        // A new skin is pushed again; unskinning switches the custom glyphs off.
        skinner->SkinChanged();
        // SkinChanged pushes once more, adding the two log entries.
        EXPECT_EQ(check->UseLog.size(), 4u);
        skinner->Unskin();
        EXPECT_FALSE(check->UseGlyphs);
        delete check; // frees its skinner
        EXPECT_TRUE(skinForm.SkinControlList.empty());
    }
}

TEST_F(HeaderTest, AControlWithoutCustomGlyphsKeepsItsOwnAndModeZeroPushesNothing) {
    auto skin = MakeTestSkin();
    auto* plain = new TPanel(form.get());
    plain->SetParent(form.get());
    auto* skinner = new TSkinObjImage(plain);
    skinner->Mode = 1;
    skinner->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), true);
    // A panel has none of the glyph properties, and the skinner is left in State 1.
    EXPECT_EQ(skinner->State, 1);
    skinner->Unskin();

    auto* check = new TGlyphCheck(form.get());
    check->SetParent(form.get());
    auto* idle = new TSkinObjImage(check);
    // In mode 0, attaching, a skin change and unskinning must neither fill the glyphs nor touch
    // UseCustomGlyphs.
    idle->Mode = 0;
    idle->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), true);
    idle->SkinChanged();
    idle->Unskin();
    EXPECT_TRUE(check->Glyphs.Empty());
    EXPECT_TRUE(check->UseLog.empty());
}

} // namespace
