// The skin ini's sections and keys turned into the elements and colours of a TSkinData.
#include "skin_data/WinSkinData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>

#include "skin_archive/SkinRead.h"
#include "skin_archive/WinSkinIni.h"
#include "skin_data/ImgUtil.h"
#include "skin_data/SkinDraw.h"
#include "skin_data/SkinIniIndex.h"
#include "skin_data/SkinIniValues.h"

namespace {

// A picture read from the archive, decoded once however many sections name it.
struct TDecodedPicture {
    // Shared with the caption buttons that use the picture itself, and copied by every other slot.
    std::shared_ptr<TBitmap> Bitmap;
    // Left zeroed when the bytes are not a readable bitmap layout, and then no budget is taken for
    // the picture.
    TBmpLayout Layout{};
    // Slots that keep a copy of their own, and whether caption buttons share the picture itself.
    int Copies = 0;
    bool Shared = false;
};

[[noreturn]] void TooLarge(const std::string& name) {
    throw EInvalidGraphic(L"Skin bitmap " + AnsiToWide(name) + L" is too large");
}

} // namespace

// The state of one BuildElements run. Entry is a single scratch buffer reused for every archive
// read, and Pictures caches each decoded entry.
struct TSkinData::TBuildContext {
    TSkinReader& Reader;
    TSkinIniIndex Ini;
    std::vector<std::string> Sections;
    TByteStream Entry;
    TSkinPictureBudget Budget;
    // By archive entry name as the archive looks it up (lower-cased).
    std::map<std::string, TDecodedPicture> Pictures;

    // Both forward to the index, so section and key names match without regard to case, and Int
    // accepts "0x" hex.
    std::string Str(const char* section, const std::string& key) const { return Ini.Str(section, key); }
    int Int(const char* section, const std::string& key, int def) const { return Ini.Int(section, key, def); }

    // The picture an ini value names; nullptr when it names no bitmap entry or an empty one.
    TDecodedPicture* Picture(const std::string& value) {
        // A value that names no bitmap entry gives an empty name and no picture.
        const std::string name = SkinBitmapEntryName(value);
        if (name.empty()) return nullptr;
        const std::string key = LowerAscii(name);
        // The cache key is lower-cased, so "Left.bmp" and "LEFT.BMP" decode once.
        if (auto found = Pictures.find(key); found != Pictures.end()) return &found->second;
        Reader.GetEntry(name, Entry);
        // An empty entry is not cached, so each value naming it reads the archive again.
        if (Entry.Size() == 0) return nullptr;
        const auto* data = Entry.Data();
        const auto size = static_cast<std::size_t>(Entry.Size());
        TDecodedPicture picture;
        // A file that is no bitmap is refused by the loader itself.
        if (const std::optional<TBmpLayout> layout = ReadBmpLayout(data, size)) {
            picture.Layout = *layout;
            if (!Budget.Take(picture.Layout)) TooLarge(name);
        }
        picture.Bitmap = std::make_shared<TBitmap>();
        picture.Bitmap->LoadFromBytes(data, size);
        // std::map never moves its nodes, so this pointer stays valid while more pictures are
        // inserted.
        return &Pictures.emplace(std::move(key), std::move(picture)).first->second;
    }

    // The budget holds the pixels the skin keeps: the decoded picture was counted once, for its first
    // holder; every further slot with a copy of its own counts again, all caption buttons together once.
    void Hold(TDecodedPicture& picture, const std::string& value, bool shared) {
        // All caption buttons share one picture, which is counted once however many buttons name
        // it.
        if (shared && picture.Shared) return;
        // Example: a picture named by the left and the right border is charged once in Picture.
        // The left border's Hold sees first true and charges nothing, with Copies becoming 1. The
        // right border's Hold charges again, with Copies becoming 2.
        const bool first = picture.Copies == 0 && !picture.Shared;
        if (!first && !Budget.Take(picture.Layout)) TooLarge(SkinBitmapEntryName(value));
        if (shared)
            picture.Shared = true;
        else
            ++picture.Copies;
    }
};

