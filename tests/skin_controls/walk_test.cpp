/*
 * Tests how TWinSkinForm walks a loaded form's components and a bare window's native children,
 * attaching a skinner to each control: which skinner is chosen by a control's class, style, Tag,
 * Skin3rd line, skin-control bits, skin elements or OnSkinControl handler. The WalkTest fixture
 * loads kForm, builds a test skin and points a skin form at both. Most tests then call
 * SkinComponents or SkinChildWindows, find skinners in SkinControlList by control or window
 * handle, and compare class names. Repeated walks must add no duplicates, and FreeSkinControls
 * empties the list; tests free skinners before swapping in a rebuilt skin. WalkByNameTest adds
 * controls whose ClassName is overridden, so the name-based rules can be exercised.
 */
#include "fixture.h"

#include <commctrl.h>

#include <functional>
#include <typeinfo>

#include "skin_controls/WinSubClass_Edit.h"

namespace {

// Form description the fixture loads: one control of each class the walk distinguishes, plus Off1,
// whose Tag's last two digits switch skinning off, Radio1 inside a group box, and PageButton on
// the second tab sheet, which is not the active page at first.
const char* const kForm = R"(object WalkForm: TForm
  Caption = 'Walk'
  ClientWidth = 500
  ClientHeight = 360
  object Button1: TButton
    Left = 8
    Top = 8
    Caption = 'Go'
  end
  object Off1: TButton
    Left = 100
    Top = 8
    Tag = 199
    Caption = 'Off'
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 40
    Caption = 'Check'
  end
  object GroupBox1: TGroupBox
    Left = 200
    Top = 8
    Width = 200
    Height = 100
    Caption = 'Mode'
    object Radio1: TRadioButton
      Left = 8
      Top = 20
      Caption = 'A'
    end
  end
  object Panel1: TPanel
    Left = 8
    Top = 120
    Width = 150
    Height = 40
  end
  object PageControl1: TPageControl
    Left = 200
    Top = 120
    Width = 250
    Height = 120
    object TabSheet1: TTabSheet
      Caption = 'One'
    end
    object TabSheet2: TTabSheet
      Caption = 'Two'
      object PageButton: TButton
        Left = 8
        Top = 8
        Caption = 'Page'
      end
    end
  end
  object TrackBar1: TTrackBar
    Left = 8
    Top = 170
    Width = 150
    Height = 30
  end
  object UpDown1: TUpDown
    Left = 8
    Top = 210
    Width = 20
    Height = 30
  end
  object Progress1: TProgressBar
    Left = 40
    Top = 210
    Width = 100
    Height = 16
  end
  object Memo1: TMemo
    Left = 8
    Top = 250
    Width = 100
    Height = 50
  end
  object Edit1: TEdit
    Left = 120
    Top = 250
    Width = 60
  end
  object Label1: TLabel
    Left = 200
    Top = 260
    Caption = 'Label'
  end
  object StatusBar1: TStatusBar
    SimplePanel = True
    SimpleText = 'ready'
  end
end
)";

// Fixture that gives each test a fresh skin, a form loaded from kForm and a skin form wired to
// both; tests that need a different skin replace skin and repoint SkinData themselves.
class WalkTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        // SkinData, Form and Window are all set before any test walks, since the walks and lookups
        // read them.
        skin = MakeTestSkin();
        form = LoadForm(kForm);
        skinForm = std::make_unique<TWinSkinForm>(nullptr);
        skinForm->SkinData = skin.get();
        skinForm->Form = form.get();
        skinForm->Window = form->Handle();
    }
    void TearDown() override {
        // Torn down in reverse order of creation, so the skinners attached to the form's controls
        // go with the skin form before the form and its controls are destroyed.
        skinForm.reset();
        form.reset();
        SkinControlTest::TearDown();
    }
    // The class of the skinner attached to a control, "" for none.
    std::string SkinnerOf(const wchar_t* name) {
        // A missing or non-windowed control leaves windowed null, so only the pointer comparison
        // can match.
        auto* control = dynamic_cast<TControl*>(form->FindComponent(name));
        auto* windowed = dynamic_cast<TWinControl*>(control);
        // A skinner matches by its Control pointer or, for a windowed control whose window already
        // exists, by window handle; checking HandleAllocated first skips the handle comparison for
        // controls with no window. Leading digits that some compilers put before a type name are
        // stripped, e.g. "11TSkinButton" becomes "TSkinButton".
        for (TSkinControl* s : skinForm->SkinControlList)
            if (s->Control == control ||
                (windowed && windowed->HandleAllocated() && s->Handle == windowed->Handle()))
                return std::string(typeid(*s).name())
                    .substr(std::string(typeid(*s).name()).find_first_not_of("0123456789"));
        return "";
    }
    // Owned here; replacing skin destroys the previous skin, so skinForm->SkinData must be
    // repointed right after.
    std::unique_ptr<TSkinData> skin;
    std::unique_ptr<TForm> form;
    std::unique_ptr<TWinSkinForm> skinForm;
};

