/*
 * Builds the part skin of fixture2.h and the helpers the tests share: PartFrame maps a part kind
 * and a 1-based frame to a colour, Strip draws a bitmap whose frames each hold that solid colour,
 * and MakePartSkin writes an INI text naming one strip per chosen section and loads it, with the
 * strips, as one archive. Pump, ShowQuietly and FormPixel drive the message queue and read back
 * what windows painted.
 */
#include "fixture2.h"

#include "skin_fixtures.h"

// Each kind and frame get their own colour: red and blue step with the kind, green with the frame.
// For pkCombo (7), frame 2: r = 0x20 + 0x5B = 0x7B, g = 0x30 + 0x12 = 0x42, b = 0x10 + 0x4D =
// 0x5D. The 23 arrow frames reach g = 0xFF, so no channel overflows its byte.
TColor PartFrame(TPartKind kind, int f) {
    const int r = 0x20 + 0x0D * kind, g = 0x30 + 0x09 * f, b = 0x10 + 0x0B * kind;
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

namespace {

// Column x falls in frame x / w + 1: with w = 18, columns 0 to 17 are frame 1 and columns 18 to 35
// are frame 2.
Bytes Strip(TPartKind kind, int frames, int w, int h) {
    return BmpFile(*MakeBitmap(w * frames, h, [&](int x, int) { return PartFrame(kind, x / w + 1); }));
}

// Splits the colour in TColor byte order, with red in the low byte.
std::string Rgb(TColor c) {
    return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string((c >> 16) & 0xFF);
}

} // namespace

std::unique_ptr<TSkinData> MakePartSkin(const TPartSkin& parts) {
    std::string ini = "[Colours]\r\nButtonFace=" + Rgb(TestFace) + "\r\nButtonShadow=" + Rgb(TestShadow) +
                      "\r\nButtonText=0,0,0\r\n";
    std::vector<TArchiveEntry> bitmaps;
    if (parts.Header) {
        ini += "[Headerbar]\r\nImage=header.bmp\r\nLeftWidth=2\r\nRightWidth=2\r\n";
        bitmaps.push_back({"header.bmp", Strip(pkHeader, 5, 20, 16)});
    }
    if (parts.Scroll) {
        ini += "[Scrollbar]\r\nImage=arrows.bmp\r\n"
               "[HorzScroll]\r\nImage=htrack.bmp\r\n[VertScroll]\r\nImage=vtrack.bmp\r\n"
               "[HorzScrollThumb]\r\nImage=hthumb.bmp\r\nFrameCount=3\r\n"
               "[VertScrollThumb]\r\nImage=vthumb.bmp\r\nFrameCount=3\r\n";
        const int s = GetSystemMetrics(SM_CXHSCROLL);
        bitmaps.push_back({"arrows.bmp", Strip(pkArrow, 23, s, parts.ArrowHeight ? parts.ArrowHeight : s)});
        bitmaps.push_back({"htrack.bmp", Strip(pkHorzTrack, 4, 20, s)});
        bitmaps.push_back({"vtrack.bmp", Strip(pkVertTrack, 4, s, 20)});
        bitmaps.push_back({"hthumb.bmp", Strip(pkHorzThumb, 3, 20, s)});
        bitmaps.push_back({"vthumb.bmp", Strip(pkVertThumb, 3, s, 20)});
    }
    if (parts.Combo) {
        ini += "[ComboButton]\r\nImage=combo.bmp\r\nTrans=1\r\nStyle=" + std::to_string(parts.ComboStyle) +
               "\r\n";
        bitmaps.push_back({"combo.bmp", Strip(pkCombo, 4, 18, 21)});
    }
    if (parts.Sunk) {
        ini += "[SunkEdge]\r\nImage=sunk.bmp\r\nLeftWidth=2\r\nRightWidth=2\r\nTopHeight=2\r\nBottomHeight="
               "2\r\n";
        bitmaps.push_back({"sunk.bmp", Strip(pkSunk, 4, 30, 21)});
    }
    if (parts.Extra) {
        ini += "[ExtraImages]\r\nImage=glyph.bmp\r\n";
        bitmaps.push_back({"glyph.bmp", Strip(pkGlyph, 5, 7, 5)});
    }
    auto data = std::make_unique<TSkinData>(nullptr);
    // A skin that fails to load fails the test, but it is still returned.
    EXPECT_TRUE(LoadArchive(*data, SkinArchive(ini, std::move(bitmaps))));
    return data;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ShowQuietly(TForm& form) {
    const HWND window = form.Handle();
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Pump();
}

TColor FormPixel(HWND window, POINT screen) {
    Pump();
    const HWND top = GetAncestor(window, GA_ROOT);
    RECT r;
    GetWindowRect(top, &r);
    HDC dc = GetWindowDC(top);
    const COLORREF c = GetPixel(dc, screen.x - r.left, screen.y - r.top);
    ReleaseDC(top, dc);
    return static_cast<TColor>(c);
}