namespace {

// A frame count taken from the ini: painters divide by it.
int AtLeastOne(int count) {
    // A missing, zero or negative count becomes 1, so painters never divide by zero.
    return std::max(count, 1);
}

// How many frames a strip of check or radio cells holds when the skin does not say: cells are 13
// pixels wide in strips lower than 16, else 16; never fewer than 4.
int CellCount(const TBitmap& strip) {
    // Example: a 52 x 13 strip gives 52 / 13 = 4 frames, and a 96 x 16 strip gives 6. A 40 x 20
    // strip gives 2, raised to 4, and an empty strip also gives 4.
    const int cell = strip.Height() < 16 ? 13 : 16;
    return std::max(strip.Width() / cell, 4);
}

// Puts the pixels of picture but the skin key colour at (x, y) of target, clipped to target: what
// drawing it transparent gives, without the mask and the blits that costs. Both are 24-bit.
void PutKeyedPixels(TBitmap& target, int x, int y, TBitmap& picture) {
    constexpr std::uint8_t key[3] = {(SkinKeyColour >> 16) & 0xFF, (SkinKeyColour >> 8) & 0xFF,
                                     SkinKeyColour & 0xFF}; // blue, green, red
    // The picture's rectangle is clipped to the target. Example: a 19-wide picture at x = 31 in a
    // 50-wide target copies columns 31 to 49. At x = -5 the first five source columns are skipped
    // through the offset 3 * (x0 - x) below.
    const int x0 = std::max(x, 0), x1 = std::min(x + picture.Width(), target.Width());
    const int y0 = std::max(y, 0), y1 = std::min(y + picture.Height(), target.Height());
    for (int ty = y0; ty < y1; ++ty) {
        // Each row gets its own scan-line pointer, so row padding plays no part.
        const std::uint8_t* in = picture.ScanLine(ty - y) + 3 * (x0 - x);
        std::uint8_t* out = target.ScanLine(ty) + 3 * x0;
        // Pixels equal to the key colour leave the target's pixel as it was.
        for (int tx = x0; tx < x1; ++tx, in += 3, out += 3)
            if (std::memcmp(in, key, 3) != 0) std::memcpy(out, in, 3);
    }
}

} // namespace

