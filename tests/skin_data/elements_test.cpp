/*
 * Tests, with GoogleTest, how a TSkinData object turns a skin archive (an ini text plus named
 * bitmaps) into its elements: borders, title, buttons, caption buttons, the colour table, the
 * optional control slots and the combo strip built from them. Most tests build an archive with the
 * fixture helpers, load it through Parsed or LoadArchive, and read the fields back. Several then
 * load a second archive into the same object to check that nothing of the first survives where the
 * second gives nothing. Others write bad or oversized bitmaps straight to SkinStream and call
 * ParseSkin, expecting EInvalidGraphic and an unloaded skin. The last compares TSkinIniIndex
 * lookups with TQuickIni's own answers.
 */
#include "skin_fixtures.h"

#include "skin_data/SkinDraw.h"
#include "skin_data/SkinElements.h"
#include "skin_data/SkinIniIndex.h"

namespace {

// A skin component with the archive of ini and bitmaps parsed into it.
std::unique_ptr<TSkinData> Parsed(const std::string& ini, std::vector<TArchiveEntry> bitmaps = {}) {
    // A null owner is passed. EXPECT_TRUE is used because a fatal ASSERT cannot appear in a
    // function that returns a value, so a failed load is reported while the caller still gets the
    // data.
    auto data = std::make_unique<TSkinData>(nullptr);
    EXPECT_TRUE(LoadArchive(*data, SkinArchive(ini, std::move(bitmaps))));
    return data;
}

// The archive holds one bitmap and no ini at all, so every value checked here is what the loader
// sets for a missing key, and SkinNotLoaded stays false without an ini.
TEST(SkinElements, ASkinWithoutIniTakesEveryDefault) {
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(LoadArchive(*data, PackArchive({{"lone.bmp", BmpFile(2, 2, 0)}})));
    EXPECT_FALSE(data->SkinNotLoaded());
    // Every border gets an empty bitmap, one frame, and Tile and Trans set to 1.
    for (const auto& border : data->Borders) {
        SCOPED_TRACE(border->Name);
        EXPECT_TRUE(border->Bitmap.Empty());
        EXPECT_EQ(border->FrameCount, 1);
        EXPECT_EQ(border->Tile, 1);
        EXPECT_EQ(border->Trans, 1);
    }
    EXPECT_EQ(data->Title->FontHeight, 14);
    EXPECT_EQ(data->Title->FrameCount, 2);
    EXPECT_EQ(data->Title->ActiveText, clNone);
    EXPECT_EQ(data->Buttons->FrameCount, 5);
    EXPECT_EQ(data->Buttons->RadioButtonFrame, 4);
    EXPECT_EQ(data->Buttons->CheckButtonFrame, 4);
    // A button colour the skin leaves out reads as -1, not as a colour.
    EXPECT_EQ(data->Buttons->NormalColour, -1);
    EXPECT_EQ(data->Buttons->MouseOverColour, -1);
    EXPECT_EQ(data->Buttons->PressedColour, -1);
    // The second text colours fall back to the button text colour, here the system one, and the
    // matching Has flag stays false.
    EXPECT_EQ(data->Buttons->NormalColour2, clBtnText);
    EXPECT_FALSE(data->Buttons->HasNormalColour2);
    // None of these eight optional slots is created without its own section.
    const TDataSkinObject* optional[] = {
        data->Progress.get(), data->MenuBar.get(),   data->Tabs.get(),     data->ComboButton.get(),
        data->SunkEdge.get(), data->Scrollbar.get(), data->MenuItem.get(), data->UpDownVert.get()};
    for (const TDataSkinObject* slot : optional) EXPECT_EQ(slot, nullptr);
    // A default-constructed TSkinColours gives the value expected for TitleTextNoActive.
    const TSkinColours defaults;
    EXPECT_EQ(data->Colours.ButtonFace, clBtnFace);
    // Menubar is not read on its own here: it copies ButtonFace.
    EXPECT_EQ(data->Colours.Menubar, data->Colours.ButtonFace);
    EXPECT_EQ(data->Colours.TitleTextNoActive, defaults.TitleTextNoActive);
    EXPECT_EQ(data->Colours.ButtonDkShadow, cl3DDkShadow);
    // Only the three buttons of a maximized MDI child.
    ASSERT_EQ(data->SysButtons.size(), 3u);
    // The three buttons take the actions 7, 8 and 9 in order, with 100 in Align and both
    // visibility fields.
    for (int i = 0; i < 3; ++i) {
        const auto& b = *data->SysButtons[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.Action, 7 + i);
        EXPECT_EQ(b.Align, 100);
        EXPECT_EQ(b.Visibility, 100);
        EXPECT_EQ(b.Visibility1, 100);
        EXPECT_EQ(b.FrameCount, 4);
        EXPECT_TRUE(b.Bitmap.Empty());
    }
    // A face brush exists even when the skin names no colours.
    EXPECT_NE(data->FaceBrush(), nullptr);
}

// One text given to ParseColourText and the TColor it must give, with red in the low byte.
struct TColourCase {
    const char* text;
    TColor colour;
};

class ColourTexts : public testing::TestWithParam<TColourCase> {};

TEST_P(ColourTexts, GiveRedGreenBlue) {
    EXPECT_EQ(ParseColourText(GetParam().text), GetParam().colour);
}

// Worked cases: "128 64 32" gives 0x204080 because red 128 is 0x80 in the low byte. Blanks,
// commas, semicolons and parentheses all separate groups; a lone "200" or a text with no digits
// gives 0; two groups keep only the first, as red; a fourth group or a trailing comma is ignored.
// "300;0;0" gives 0x2C, the low byte of 300 (300 - 256 = 44).
INSTANTIATE_TEST_SUITE_P(SkinElements, ColourTexts,
                         testing::Values(TColourCase{"255,0,255", 0xFF00FF},
                                         TColourCase{"128 64 32", 0x204080}, TColourCase{"200", 0},
                                         TColourCase{"10,20", 0x00000A}, TColourCase{"", 0},
                                         TColourCase{"none", 0}, TColourCase{"  1, 2, 3  ", 0x030201},
                                         TColourCase{"1,2,3,4", 0x030201}, TColourCase{"1,2,3,", 0x030201},
                                         TColourCase{"300;0;0", 0x00002C},
                                         TColourCase{"(16)(32)(48)", 0x302010},
                                         // Trailing blanks do not end the last group.
                                         TColourCase{"10,20  ", 0x00000A},
                                         // A group too long for an integer is no component.
                                         TColourCase{"99999999999,5,6", 0x000005}));

// ColourOrDefault returns the default only for an empty string; any other text is parsed, and text
// without a colour in it gives 0.
TEST(SkinElements, ColourOrDefaultKeepsTheDefaultForAnEmptyText) {
    EXPECT_EQ(ColourOrDefault("", clBtnFace), clBtnFace);
    EXPECT_EQ(ColourOrDefault("x", clBtnFace), 0);
    EXPECT_EQ(ColourOrDefault("  ", clBtnFace), 0); // blanks are a text
}

// An empty Menu value keeps clMenu; "10 20 30" becomes 0x1E140A since 30, 20 and 10 are 0x1E, 0x14
// and 0x0A; "0,0,255" puts 255 in the high byte as 0xFF0000.
TEST(SkinElements, ColoursTakeTheSkinsValuesAndTheMenubarFollowsTheFace) {
    auto data = Parsed(
        "[Colours]\r\nButtonFace=1,2,3\r\nMenu=\r\nWindowText=10 20 30\r\nTitleTextActive=0,0,255\r\n");
    EXPECT_EQ(data->Colours.ButtonFace, 0x030201);
    EXPECT_EQ(data->Colours.Menubar, 0x030201);
    EXPECT_EQ(data->Colours.Menu, clMenu);
    EXPECT_EQ(data->Colours.WindowText, 0x1E140A);
    EXPECT_EQ(data->Colours.TitleTextActive, 0xFF0000);
    // Text colours that the skin leaves out follow its ButtonText.
    EXPECT_EQ(data->Buttons->PressedColour2, clBtnText);
}

// Each colour key of the skin and the system colour it falls back to (0xFF000000 + COLOR_ index).
struct TColourKey {
    const char* key;
    // A pointer to the member, read through data->Colours.*field, so one loop covers every key.
    TColor TSkinColours::*field;
    // The value expected after a later skin without a Colours section, compared as an unsigned
    // number.
    std::uint32_t systemDefault;
};
// ButtonHilight and Buttonlight fall back to the same system index, as do MenuText and
// MenuBarText.
const TColourKey kColourKeys[] = {
    {"WindowText", &TSkinColours::WindowText, 0xFF000008},
    {"ButtonFace", &TSkinColours::ButtonFace, 0xFF00000F},
    {"Scrollbar", &TSkinColours::Scrollbar, 0xFF000000},
    {"HilightText", &TSkinColours::HilightText, 0xFF00000E},
    {"Hilight", &TSkinColours::Hilight, 0xFF00000D},
    {"Menubar", &TSkinColours::Menubar, 0xFF00000F}, // the face's, which is the system's here
    {"Menu", &TSkinColours::Menu, 0xFF000004},
    {"MenuText", &TSkinColours::MenuText, 0xFF000007},
    {"ButtonText", &TSkinColours::ButtonText, 0xFF000012},
    {"ButtonHilight", &TSkinColours::ButtonHilight, 0xFF000014},
    {"Buttonlight", &TSkinColours::Buttonlight, 0xFF000014},
    {"ButtonShadow", &TSkinColours::ButtonShadow, 0xFF000010},
    {"ButtonDkShadow", &TSkinColours::ButtonDkShadow, 0xFF000015},
    {"MenuBarText", &TSkinColours::MenuBarText, 0xFF000007},
    {"TitleTextActive", &TSkinColours::TitleTextActive, 0xFF000009},
    {"TitleTextNoActive", &TSkinColours::TitleTextNoActive, 0xFF000013},
};

TEST(SkinElements, EveryColourKeyIsReadAndASkinWithoutItGetsTheSystemColourBack) {
    // Key i gets the colour (i + 1, 2 * i + 1, 3 * i + 1), so that a key read into another's
    // field shows; a later skin without colours must not keep any of them.
    std::string ini = "[Colours]\r\n";
    // Each line gives key i its own triple, so a key stored in the wrong field would fail its own
    // check.
    for (std::size_t i = 0; i < std::size(kColourKeys); ++i)
        ini += std::string(kColourKeys[i].key) + "=" + std::to_string(i + 1) + "," +
               std::to_string(2 * i + 1) + "," + std::to_string(3 * i + 1) + "\r\n";
    auto data = Parsed(ini);
    for (std::size_t i = 0; i < std::size(kColourKeys); ++i) {
        // For i = 1, ButtonFace, the triple is (2, 3, 4), which packs to 0x040302, the colour the
        // face brush must carry below.
        const TColor expected = static_cast<TColor>((i + 1) | (2 * i + 1) << 8 | (3 * i + 1) << 16);
        EXPECT_EQ(data->Colours.*kColourKeys[i].field, expected) << kColourKeys[i].key;
    }
    // The face brush is of the skin's face colour.
    LOGBRUSH brush{};
    // GetObjectW returns the bytes written, which for a brush is the size of LOGBRUSH on success.
    ASSERT_EQ(GetObjectW(data->FaceBrush(), sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbColor, 0x040302u);
    // Reloading with only a Fonts section must bring every colour back to its 0xFF000000-based
    // system value.
    ASSERT_TRUE(LoadArchive(*data, SkinArchive("[Fonts]\r\n")));
    for (const auto& k : kColourKeys)
        EXPECT_EQ(static_cast<std::uint32_t>(data->Colours.*k.field), k.systemDefault) << k.key;
    ASSERT_EQ(GetObjectW(data->FaceBrush(), sizeof brush, &brush), static_cast<int>(sizeof brush));
    // The rebuilt brush holds the resolved system colour from GetSysColor, not the
    // 0xFF000000-based value kept in Colours.
    EXPECT_EQ(brush.lbColor, static_cast<COLORREF>(GetSysColor(COLOR_BTNFACE)));
}

// One Personality section feeds the four borders, the title and the menu bar; the keys are checked
// after the load, then a second, empty Personality section must reset all of them.
TEST(SkinElements, PersonalityFillsBordersTitleAndMenuBar) {
    auto data = Parsed(
        "[Personality]\r\n"
        "Left=l.bmp\r\nLeftTopHeight=20\r\nLeftBotHeight=4\r\nLeftFrame=2\r\nLeftStretch=0\r\nLeftTrans=0\r\n"
        "Top=skins\\t.bmp\r\nTopTopHeight=7\r\nTopBotHeight=9\r\nTopFrame=0\r\n"
        "RightTopHeight=11\r\nRightBotHeight=12\r\nBottomTopHeight=13\r\nBottomBotHeight=14\r\n"
        "Bottom=b.BMP\r\n"
        "TextBack=back.bmp\r\nTextShift=5\r\nTextShiftVert=3\r\nTextRightClip=40\r\nTextAlignment=1\r\n"
        "Textbackground=2\r\nTXTBackleft=6\r\nTXTBackRight=7\r\n"
        "ActiveTextR=1\r\nActiveTextG=2\r\nActiveTextB=3\r\nInActiveTextR=1\r\nInActiveTextG=2\r\n"
        "menuBar=menu.bmp\r\nTileMenu=1\r\n"
        "[Fonts]\r\nFontHeight=12\r\n",
        {{"l.bmp", BmpFile(8, 30, 0x111111)},
         {"t.bmp", BmpFile(40, 24, 0x222222)},
         {"b.bmp", BmpFile(40, 4, 0x333333)},
         {"back.bmp", BmpFile(20, 24, 0x444444)},
         {"menu.bmp", BmpFile(20, 18, 0x555555)}});
    // For the left border the TopHeight and BotHeight keys become the top and bottom margins.
    const TDataSkinBorder& left = data->Border(bpLeft);
    EXPECT_EQ(left.Margins().top, 20);
    EXPECT_EQ(left.Margins().bottom, 4);
    EXPECT_EQ(left.Margins().left, 0);
    EXPECT_EQ(left.FrameCount, 2);
    EXPECT_EQ(left.Tile, 0);
    EXPECT_EQ(left.Trans, 0);
    EXPECT_EQ(left.Bitmap.Width(), 8);
    // The right border is read the same way as the left.
    const TDataSkinBorder& right = data->Border(bpRight);
    EXPECT_EQ(right.TopHeight, 11);
    EXPECT_EQ(right.BottomHeight, 12);
    EXPECT_EQ(right.LeftWidth, 0);
    // For the bottom and top borders the same two keys become the left and right widths instead.
    const TDataSkinBorder& bottom = data->Border(bpBottom);
    EXPECT_EQ(bottom.LeftWidth, 13);
    EXPECT_EQ(bottom.RightWidth, 14);
    EXPECT_EQ(bottom.TopHeight, 0);
    // TopFrame=0 is stored as one frame, as the trailing note explains.
    const TDataSkinBorder& top = data->Border(bpTop);
    EXPECT_EQ(top.LeftWidth, 7);
    EXPECT_EQ(top.RightWidth, 9);
    EXPECT_EQ(top.TopHeight, 0);
    EXPECT_EQ(top.FrameCount, 1);                       // the painters divide by it
    // "skins\t.bmp" is found as the archive entry t.bmp, the path being dropped.
    EXPECT_EQ(top.Bitmap.Height(), 24);                 // found by its file name
    EXPECT_TRUE(data->Border(bpBottom).Bitmap.Empty()); // ".BMP" is not ".bmp"
    const TDataSkinTitle& title = *data->Title;
    EXPECT_EQ(title.TextShift(), 5);
    EXPECT_EQ(title.TextShiftVert(), 3);
    EXPECT_EQ(title.TextRightClip(), 40);
    EXPECT_EQ(title.BottomHeight, 0);
    EXPECT_EQ(title.TextAlignment, 1);
    EXPECT_EQ(title.Textbackground, 2);
    EXPECT_EQ(title.TXTBackleft, 6);
    EXPECT_EQ(title.TXTBackRight, 7);
    EXPECT_EQ(title.FontHeight, 12);
    EXPECT_EQ(title.Bitmap.Width(), 20);
    // ActiveTextR, G and B of 1, 2, 3 pack to 0x030201.
    EXPECT_EQ(title.ActiveText, 0x030201);
    EXPECT_EQ(title.InActiveText, clNone); // an incomplete triple is no colour
    // The key is spelt "menuBar" in the ini yet is still read, so this lookup ignores letter case;
    // the slot is named after its section.
    ASSERT_NE(data->MenuBar, nullptr);
    EXPECT_EQ(data->MenuBar->Name, "Personality");
    EXPECT_EQ(data->MenuBar->Tile, 1);
    EXPECT_EQ(data->MenuBar->LeftWidth, 1);
    EXPECT_EQ(data->MenuBar->RightWidth, 1);
    EXPECT_EQ(data->MenuBar->FrameCount, 2);
    // The next skin overwrites all of it: nothing of this one stays where it gives nothing.
    ASSERT_TRUE(LoadArchive(*data, SkinArchive("[Personality]\r\n")));
    for (const auto& border : data->Borders) {
        SCOPED_TRACE(border->Name);
        EXPECT_TRUE(border->Bitmap.Empty());
        EXPECT_EQ(border->Margins().left + border->Margins().top + border->Margins().right +
                      border->Margins().bottom,
                  0);
        EXPECT_EQ(border->FrameCount, 1);
        EXPECT_EQ(border->Tile, 1);
        EXPECT_EQ(border->Trans, 1);
    }
    EXPECT_TRUE(data->Title->Bitmap.Empty());
    EXPECT_EQ(data->Title->TextShift(), 0);
    EXPECT_EQ(data->Title->FontHeight, 14);
    EXPECT_EQ(data->Title->TXTBackRight, 0);
    EXPECT_EQ(data->Title->ActiveText, clNone);
    EXPECT_EQ(data->MenuBar, nullptr);
}

// Sections whose names begin with "Button" but are Button, Buttons, Button.Radio or
// BUTTON.CHECKBOX do not become caption buttons, and neither does ButtonNoAction, which has Action
// -1 and no Visibility 0.
TEST(SkinElements, CaptionButtonSections) {
    const std::string ini =
        "[Button]\r\nAction=0\r\n"
        "[Buttons]\r\nBitmap=x.bmp\r\n"
        "[Button.Radio]\r\nAction=0\r\n"
        "[BUTTON.CHECKBOX]\r\nAction=0\r\n"
        "[ButtonClose]\r\nAction=0\r\nAlign=1\r\nXcoord=30\r\nYcoord=4\r\nButtonImage=w60.bmp\r\n"
        "[ButtonSix]\r\nAction=1\r\nButtonImage=w120.bmp\r\n"
        "[ButtonEdge]\r\nAction=1\r\nButtonImage=w76.bmp\r\n"
        "[ButtonOver]\r\nAction=1\r\nButtonImage=w77.bmp\r\n"
        "[ButtonNegative]\r\nAction=-2\r\nVisibility=0\r\nButtonImage=w60.bmp\r\n"
        "[ButtonSysMenu]\r\nAction=3\r\nButtonImage=w60.bmp\r\n"
        "[ButtonHelp]\r\nAction=11\r\nButtonImage=w60.bmp\r\n"
        "[ButtonGiven]\r\nAction=11\r\nframe=4\r\nCombineOp=2\r\nButtonImage=w60.bmp\r\n"
        "[ButtonNoAction]\r\nAction=-1\r\n"
        "[ButtonShown]\r\nAction=-1\r\nVisibility=0\r\n"
        "[ButtonNoImage]\r\nAction=5\r\nVisibility1=7\r\n";
    // All strips are 20 pixels high, so the widths give ratios of 3, 6, 3.8 and 3.85, which set
    // the frame counts in the table below.
    auto data = Parsed(ini, {{"w60.bmp", BmpFile(60, 20, 1)},
                             {"w120.bmp", BmpFile(120, 20, 1)},
                             {"w76.bmp", BmpFile(76, 20, 1)},
                             {"w77.bmp", BmpFile(77, 20, 1)}});
    // The caption buttons expected in ini order, with names upper-cased.
    const struct {
        const char* name;
        int action, frames, visibility1;
        bool image;
    } expected[] = {
        {"BUTTONCLOSE", 0, 3, 0, true},     // 3.0 times as wide as high: three frames
        {"BUTTONSIX", 1, 6, 0, true},       // 6.0
        {"BUTTONEDGE", 1, 3, 0, true},      // exactly 3.8
        {"BUTTONOVER", 1, 6, 0, true},      // above 3.8
        {"BUTTONNEGATIVE", -2, 6, 0, true}, // a negative action always has six
        {"BUTTONSYSMENU", 3, 3, 0, false},  // shows the window icon instead of its strip
        {"BUTTONHELP", 11, 3, 0, false},
        {"BUTTONGIVEN", 11, 4, 0, true},   // a given frame count keeps the strip
        {"BUTTONSHOWN", -1, 6, -1, false}, // kept: it is shown by Visibility 0
        {"BUTTONNOIMAGE", 5, 6, 7, false},
    };
    // The three MDI buttons come after the skin's own buttons.
    ASSERT_EQ(data->SysButtons.size(), std::size(expected) + 3);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& b = *data->SysButtons[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(b.Name, expected[i].name);
        EXPECT_EQ(b.Action, expected[i].action);
        EXPECT_EQ(b.FrameCount, expected[i].frames);
        EXPECT_EQ(b.Visibility1, expected[i].visibility1);
        EXPECT_EQ(!b.Bitmap.Empty(), expected[i].image);
    }
    const auto& close = *data->SysButtons[0];
    EXPECT_EQ(close.Align, 1);
    EXPECT_EQ(close.Xcoord, 30);
    EXPECT_EQ(close.Ycoord, 4);
    EXPECT_EQ(close.Visibility, 0);
    // CombineOp defaults to -1 when the section leaves it out.
    EXPECT_EQ(close.CombineOp, -1);
    // Index 7 is ButtonGiven, whose CombineOp=2 is kept.
    EXPECT_EQ(data->SysButtons[7]->CombineOp, 2);
    // The first MDI button right after the skin's buttons takes Action 7, as in a skin with no
    // buttons.
    EXPECT_EQ(data->SysButtons[std::size(expected)]->Action, 7);
}

// The 60-pixel image is cut into three strips of 20, four cells each: strip i starts in cell 4i,
// coloured 0x10 * (4i + 1), and ends in cell 4i + 3. Xcoord runs 27, 18, 9.
TEST(SkinElements, MdiControlsAreCutIntoThreeStrips) {
    // 12 cells of 5 pixels, each cell its own colour.
    auto image = MakeBitmap(60, 7, [](int x, int) { return static_cast<TColor>(0x10 * (x / 5 + 1)); });
    auto data = Parsed("[MDICONTROLS]\r\nImage=mdi.bmp\r\n", {{"mdi.bmp", BmpFile(*image)}});
    ASSERT_EQ(data->SysButtons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto& b = *data->SysButtons[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.Bitmap.Width(), 20);
        EXPECT_EQ(b.Bitmap.Height(), 7);
        EXPECT_EQ(b.Xcoord, 9 * (3 - i));
        EXPECT_EQ(PixelOf(b.Bitmap, 0, 0), 0x10 * (4 * i + 1));
        EXPECT_EQ(PixelOf(b.Bitmap, 19, 6), 0x10 * (4 * i + 4));
    }
    // The next skin builds the caption buttons anew: the three MDI ones alone, without strips.
    ASSERT_TRUE(LoadArchive(*data, SkinArchive("[Fonts]\r\n")));
    ASSERT_EQ(data->SysButtons.size(), 3u);
    for (const auto& b : data->SysButtons) EXPECT_TRUE(b->Bitmap.Empty());
}

TEST(SkinElements, ButtonsSectionKeys) {
    // NormalColour and the other first colours are read as integers, so "0x10" gives 16, while the
    // colour-2 keys go through colour text.
    auto data = Parsed("[Buttons]\r\nBitmap=face.bmp\r\nLeftWidth=3\r\nRightWidth=4\r\nTopHeight=5\r\n"
                       "BottomHeight=6\r\nTrans=1\r\nTile=1\r\nNormalColour=0x10\r\nMouseOverColour=0x20\r\n"
                       "PressedColour=0x30\r\nMouseOverColour2=4 5 6\r\nPressedColour2=7,8,9\r\n"
                       "[Colours]\r\nButtonText=1,1,1\r\n",
                       {{"face.bmp", BmpFile(50, 20, 0x123456)}});
    const TDataSkinButton& b = *data->Buttons;
    EXPECT_EQ(b.Bitmap.Width(), 50);
    EXPECT_EQ(b.LeftWidth, 3);
    EXPECT_EQ(b.RightWidth, 4);
    EXPECT_EQ(b.TopHeight, 5);
    EXPECT_EQ(b.BottomHeight, 6);
    EXPECT_EQ(b.Trans, 1);
    EXPECT_EQ(b.Tile, 1);
    EXPECT_EQ(b.NormalColour, 0x10);
    EXPECT_EQ(b.MouseOverColour, 0x20);
    EXPECT_EQ(b.PressedColour, 0x30);
    // A colour the section leaves out takes the skin's button text colour.
    EXPECT_FALSE(b.HasNormalColour2);
    // The left-out NormalColour2 takes ButtonText 1,1,1, giving 0x010101.
    EXPECT_EQ(b.NormalColour2, 0x010101);
    EXPECT_TRUE(b.HasMouseOverColour2);
    // "4 5 6" packs to 0x060504.
    EXPECT_EQ(b.MouseOverColour2, 0x060504);
    EXPECT_TRUE(b.HasPressedColour2);
    EXPECT_EQ(b.PressedColour2, 0x090807);
    // A later skin that names a picture it does not hold leaves the element without one.
    ASSERT_TRUE(LoadArchive(*data, SkinArchive("[Buttons]\r\nBitmap=face.bmp\r\n")));
    EXPECT_TRUE(data->Buttons->Bitmap.Empty());
}

// Frame counts of check and radio strips come from the strip width over a cell width. A 104 x 13
// radio strip has cells as wide as it is high: 104 / 13 = 8.
TEST(SkinElements, CheckAndRadioFrameCountsFromTheStrips) {
    auto data = Parsed("[Buttons]\r\nRadioButton=r.bmp\r\nCheckButton=c.bmp\r\n",
                       {{"r.bmp", BmpFile(104, 13, 0)}, {"c.bmp", BmpFile(48, 16, 0)}});
    EXPECT_EQ(data->Buttons->RadioButtonFrame, 8);
    // 48 / 16 gives three cells, below the lowest count of four.
    EXPECT_EQ(data->Buttons->CheckButtonFrame, 4); // 3 cells of 16, raised to 4
    // Cells are 16 wide from a height of 16 on.
    EXPECT_EQ(Parsed("[Buttons]\r\nCheckButton=c.bmp\r\n", {{"c.bmp", BmpFile(80, 16, 0)}})
                  ->Buttons->CheckButtonFrame,
              5);
    // The given CheckButtonFrame=12 also matches 156 / 13, and a NormalColour2 in the section sets
    // its Has flag while MouseOverColour2 stays unset.
    auto given = Parsed("[Buttons]\r\nCheckButton=c.bmp\r\nCheckButtonFrame=12\r\nNormalColour2=1,2,3\r\n",
                        {{"c.bmp", BmpFile(156, 13, 0)}});
    EXPECT_EQ(given->Buttons->CheckButtonFrame, 12);
    EXPECT_TRUE(given->Buttons->HasNormalColour2);
    EXPECT_EQ(given->Buttons->NormalColour2, 0x030201);
    EXPECT_FALSE(given->Buttons->HasMouseOverColour2);
}

TEST(SkinElements, ElementSectionsAndTheirKeys) {
    const std::string ini =
        "[Tabs]\r\nImage=tabs.bmp\r\nBorder=border.bmp\r\nStyle=3\r\nLeftWidth=1\r\nTopHeight=2\r\n"
        "RightWidth=3\r\nBottomHeight=4\r\nTrans=1\r\nTile=2\r\nNormalColour=5\r\nNormalColour2=9,8,7\r\n"
        "[Headerbar]\r\nImage=header.BMP\r\n"
        "[MenuItem]\r\nImage=c:\\skins\\item.bmp\r\nStyle=3\r\nTile=1\r\n"
        "[Toolbars]\r\nStyle=2\r\n"
        "[Progress]\r\nBitmap=p.bmp\r\nChunk=chunk.bmp\r\nTile=2\r\nStyle=1\r\n"
        "[HorzScrollThumb]\r\nImage=t.bmp\r\nFrameCount=4\r\n"
        "[VertScrollThumb]\r\nImage=t.bmp\r\n"
        "[UpDown.Vert]\r\nImage=u.bmp\r\nGlyphImage=g.bmp\r\n"
        "[GroupBox]\r\nImage=u.bmp\r\nBackgroundAlignment=2\r\nBackgroundLeftShift=3\r\n"
        "BackgroundRightShift=4\r\n"
        "[Trackbar.ThumbDown]\r\nImage=u.bmp\r\n";
    auto data = Parsed(ini, {{"tabs.bmp", BmpFile(50, 20, 0)},
                             {"border.bmp", BmpFile(16, 16, 0)},
                             {"header.bmp", BmpFile(50, 20, 0)},
                             {"item.bmp", BmpFile(50, 20, 0)},
                             {"p.bmp", BmpFile(20, 10, 0)},
                             {"chunk.bmp", BmpFile(8, 10, 0)},
                             {"t.bmp", BmpFile(30, 17, 0)},
                             {"u.bmp", BmpFile(64, 10, 0)},
                             {"g.bmp", BmpFile(56, 4, 0)}});
    ASSERT_NE(data->Tabs, nullptr);
    // Tile=2 falls to 0, but Progress below keeps Tile=2.
    EXPECT_EQ(data->Tabs->Style, 0); // the border key set has no Style
    EXPECT_EQ(data->Tabs->Tile, 0);  // above 1
    EXPECT_EQ(data->Tabs->Margins().right, 3);
    EXPECT_EQ(data->Tabs->BottomHeight, 4);
    EXPECT_EQ(data->Tabs->Trans, 1);
    EXPECT_EQ(data->Tabs->NormalColour, 5);
    EXPECT_EQ(data->Tabs->MouseOverColour, -1);
    // "9,8,7" packs to 0x070809, and the left-out MouseOverColour2 follows the button text colour.
    EXPECT_EQ(data->Tabs->NormalColour2, 0x070809);
    EXPECT_EQ(data->Tabs->MouseOverColour2, clBtnText);
    // The Border key fills Bitmap2.
    EXPECT_EQ(data->Tabs->Bitmap2.Width(), 16);
    EXPECT_EQ(data->Tabs->FrameCount, 5);
    // "header.BMP" names an entry the archive holds as header.bmp, yet the slot is still created.
    ASSERT_NE(data->Headerbar, nullptr); // named, but not a ".bmp": an empty strip
    EXPECT_TRUE(data->Headerbar->Bitmap.Empty());
    // An absolute path in Image is reduced to the file name item.bmp.
    ASSERT_NE(data->MenuItem, nullptr);
    EXPECT_EQ(data->MenuItem->Bitmap.Width(), 50);
    EXPECT_EQ(data->MenuItem->Style, 3);
    EXPECT_EQ(data->MenuItem->Tile, 1);
    // Keys the section leaves out take their defaults.
    EXPECT_EQ(data->MenuItem->Trans, 0);
    EXPECT_EQ(data->MenuItem->NormalColour, -1);
    EXPECT_EQ(data->MenuItem->PressedColour, -1);
    EXPECT_EQ(data->Toolbars, nullptr); // no Image key
    ASSERT_NE(data->Progress, nullptr);
    EXPECT_EQ(data->Progress->Tile, 2);
    EXPECT_EQ(data->Progress->Style, 1);
    // The Chunk key fills Bitmap2 of the progress bar.
    EXPECT_EQ(data->Progress->Bitmap2.Width(), 8);
    EXPECT_EQ(data->Progress->FrameCount, 2);
    // A FrameCount key overrides the default of 3 that VertScrollThumb keeps.
    EXPECT_EQ(data->HorzScrollThumb->FrameCount, 4);
    EXPECT_EQ(data->VertScrollThumb->FrameCount, 3);
    // GlyphImage fills Bitmap2; the horizontal up-down stays null without its section.
    EXPECT_EQ(data->UpDownVert->Bitmap2.Width(), 56);
    EXPECT_EQ(data->UpDownVert->FrameCount, 8);
    EXPECT_EQ(data->UpDownHorz, nullptr);
    EXPECT_EQ(data->GroupBox->BackgroundAlignment, 2);
    EXPECT_EQ(data->GroupBox->BackgroundLeftShift, 3);
    EXPECT_EQ(data->GroupBox->BackgroundRightShift, 4);
    EXPECT_EQ(data->GroupBox->FrameCount, 1);
    EXPECT_EQ(data->TrackbarThumbDown->FrameCount, 5);
    // Unlike the caption buttons, element names keep the spelling of their section.
    EXPECT_EQ(data->TrackbarThumbDown->Name, "Trackbar.ThumbDown");
}

// The optional elements: the section each is read from, its frame count, and the key of its second
// bitmap. Each strip is 8 pixels wide per frame count unit, so that a slot filled from another
// section shows in its width.
struct TElementCase {
    const char* section;
    // Returns the element held in one slot of the data, or null, so a table can name each slot.
    TDataSkinObject* (*slot)(TSkinData&);
    int frames;
    const char* second; // nullptr: none
};
// Turns a pointer to any unique_ptr member of TSkinData into a plain function that the table can
// store.
template <auto Member> TDataSkinObject* SlotOf(TSkinData& d) {
    return (d.*Member).get();
}
// Each row's frame count is the value expected when the section gives no FrameCount key.
const TElementCase kElements[] = {
    {"GroupBoxEdge", SlotOf<&TSkinData::GroupBoxEdge>, 2, nullptr},
    {"GroupBox", SlotOf<&TSkinData::GroupBox>, 1, nullptr},
    {"Toolbars", SlotOf<&TSkinData::Toolbars>, 5, nullptr},
    {"Tabs", SlotOf<&TSkinData::Tabs>, 5, "Border"},
    {"StatusBarEdges", SlotOf<&TSkinData::StatusBarEdges>, 3, nullptr},
    // Without a ComboButton no combo strip is built: the edge keeps its own.
    {"SunkEdge", SlotOf<&TSkinData::SunkEdge>, 4, nullptr},
    {"ExtraImages", SlotOf<&TSkinData::ExtraImages>, 5, nullptr},
    {"Headerbar", SlotOf<&TSkinData::Headerbar>, 5, nullptr},
    {"MenuItem", SlotOf<&TSkinData::MenuItem>, 5, nullptr},
    {"MenuBackground", SlotOf<&TSkinData::MenuBackground>, 1, nullptr},
    {"Scrollbar", SlotOf<&TSkinData::Scrollbar>, 23, nullptr},
    {"HorzScroll", SlotOf<&TSkinData::HorzScroll>, 4, nullptr},
    {"VertScroll", SlotOf<&TSkinData::VertScroll>, 4, nullptr},
    {"HorzScrollThumb", SlotOf<&TSkinData::HorzScrollThumb>, 3, nullptr},
    {"VertScrollThumb", SlotOf<&TSkinData::VertScrollThumb>, 3, nullptr},
    {"Trackbar.ThumbHorz", SlotOf<&TSkinData::TrackbarThumbHorz>, 5, nullptr},
    {"Trackbar.ThumbVert", SlotOf<&TSkinData::TrackbarThumbVert>, 5, nullptr},
    {"Trackbar.ThumbLeft", SlotOf<&TSkinData::TrackbarThumbLeft>, 5, nullptr},
    {"Trackbar.ThumbRight", SlotOf<&TSkinData::TrackbarThumbRight>, 5, nullptr},
    {"Trackbar.ThumbUp", SlotOf<&TSkinData::TrackbarThumbUp>, 5, nullptr},
    {"Trackbar.ThumbDown", SlotOf<&TSkinData::TrackbarThumbDown>, 5, nullptr},
    {"UpDown.Horz", SlotOf<&TSkinData::UpDownHorz>, 8, "GlyphImage"},
    {"UpDown.Vert", SlotOf<&TSkinData::UpDownVert>, 8, "GlyphImage"},
};

TEST(SkinElements, EachElementComesFromItsOwnSectionWithItsFrameCount) {
    std::string ini;
    std::vector<TArchiveEntry> bitmaps;
    for (std::size_t i = 0; i < std::size(kElements); ++i) {
        const TElementCase& e = kElements[i];
        // Section i names bitmap e<i>.bmp and sets LeftWidth to i, so each slot's width and margin
        // are unique.
        const std::string name = "e" + std::to_string(i);
        ini += std::string("[") + e.section + "]\r\nImage=" + name +
               ".bmp\r\nLeftWidth=" + std::to_string(i) + "\r\n";
        // For i = 3, Tabs, the strip is 32 pixels wide; a slot filled from another section would
        // show a different width.
        bitmaps.push_back({name + ".bmp", BmpFile(8 * static_cast<int>(i + 1), 4, 0)});
        if (e.second) {
            ini += std::string(e.second) + "=" + name + "b.bmp\r\n";
            // The second bitmap is 3 * (i + 1) wide so it cannot be mistaken for the first.
            bitmaps.push_back({name + "b.bmp", BmpFile(3 * static_cast<int>(i + 1), 2, 0)});
        }
    }
    auto data = Parsed(ini, std::move(bitmaps));
    for (std::size_t i = 0; i < std::size(kElements); ++i) {
        const TElementCase& e = kElements[i];
        SCOPED_TRACE(e.section);
        TDataSkinObject* element = e.slot(*data);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->Name, e.section);
        EXPECT_EQ(element->Bitmap.Width(), 8 * static_cast<int>(i + 1));
        EXPECT_EQ(element->LeftWidth, static_cast<int>(i));
        EXPECT_EQ(element->FrameCount, e.frames);
        if (e.second) {
            // Only border elements carry a Bitmap2, so a slot with a second key must be a
            // TDataSkinBorder.
            auto* border = dynamic_cast<TDataSkinBorder*>(element);
            ASSERT_NE(border, nullptr);
            EXPECT_EQ(border->Bitmap2.Width(), 3 * static_cast<int>(i + 1));
        }
    }
    // Neither ComboButton nor Progress has a section here, so both stay null.
    EXPECT_EQ(data->ComboButton, nullptr);
    EXPECT_EQ(data->Progress, nullptr);
    // A skin without these sections leaves every slot empty.
    ASSERT_TRUE(LoadArchive(*data, SkinArchive("[Colours]\r\n")));
    for (const TElementCase& e : kElements) EXPECT_EQ(e.slot(*data), nullptr) << e.section;
}

TEST(SkinElements, ComboStripComposesEdgeButtonAndGlyph) {
    // b is the width of the button part in each 50-pixel cell of the combo strip.
    const int b = GetSystemMetrics(SM_CXHSCROLL) + 2;
    // The edge's four frames differ in colour; the button is green, the glyph blue.
    auto edge = MakeBitmap(40, 21, [](int x, int) { return static_cast<TColor>(0x000010 * (x / 10 + 1)); });
    auto glyph = MakeBitmap(25, 5, [](int, int) { return TColor(0xFF0000); });
    auto data = Parsed(
        "[SunkEdge]\r\nImage=edge.bmp\r\nLeftWidth=1\r\nTopHeight=1\r\nRightWidth=1\r\nBottomHeight=1\r\n"
        "[ComboButton]\r\nImage=button.bmp\r\nStyle=0\r\n"
        "[ExtraImages]\r\nImage=glyph.bmp\r\n",
        {{"edge.bmp", BmpFile(*edge)},
         {"button.bmp", BmpFile(76, 21, 0x00AA00)},
         {"glyph.bmp", BmpFile(*glyph)}});
    TDataSkinBorder& combo = *data->ComboButton;
    // Building the strip sets Style to 2, although the section gives 0.
    EXPECT_EQ(combo.Style, 2);
    // Four cells of 50 pixels at the edge's height of 21.
    ASSERT_EQ(combo.Bitmap.Width(), 200);
    ASSERT_EQ(combo.Bitmap.Height(), 21);
    EXPECT_EQ(combo.Margins().left, 2);
    EXPECT_EQ(combo.Margins().top, 1);
    // The right margin covers the button width b plus the edge's own 2.
    EXPECT_EQ(combo.Margins().right, b + 2);
    EXPECT_EQ(combo.Margins().bottom, 1);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const int x0 = 50 * f;
        EXPECT_EQ(PixelOf(combo.Bitmap, x0, 0), 0x000010 * (f + 1));         // the edge
        EXPECT_EQ(PixelOf(combo.Bitmap, x0 + 10, 10), Magenta);              // the cleared inside
        EXPECT_EQ(PixelOf(combo.Bitmap, x0 + 50 - b + 1, 1), 0x00AA00);      // the button
        // The glyph is found at the middle of the button part, b / 2 from the cell's right end.
        EXPECT_EQ(PixelOf(combo.Bitmap, x0 + 50 - b / 2 - 1, 10), 0xFF0000); // the glyph, centred
    }
    // The sunk edge is replaced too: its widths swap sides and its bitmap becomes the combo strip
    // mirrored left to right, sampled here every 7 pixels on row 3.
    TDataSkinObject& sunk = *data->SunkEdge;
    EXPECT_EQ(sunk.LeftWidth, b + 2);
    EXPECT_EQ(sunk.RightWidth, 2);
    ASSERT_EQ(sunk.Bitmap.Width(), 200);
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ(PixelOf(sunk.Bitmap, x, 3), PixelOf(combo.Bitmap, 199 - x, 3)) << x;
}

