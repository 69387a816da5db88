/*
 * Runs the skin component's life cycle. The constructor makes the always-present elements and the
 * default foreign-class list. Loaded starts the skin manager and registers the component with it.
 * SkinFile, a store item and the streamed SkinStream each copy archive bytes into SkinStream and
 * call ParseSkin, which opens the archive, reads its ini and passes both to BuildElements. Windows
 * change only through the manager, which SetActive and ApplySkin reach by naming this component
 * ActionSkinData and scheduling an action after ActionDelay ms. While the form is still loading
 * they do nothing, and Loaded acts on the streamed state instead.
 */
#include "skin_data/WinSkinData.h"

#include <framework/dialogs.h>
#include <framework/forms.h>
#include <framework/sysutils.h>

#include <cstdint>
#include <span>

#include "skin_archive/SkinRead.h"
#include "skin_archive/WinSkinIni.h"
#include "skin_data/SkinDraw.h"
#include "skin_data/SkinIniValues.h"
#include "skin_data/SkinManagerLink.h"
#include "skin_data/WinSkinStore.h"

// Name tables that the property streaming uses to write and read the set and enum properties by
// identifier.
const TIdentMap SkinControlTypeIdents{
    {L"xcMainMenu", xcMainMenu},
    {L"xcPopupMenu", xcPopupMenu},
    {L"xcMenuItem", xcMenuItem},
    {L"xcToolbar", xcToolbar},
    {L"xcControlbar", xcControlbar},
    {L"xcCombo", xcCombo},
    {L"xcCheckBox", xcCheckBox},
    {L"xcRadioButton", xcRadioButton},
    {L"xcProgress", xcProgress},
    {L"xcScrollbar", xcScrollbar},
    {L"xcEdit", xcEdit},
    {L"xcButton", xcButton},
    {L"xcBitBtn", xcBitBtn},
    {L"xcSpeedButton", xcSpeedButton},
    {L"xcPanel", xcPanel},
    {L"xcGroupBox", xcGroupBox},
    {L"xcStatusBar", xcStatusBar},
    {L"xcTab", xcTab},
    {L"xcSystemMenu", xcSystemMenu},
    {L"xcFastReport", xcFastReport},
};
const TIdentMap SkinOptionIdents{
    {L"xoMDIScrollbar", xoMDIScrollbar}, {L"xoMenuMerge", xoMenuMerge}, {L"xoNCPaint", xoNCPaint}};
const TIdentMap SkinFormTypeIdents{
    {L"sfMainform", sfMainform}, {L"sfOnlyThisForm", sfOnlyThisForm}, {L"sfDialog", sfDialog}};