void TSkinData::BuildElements(TSkinReader& reader, TQuickIni& ini) {
    // The key index is built from the ini before anything is read, and the section list keeps ini
    // order for the caption buttons.
    TBuildContext c{reader, TSkinIniIndex(ini), {}, {}, {}, {}};
    ini.ReadSections(c.Sections);
    ReadPersonality(c);
    // Colours come before the buttons and elements, whose Colour2 values default to the skin's
    // ButtonText.
    ReadColours(c);
    ReadSysButtons(c);
    ReadButtons(c);
    ReadTitleText(c);
    ReadProgress(c);
    ReadMenuBar(c);
    // ExtraImages, SunkEdge and ComboButton must all be read before SetFrameCounts and
    // BuildComboStrip, which rely on them.
    ReadElement(c, GroupBoxEdge, "GroupBoxEdge", nullptr);
    ReadElement(c, GroupBox, "GroupBox", nullptr);
    ReadElement(c, Toolbars, "Toolbars", nullptr);
    ReadElement(c, Tabs, "Tabs", "Border");
    ReadElement(c, StatusBarEdges, "StatusBarEdges", nullptr);
    ReadElement(c, ComboButton, "ComboButton", nullptr);
    // Bitmap2 keeps a mirrored 24-bit copy of the button picture as read, before BuildComboStrip
    // replaces Bitmap with the combined strip.
    if (ComboButton && !ComboButton->Bitmap.Empty()) {
        ComboButton->Bitmap2.Assign(&ComboButton->Bitmap);
        ComboButton->Bitmap2.SetPixelFormat(pf24bit);
        MirrorBitmap(ComboButton->Bitmap2);
    }
    ReadElement(c, SunkEdge, "SunkEdge", nullptr);
    ReadElement(c, ExtraImages, "ExtraImages", nullptr);
    ReadElement(c, Headerbar, "Headerbar", nullptr);
    ReadElement(c, MenuItem, "MenuItem", nullptr);
    ReadElement(c, MenuBackground, "MenuBackground", nullptr);
    ReadElement(c, Scrollbar, "Scrollbar", nullptr);
    ReadElement(c, HorzScroll, "HorzScroll", nullptr);
    ReadElement(c, VertScroll, "VertScroll", nullptr);
    ReadElement(c, HorzScrollThumb, "HorzScrollThumb", nullptr);
    ReadElement(c, VertScrollThumb, "VertScrollThumb", nullptr);
    ReadElement(c, TrackbarThumbHorz, "Trackbar.ThumbHorz", nullptr);
    ReadElement(c, TrackbarThumbVert, "Trackbar.ThumbVert", nullptr);
    ReadElement(c, TrackbarThumbLeft, "Trackbar.ThumbLeft", nullptr);
    ReadElement(c, TrackbarThumbRight, "Trackbar.ThumbRight", nullptr);
    ReadElement(c, TrackbarThumbUp, "Trackbar.ThumbUp", nullptr);
    ReadElement(c, TrackbarThumbDown, "Trackbar.ThumbDown", nullptr);
    ReadElement(c, UpDownHorz, "UpDown.Horz", "GlyphImage");
    ReadElement(c, UpDownVert, "UpDown.Vert", "GlyphImage");
    // Frame counts are set only after every slot is read, because they apply to whichever optional
    // elements exist.
    SetFrameCounts(c);
    BuildComboStrip();
    FFaceBrush.Reset(CreateSolidBrush(ColorToRGB(Colours.ButtonFace)));
    // Cleared last, so a throw anywhere above leaves the skin marked as not loaded.
    FSkinNotLoaded = false;
}

void TSkinData::LoadEntryBitmap(TBuildContext& c, TBitmap& bitmap, const std::string& value) {
    TDecodedPicture* picture = c.Picture(value);
    // A value naming nothing empties the bitmap, so no picture from the previous skin survives.
    if (!picture) {
        bitmap.FreeImage();
        return;
    }
    c.Hold(*picture, value, false);
    // The slot gets its own copy, which Hold has counted against the budget.
    bitmap.Assign(picture->Bitmap.get());
    MarkSkinStrip(bitmap);
}

std::shared_ptr<TBitmap> TSkinData::SharedEntryBitmap(TBuildContext& c, const std::string& value) {
    TDecodedPicture* picture = c.Picture(value);
    // An empty picture is not shared: a form skinner puts the window icon into an empty one.
    if (!picture || picture->Bitmap->Empty()) return nullptr;
    // The strip is marked once, when the first caption button takes the picture.
    if (!picture->Shared) MarkSkinStrip(*picture->Bitmap);
    c.Hold(*picture, value, true);
    return picture->Bitmap;
}

void TSkinData::ReadPersonality(TBuildContext& c) {
    const char* section = "Personality";
    for (std::size_t i = 0; i < Borders.size(); ++i) {
        TDataSkinBorder& b = *Borders[i];
        const std::string& n = b.Name;
        // Keys are the border's name plus a suffix, for example "LeftTopHeight", "LeftBotHeight",
        // "LeftFrame", "LeftStretch", "LeftTrans", and "Left" for the bitmap.
        const int first = c.Int(section, n + "TopHeight", 0), last = c.Int(section, n + "BotHeight", 0);
        // Side borders take the two heights as top and bottom margins, and the top and bottom
        // borders take them as left and right. Example: LeftTopHeight=30 and LeftBotHeight=10 give
        // RECT{0, 30, 0, 10}.
        if (i == bpLeft || i == bpRight)
            b.SetMargins(RECT{0, first, 0, last});
        else
            b.SetMargins(RECT{first, 0, last, 0});
        // Unlike ReadDrawingKeys, Tile and Trans here default to 1 when the key is absent.
        b.FrameCount = AtLeastOne(c.Int(section, n + "Frame", 1));
        b.Tile = c.Int(section, n + "Stretch", 1);
        b.Trans = c.Int(section, n + "Trans", 1);
        LoadEntryBitmap(c, b.Bitmap, c.Str(section, n));
    }
}