TEST(SkinElements, ComboStripCellsAreWhatTheDrawingRoutinesPaint) {
    // Key-coloured pixels in every bitmap, a transparent tiled edge and button, a glyph taller than a cell:
    // each cell must be the edge, button and glyph drawn transparent onto the key colour, as
    // DrawSkinFrame and DrawCenteredFrame paint them, with the inside cleared.
    const int b = GetSystemMetrics(SM_CXHSCROLL) + 2;
    // About one pixel in five is Magenta, the key colour, so transparent drawing must skip them.
    auto pattern = [](int seed) {
        return [seed](int x, int y) {
            return (x * 7 + y * 3 + seed) % 5 == 0
                       ? Magenta
                       : static_cast<TColor>(0x0A0B0C * (x + seed) + 0x030201 * y);
        };
    };
    auto edge = MakeBitmap(96, 21, pattern(1));
    auto button = MakeBitmap(80, 19, pattern(2));
    auto glyph = MakeBitmap(60, 27, pattern(3));
    // The same margins as the ini keys, as left, top, right and bottom.
    const RECT edgeMargins{3, 2, 4, 1}, buttonMargins{2, 3, 2, 2};
    auto data = Parsed(
        "[SunkEdge]\r\nImage=edge.bmp\r\nLeftWidth=3\r\nTopHeight=2\r\nRightWidth=4\r\n"
        "BottomHeight=1\r\nTrans=1\r\nTile=1\r\n"
        "[ComboButton]\r\nImage=button.bmp\r\nLeftWidth=2\r\nTopHeight=3\r\nRightWidth=2\r\n"
        "BottomHeight=2\r\nTile=1\r\n"
        "[ExtraImages]\r\nImage=glyph.bmp\r\n",
        {{"edge.bmp", BmpFile(*edge)}, {"button.bmp", BmpFile(*button)}, {"glyph.bmp", BmpFile(*glyph)}});
    TBitmap& strip = data->ComboButton->Bitmap;
    ASSERT_EQ(strip.Width(), 200);
    for (int f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        // The expected cell is painted from scratch onto Magenta with the shared drawing routines,
        // frame f of 4 for the edge and button.
        auto cell = SolidBitmap(50, 21, Magenta);
        HDC dc = cell->Canvas()->Handle();
        DrawSkinFrame(dc, RECT{0, 0, 50, 21}, *edge, edgeMargins, f, 4, true, true, false);
        DrawSkinFrame(dc, RECT{50 - b, 0, 50, 21}, *button, buttonMargins, f, 4, true, true, false);
        // The glyph strip holds five frames of 12 pixels and is 27 pixels high, taller than the
        // 21-pixel cell.
        DrawCenteredFrame(dc, RECT{50 - b, 0, 50, 21}, *glyph, f, 5, true);
        cell->Canvas()->Brush()->SetColor(Magenta);
        // This clears the cell inside, from (2, 2) to the button's left side less one, down to row
        // 18.
        cell->Canvas()->FillRect(RECT{2, 2, 50 - 1 - b, 18});
        // Every pixel of every cell must match exactly.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(PixelOf(strip, 50 * (f - 1) + x, y), PixelOf(*cell, x, y)) << x << "," << y;
    }
}

