/*
 * Tests the framework's common-control wrappers through their own API and through raw Win32
 * messages sent to the windows they create. Each test loads a fresh form from the kCommon
 * description, finds components by name with Get, and mostly calls Show first, because the checks
 * read the real window handles. The fixture form collects handler calls in Events as strings such
 * as "PageControl1 change", and its AllowChange flag decides whether the OnChanging handler lets a
 * page change go ahead. Positions, texts and layouts set by the program are compared with what the
 * windows report, and user input is simulated with synchronous mouse and key messages.
 */
#include "fixture.h"

#include <framework/clipbrd.h>
#include <framework/sysutils.h>

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

namespace {

// The shared form: a multi-line page control whose middle sheet has no tab but still holds an
// edit, a rich edit with both scroll bars, a track bar and an up-down (associated with Edit9) each
// starting at a set position, a progress bar, and a three-panel status bar whose middle panel has
// no text.
const char* const kCommon = R"(object ProbeForm: TProbeForm
  Caption = 'Common'
  ClientWidth = 640
  ClientHeight = 420
  object PageControl1: TPageControl
    Left = 0
    Top = 0
    Width = 400
    Height = 300
    MultiLine = True
    OnChange = Changed
    OnChanging = Changing
    object TabSheet1: TTabSheet
      Caption = 'First'
      object Edit1: TEdit
        Text = 'one'
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Hidden'
      TabVisible = False
      object Edit2: TEdit
        Text = 'kept'
      end
    end
    object TabSheet3: TTabSheet
      Caption = 'Third'
    end
  end
  object RichEdit1: TRichEdit
    Left = 400
    Top = 0
    Width = 240
    Height = 300
    ScrollBars = ssBoth
    HideSelection = False
  end
  object TrackBar1: TTrackBar
    Left = 0
    Top = 310
    Max = 20
    Position = 5
    OnChange = Changed
  end
  object Edit9: TEdit
    Left = 200
    Top = 310
    Width = 60
    Text = '0'
  end
  object UpDown1: TUpDown
    Left = 260
    Top = 310
    Associate = Edit9
    Max = 10
    Position = 3
    OnClick = UpDownClicked
  end
  object ProgressBar1: TProgressBar
    Left = 300
    Top = 310
    Position = 40
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Text = '  RFID'
        Width = 150
      end
      item
        Width = 30
      end
      item
        Text = 'Format'
        Width = 200
      end>
  end
end
)";

// Adds nothing; it only gives these tests their own suite name.
class CommonControls : public ControlsTest {};