void TSkinData::ReadColours(TBuildContext& c) {
    auto read = [&](const char* key, TColor def) { return ColourOrDefault(c.Str("Colours", key), def); };
    TSkinColours& k = Colours;
    k.WindowText = read("WindowText", clWindowText);
    k.ButtonFace = read("ButtonFace", clBtnFace);
    k.Scrollbar = read("Scrollbar", clScrollBar);
    k.HilightText = read("HilightText", clHighlightText);
    k.Hilight = read("Hilight", clHighlight);
    // Reads after ButtonFace because its default is the skin's ButtonFace, not the system colour.
    k.Menubar = read("Menubar", k.ButtonFace);
    k.Menu = read("Menu", clMenu);
    k.MenuText = read("MenuText", clMenuText);
    k.ButtonText = read("ButtonText", clBtnText);
    k.ButtonHilight = read("ButtonHilight", clBtnHighlight);
    k.Buttonlight = read("Buttonlight", clBtnHighlight);
    k.ButtonShadow = read("ButtonShadow", clBtnShadow);
    k.ButtonDkShadow = read("ButtonDkShadow", cl3DDkShadow);
    k.MenuBarText = read("MenuBarText", clMenuText);
    k.TitleTextActive = read("TitleTextActive", clCaptionText);
    k.TitleTextNoActive = read("TitleTextNoActive", clInactiveCaptionText);
}

void TSkinData::ReadSysButtons(TBuildContext& c) {
    SysButtons.clear();
    std::vector<std::string> kept;
    // First pass: caption-button sections are filtered. A section with Action=-1 is dropped unless
    // Visibility=0 is given, because an absent Visibility reads as -1. Example: Action=-1 alone is
    // dropped, and Action=-1 with Visibility=0 is kept.
    for (const std::string& section : c.Sections) {
        if (!IsCaptionButtonSection(section)) continue;
        // A button without an action that is shown by some rule would never do anything.
        if (c.Int(section.c_str(), "Action", 0) == -1 && c.Int(section.c_str(), "Visibility", -1) != 0)
            continue;
        kept.push_back(section);
    }
    for (const std::string& section : kept) {
        const char* s = section.c_str();
        const int action = c.Int(s, "Action", 0);
        // A negative frame count becomes 0, which means the count is derived below.
        const int frame = std::max(c.Int(s, "frame", 0), 0);
        // The picture is taken and counted even when the icon-only case below does not use it.
        std::shared_ptr<TBitmap> picture = SharedEntryBitmap(c, c.Str(s, "ButtonImage"));
        // The system-menu button shows the window icon instead.
        const bool iconOnly = frame == 0 && (action == 3 || action == 11);
        auto b = picture && !iconOnly ? std::make_unique<TDataSkinSysButton>(UpperAscii(section), picture)
                                      : std::make_unique<TDataSkinSysButton>(UpperAscii(section));
        b->Action = action;
        b->Align = c.Int(s, "Align", 0);
        b->Xcoord = c.Int(s, "Xcoord", 0);
        b->Ycoord = c.Int(s, "Ycoord", 0);
        b->Visibility = c.Int(s, "Visibility", 0);
        // Visibility1 defaults to -1 for a button with Action=-1 and to 0 otherwise.
        b->Visibility1 = c.Int(s, "Visibility1", b->Action == -1 ? -1 : 0);
        b->CombineOp = c.Int(s, "CombineOp", -1);
        b->FrameCount = frame;
        // Without a frame count, a button with no picture gets 6 frames.
        if (frame == 0) {
            b->FrameCount = 6;
            // Example: 57 x 15 gives 570 <= 570, so 3 frames; 60 x 15 gives 600 > 570, so 6.
            // Buttons with a negative action always get 6.
            if (picture) {
                // At most 3.8 times as wide as high: three frames (normal, pressed, hot).
                b->FrameCount = picture->Width() * 10 <= picture->Height() * 38 ? 3 : 6;
                if (b->Action < 0) b->FrameCount = 6;
            }
        }
        SysButtons.push_back(std::move(b));
    }
    // The three MDI child buttons always end the list, with actions 7, 8 and 9. ReadMDIControls
    // finds them as the last three entries.
    for (int action : {7, 8, 9}) {
        auto b = std::make_unique<TDataSkinSysButton>("");
        b->Action = action;
        b->Align = b->Visibility = b->Visibility1 = 100;
        b->FrameCount = 4;
        SysButtons.push_back(std::move(b));
    }
    // Runs after the three MDI buttons are appended, which it needs.
    ReadMDIControls(c);
}