namespace {

// The action codes of TSkinManagerLink::ScheduleAction that this component uses.
constexpr int kSkinAll = 1, kUnskin = 2, kRefresh = 3;

// The skinner kinds of foreign control classes, as the control walk looks them up (first match).
const wchar_t* const kDefaultSkin3rd[] = {
    L"TAdvPanelGroup=embedscrollbar",
    L"TComboboxex=combobox",
    L"TRxSpeedButton=speedbutton",
    L"TControlBar=Panel",
    L"TTBDock=Panel",
    L"TTBToolbar=Panel",
    L"TAdvPageControl=nil",
    L"TImageEnMView=scrollbar",
    L"TImageEnView=scrollbar",
    L"TcxDBLookupComboBox=combobox",
    L"TcxDBComboBox=combobox",
    L"TcxDBDateEdit=combobox",
    L"TcxDBImageComboBox=combobox",
    L"TcxDBCalcEdit=combobox",
    L"TcxDBBlobEdit=combobox",
    L"TcxDBPopupEdit=combobox",
    L"TcxDBFontNameComboBox=combobox",
    L"TcxDBShellComboBox=combobox",
    L"TRxLookupEdit=combobox",
    L"TRxDBLookupCombo=combobox",
    L"TRzButton=button",
    L"TRzBitbtn=bitbtn",
    L"TRzMenuButton=bitbtn",
    L"TRzCheckGroup=CheckGroup",
    L"TRzRadioGroup=Radiogroup",
    L"TRzDBRadioGroup=Radiogroup",
    L"TRzRadioButton=Radiobutton",
    L"TRzDBRadioButton=Radiobutton",
    L"TRzCheckBox=Checkbox",
    L"TRzButtonEdit=Edit",
    L"TRzDateTimeEdit=combobox",
    L"TRzColorEdit=combobox",
    L"TRzDateTimePicker=combobox",
    L"TRzDBDateTimeEdit=combobox",
    L"TRzDbColorEdit=combobox",
    L"TRzDBDateTimePicker=combobox",
    L"TDBCheckboxEh=Checkbox",
    L"TDBCheckboxEh=Checkbox",
    L"TLMDGroupBox=Groupbox",
    L"TLMDCalculator=Panel",
    L"TLMDCheckGroup=CheckGroup",
    L"TLMDDBCheckGroup=CheckGroup",
    L"TLMDRADIOGROUP=Radiogroup",
    L"TLMDDBRADIOGROUP=Radiogroup",
    L"TLMDRadiobutton=Radiobutton",
    L"TLMDGROUPBOX=Panel",
    L"TLMDSIMPLEPANEL=panel",
    L"TLMDDBCalendar=panel",
    L"TLMDButtonPanel=panel",
    L"TLMDLMDCalculator=panel",
    L"TLMDHeaderPanel=panel",
    L"TLMDTechnicalLine=panel",
    L"TLMDLMDClock=panel",
    L"TLMDTrackbar=panel",
    L"TLMDCHECKBOX=checkbox",
    L"TLMDDBCHECKBOX=checkbox",
    L"TLMDListCombobox=combobox",
    L"TLMDCheckListCombobox=combobox",
    L"TLMDHeaderListCombobox=combobox",
    L"TLMDImageCombobox=combobox",
    L"TLMDColorCombobox=combobox",
    L"TLMDFontCombobox=combobox",
    L"TLMDFontSizeCombobox=combobox",
    L"TLMDFontSizeCombobox=combobox",
    L"TLMDPrinterCombobox=combobox",
    L"TLMDDriveCombobox=combobox",
    L"TLMDCalculatorComboBox=combobox",
    L"TLMDTrackBarComboBox=combobox",
    L"TLMDCalendarComboBox=combobox",
    L"TLMDTreeComboBox=combobox",
    L"TLMDCalculatorEdit=edit",
    L"TLMDEDIT=Edit",
    L"TLMDMASKEDIT=Edit",
    L"TLMDBROWSEEDIT=Edit",
    L"TLMDEXTSPINEDIT=Edit",
    L"TLMDCALENDAREDIT=Edit",
    L"TLMDFILEOPENEDIT=Edit",
    L"TLMDFILESAVEEDIT=Edit",
    L"TLMDCOLOREDIT=Edit",
    L"TLMDDBEDIT=Edit",
    L"TLMDDBMASKEDIT=Edit",
    L"TLMDDBEXTSPINEDIT=Edit",
    L"TLMDDBSPINEDIT=Edit",
    L"TLMDDBEDITDBLookup=Edit",
    L"TLMDEDITDBLookup=Edit",
    L"TDBLookupCombobox=Combobox",
    L"TWWDBCombobox=Combobox",
    L"TWWDBCombobox=Combobox",
    L"TWWDBLookupCombo=Combobox",
    L"TWWKeyCombo=Combobox",
    L"TWWTempKeyCombo=Combobox",
    L"TWWDBDateTimePicker=Combobox",
    L"TWWRADIOGROUP=radiogroup",
    L"TWWDBEDIT=edit",
    L"TAdvMemo=scrollbar",
    L"TDBAdvMemo=scrollbar",
    L"TcxButton=bitbtn",
    L"TcxDBRadioGroup=radiogroup",
    L"TcxRadioGroup=radiogroup",
    L"TcxDBCheckBox=checkbox",
    L"TcxCheckBox=checkbox",
    L"TOVCPICTUREFIELD=Edit",
    L"TOVCDBPICTUREFIELD=Edit",
    L"TOVCSLIDEREDIT=Edit",
    L"TOVCDBSLIDEREDIT=Edit",
    L"TOVCSIMPLEFIELD=Edit",
    L"TOVCDBSIMPLEFIELD=Edit",
    L"TO32DBFLEXEDIT=Edit",
    L"TOVCNUMERICFIELD=Edit",
    L"TOVCDBNUMERICFIELD=Edit",
};
// Guards the table's length, so adding or removing a line must update this count.
static_assert(std::size(kDefaultSkin3rd) == 110);

// The system menu's glyphs (restore, maximize, minimize, close), 16 x 16 each, white transparent.
constexpr const wchar_t* kSystemMenuBitmap = L"TOLVANEMENU";

} // namespace