// Default skin and bits: checks the built-in choice for each control in kForm, the side effects on
// the status bar and group box, that a second walk adds nothing, and that freeing undoes the
// colour change.
TEST_F(WalkTest, EachControlGetsTheSkinnerItsClassCallsFor) {
    skinForm->SkinComponents(form.get());
    const struct {
        const wchar_t* control;
        const char* skinner;
    } cases[] = {{L"Button1", "TSkinButton"},
                 {L"Off1", ""},
                 {L"CheckBox1", "TSkinCheckBox"},
                 {L"GroupBox1", "TSkinGroupBox"},
                 {L"Radio1", "TSkinRadioButton"},
                 {L"Panel1", "TSkinBox"},
                 {L"PageControl1", "TSkinTab"},
                 {L"TrackBar1", "TSkinTrackBar"},
                 {L"UpDown1", "TSkinUpDown"},
                 {L"Progress1", ""}, // only through Skin3rd
                 {L"Memo1", "TSkinScrollbar"},
                 {L"Edit1", "TSkinEdit"},
                 {L"Label1", ""},
                 {L"StatusBar1", "TSkinStatusBar"}};
    // Each failure is labelled with the control name, narrowed from wide characters one by one,
    // which suffices for these ASCII names.
    for (const auto& c : cases)
        EXPECT_EQ(SkinnerOf(c.control), c.skinner) << std::string(c.control, c.control + wcslen(c.control));
    // Skinning the status bar turns its size grip off, and skinning the group box sets its colour
    // to TestFace.
    auto* bar = dynamic_cast<TStatusBar*>(form->FindComponent(L"StatusBar1"));
    EXPECT_FALSE(bar->SizeGrip());
    EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent(L"GroupBox1"))->Color(), TestFace);

    // A second walk attaches nothing twice.
    const std::size_t count = skinForm->SkinControlList.size();
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(skinForm->SkinControlList.size(), count);

    // Freeing all skinners empties the list and restores the group box's colour, so the colour set
    // by the group box skinner does not outlive it.
    skinForm->FreeSkinControls();
    EXPECT_TRUE(skinForm->SkinControlList.empty());
    EXPECT_NE(dynamic_cast<TControl*>(form->FindComponent(L"GroupBox1"))->Color(), TestFace);
}

// The skin's control-type bits switch built-in skinners off by kind, and a rebuilt skin without
// the Tabs element gets no tab skinner.
TEST_F(WalkTest, SkinControlsBitsAndTheTabsElementDecide) {
    TSkinControlTypes kinds = DefaultSkinControls;
    // The calls chain; with these three bits off, TrackBar1 is expected unskinned as well, while
    // Radio1 keeps its skinner.
    kinds.Exclude(xcButton).Exclude(xcCheckBox).Exclude(xcTab);
    skin->SetSkinControls(kinds);
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(SkinnerOf(L"Button1"), "");
    EXPECT_EQ(SkinnerOf(L"CheckBox1"), "");
    EXPECT_EQ(SkinnerOf(L"TrackBar1"), "");
    EXPECT_EQ(SkinnerOf(L"PageControl1"), "");
    EXPECT_EQ(SkinnerOf(L"Radio1"), "TSkinRadioButton");

    // Skinners are freed before skin is replaced, because the assignment below destroys the skin
    // they were made with.
    skinForm->FreeSkinControls();
    TTestSkinParts parts;
    parts.Tabs = false;
    skin = MakeTestSkin(parts);
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(SkinnerOf(L"PageControl1"), "") << "no Tabs element: no tab skinner";
}

// Skin3rd lines of the form ClassName=kind override the built-in rules; each line is inserted at
// index 0, so it precedes any lines the test skin already has.
TEST_F(WalkTest, Skin3rdKindsComeBeforeTheBuiltInRules) {
    TStrings* lines = skin->Skin3rd();
    lines->Insert(0, L"TProgressBar=progress");
    // The kind "nil" means no skinner at all, so Button1 stays unskinned.
    lines->Insert(0, L"TButton=nil");
    lines->Insert(0, L"TCheckBox=radiobutton");
    // A kind the walk does not know leaves the panel unskinned rather than falling back to its
    // built-in TSkinBox.
    lines->Insert(0, L"TPanel=unknownkind");
    lines->Insert(0, L"TGroupBox = groupbox"); // blanks around "=": no match
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(SkinnerOf(L"Progress1"), "TSkinProgress");
    EXPECT_EQ(SkinnerOf(L"Button1"), "");
    EXPECT_EQ(SkinnerOf(L"CheckBox1"), "TSkinRadioButton");
    EXPECT_EQ(SkinnerOf(L"Panel1"), "");
    // The blank-padded line matched no class, so the group box gets its built-in skinner.
    EXPECT_EQ(SkinnerOf(L"GroupBox1"), "TSkinGroupBox");

    skinForm->FreeSkinControls();
    TSkinControlTypes kinds = DefaultSkinControls;
    // A Skin3rd kind is still subject to that kind's bit: with xcProgress off, the progress line
    // attaches nothing.
    kinds.Exclude(xcProgress);
    skin->SetSkinControls(kinds);
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(SkinnerOf(L"Progress1"), "") << "the kind's bit is off";
}