void TSkinData::ReadMDIControls(TBuildContext& c) {
    TBitmap image;
    LoadEntryBitmap(c, image, c.Str("MDICONTROLS", "Image"));
    if (image.Empty()) return;
    // The image holds 12 cells side by side, 4 per button. Example: 192 wide gives cell = 16.
    // Button 0 copies x 0 to 63, button 1 x 64 to 127, button 2 x 128 to 191. Any width left over
    // past 12 cells is dropped.
    const int cell = image.Width() / 12, h = image.Height();
    for (int i = 0; i < 3; ++i) {
        TDataSkinSysButton& b = *SysButtons[SysButtons.size() - 3 + static_cast<std::size_t>(i)];
        b.Bitmap.SetPixelFormat(image.PixelFormat());
        b.Bitmap.SetSize(4 * cell, h);
        BitBlt(b.Bitmap.Canvas()->Handle(), 0, 0, 4 * cell, h, image.Canvas()->Handle(), 4 * cell * i, 0,
               SRCCOPY);
        // With cell = 16 the three buttons get Xcoord 60, 40 and 20.
        b.Xcoord = (cell + 4) * (3 - i);
    }
}

void TSkinData::ReadButtons(TBuildContext& c) {
    const char* s = "Buttons";
    TDataSkinButton& b = *Buttons;
    ReadDrawingKeys(c, b, s);
    LoadEntryBitmap(c, b.Bitmap, c.Str(s, "Bitmap"));
    LoadEntryBitmap(c, b.CheckButton, c.Str(s, "CheckButton"));
    LoadEntryBitmap(c, b.RadioButton, c.Str(s, "RadioButton"));
    // -1 is kept when the key is absent, just as in ReadElement.
    b.NormalColour = c.Int(s, "NormalColour", -1);
    b.MouseOverColour = c.Int(s, "MouseOverColour", -1);
    b.PressedColour = c.Int(s, "PressedColour", -1);
    // 0 here means "derive from the strip"; SetFrameCounts does that.
    b.RadioButtonFrame = std::max(c.Int(s, "RadioButtonFrame", 0), 0);
    b.CheckButtonFrame = std::max(c.Int(s, "CheckButtonFrame", 0), 0);
    const std::string normal = c.Str(s, "NormalColour2"), over = c.Str(s, "MouseOverColour2"),
                      pressed = c.Str(s, "PressedColour2");
    // The Has flags record whether the skin gave each second colour; the values below fall back to
    // ButtonText.
    b.HasNormalColour2 = !normal.empty();
    b.HasMouseOverColour2 = !over.empty();
    b.HasPressedColour2 = !pressed.empty();
    b.NormalColour2 = ColourOrDefault(normal, Colours.ButtonText);
    b.MouseOverColour2 = ColourOrDefault(over, Colours.ButtonText);
    b.PressedColour2 = ColourOrDefault(pressed, Colours.ButtonText);
}