TEST(SkinElements, NoComboStripWithoutTheSunkEdge) {
    // The left half is 0x0000AA and the right half 0x00AA00, so a mirror swaps them.
    auto button = MakeBitmap(76, 21, [](int x, int) { return x < 38 ? TColor(0x0000AA) : TColor(0x00AA00); });
    auto data =
        Parsed("[ComboButton]\r\nImage=button.bmp\r\nLeftWidth=3\r\n", {{"button.bmp", BmpFile(*button)}});
    TDataSkinBorder& combo = *data->ComboButton;
    // Without a sunk edge, Style and the bitmap stay as given, and Bitmap2 holds a 24-bit copy
    // mirrored left to right.
    EXPECT_EQ(combo.Style, 0);
    EXPECT_EQ(combo.LeftWidth, 3);
    EXPECT_EQ(combo.Bitmap.Width(), 76);
    ASSERT_EQ(combo.Bitmap2.Width(), 76);
    EXPECT_EQ(combo.Bitmap2.PixelFormat(), pf24bit);
    EXPECT_EQ(PixelOf(combo.Bitmap2, 0, 0), 0x00AA00); // mirrored
    EXPECT_EQ(PixelOf(combo.Bitmap2, 75, 0), 0x0000AA);
}

TEST(SkinElements, AReloadedSkinPaintsItsOwnPictures) {
    // The Buttons element stays from one skin to the next: what was kept of the old strip's
    // pictures must not be painted for the new strip of the same size.
    const char* ini = "[Buttons]\r\nBitmap=b.bmp\r\n";
    auto data = Parsed(ini, {{"b.bmp", BmpFile(10, 10, 0x0000AA)}});
    // The first pass paints the loaded skin; the second reloads the same ini with a picture of the
    // same size in a new colour, which must then be what is painted.
    for (TColor colour : {TColor(0x0000AA), TColor(0x00AA00)}) {
        if (colour != 0x0000AA) {
            ASSERT_TRUE(LoadArchive(*data, SkinArchive(ini, {{"b.bmp", BmpFile(10, 10, colour)}})));
        }
        auto target = SolidBitmap(10, 10, 0);
        // One frame of one, with no margins, drawn over the whole 10 x 10 target.
        DrawSkinFrame(target->Canvas()->Handle(), RECT{0, 0, 10, 10}, data->Buttons->Bitmap, RECT{}, 1, 1,
                      false, false, false);
        EXPECT_EQ(PixelOf(*target, 5, 5), colour);
    }
}