// Reads the captions straight from the tab control, so only sheets that have a tab appear, in tab
// order. Captions longer than 63 characters are cut by the 64-character buffer.
std::vector<String> TabCaptions(TPageControl* pages) {
    std::vector<String> captions;
    int count = static_cast<int>(SendMessageW(pages->Handle(), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(pages->Handle(), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        captions.push_back(text);
    }
    return captions;
}

// Sends a press and a release at the centre of the tab's rectangle. The index counts visible tabs,
// not pages: with TabSheet2 hidden, tab 1 is "Third".
void ClickTab(TPageControl* pages, int tab) {
    RECT r{};
    SendMessageW(pages->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(pages->Handle(), WM_LBUTTONUP, 0, at);
}

TEST_F(CommonControls, HiddenPagesHaveNoTabButKeepTheirControls) {
    auto form = Load(kCommon);
    auto* pages = Get<TPageControl>(*form, L"PageControl1");
    auto* hidden = Get<TTabSheet>(*form, L"TabSheet2");
    form->Show();
    // PageCount counts all three sheets even though the tab control holds only two items.
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(TabCaptions(pages), (std::vector<String>{L"First", L"Third"}));
    EXPECT_EQ(pages->ActivePageIndex(), 0) << "the first page with a tab is shown after loading";
    // The hidden sheet's edit is still loaded with its text from the description.
    EXPECT_EQ(Get<TEdit>(*form, L"Edit2")->Text(), L"kept");

    // The program may show a page without a tab: no tab is selected then.
    pages->SetActivePageIndex(1);
    EXPECT_TRUE(IsWindowVisible(hidden->Handle()));
    EXPECT_FALSE(IsWindowVisible(Get<TTabSheet>(*form, L"TabSheet1")->Handle()));
    // TCM_GETCURSEL gives -1 when no tab is selected.
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(WindowText(Get<TEdit>(*form, L"Edit2")->Handle()), L"kept");

    // Page index 2 maps to tab 1, because page 1 has no tab before it.
    pages->SetActivePageIndex(2);
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 1);
    // Page changes made through SetActivePageIndex must not run OnChange or OnChanging.
    EXPECT_TRUE(form->Events.empty()) << "a change made by the program ran OnChange";

    // Giving TabSheet2 its tab back inserts it at position 1, so Third moves to tab 2 and the
    // selection has to follow it.
    hidden->SetTabVisible(true);
    EXPECT_EQ(TabCaptions(pages), (std::vector<String>{L"First", L"Hidden", L"Third"}));
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 2) << "the active page lost its tab";
}

TEST_F(CommonControls, ClickingATabChangesThePageUnlessOnChangingRefuses) {
    auto form = Load(kCommon);
    auto* pages = Get<TPageControl>(*form, L"PageControl1");
    form->Show();
    // Tab 1 is "Third" while TabSheet2 has no tab.
    ClickTab(pages, 1);
    EXPECT_EQ(pages->ActivePage(), Get<TTabSheet>(*form, L"TabSheet3"));
    // OnChanging runs before OnChange, and each runs once.
    EXPECT_EQ(form->Events, (std::vector<String>{L"PageControl1 changing", L"PageControl1 change"}));

    form->Events.clear();
    // With AllowChange false the Changing handler refuses, so only the changing event is recorded
    // and both the page and the tab selection stay on Third.
    form->AllowChange = false;
    ClickTab(pages, 0);
    EXPECT_EQ(pages->ActivePage(), Get<TTabSheet>(*form, L"TabSheet3"));
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(form->Events, std::vector<String>{L"PageControl1 changing"});
}

TEST_F(CommonControls, PagesFillTheAreaBelowTheTabsAndTabWidthFixesTabs) {
    auto form = Load(kCommon);
    auto* pages = Get<TPageControl>(*form, L"PageControl1");
    form->Show();
    // With the 400-pixel-wide control this asks for tabs 400 / 4 - 1 = 99 pixels wide.
    pages->SetTabWidth(pages->Width() / 4 - 1);
    RECT tab{};
    SendMessageW(pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(tab.right - tab.left, pages->Width() / 4 - 1);

    // The sheet must cover exactly the display area below the tabs, both in its own bounds and in
    // where its window really lies.
    RECT display = pages->DisplayRect();
    EXPECT_GE(display.top, tab.bottom);
    auto* sheet = Get<TTabSheet>(*form, L"TabSheet1");
    RECT bounds = sheet->BoundsRect();
    EXPECT_TRUE(EqualRect(&bounds, &display));
    RECT window{};
    GetWindowRect(sheet->Handle(), &window);
    // Converts the sheet's screen rectangle, as its two corner points, into the page control's
    // client coordinates so it can be compared with DisplayRect.
    MapWindowPoints(HWND_DESKTOP, pages->Handle(), reinterpret_cast<POINT*>(&window), 2);
    EXPECT_TRUE(EqualRect(&window, &display));
}

TEST_F(CommonControls, StatusBarPanelsBecomeParts) {
    auto form = Load(kCommon);
    auto* bar = Get<TStatusBar>(*form, L"StatusBar1");
    form->Show();
    // SB_GETPARTS fills up to 8 right edges and returns how many parts there are.
    auto parts = [&] {
        int edges[8] = {};
        int n =
            static_cast<int>(SendMessageW(bar->Handle(), SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
        return std::vector<int>(edges, edges + n);
    };
    auto text = [&](int i) {
        wchar_t buffer[64] = {};
        SendMessageW(bar->Handle(), SB_GETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return String(buffer);
    };
    // The panel widths 150 and 30 add up to edges 150 and 180; the last part runs to the bar's
    // right end (-1) whatever Width it was given.
    EXPECT_EQ(parts(), (std::vector<int>{150, 180, -1}));
    EXPECT_EQ(text(0), L"  RFID");
    EXPECT_EQ(text(2), L"Format");

    bar->Panels()->Items(2)->SetText(L"   2026.12.09   03:04:05 PM   ");
    // Narrowing panel 0 moves every later edge: 100, then 100 + 30 = 130.
    bar->Panels()->Items(0)->SetWidth(100);
    EXPECT_EQ(text(2), L"   2026.12.09   03:04:05 PM   ");
    EXPECT_EQ(parts(), (std::vector<int>{100, 130, -1}));
    // The bar sits at the bottom of the form.
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
}

TEST_F(CommonControls, RichEditAddsLinesAsALogDoes) {
    auto form = Load(kCommon);
    auto* log = Get<TRichEdit>(*form, L"RichEdit1");
    form->Show();
    TStrings* lines = log->Lines();
    // Two Adds give four lines: the "\r\n" at the end of the first string leaves an empty line,
    // and the bare "\r" in the second splits it in two.
    lines->Add(L"Set Up Success   03:04:05 PM\r\n");
    lines->Add(L"232RX Data..\r01AB7E");
    // The line break inside a line leaves an empty line; a carriage return starts one of its own.
    EXPECT_EQ(lines->Count(), 4);
    EXPECT_EQ(lines->Strings(0), L"Set Up Success   03:04:05 PM");
    EXPECT_EQ(lines->Strings(1), L"");
    EXPECT_EQ(lines->Strings(2), L"232RX Data..");
    EXPECT_EQ(lines->Strings(3), L"01AB7E");
    // Clear leaves no lines at all, not a single empty one.
    log->Clear();
    EXPECT_EQ(lines->Count(), 0);
}

// 1000 lines of 60 characters plus CRLF make 62,000 characters, beyond the 32,767-character
// default limit of a rich edit.
TEST_F(CommonControls, RichEditHoldsMoreThanTheClassDefault) {
    auto form = Load(kCommon);
    auto* log = Get<TRichEdit>(*form, L"RichEdit1");
    form->Show();
    const String line(60, L'x');
    // BeginUpdate and EndUpdate bracket the 1000 Adds as one batch.
    log->Lines()->BeginUpdate();
    for (int i = 0; i < 1000; ++i) log->Lines()->Add(line);
    log->Lines()->EndUpdate();
    // The box wraps long lines, so count the text, not the shown lines.
    EXPECT_EQ(log->Text().size(), 1000 * (line.size() + 2)) << "the log stopped taking lines";
    // The last 62 characters must be the final line with its CRLF, which shows that the last Add
    // was kept.
    EXPECT_EQ(log->Text().substr(log->Text().size() - line.size() - 2), line + L"\r\n");
}

TEST_F(CommonControls, RichEditSavesRichTextOrPlainText) {
    auto form = Load(kCommon);
    auto* log = Get<TRichEdit>(*form, L"RichEdit1");
    form->Show();
    log->Lines()->Add(L"first");
    log->Lines()->Add(L"读写状态");

    String rich = TempPath(L"log.rtf");
    // With PlainText unset, the Lines' SaveToFile writes rich text.
    log->Lines()->SaveToFile(rich);
    std::string bytes = ReadFileBytes(rich);
    // rfind at position 0 tests that the file starts with the RTF header; on failure the first 40
    // bytes are shown.
    EXPECT_EQ(bytes.rfind("{\\rtf", 0), 0u) << bytes.substr(0, 40);
    EXPECT_NE(bytes.find("first"), std::string::npos);

    // Read back into another box: the same lines, Chinese included.
    auto other = Load(kCommon);
    other->Show();
    auto* copy = Get<TRichEdit>(*other, L"RichEdit1");
    copy->Lines()->LoadFromFile(rich);
    EXPECT_EQ(copy->Lines()->Strings(0), L"first");
    EXPECT_EQ(copy->Lines()->Strings(1), L"读写状态");

    // After SetPlainText(true), the control's own SaveToFile writes plain text with CRLF line
    // ends.
    log->SetPlainText(true);
    String plain = TempPath(L"log.txt");
    log->SaveToFile(plain);
    EXPECT_EQ(ReadFileBytes(plain).rfind("first\r\n", 0), 0u);

    // A save that cannot create its file raises the file error and leaves the box alone.
    EXPECT_THROW(log->SaveToFile(L"Z:\\no\\such\\folder\\log.rtf"), EFCreateError);
    // The failed save leaves both lines in place.
    EXPECT_EQ(log->Lines()->Count(), 2);
    DeleteFileW(rich.c_str());
    DeleteFileW(plain.c_str());
}

TEST_F(CommonControls, RichEditUndoesAnEditAndMovesTextThroughTheClipboard) {
    auto form = Load(kCommon);
    auto* log = Get<TRichEdit>(*form, L"RichEdit1");
    form->Show();
    log->Lines()->Add(L"first");
    log->Lines()->Add(L"second");
    // Characters 0 to 4 are exactly "first".
    log->SetSelStart(0);
    log->SetSelLength(5);
    EXPECT_EQ(log->SelText(), L"first");
    log->CutToClipboard();
    EXPECT_EQ(log->Lines()->Strings(0), L"");
    log->Undo();
    EXPECT_EQ(log->Lines()->Strings(0), L"first");

    log->SelectAll();
    log->CopyToClipboard();
    // The copied text ends every line, including the last, with CRLF.
    EXPECT_EQ(Clipboard()->AsText(), L"first\r\nsecond\r\n");
    log->Clear();
    log->PasteFromClipboard();
    EXPECT_EQ(log->Lines()->Strings(1), L"second");
}

TEST_F(CommonControls, BarsKeepTheirPositionsWithinTheirRange) {
    auto form = Load(kCommon);
    auto* track = Get<TTrackBar>(*form, L"TrackBar1");
    auto* updown = Get<TUpDown>(*form, L"UpDown1");
    auto* progress = Get<TProgressBar>(*form, L"ProgressBar1");
    // Each case sets a position and expects the value clamped to the control's range from the
    // description.
    struct Case {
        const char* what;
        std::function<void(int)> set;
        std::function<int()> get;
        int asked, kept;
    } cases[] = {
        {"track above max", [&](int v) { track->SetPosition(v); }, [&] { return track->Position(); }, 25, 20},
        {"track below min", [&](int v) { track->SetPosition(v); }, [&] { return track->Position(); }, -3, 0},
        {"up-down above max", [&](int v) { updown->SetPosition(v); }, [&] { return updown->Position(); }, 12,
         10},
        {"up-down inside", [&](int v) { updown->SetPosition(v); }, [&] { return updown->Position(); }, 7, 7},
        {"progress above max", [&](int v) { progress->SetPosition(v); }, [&] { return progress->Position(); },
         150, 100},
    };
    // The same cases run first with no windows and then after Show, so clamping must hold in the
    // wrapper alone and with window handles. The second pass starts from the positions left by the
    // first.
    for (bool windows : {false, true}) {
        if (windows) form->Show();
        for (const Case& c : cases) {
            c.set(c.asked);
            EXPECT_EQ(c.get(), c.kept) << c.what << (windows ? " with windows" : " before the windows");
        }
    }
    // The windows hold the last clamped values: the track bar at 0 from the -3 case and the
    // progress bar at 100 from the 150 case, while Edit9 shows 7 from the last up-down case.
    EXPECT_EQ(SendMessageW(track->Handle(), TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(SendMessageW(progress->Handle(), PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(WindowText(Get<TEdit>(*form, L"Edit9")->Handle()), L"7")
        << "the associated edit shows the position";
    // Positions set by the program raise no events.
    EXPECT_TRUE(form->Events.empty());
}

TEST_F(CommonControls, UserMovesOfTrackBarAndUpDownRaiseTheirEvents) {
    auto form = Load(kCommon);
    auto* track = Get<TTrackBar>(*form, L"TrackBar1");
    auto* updown = Get<TUpDown>(*form, L"UpDown1");
    form->Show();
    // One right-arrow press moves the track bar one step, from 5 to 6.
    SendMessageW(track->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(track->Handle(), WM_KEYUP, VK_RIGHT, 0);
    EXPECT_EQ(track->Position(), 6);
    // Only the first event is checked, because the key messages may raise more than one.
    ASSERT_FALSE(form->Events.empty());
    EXPECT_EQ(form->Events.front(), L"TrackBar1 change");

    form->Events.clear();
    RECT r{};
    GetClientRect(updown->Handle(), &r);
    // A point a quarter of the way down lands on the upper (increase) arrow, which moves 3 to 4
    // and updates the associated edit.
    LPARAM upper = MAKELPARAM(r.right / 2, r.bottom / 4);
    SendMessageW(updown->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, upper);
    SendMessageW(updown->Handle(), WM_LBUTTONUP, 0, upper);
    EXPECT_EQ(updown->Position(), 4);
    EXPECT_EQ(WindowText(Get<TEdit>(*form, L"Edit9")->Handle()), L"4");
    EXPECT_EQ(form->Events, std::vector<String>{L"UpDown1 next"});
}

TEST_F(CommonControls, AFreedToolButtonLeavesItsBar) {
    auto form = Load(kCommon);
    // The bar is owned by the form and shown on it, so the form frees it.
    auto* bar = new TToolBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(0, 380, 400, 30);
    std::vector<TToolButton*> clicked, drawn;
    for (const wchar_t* caption : {L"First", L"Gone", L"Last"})
        bar->AddButton(caption)->OnClick = [&clicked](TObject* sender) {
            clicked.push_back(dynamic_cast<TToolButton*>(sender));
        };
    // Collects every button that custom drawing reports, whether or not it is still on the bar.
    bar->OnCustomDrawButton = [&drawn](TToolBar*, TToolButton* button, TCustomDrawState, bool&) {
        drawn.push_back(button);
    };
    form->Show();
    TToolButton* first = bar->Buttons(0);
    TToolButton* last = bar->Buttons(2);
    // The command id is read before the delete, while the button still exists.
    const UINT goneCommand = bar->Buttons(1)->Command();
    // Deleting a button must take it out of the bar's list, its indices, its command lookup and
    // the toolbar window.
    delete bar->Buttons(1);

    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->Buttons(1), last);
    EXPECT_EQ(last->Index(), 1);
    EXPECT_EQ(bar->FindButton(goneCommand), nullptr);
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 2) << "the window still shows it";

    // Every button the bar draws and clicks now is one that is still there.
    drawn.clear();
    // WM_PRINTCLIENT into a bitmap forces a full paint, which runs the custom-draw handler for
    // each drawn button.
    TBitmap shot(bar->Width(), bar->Height(), pf24bit);
    SendMessageW(bar->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.Canvas()->Handle()),
                 PRF_CLIENT | PRF_ERASEBKGND);
    // A button may be drawn more than once and in any order, so both lists are sorted and
    // duplicates removed before they are compared.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    std::vector<TToolButton*> kept{first, last};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(drawn, kept);
    // Clicks the centre of each remaining button, which must run the handlers of first and last in
    // that order.
    for (TToolButton* button : {first, last}) {
        const RECT r = button->BoundsRect();
        ASSERT_FALSE(IsRectEmpty(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, at);
    }
    // A command the window had queued for the freed button finds nothing.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(goneCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(clicked, (std::vector<TToolButton*>{first, last}));
}

} // namespace