void TSkinData::ReadTitleText(TBuildContext& c) {
    const char* s = "Personality";
    TDataSkinTitle& t = *Title;
    LoadEntryBitmap(c, t.Bitmap, c.Str(s, "TextBack"));
    // TextShift is the left margin, TextShiftVert the top and TextRightClip the right. The bottom
    // is always 0.
    t.SetMargins(
        RECT{c.Int(s, "TextShift", 0), c.Int(s, "TextShiftVert", 0), c.Int(s, "TextRightClip", 0), 0});
    t.TextAlignment = c.Int(s, "TextAlignment", 0);
    t.Textbackground = c.Int(s, "Textbackground", 0);
    // The font height comes from the Fonts section, not Personality.
    t.FontHeight = c.Int("Fonts", "FontHeight", 14);
    t.TXTBackleft = c.Int(s, "TXTBackleft", 0);
    t.TXTBackRight = c.Int(s, "TXTBackRight", 0);
    // clNone stays unless a complete triple is given below.
    t.ActiveText = t.InActiveText = clNone;
    // A colour given as three numbers; only a complete triple counts.
    auto readRGB = [&](const std::string& prefix, TColor& colour) {
        const int r = c.Int(s, prefix + "R", -1), g = c.Int(s, prefix + "G", -1),
                  b = c.Int(s, prefix + "B", -1);
        // Each component is cut to its low 8 bits, with red in the low byte. Example: R=255,
        // G=128, B=0 gives 0x0080FF.
        if (r >= 0 && g >= 0 && b >= 0)
            colour = static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
    };
    readRGB("ActiveText", t.ActiveText);
    readRGB("InActiveText", t.InActiveText);
}

template <class T>
T* TSkinData::NewElement(TBuildContext& c, std::unique_ptr<T>& slot, const char* section,
                         const char* imageKey) {
    // The slot is emptied first, so an element the new skin lacks does not survive from the
    // previous skin.
    slot.reset();
    const std::string image = c.Str(section, imageKey);
    if (image.empty()) return nullptr;
    slot = std::make_unique<T>(section);
    LoadEntryBitmap(c, slot->Bitmap, image);
    // The second colours default to ButtonText; ReadElement reads them from the ini after this.
    slot->NormalColour2 = slot->MouseOverColour2 = slot->PressedColour2 = Colours.ButtonText;
    return slot.get();
}

// Every key absent from the section reads as 0.
void TSkinData::ReadDrawingKeys(TBuildContext& c, TDataSkinObject& e, const char* section) {
    e.LeftWidth = c.Int(section, "LeftWidth", 0);
    e.RightWidth = c.Int(section, "RightWidth", 0);
    e.TopHeight = c.Int(section, "TopHeight", 0);
    e.BottomHeight = c.Int(section, "BottomHeight", 0);
    e.Trans = c.Int(section, "Trans", 0);
    e.Tile = c.Int(section, "Tile", 0);
}

template <class T>
void TSkinData::ReadElement(TBuildContext& c, std::unique_ptr<T>& slot, const char* section,
                            const char* second) {
    T* e = NewElement(c, slot, section, "Image");
    if (!e) return;
    // Elements with a second bitmap read the border key set, which has no Style.
    if constexpr (!std::is_base_of_v<TDataSkinBorder, T>) e->Style = c.Int(section, "Style", 0);
    ReadDrawingKeys(c, *e, section);
    // Tile values above 1 become 0; 0, 1 and negative values are kept.
    if (e->Tile > 1) e->Tile = 0;
    e->NormalColour = c.Int(section, "NormalColour", -1);
    e->MouseOverColour = c.Int(section, "MouseOverColour", -1);
    e->PressedColour = c.Int(section, "PressedColour", -1);
    e->NormalColour2 = ColourOrDefault(c.Str(section, "NormalColour2"), Colours.ButtonText);
    e->MouseOverColour2 = ColourOrDefault(c.Str(section, "MouseOverColour2"), Colours.ButtonText);
    e->PressedColour2 = ColourOrDefault(c.Str(section, "PressedColour2"), Colours.ButtonText);
    if constexpr (std::is_same_v<T, TDataSkinBoxLabel>) {
        e->BackgroundAlignment = c.Int(section, "BackgroundAlignment", 0);
        e->BackgroundLeftShift = c.Int(section, "BackgroundLeftShift", 0);
        e->BackgroundRightShift = c.Int(section, "BackgroundRightShift", 0);
    }
    if constexpr (std::is_base_of_v<TDataSkinBorder, T>) {
        // Only Tabs ("Border") and the up-down elements ("GlyphImage") name a second key.
        // ComboButton's Bitmap2 is filled later, in BuildElements.
        if (second) LoadEntryBitmap(c, e->Bitmap2, c.Str(section, second));
    }
}