// The handler is asked before the built-in rules; a skinner it stores in skinned is attached
// instead, and controls it declines fall through to the normal choice.
TEST_F(WalkTest, OnSkinControlIsAskedFirstAndItsSkinnerIsUsed) {
    std::vector<String> asked;
    skin->OnSkinControl = [&](TComponent* sender, TSkinData* data, TControl* owner, TControl* control,
                              String controlClass, TComponent*& skinned) {
        EXPECT_EQ(sender, skinForm.get());
        EXPECT_EQ(data, skin.get());
        EXPECT_EQ(owner, form.get());
        // The class name arrives upper-cased, as the "TBUTTON" search below shows.
        asked.push_back(controlClass);
        // Only Button1 gets an event-made skinner: a checkbox skinner on a button, which the
        // built-in rules would not pick.
        if (control->Name() == L"Button1") skinned = new TSkinCheckBox(control);
    };
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(SkinnerOf(L"Button1"), "TSkinCheckBox");
    // CheckBox1 was declined by the handler and gets the built-in checkbox skinner.
    EXPECT_EQ(SkinnerOf(L"CheckBox1"), "TSkinCheckBox");
    EXPECT_NE(std::find(asked.begin(), asked.end(), L"TBUTTON"), asked.end());
    // The first class the handler is asked about is TBUTTON, that of Button1, the first control in
    // kForm.
    EXPECT_EQ(std::find(asked.begin(), asked.end(), L"TBUTTON") - asked.begin(), 0);
}

// Any Tag whose last two digits are 99 turns skinning off for that control: 99, 199 and 299 all
// skip Button1, while 98 does not.
TEST_F(WalkTest, DisableTagSkipsByTheLastTwoDigits) {
    auto* button = dynamic_cast<TButton*>(form->FindComponent(L"Button1"));
    for (int tag : {99, 199, 299}) {
        SCOPED_TRACE(tag);
        button->SetTag(tag);
        skinForm->SkinComponents(form.get());
        EXPECT_EQ(SkinnerOf(L"Button1"), "");
        // Freed after each round so the next walk starts from an empty list.
        skinForm->FreeSkinControls();
    }
    button->SetTag(98);
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(SkinnerOf(L"Button1"), "TSkinButton");
}

// SkinChildWindows skins the native children of a bare window, choosing by window class and style
// bits; this skin form has no Form, only Window.
TEST_F(WalkTest, NativeChildWindowsByClassAndStyle) {
    // BUTTON children are told apart by BS_ style: a group box gets none, while owner-drawn and
    // three-state buttons get the checkbox skinner. A simple combo gets none, a drop-down list the
    // combo skinner, and STATIC children none.
    struct TChild {
        const wchar_t* cls;
        DWORD style;
        const char* skinner;
    } children[] = {
        {L"BUTTON", BS_PUSHBUTTON, "TSkinButton"},           {L"BUTTON", BS_GROUPBOX, ""},
        {L"BUTTON", BS_AUTORADIOBUTTON, "TSkinRadioButton"}, {L"BUTTON", BS_AUTOCHECKBOX, "TSkinCheckBox"},
        {L"BUTTON", BS_OWNERDRAW, "TSkinCheckBox"},          {L"BUTTON", BS_3STATE, "TSkinCheckBox"},
        {L"BUTTON", BS_RADIOBUTTON, "TSkinRadioButton"},     {L"COMBOBOX", CBS_SIMPLE, ""},
        {L"COMBOBOX", CBS_DROPDOWNLIST, "TSkinComBox"},      {L"STATIC", 0, ""}};
    // The parent is a top-level STATIC window; only its children are walked.
    HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    std::vector<HWND> made;
    for (const auto& c : children)
        made.push_back(CreateWindowExW(0, c.cls, L"x", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 50, 20, dialog,
                                       nullptr, nullptr, nullptr));
    TWinSkinForm plain(nullptr);
    plain.SkinData = skin.get();
    plain.Window = dialog;
    plain.SkinChildWindows();
    // made[i] matches children[i] by index, so the failure message prints i.
    for (std::size_t i = 0; i < made.size(); ++i) {
        TSkinControl* s = plain.FindSkinControl(made[i]);
        // A child without a skinner yields an empty name, which the empty expectations rely on;
        // digits are stripped only from a non-empty name.
        std::string name = s ? typeid(*s).name() : "";
        if (!name.empty()) name = name.substr(name.find_first_not_of("0123456789"));
        EXPECT_EQ(name, children[i].skinner) << i;
    }
    // Walking the same children again must find each already skinned and add nothing.
    const std::size_t count = plain.SkinControlList.size();
    plain.SkinChildWindows();
    EXPECT_EQ(plain.SkinControlList.size(), count);
    // Skinners are freed before DestroyWindow, so none is left holding a destroyed child window.
    plain.FreeSkinControls();
    DestroyWindow(dialog);
}