// Buttons, the four borders and Title are made here, so Border() and the painters can dereference
// them before any skin is loaded. The border names are the key prefixes ReadPersonality reads, in
// TBorderPart order.
TSkinData::TSkinData(TComponent* AOwner)
    : TComponent(AOwner), FSkin3rd(std::make_unique<TStringList>()),
      FSkinStream(std::make_unique<TMemoryStream>()) {
    SetDefaultSkin3rd();
    Buttons = std::make_unique<TDataSkinButton>("Buttons");
    const char* borderNames[] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i)
        Borders[static_cast<std::size_t>(i)] = std::make_unique<TDataSkinBorder>(borderNames[i]);
    Title = std::make_unique<TDataSkinTitle>("Title");
}

// Only a skinned system menu that is opened needs them, and each skin data would load them at start.
TImageList* TSkinData::SystemMenuImages() const {
    // The list is made on the first call even when the resource is missing, so later calls return
    // that same list, which may be empty.
    if (FSystemMenuImages) return FSystemMenuImages.get();
    FSystemMenuImages = std::make_unique<TImageList>(nullptr);
    // The resource is looked up before LoadFromResourceName is asked for it, so a build without
    // the bitmap yields an empty list and does not fail.
    if (FindResourceW(HInstance(), kSystemMenuBitmap, MAKEINTRESOURCEW(2))) { // RT_BITMAP
        TBitmap glyphs;
        glyphs.LoadFromResourceName(HInstance(), kSystemMenuBitmap);
        // White pixels of the glyph strip become the transparent mask.
        FSystemMenuImages->AddMasked(glyphs, clWhite);
    }
    return FSystemMenuImages.get();
}

TSkinData::~TSkinData() {
    ForgetSkinStrips();
    // Without this the manager would keep a pointer to a freed component as its main or action
    // skin data.
    if (TSkinManagerLink* manager = CurrentSkinManager()) manager->RemoveSkinData(this);
}

// The streamed properties, in table order. SkinStream is binary and goes through ReadSkinStream
// and WriteSkinStream.
const TClassInfo* TSkinData::StaticClassInfo() {
    static const TClassInfo info(
        L"TSkinData", TComponent::StaticClassInfo(),
        {
            BoolProp<TSkinData>(L"Active", &TSkinData::Active, &TSkinData::SetActive),
            IntProp<TSkinData>(L"DisableTag", &TSkinData::DisableTag, &TSkinData::SetDisableTag),
            SetProp<TSkinData>(L"SkinControls", &TSkinData::SkinControls, &TSkinData::SetSkinControls,
                               SkinControlTypeIdents),
            SetProp<TSkinData>(L"Options", &TSkinData::Options, &TSkinData::SetOptions, SkinOptionIdents),
            ObjProp<TSkinData>(L"Skin3rd", &TSkinData::Skin3rd),
            StrProp<TSkinData>(L"SkinFile", &TSkinData::SkinFile, &TSkinData::SetSkinFile),
            StrProp<TSkinData>(L"SkinStore", &TSkinData::SkinStore, &TSkinData::SetSkinStore),
            EnumProp<TSkinData>(L"SkinFormtype", &TSkinData::SkinFormtype, &TSkinData::SetSkinFormtype,
                                SkinFormTypeIdents),
            StrProp<TSkinData>(L"Version", &TSkinData::Version, &TSkinData::SetVersion),
            BoolProp<TSkinData>(L"MenuUpdate", &TSkinData::MenuUpdate, &TSkinData::SetMenuUpdate),
            BoolProp<TSkinData>(L"MenuMerge", &TSkinData::MenuMerge, &TSkinData::SetMenuMerge),
            EventProp<TSkinData>(L"OnFormSkin", &TSkinData::OnFormSkin),
            EventProp<TSkinData>(L"OnSkinChanged", &TSkinData::OnSkinChanged),
            EventProp<TSkinData>(L"OnSkinControl", &TSkinData::OnSkinControl),
            BinaryProp<TSkinData>(L"SkinStream", &TSkinData::ReadSkinStream, &TSkinData::WriteSkinStream),
        });
    return &info;
}