TEST(SkinElements, AnUnreadableBitmapEndsTheBuild) {
    auto data = std::make_unique<TSkinData>(nullptr);
    const std::string text = "not a bitmap";
    const Bytes archive =
        SkinArchive("[Tabs]\r\nImage=bad.bmp\r\n", {{"bad.bmp", Bytes(text.begin(), text.end())}});
    // Writing to SkinStream and calling ParseSkin directly lets the exception reach the test.
    data->SkinStream()->WriteBuffer(archive.data(), static_cast<std::int64_t>(archive.size()));
    EXPECT_THROW(data->ParseSkin(), EInvalidGraphic);
    // After the throw the object reports no skin loaded.
    EXPECT_TRUE(data->SkinNotLoaded());
}

// A run-length coded 8-bit bitmap file of the given size whose data ends the picture at once: a few
// bytes however large the picture it claims.
Bytes Rle8Bitmap(int width, int height) {
    // 14 bytes of file header, 40 of info header, two 4-byte palette entries and 2 bytes of data:
    // 64 bytes.
    Bytes file(14 + 40 + 8 + 2, 0);
    // Writes v little-endian at the given offset.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    // Pixel data starts after the headers and palette, at offset 62.
    put32(10, 14 + 40 + 8);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;     // planes
    file[28] = 8;     // bits
    put32(30, 1);     // RLE8
    put32(34, 2);     // data size
    put32(46, 2);     // colours
    // The data bytes 0 and 1 form the RLE8 end-of-bitmap code, so the picture decodes without
    // pixel data.
    file[62 + 1] = 1; // end of bitmap
    return file;
}