// Skinners are keyed to the control, not only to its window: losing the window keeps the entry,
// and deleting the control removes it without any walk.
TEST_F(WalkTest, AControlDestroyedUnderTheWalkIsPurged) {
    skinForm->SkinComponents(form.get());
    auto* button = dynamic_cast<TButton*>(form->FindComponent(L"Button1"));
    const std::size_t count = skinForm->SkinControlList.size();
    // The window goes but the control stays, so the second walk must recognise Button1 by its
    // control pointer and add no duplicate.
    button->DestroyHandle(); // the window goes, the control stays
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(skinForm->SkinControlList.size(), count);
    // SkinnerOf finds the skinner through the Control pointer, since HandleAllocated is now false.
    EXPECT_EQ(SkinnerOf(L"Button1"), "TSkinButton");
    delete button; // the control goes: its skinner leaves the list
    // Deleting the control alone, with no walk or free call, drops exactly one entry.
    EXPECT_EQ(skinForm->SkinControlList.size(), count - 1);
}

} // namespace

namespace {

// Paints the page control into a picture and reads pixels: the tabs come from the skin's tab
// frames, with frame 2 on the selected tab and frame 1 on the others, and the page border from the
// tab border image when the skin has one.
TEST_F(WalkTest, PageControlTabsAndBorderComeFromTheSkin) {
    skinForm->SkinComponents(form.get());
    auto* pages = dynamic_cast<TPageControl*>(form->FindComponent(L"PageControl1"));
    HWND h = pages->Handle();
    RECT first, second;
    // The tab rectangles are read once and reused after the page switch and the re-skin, so the
    // checks assume the skinners do not move the tabs.
    SendMessageW(h, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(h, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    auto p = PaintPicture(h);
    // Each tab is sampled 4 pixels inside its top-left corner, away from its edge; e.g. a tab
    // starting at (2, 2) is sampled at (6, 6).
    EXPECT_EQ(PixelAt(*p, first.left + 4, first.top + 4), TabFrame(2)); // the selected tab
    EXPECT_EQ(PixelAt(*p, second.left + 4, second.top + 4), TabFrame(1));
    EXPECT_EQ(PixelAt(*p, 1, 100), TabBorderColour); // the page border's left edge
    // Switching the active page moves the selected frame to the second tab.
    pages->SetActivePageIndex(1);
    p = PaintPicture(h);
    EXPECT_EQ(PixelAt(*p, second.left + 4, second.top + 4), TabFrame(2));

    // Without a border image the tabs are drawn and the page border is the control's own.
    skinForm->FreeSkinControls();
    TTestSkinParts parts;
    parts.TabBorder = false;
    // With the skinners freed above, the skin is rebuilt without the TabBorder part and repointed
    // before the next walk.
    skin = MakeTestSkin(parts);
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    p = PaintPicture(h);
    EXPECT_EQ(PixelAt(*p, second.left + 4, second.top + 4), TabFrame(2));
    // The tabs keep the skin's frames, but the border pixel no longer has the skin's border
    // colour.
    EXPECT_NE(PixelAt(*p, 1, 100), TabBorderColour);
}

// A walk skins only controls whose windows exist; PageButton is skinned once showing its page
// creates its window and the resulting messages are processed.
TEST_F(WalkTest, ControlsOfAPageNotShownAreSkinnedWhenItIsShown) {
    skinForm->SkinComponents(form.get());
    auto* button = dynamic_cast<TWinControl*>(form->FindComponent(L"PageButton"));
    // The walk itself must not create the window of a control on a page that is not shown.
    EXPECT_FALSE(button->HandleAllocated());
    EXPECT_EQ(SkinnerOf(L"PageButton"), "");
    dynamic_cast<TPageControl*>(form->FindComponent(L"PageControl1"))->SetActivePageIndex(1);
    // Processing pending messages lets the skin form react to the newly created window before the
    // check.
    Application->ProcessMessages();
    EXPECT_EQ(SkinnerOf(L"PageButton"), "TSkinButton");
}

// Samples the trackbar's thumb centre on screen: it shows the skin's thumb frame 2 while the skin
// has Thumbs, and something else once it lacks them.
TEST_F(WalkTest, TrackBarThumbIsTheSkinsOrAPlainOutline) {
    skinForm->SkinComponents(form.get());
    auto* track = dynamic_cast<TWinControl*>(form->FindComponent(L"TrackBar1"));
    HWND h = track->Handle();
    RECT thumb;
    // The thumb rectangle is read once and reused after the re-skin, so both checks sample the
    // same point; e.g. a thumb spanning x 10 to 20 and y 4 to 24 is sampled at (15, 14).
    SendMessageW(h, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // ScreenPixel reads what is on screen, so the form must be shown and the trackbar repainted
    // before sampling.
    form->Show();
    track->Repaint();
    EXPECT_EQ(ScreenPixel(h, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2), ThumbFrame(2));

    skinForm->FreeSkinControls();
    TTestSkinParts parts;
    parts.Thumbs = false;
    skin = MakeTestSkin(parts);
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    // Repainted after the new skinner is attached, so the screen shows the plain thumb.
    track->Repaint();
    // A plain rectangle in place of the skin's thumb.
    EXPECT_NE(ScreenPixel(h, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2), ThumbFrame(2));
}

} // namespace

namespace {

// A control of another library, which the walk knows only by its class name.
template <class Base> class TNamed : public Base {
public:
    // The class name is stored per instance, so one template can report any foreign class name
    // over a given base class's behaviour.
    TNamed(TComponent* owner, const wchar_t* className) : Base(owner), name_(className) {}
    // The walk matches by ClassName, so this override alone decides which name rules apply.
    String ClassName() const override { return name_; }

private:
    String name_;
};

// A bare windowed control, optionally with scroll bars in its style.
class TBareControl : public TNamed<TWinControl> {
public:
    // The style defaults to 0, a plain window; e.g. WS_VSCROLL makes the walk see a scrollable
    // control.
    TBareControl(TComponent* owner, const wchar_t* className, DWORD style = 0)
        : TNamed<TWinControl>(owner, className), style_(style) {}

protected:
    // The extra bits are ORed into the base class's parameters, so the window is created with
    // them.
    void CreateParams(TCreateParams& params) override {
        TNamed<TWinControl>::CreateParams(params);
        params.Style |= style_;
    }

private:
    DWORD style_;
};

// A control of another library with the published properties the walk reads or sets.
class TPublishedControl : public TBareControl {
    // Registers the class for published-property lookup, which StaticClassInfo below fills in.
    DECLARE_PUBLISHED
public:
    using TBareControl::TBareControl;
    int NumButtons() const { return numButtons_; }
    void SetNumButtons(int value) { numButtons_ = value; }
    bool Flat() const { return flat_; }
    void SetFlat(bool value) { flat_ = value; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }

private:
    // Defaults: no buttons, not flat, not transparent, so the tests can see the walk's writes.
    int numButtons_ = 0;
    bool flat_ = false, transparent_ = false;
};

// Names TWinControl as parent and lists the three properties with their getters and setters, so
// the walk can read NumButtons and write Flat and Transparent by name; ClassName still reports the
// name given to the constructor.
const TClassInfo* TPublishedControl::StaticClassInfo() {
    // A function-local static, built once on the first call and shared by every instance.
    static const TClassInfo info(
        L"TPublishedControl", TWinControl::StaticClassInfo(),
        {
            IntProp<TPublishedControl>(L"NumButtons", &TPublishedControl::NumButtons,
                                       &TPublishedControl::SetNumButtons),
            BoolProp<TPublishedControl>(L"Flat", &TPublishedControl::Flat, &TPublishedControl::SetFlat),
            BoolProp<TPublishedControl>(L"Transparent", &TPublishedControl::Transparent,
                                        &TPublishedControl::SetTransparent),
        });
    return &info;
}

// Adds helpers for placing extra controls on the form and for finding the skinner of a control
// given directly rather than by name.
class WalkByNameTest : public WalkTest {
protected:
    // Parents the control to parent or, when that is null, to the form, at x 300 with the given
    // top and a 60 by 40 size, and returns it so creation and placement fit in one expression.
    template <class T> T* Place(T* control, TWinControl* parent = nullptr, int top = 300) {
        control->SetParent(parent ? parent : form.get());
        control->SetBounds(300, top, 60, 40);
        return control;
    }
    std::string Of(TControl* control) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        // Like SkinnerOf, but also matches by GraphicControl, so skinners of non-windowed controls
        // are found.
        for (TSkinControl* s : skinForm->SkinControlList)
            if (s->Control == control || s->GraphicControl == control ||
                (windowed && windowed->HandleAllocated() && s->Handle == windowed->Handle())) {
                const std::string name = typeid(*s).name();
                return name.substr(name.find_first_not_of("0123456789"));
            }
        return "";
    }
};

// Classes the walk treats by name: skipped, given a skinner other than their base class would get,
// or walked through without one of their own.
TEST_F(WalkByNameTest, ClassesKnownByName) {
    // Each case pairs a foreign class name with a factory that gives the control a base class's
    // behaviour, showing that the name rule overrides what the base would get; e.g. a TEdit named
    // TDateTimePicker gets the combo skinner and a TComboBox named TDBComboBoxEh none.
    const struct {
        const wchar_t* className;
        std::function<TControl*(TComponent*, const wchar_t*)> make;
        const char* skinner;
    } cases[] = {
        {L"TDBComboBoxEh", [](TComponent* o, const wchar_t* n) { return new TNamed<TComboBox>(o, n); }, ""},
        {L"TTabSet", [](TComponent* o, const wchar_t* n) { return new TNamed<TPanel>(o, n); }, "TSkinTab31"},
        {L"TTabbedNotebook", [](TComponent* o, const wchar_t* n) { return new TNamed<TPanel>(o, n); },
         "TSkinTab"},
        {L"TRzDBCheckBox", [](TComponent* o, const wchar_t* n) { return new TNamed<TPanel>(o, n); },
         "TSkinObjImage"},
        {L"TDateTimePicker", [](TComponent* o, const wchar_t* n) { return new TNamed<TEdit>(o, n); },
         "TSkinComBox"},
        {L"TdxTreeList", [](TComponent* o, const wchar_t* n) { return new TBareControl(o, n); },
         "TSkinScrollbar"},
        {L"TDCEdit", [](TComponent* o, const wchar_t* n) { return new TBareControl(o, n); }, "TSkinEdit"},
        {L"TOtherControl", [](TComponent* o, const wchar_t* n) { return new TBareControl(o, n); }, ""},
        {L"TScrolling", [](TComponent* o, const wchar_t* n) { return new TBareControl(o, n, WS_VSCROLL); },
         "TSkinScrollbar"},
    };
    int top = 0;
    std::vector<TControl*> made;
    // Each control is placed 10 pixels below the previous one, starting at top 10; made keeps case
    // order for the checks.
    for (const auto& c : cases) made.push_back(Place(c.make(form.get(), c.className), nullptr, top += 10));
    // A control with Tag 55 wants the scroll skinner whatever its style.
    TControl* tagged = Place(new TBareControl(form.get(), L"TOtherControl"), nullptr, 200);
    tagged->SetTag(55);
    skinForm->SkinComponents(form.get());
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(Of(made[i]), cases[i].skinner)
            << std::string(cases[i].className, cases[i].className + wcslen(cases[i].className));
    EXPECT_EQ(Of(tagged), "TSkinScrollbar") << "Tag 55";
}

// A panel the walk only passes through, and a form placed inside the window: their controls are
// skinned; the first gets no skinner of its own, the second the panel's.
TEST_F(WalkByNameTest, ContainersKnownByNameAndInnerForms) {
    auto* passed = Place(new TNamed<TPanel>(form.get(), L"TMVCPanel"), nullptr, 10);
    auto* inPassed = Place(new TButton(passed), passed, 4);
    auto* inner = new TForm(form.get());
    inner->SetBorderStyle(bsNone);
    Place(inner, nullptr, 100);
    inner->SetVisible(true);
    auto* inInner = Place(new TCheckBox(inner), inner, 4);
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(Of(passed), "");
    EXPECT_EQ(Of(inPassed), "TSkinButton");
    EXPECT_EQ(Of(inner), "TSkinBox");
    EXPECT_EQ(Of(inInner), "TSkinCheckBox");
}

// Each Skin3rd kind on a control whose class the built-in rules would give a panel skinner, with
// two children that the control owns (the form's own walk never meets them).
TEST_F(WalkByNameTest, EachSkin3rdKind) {
    // The expected skinner on the host, on its checkbox child and on its list box child; "" means
    // none.
    const struct {
        const wchar_t* kind;
        const char *self, *check, *list;
    } cases[] = {
        {L"nil", "", "", ""},
        {L"", "TSkinBox", "TSkinRadioButton", "TSkinScrollbar"}, // no kind: the built-in rules
        {L"combobox", "TSkinComBox", "", ""},
        {L"edit", "TSkinEdit", "", ""},
        {L"radiobutton", "TSkinRadioButton", "", ""},
        {L"panel", "TSkinBox", "", ""},
        {L"trackbar", "TSkinTrackBar", "", ""},
        {L"button", "TSkinButton", "", ""},
        {L"bitbtn", "TSkinBitButton", "", ""},
        {L"tab", "TSkinTab", "", ""},
        {L"speedbutton", "TSkinSpeedButton", "", ""},
        {L"progress", "TSkinProgress", "", ""},
        {L"scrollbar", "TSkinScrollbar", "TSkinRadioButton", "TSkinScrollbar"},
        {L"embedscrollbar", "", "", "TSkinScrollbar"},
        {L"container", "", "TSkinRadioButton", ""}, // the children by their own Skin3rd lines
        {L"groupbox", "TSkinGroupBox", "", ""},
        {L"radiogroup", "TSkinGroupBox", "TSkinRadioButton", "TSkinRadioButton"},
        {L"checkgroup", "TSkinGroupBox", "TSkinCheckBox", "TSkinCheckBox"},
        {L"checkbox", "TSkinCheckBox", "", ""},
        {L"unknownkind", "", "", ""},
    };
    // Every round rebuilds the fixture with TearDown and SetUp, so no skinner, Skin3rd line or bit
    // carries over; gtest's own TearDown then closes the last round.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind, c.kind + wcslen(c.kind)));
        TearDown();
        SetUp();
        // Both children are owned by host, so they are skinned only when the host's kind walks
        // into it.
        auto* host = Place(new TNamed<TPanel>(form.get(), L"TThirdParty"), nullptr, 10);
        auto* check = Place(new TCheckBox(host), host, 2);
        auto* list = Place(new TListBox(host), host, 20);
        TStrings* lines = skin->Skin3rd();
        // With an empty kind the line reads "TThirdParty=" and the built-in rules apply, as the
        // second case expects.
        lines->Insert(0, String(L"TThirdParty=") + c.kind);
        // Gives the checkbox its own line, which separates children walked by their own lines
        // ("container") from children of a group kind, which get the group's radio or check
        // skinner.
        lines->Insert(0, L"TCheckBox=radiobutton");
        skinForm->SkinComponents(form.get());
        EXPECT_EQ(Of(host), c.self);
        EXPECT_EQ(Of(check), c.check);
        EXPECT_EQ(Of(list), c.list);
    }
    // The check group needs the panel kind; its parts each their own kind.
    const struct {
        // The control-type bit switched off in that round.
        TSkinControlType off;
        const char *self, *check;
    } groups[] = {{xcPanel, "", ""}, {xcGroupBox, "", "TSkinCheckBox"}, {xcRadioButton, "TSkinGroupBox", ""}};
    for (const auto& g : groups) {
        SCOPED_TRACE(static_cast<int>(g.off));
        TearDown();
        SetUp();
        auto* host = Place(new TNamed<TPanel>(form.get(), L"TThirdParty"), nullptr, 10);
        auto* check = Place(new TCheckBox(host), host, 2);
        skin->Skin3rd()->Insert(0, L"TThirdParty=checkgroup");
        // Removes just that bit from the skin's current set.
        skin->SetSkinControls(skin->SkinControls() - TSkinControlTypes{g.off});
        skinForm->SkinComponents(form.get());
        // With xcPanel off, neither host nor check is skinned; with xcGroupBox off, only the check
        // is; with xcRadioButton off, only the host is.
        EXPECT_EQ(Of(host), g.self);
        EXPECT_EQ(Of(check), g.check);
    }
}

// Whether a control counts as skinned already: by its skinner's control, or by the window of a
// skinner attached to a bare window; a windowed control that has no window yet counts as one of
// the print previews (whose windows the walk must not make) by its name.
TEST_F(WalkByNameTest, WhatCountsAsSkinnedAlready) {
    // Covers each way IsSkinned can answer, without any walk.
    auto* edit = dynamic_cast<TWinControl*>(form->FindComponent(L"Edit1"));
    auto* button = dynamic_cast<TWinControl*>(form->FindComponent(L"Button1"));
    // Below, a TSkinEdit is attached straight to Edit1's window, so Edit1 counts as skinned
    // through its window.
    ASSERT_TRUE(edit && button);
    (new TSkinEdit(nullptr))
        ->AttachWindow(edit->Handle(), skin.get(), skinForm->ControlCanvas(), skinForm.get());
    auto* label = dynamic_cast<TControl*>(form->FindComponent(L"Label1"));
    // Renamed so a non-windowed control also carries a preview-like name, yet it still counts as
    // not skinned.
    label->SetName(L"LabelPreview");
    // These panels are owned by the form but never given a parent, so no window exists for them.
    auto unmade = [&](const wchar_t* name) {
        auto* control = new TPanel(form.get());
        control->SetName(name);
        return control;
    };
    const struct {
        const char* what;
        TComponent* component;
        bool skinned;
    } cases[] = {
        {"the bare window's control", edit, true},
        {"another window", button, false},
        {"no window, a preview by name", unmade(L"PrintPreviewPane"), true},
        {"no window, the print preview's name", unmade(L"TppPrintPreview"), true},
        {"no window, any other name", unmade(L"Pane2"), false},
        {"no window and not windowed", label, false},
    };
    for (const auto& c : cases) EXPECT_EQ(skinForm->IsSkinned(c.component), c.skinned) << c.what;
    // Asking IsSkinned must not have created the panel's window.
    EXPECT_FALSE(dynamic_cast<TWinControl*>(cases[2].component)->HandleAllocated());
}

// A skinner chosen by OnSkinControl for a panel: the panel's own controls are walked too.
TEST_F(WalkByNameTest, APanelSkinnedByTheEventIsWalkedInto) {
    // The built-in rules would give a TPanel TSkinBox; with the group box skinner from the
    // handler, the walk still goes into the panel's children.
    auto* panel = Place(new TPanel(form.get()), nullptr, 10);
    auto* inPanel = Place(new TButton(panel), panel, 4);
    skin->OnSkinControl = [&](TComponent*, TSkinData*, TControl*, TControl* control, String,
                              TComponent*& skinned) {
        if (control == panel) skinned = new TSkinGroupBox(control);
    };
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(Of(panel), "TSkinGroupBox");
    EXPECT_EQ(Of(inPanel), "TSkinButton");
}

// Native combo boxes of a dialog: a drop-down gets the combo skinner, an extended one on its inner
// combo box.
TEST_F(WalkByNameTest, NativeComboBoxesOfADialog) {
    // ICC_USEREX_CLASSES registers the extended combo box class so WC_COMBOBOXEXW can be created;
    // ASSERT_NE below stops the test if it was not.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_USEREX_CLASSES};
    InitCommonControlsEx(&icc);
    HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND dropDown = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 0, 100, 200,
                                    dialog, nullptr, nullptr, nullptr);
    HWND extended = CreateWindowExW(0, WC_COMBOBOXEXW, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 40, 100,
                                    200, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(extended, nullptr);
    // The first child of the extended combo box is its inner combo box, which takes the combo
    // skinner while the outer window gets none.
    HWND inner = GetTopWindow(extended);
    ASSERT_NE(inner, nullptr);
    TWinSkinForm plain(nullptr);
    plain.SkinData = skin.get();
    plain.Window = dialog;
    plain.SkinChildWindows();
    EXPECT_TRUE(dynamic_cast<TSkinComBox*>(plain.FindSkinControl(dropDown)));
    EXPECT_TRUE(dynamic_cast<TSkinComBox*>(plain.FindSkinControl(inner)));
    EXPECT_EQ(plain.FindSkinControl(extended), nullptr);
    // Freed before DestroyWindow, as in the native child test.
    plain.FreeSkinControls();
    DestroyWindow(dialog);
}

} // namespace

namespace {

// What the walk reads from and sets on controls of other libraries by their published properties:
// the number of buttons chooses between the combo and the edit skinner; a navigator is made flat
// and a control of the "panel" kind transparent.
TEST_F(WalkByNameTest, PublishedPropertiesOfOtherLibrariesControls) {
    // TDCEdit with one button gets the combo skinner; with none, as in ClassesKnownByName, it gets
    // the edit skinner.
    auto* oneButton = Place(new TPublishedControl(form.get(), L"TDCEdit"), nullptr, 10);
    oneButton->SetNumButtons(1);
    // TDCDBEdit with two buttons gets neither skinner.
    auto* twoButtons = Place(new TPublishedControl(form.get(), L"TDCDBEdit"), nullptr, 60);
    twoButtons->SetNumButtons(2);
    // A navigator gets TSkinBox and is made Flat through its published property.
    auto* navigator = Place(new TPublishedControl(form.get(), L"TDBNavigator"), nullptr, 110);
    auto* panelKind = Place(new TPublishedControl(form.get(), L"TThirdParty"), nullptr, 160);
    // The panel kind also sets Transparent on the control it skins.
    skin->Skin3rd()->Insert(0, L"TThirdParty=panel");
    skinForm->SkinComponents(form.get());
    EXPECT_EQ(Of(oneButton), "TSkinComBox");
    EXPECT_EQ(Of(twoButtons), "");
    EXPECT_EQ(Of(navigator), "TSkinBox");
    EXPECT_TRUE(navigator->Flat());
    EXPECT_EQ(Of(panelKind), "TSkinBox");
    EXPECT_TRUE(panelKind->Transparent());
}

} // namespace