void TSkinData::ReadProgress(TBuildContext& c) {
    const char* s = "Progress";
    // Progress names its bitmap under "Bitmap" rather than "Image", and reads no colour keys.
    TDataSkinBorder* e = NewElement(c, Progress, s, "Bitmap");
    if (!e) return;
    // The chunk picture goes into Bitmap2; an absent Chunk key empties it.
    LoadEntryBitmap(c, e->Bitmap2, c.Str(s, "Chunk"));
    e->Style = c.Int(s, "Style", 0);
    // The progress element keeps any tile mode.
    ReadDrawingKeys(c, *e, s);
}

void TSkinData::ReadMenuBar(TBuildContext& c) {
    const char* s = "Personality";
    TDataSkinObject* e = NewElement(c, MenuBar, s, "menuBar");
    if (!e) return;
    // The menu bar reads only its tile mode and two side margins, each defaulting to 1.
    e->Tile = c.Int(s, "TileMenu", 0);
    e->SetMargins(RECT{c.Int(s, "TileLeftMenu", 1), 0, c.Int(s, "TileRightMenu", 1), 0});
}

void TSkinData::SetFrameCounts(TBuildContext& c) {
    // These counts replace whatever the ini gave, except the two thumb FrameCount keys, which
    // default to 3.
    Buttons->FrameCount = 5;
    // Counts left at 0 by ReadButtons are derived from each strip's size through CellCount.
    if (Buttons->RadioButtonFrame == 0) Buttons->RadioButtonFrame = CellCount(Buttons->RadioButton);
    if (Buttons->CheckButtonFrame == 0) Buttons->CheckButtonFrame = CellCount(Buttons->CheckButton);
    Title->FrameCount = 2;
    // Absent optional elements are skipped.
    auto set = [](auto& slot, int count) {
        if (slot) slot->FrameCount = count;
    };
    set(Progress, 2);
    set(MenuBar, 2);
    set(GroupBoxEdge, 2);
    set(GroupBox, 1);
    set(Toolbars, 5);
    set(Tabs, 5);
    set(StatusBarEdges, 3);
    set(ComboButton, 4);
    set(SunkEdge, 4);
    set(ExtraImages, 5);
    set(Headerbar, 5);
    set(MenuItem, 5);
    set(MenuBackground, 1);
    set(Scrollbar, 23);
    set(HorzScroll, 4);
    set(VertScroll, 4);
    set(HorzScrollThumb, AtLeastOne(c.Int("HorzScrollThumb", "FrameCount", 3)));
    set(VertScrollThumb, AtLeastOne(c.Int("VertScrollThumb", "FrameCount", 3)));
    for (auto* thumb : {&TrackbarThumbHorz, &TrackbarThumbVert, &TrackbarThumbLeft, &TrackbarThumbRight,
                        &TrackbarThumbUp, &TrackbarThumbDown})
        set(*thumb, 5);
    set(UpDownHorz, 8);
    set(UpDownVert, 8);
}