// Each size is decoded from a file of a few bytes. 4.3 MB matches 1200 x 1200 pixels at three
// bytes each, and 1700 x 1700 at three bytes is 8,670,000, just over 8 MB.
TEST(SkinElements, PicturesLargerThanASkinCanNeedAreRefused) {
    // Sections whose Image each loads one bitmap, in the order they are read.
    const char* sections[] = {"GroupBoxEdge", "Toolbars", "StatusBarEdges", "ExtraImages",
                              "Headerbar",    "MenuItem", "MenuBackground", "Scrollbar"};
    struct Case {
        const char* what;
        int count, width, height;
        const char* refused; // nullptr: loads
    } cases[] = {
        {"one picture of 16000 x 8000", 1, 16000, 8000, "p0.bmp"},
        {"one picture of just over 8 MB", 1, 1700, 1700, "p0.bmp"},
        {"seven pictures of 4.3 MB", 7, 1200, 1200, nullptr},
        {"eight pictures of 4.3 MB", 8, 1200, 1200, "p7.bmp"},
    };
    for (const auto& c : cases) {
        std::string ini;
        std::vector<TArchiveEntry> bitmaps;
        // Picture i goes into section i, so with eight pictures p7.bmp is the one that crosses the
        // limit.
        for (int i = 0; i < c.count; ++i) {
            const std::string name = "p" + std::to_string(i) + ".bmp";
            ini += std::string("[") + sections[i] + "]\r\nImage=" + name + "\r\n";
            bitmaps.push_back({name, Rle8Bitmap(c.width, c.height)});
        }
        auto data = std::make_unique<TSkinData>(nullptr);
        const Bytes archive = SkinArchive(ini, std::move(bitmaps));
        data->SkinStream()->WriteBuffer(archive.data(), static_cast<std::int64_t>(archive.size()));
        // Seven pictures fill the first seven sections, so Scrollbar stays null and MenuBackground
        // holds the last one.
        if (!c.refused) {
            EXPECT_TRUE(data->ParseSkin()) << c.what;
            ASSERT_TRUE(data->Scrollbar == nullptr && data->MenuBackground != nullptr) << c.what;
            EXPECT_EQ(data->MenuBackground->Bitmap.Width(), c.width) << c.what;
            continue;
        }
        // ParseSkin must throw; reaching the next line means it loaded.
        try {
            data->ParseSkin();
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const EInvalidGraphic& e) {
            // The message names the archive entry that was refused.
            EXPECT_EQ(e.Message(), L"Skin bitmap " + AnsiToWide(c.refused) + L" is too large") << c.what;
        }
        EXPECT_TRUE(data->SkinNotLoaded()) << c.what;
    }
}

} // namespace