void TSkinData::SetDefaultSkin3rd() {
    // BeginUpdate and EndUpdate hold back change notifications until all 110 lines are in.
    FSkin3rd->BeginUpdate();
    FSkin3rd->Clear();
    for (const wchar_t* line : kDefaultSkin3rd) FSkin3rd->Add(line);
    FSkin3rd->EndUpdate();
}

void TSkinData::SetSkin3rd(const TStrings* value) {
    // Assign copies the lines, so the caller keeps its own list.
    FSkin3rd->Assign(value);
}

TSkinManagerLink* TSkinData::EnsureSkinManager() {
    // Loaded starts the manager and registers this component with it.
    if (!CurrentSkinManager()) Loaded();
    return CurrentSkinManager();
}

// Besides being called once streaming ends, this runs again from EnsureSkinManager when no manager
// exists yet. The set adjustments at the end give the same result when repeated.
void TSkinData::Loaded() {
    TComponent::Loaded();
    // Without the manager's layer linked in, the component only holds its skin.
    if (TSkinManagerLink* manager = StartSkinManager()) {
        manager->AddSkinData(this);
        // A single-form or dialog skin turns the manager on and skins its owning form at once. It
        // installs no hook and returns before the menu adjustments below.
        if (FSkinFormtype != sfMainform) {
            manager->Active = true;
            ++manager->ActivationCount;
            if (auto* form = dynamic_cast<TCustomForm*>(Owner())) manager->SkinWindow(form->Handle());
            return;
        }
        // For the main skin, a streamed Active=true schedules "skin all" only when a skin was
        // loaded. Otherwise Active is cleared, so it reads false.
        manager->InstallHook();
        if (FActive) {
            if (FSkinNotLoaded)
                FActive = false;
            else
                manager->ScheduleAction(kSkinAll, ActionDelay);
        }
    }
    // Without main-menu skinning the system menu is not skinned either, and with it per-item
    // skinning is dropped. The default set contains xcMainMenu, so it keeps xcSystemMenu and loses
    // only xcMenuItem, which it never held.
    if (!FSkinControls.Contains(xcMainMenu))
        FSkinControls.Exclude(xcSystemMenu);
    else
        FSkinControls.Exclude(xcMenuItem);
}

void TSkinData::SetActive(bool value) {
    if (value == FActive) return;
    FActive = value;
    // While streaming only the flag is stored; Loaded acts on it.
    if (IsLoading()) return;
    switch (FSkinFormtype) {
    case sfMainform: {
        // Turning a main skin on with no skin built keeps FActive true but schedules nothing.
        if (value && FSkinNotLoaded) return;
        TSkinManagerLink* manager = EnsureSkinManager();
        if (!manager) return;
        manager->ScheduleAction(value ? kSkinAll : kUnskin, ActionDelay);
        // Marks the first activation as passed, so a later ApplySkin schedules a refresh.
        if (value) manager->ActivationCount = 1;
        manager->ActionSkinData = this;
        return;
    }
    case sfOnlyThisForm: {
        TSkinManagerLink* manager = EnsureSkinManager();
        if (!manager) return;
        // A single-form skin becomes the action skin data even when turning on is refused below
        // for lack of a skin.
        manager->ActionSkinData = this;
        if (value && FSkinNotLoaded) return;
        manager->ScheduleAction(value ? kSkinAll : kUnskin, ActionDelay);
        return;
    }
    // A dialog skin only records the flag here.
    case sfDialog:
        return;
    }
}

void TSkinData::SetSkinFile(const String& value) {
    FSkinNotLoaded = true;
    FSkinFile = value;
    // An empty name or a missing file leaves the current bytes and elements in place.
    if (value.empty() || !FileExists(value)) return;
    TMemoryStream file;
    file.LoadFromFile(value);
    FSkinStream->Clear();
    FSkinStream->CopyFrom(file, 0);
    ParseSkin();
    // Only a main skin is pushed to the windows here.
    if (FSkinFormtype == sfMainform) ApplySkin();
}