void TSkinData::BuildComboStrip() {
    if (!SunkEdge || !ComboButton) return;
    // Builds one 50 x 21 cell per SunkEdge frame, combining the edge, the combo button and the
    // glyph. The strip goes to ComboButton, and its mirror image goes to SunkEdge.
    constexpr int cellWidth = 50, cellHeight = 21;
    // The button width is the scroll-arrow width plus 2. Example: SM_CXHSCROLL = 17 gives b = 19
    // and buttonLeft = 31.
    const int b = GetSystemMetrics(SM_CXHSCROLL) + 2;
    const int frames = SunkEdge->FrameCount;
    TBitmap strip(cellWidth * frames, cellHeight, pf24bit);
    TCanvas* stripCanvas = strip.Canvas();
    // The strip starts as key colour, so any part left undrawn reads as transparent.
    stripCanvas->Brush()->SetColor(SkinKeyColour);
    stripCanvas->FillRect(RECT{0, 0, strip.Width(), cellHeight});
    // Each cell is the edge's frame with the button's frame and the glyph (unscaled, centred on the
    // button) drawn over it transparent. The pictures are made once and redrawn per frame.
    TBitmap cell(cellWidth, cellHeight, pf24bit);
    TBitmap buttonPicture(b, cellHeight, pf24bit);
    // Without ExtraImages or with an empty picture, the glyph picture is 0 x 0 and no glyph is
    // drawn.
    TBitmap* glyphs = ExtraImages && !ExtraImages->Bitmap.Empty() ? &ExtraImages->Bitmap : nullptr;
    const int glyphCount = ExtraImages ? ExtraImages->FrameCount : 0;
    // Glyph width is the ExtraImages width divided by its frame count, which SetFrameCounts set to
    // 5. Example: an 80 x 16 picture gives a 16 x 16 glyph.
    TBitmap glyphPicture(glyphs ? glyphs->Width() / std::max(glyphCount, 1) : 0,
                         glyphs ? glyphs->Height() : 0, pf24bit);
    const int buttonLeft = cellWidth - b;
    // With b = 19 and a 16 x 16 glyph: glyphLeft = 31 + (19 - 16) / 2 = 32 and glyphTop = (21 -
    // 16) / 2 = 2.
    const int glyphLeft = buttonLeft + (b - glyphPicture.Width()) / 2,
              glyphTop = (cellHeight - glyphPicture.Height()) / 2;
    // f counts from 1, and each drawing call gets f together with the element's own frame count.
    for (int f = 1; f <= frames; ++f) {
        // The edge covers the cell: drawn transparent or not onto the key colour, it is the cell.
        BuildSkinBitmapInto(cell, SunkEdge->Bitmap, SunkEdge->Margins(), f, frames, SunkEdge->Tile == 1,
                            false);
        BuildSkinBitmapInto(buttonPicture, ComboButton->Bitmap, ComboButton->Margins(), f,
                            ComboButton->FrameCount, ComboButton->Tile == 1, false);
        // The button is placed over the cell's right-hand b columns, with its key-colour pixels
        // left out.
        PutKeyedPixels(cell, buttonLeft, 0, buttonPicture);
        if (glyphs) {
            BuildSkinBitmapInto(glyphPicture, *glyphs, RECT{}, f, glyphCount, false, false);
            PutKeyedPixels(cell, glyphLeft, glyphTop, glyphPicture);
        }
        TCanvas* canvas = cell.Canvas();
        canvas->Brush()->SetColor(SkinKeyColour);
        // The text area is cleared to key colour so it reads as transparent. With b = 19 that is x
        // 2 to 30 and y 2 to 18.
        canvas->FillRect(RECT{2, 2, cellWidth - 1 - b, 18});
        // The finished cell is copied to position f - 1 of the strip.
        BitBlt(strip.Canvas()->Handle(), cellWidth * (f - 1), 0, cellWidth, cellHeight,
               cell.Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    ComboButton->Style = 2;
    // Top and bottom margins come from the edge. The left margin is 2, and the right covers the
    // button plus 2.
    RECT margins = SunkEdge->Margins();
    margins.left = 2;
    margins.right = b + 2;
    ComboButton->SetMargins(margins);
    // ComboButton gets the strip with the button on the right.
    ComboButton->Bitmap.Assign(&strip);
    // The mirrored strip has the button on the left. SunkEdge takes over its handle, with
    // LeftWidth and RightWidth swapped to match.
    MirrorBitmap(strip);
    SunkEdge->Bitmap.SetHandle(strip.ReleaseHandle());
    SunkEdge->LeftWidth = b + 2;
    SunkEdge->RightWidth = 2;
}