namespace {

// An RLE picture of 1200 x 1200 takes 4.3 MB once decoded: seven fit the skin's 32 MB, eight do not.
const Bytes BigPicture = Rle8Bitmap(1200, 1200);

// What a skin holds in pixels: a picture all caption buttons share counts once, while every other
// slot naming it keeps a copy of its own that counts again.
TEST(SkinElements, ThePictureBudgetCountsThePixelsTheSkinHolds) {
    const char* slots[] = {"GroupBoxEdge", "Toolbars", "StatusBarEdges", "ExtraImages",
                           "Headerbar",    "MenuItem", "MenuBackground", "Scrollbar"};
    struct Case {
        const char* what;
        int buttons, slots;
        // Shared or distinct names decide whether the caption buttons count one picture or many.
        bool distinct;       // each section names a picture of its own, else all name p.bmp
        const char* refused; // nullptr: loads
    } cases[] = {
        {"eight caption buttons naming one picture", 8, 0, false, nullptr},
        {"eight caption buttons naming eight pictures", 8, 0, true, "p7.bmp"},
        {"seven slots and the caption buttons naming one picture", 100, 7, false, "p.bmp"},
        {"six slots and the caption buttons naming one picture", 100, 6, false, nullptr},
        {"eight slots naming one picture", 0, 8, false, "p.bmp"},
    };
    for (const auto& c : cases) {
        std::string ini;
        std::vector<TArchiveEntry> bitmaps;
        int n = 0;
        // Each call returns the next name and adds its archive entry: every call when distinct,
        // only the first when all share p.bmp.
        auto name = [&] {
            const std::string given = c.distinct ? "p" + std::to_string(n) + ".bmp" : "p.bmp";
            if (c.distinct || n == 0) bitmaps.push_back({given, BigPicture});
            ++n;
            return given;
        };
        // Slots come before the buttons, so in the shared cases the slots take copies and the
        // buttons share the one picture.
        for (int i = 0; i < c.slots; ++i)
            ini += std::string("[") + slots[i] + "]\r\nImage=" + name() + "\r\n";
        // With 100 buttons and 7 slots on one picture, 7 copies plus the shared one make 8
        // pictures and fail; 6 slots make 7 and load.
        for (int i = 0; i < c.buttons; ++i)
            ini += "[Button" + std::to_string(i) + "]\r\nAction=1\r\nButtonImage=" + name() + "\r\n";
        auto data = std::make_unique<TSkinData>(nullptr);
        const Bytes archive = SkinArchive(ini, std::move(bitmaps));
        data->SkinStream()->WriteBuffer(archive.data(), static_cast<std::int64_t>(archive.size()));
        // Both a load and a throw are checked, so a case in the wrong column fails either way.
        try {
            EXPECT_TRUE(data->ParseSkin()) << c.what;
            EXPECT_EQ(c.refused, nullptr) << c.what << ": loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(),
                      L"Skin bitmap " + AnsiToWide(c.refused ? c.refused : "") + L" is too large")
                << c.what;
        }
        EXPECT_EQ(data->SkinNotLoaded(), c.refused != nullptr) << c.what;
    }
}