void TSkinData::LoadFromSkinStore(TSkinStore* Store, int Index) {
    // A negative index passes this check and raises in Items below.
    if (!Store || Index >= Store->Store()->Count()) return;
    // The item first: a refused index leaves the current skin untouched.
    TSkinCollectionItem* item = Store->Store()->Items(Index);
    FSkinNotLoaded = true;
    FSkinStream->Clear();
    // The item's stream is rewound so the copy starts at its first byte.
    item->DataStream()->SetPosition(0);
    FSkinStream->CopyFrom(*item->DataStream(), 0);
    ParseSkin();
    if (FSkinFormtype == sfMainform) ApplySkin();
}

bool TSkinData::ParseSkin() {
    // Stays set if the archive fails to open or building throws. BuildElements clears it only at
    // its very end.
    FSkinNotLoaded = true;
    TSkinReader reader;
    // Messages from the reader are shown to the user, converted from the ANSI code page.
    reader.OnMessage = [](const std::string& text) { ShowMessage(AnsiToWide(text)); };
    TByteStream archive(std::span<const std::uint8_t>(FSkinStream->Memory(), FSkinStream->Bytes().size()));
    // On failure nothing has been touched, so the previous elements stay in use.
    if (!reader.OpenArchive(archive)) return false;
    TByteStream iniText;
    std::string iniName;
    // The ini entry is looked up as ".ini" and comes back with its own name in iniName.
    reader.FindEntry(".ini", iniText, iniName);
    iniText.SetPosition(0);
    TQuickIni ini;
    ini.LoadFromStream(&iniText);
    // The strips are loaded anew: pictures kept from the old ones would be wrong.
    ForgetSkinStrips();
    // Every slot is read afresh from this ini, and absent optional elements are reset to nullptr.
    BuildElements(reader, ini);
    return true;
}

void TSkinData::ApplySkin() {
    // While streaming nothing is applied; Loaded schedules the first skinning.
    if (IsLoading()) return;
    TSkinManagerLink* manager = EnsureSkinManager();
    if (!manager) return;
    manager->ActionSkinData = this;
    // Caption-button layouts from the old skin are dropped because the new skin lays them out
    // anew.
    manager->ClearSysButtons();
    // At 0 no window has been activated yet, so there is nothing to refresh; the first activation
    // skins with the new skin.
    if (manager->ActivationCount == 1) manager->ScheduleAction(kRefresh, ActionDelay);
}

void TSkinData::DoFormSkin(const String& aName, bool& DoSkin) {
    // A handler replaces the default rule entirely, and the default checks below are not applied.
    if (OnFormSkin) {
        OnFormSkin(this, aName, DoSkin);
        return;
    }
    // SysMonthCal32 is the Win32 month calendar class. Classes starting with "Tfr" are left
    // unskinned only when xcFastReport is in SkinControls. Otherwise DoSkin keeps the caller's
    // value.
    if (aName == L"SysMonthCal32" || (FSkinControls.Contains(xcFastReport) && aName.starts_with(L"Tfr")))
        DoSkin = false;
}

void TSkinData::DoSkinChanged() {
    if (OnSkinChanged) OnSkinChanged(this);
}

void TSkinData::ReadSkinStream(TStream& stream) {
    std::int32_t length = 0;
    stream.ReadBuffer(&length, sizeof length);
    // The 32-bit length is checked against the bytes left in the stream. An empty frame keeps the
    // current skin, a damaged one raises, and an archive frame is read.
    switch (SkinStreamFrame(length, stream.Size() - stream.Position())) {
    case TSkinStreamFrame::Empty:
        return;
    case TSkinStreamFrame::Damaged:
        throw EReadError(L"Stream read error");
    case TSkinStreamFrame::Archive:
        break;
    }
    TMemoryStream bytes;
    bytes.SetSize(length);
    stream.ReadBuffer(bytes.Memory(), length);
    FSkinStream->Clear();
    FSkinStream->CopyFrom(bytes, 0);
    // ParseSkin's result is not checked, so an archive that does not open leaves the previous skin
    // and SkinNotLoaded set.
    ParseSkin();
}

void TSkinData::WriteSkinStream(TStream& stream) const {
    const auto length = static_cast<std::int32_t>(FSkinStream->Bytes().size());
    stream.WriteBuffer(&length, sizeof length);
    // An empty skin writes just the 4-byte zero length; a 1200-byte archive writes 4 + 1200 bytes.
    if (length > 0) stream.WriteBuffer(FSkinStream->Memory(), length);
}