// One small picture named by 20,000 caption-button sections (by paths and letter cases that lead to
// the same archive entry) is loaded once and held by all of them.
TEST(SkinElements, CaptionButtonsNamingOnePictureShareIt) {
    constexpr int count = 20000;
    // Three spellings of one entry: a relative path, an absolute one with slashes, and other
    // letter cases in the file name.
    const char* names[] = {"close.bmp", "skin\\Close.bmp", "C:/skins/CLOSE.bmp"};
    // The first section is a system-menu button, which gets no strip.
    std::string ini = "[ButtonMenu]\r\nAction=3\r\nButtonImage=close.bmp\r\n";
    for (int i = 0; i < count; ++i)
        ini += "[Button" + std::to_string(i) +
               "]\r\nAction=0\r\nAlign=1\r\nXcoord=" + std::to_string(i % 50) +
               "\r\nButtonImage=" + names[i % 3] + "\r\n";
    auto picture =
        MakeBitmap(60, 20, [](int x, int) { return x < 20 ? TColor(0x0000FF) : TColor(0x00FF00); });
    const Bytes file = BmpFile(*picture);
    ASSERT_LT(file.size(), 4000u);
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(LoadArchive(*data, SkinArchive(ini, {{"close.bmp", file}})));
    EXPECT_FALSE(data->SkinNotLoaded());
    // The skin's 20,000 buttons plus its system-menu button, then the three MDI ones.
    ASSERT_EQ(data->SysButtons.size(), std::size_t(count) + 4);
    // The system-menu button shows the window icon: the picture the others share stays whole.
    EXPECT_TRUE(data->SysButtons[0]->Bitmap.Empty());
    TBitmap& shared = data->SysButtons[1]->Bitmap;
    ASSERT_EQ(shared.Width(), 60);
    ASSERT_EQ(shared.Height(), 20);
    EXPECT_EQ(PixelOf(shared, 0, 0), 0x0000FF);
    EXPECT_EQ(PixelOf(shared, 59, 19), 0x00FF00);
    int notShared = 0, wrong = 0;
    for (int i = 0; i < count; ++i) {
        const auto& b = *data->SysButtons[std::size_t(i) + 1];
        // Sharing is checked by address: every button must hold the very same TBitmap.
        if (&b.Bitmap != &shared) ++notShared;
        // A 60 x 20 strip gives three frames, and each button keeps its own Xcoord and Align.
        if (b.FrameCount != 3 || b.Xcoord != i % 50 || b.Align != 1) ++wrong;
    }
    EXPECT_EQ(notShared, 0);
    EXPECT_EQ(wrong, 0);
}

// The element readers look up tens of thousands of keys; the index they use answers as the ini does.
TEST(SkinElements, TheIniIndexAnswersAsTheIni) {
    // Cases: a key before any section, a section repeated in other letter case, blanks around
    // keys, values and section names, hex with 0x or $, a negative, a bad number, a bare 0x,
    // duplicate keys, a line without "=", and a comment line.
    const std::string text = "Orphan=1\r\n"
                             "[Keys]\r\nPlain=12\r\n  Spaced Key  =  text with blanks  \r\nHex=0x1F\r\n"
                             "Dollar=$10\r\nNegative=-5\r\nBad=12a\r\nBareHex=0x\r\nEmpty=\r\nEmpty=7\r\n"
                             "Twice=first\r\nTWICE=second\r\nNoValue\r\n;Comment=1\r\n"
                             "[keys]\r\nPlain=99\r\nOther=1\r\n"
                             "[ Spaced ]\r\nKey=1\r\n"
                             "[Last]\r\nKey=0X10\r\n";
    TByteStream stream;
    stream.Write(text.data(), static_cast<std::int64_t>(text.size()));
    stream.SetPosition(0);
    TQuickIni ini;
    ini.LoadFromStream(&stream);
    // The index is built from the loaded ini and must answer each lookup the same way.
    const TSkinIniIndex index(ini);
    const std::pair<const char*, const char*> lookups[] = {
        {"Keys", "Plain"},  {"KEYS", "plain"},    {"Keys", "Spaced Key"}, {"Keys", "Hex"},
        {"Keys", "Dollar"}, {"Keys", "Negative"}, {"Keys", "Bad"},        {"Keys", "BareHex"},
        {"Keys", "Empty"},  {"Keys", "Twice"},    {"Keys", "NoValue"},    {"Keys", "Comment"},
        {"Keys", "Other"},  {"Keys", ""},         {"Keys", "Orphan"},     {"", "Orphan"},
        {"Spaced", "Key"},  {" Spaced ", "Key"},  {"Last", "Key"},        {"Missing", "Key"},
    };
    for (const auto& [section, key] : lookups) {
        SCOPED_TRACE(std::string(section) + " / " + key);
        // Both the string and the integer answers, the latter with -7 as default, must match
        // TQuickIni's.
        EXPECT_EQ(index.Str(section, key), ini.ReadString(section, key, ""));
        EXPECT_EQ(index.Int(section, key, -7), ini.ReadInteger(section, key, -7));
    }
}

} // namespace
