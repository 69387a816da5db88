/*
 * Tests a skin-data component: its defaults after construction, the length-prefixed skin stream
 * property, loading from a skin store and from a file, and how switching it on or loading a main
 * skin drives the global SkinManager. Helpers build small archives that can be told apart
 * (TabsSkin, ProgressSkin, OldArchive), prefix them with a four-byte length (WithLength), read a
 * component from form text with a resource callback (ReadHolder), and capture message boxes
 * (TMessageRecorder). Many tests set the manager's fields (PendingAction, ActivationCount,
 * ActionSkinData) by hand first, so that one call's effect on them shows alone. A PendingAction of
 * 0 stands for nothing scheduled.
 */
#include "skin_fixtures.h"

#include <framework/dialogs.h>
#include <framework/formreader.h>
#include <framework/forms.h>
#include <framework/sysutils.h>

#include <filesystem>
#include <fstream>

#include "skin_archive/SkinRead.h"
#include "skin_data/WinSkinStore.h"
#include "skinpack/LzhEncoder.h"

namespace {

// Two skins that tell themselves apart: one has tabs, the other a progress bar.
Bytes TabsSkin() {
    // Tests check data->Tabs against nullptr to tell that this skin, and not the progress one, is
    // the one loaded.
    return SkinArchive("[Tabs]\r\nImage=tabs.bmp\r\n", {{"tabs.bmp", BmpFile(50, 20, 0)}});
}
Bytes ProgressSkin() {
    return SkinArchive("[Progress]\r\nBitmap=p.bmp\r\n", {{"p.bmp", BmpFile(20, 10, 0)}});
}

// An archive of another version of the format.
Bytes OldArchive() {
    // The image is built for the current format and only its first two bytes are then overwritten,
    // low byte first, so the archive differs in nothing but its version.
    Bytes image = BuildArchiveImage({{"old.ini", Bytes{'[', 'X', ']'}}});
    image[0] = 0x1F; // 19999
    image[1] = 0x4E;
    Bytes archive;
    // The uncompressed image size goes first, low byte first; with shift 0, 8, 16, 24 a size of
    // 300 (0x12C) gives 2C 01 00 00, then the LZH stream follows.
    for (int shift = 0; shift < 32; shift += 8)
        archive.push_back(static_cast<std::uint8_t>(image.size() >> shift));
    const Bytes stream = LzhEncode(image);
    archive.insert(archive.end(), stream.begin(), stream.end());
    return archive;
}

// The layout a form stores: a four-byte little-endian length, then the archive itself; the
// round-trip test expects WriteSkinStream to produce exactly this.
Bytes WithLength(const Bytes& archive) {
    Bytes out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(archive.size() >> shift));
    out.insert(out.end(), archive.begin(), archive.end());
    return out;
}

// Records the message boxes shown while it lives.
struct TMessageRecorder {
    std::vector<String> texts;
    // The hook in place before this one, put back by the destructor so that a recorder leaves no
    // trace after its scope.
    TMessageDialogHook previous;
    TMessageRecorder() {
        // Answers mrOk at once so no box waits for input; the hook captures this, so the recorder
        // has to stay where it was built while the hook is set.
        previous = SetMessageDialogHook([this](const String& text, TMsgDlgType, TMsgDlgButtons) {
            texts.push_back(text);
            return mrOk;
        });
    }
    ~TMessageRecorder() { SetMessageDialogHook(previous); }
};

class SkinData : public SkinTest {};

TEST_F(SkinData, PropertiesAfterConstruction) {
    auto data = std::make_unique<TSkinData>(nullptr);
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } expected[] = {{L"Active", L"False"},     {L"DisableTag", L"99"},           {L"SkinFile", L""},
                    {L"SkinStore", L"(none)"}, {L"SkinFormtype", L"sfMainform"}, {L"Version", L"3.02.03.09"},
                    {L"MenuUpdate", L"True"},  {L"MenuMerge", L"False"}};
    // Published properties are read back by name as strings; the streamed name is added to the
    // failure message so a mismatch says which property.
    for (const auto& e : expected)
        EXPECT_EQ(GetPropValue(data.get(), e.name), e.value) << StringToUtf8(e.name);
    // The whole set is compared as one integer; the two lines after it name two kinds that are
    // left out of it.
    EXPECT_EQ(data->SkinControls().ToInt(), 0x7FFFBu);
    EXPECT_FALSE(data->SkinControls().Contains(xcMenuItem));
    EXPECT_FALSE(data->SkinControls().Contains(xcFastReport));
    EXPECT_TRUE(data->Options().Empty());
    EXPECT_TRUE(data->SkinNotLoaded());
    EXPECT_TRUE(data->NCPaintEnabled);
    EXPECT_EQ(data->SkinStream()->Size(), 0);
    EXPECT_TRUE(data->IconBitmap.Empty());
    ASSERT_EQ(data->SystemMenuImages()->Count(), 4);
    EXPECT_EQ(data->SystemMenuImages()->Width(), 16);
    EXPECT_EQ(data->SystemMenuImages()->Height(), 16);
    // The constructor makes no manager.
    EXPECT_EQ(SkinManager, nullptr);
}

TEST_F(SkinData, DefaultSkin3rdMap) {
    auto data = std::make_unique<TSkinData>(nullptr);
    TStrings& map = *data->Skin3rd();
    // The count and the sampled indices together pin both the size and the order of the built-in
    // map.
    ASSERT_EQ(map.Count(), 110);
    EXPECT_EQ(map[0], L"TAdvPanelGroup=embedscrollbar");
    EXPECT_EQ(map[6], L"TAdvPageControl=nil");
    EXPECT_EQ(map[7], L"TImageEnMView=scrollbar");
    EXPECT_EQ(map[38], L"TLMDGroupBox=Groupbox");
    EXPECT_EQ(map[45], L"TLMDGROUPBOX=Panel");
    EXPECT_EQ(map[108], L"TOVCNUMERICFIELD=Edit");
    EXPECT_EQ(map[109], L"TOVCDBNUMERICFIELD=Edit");
    // Every pair i < j is compared once (110 entries give 5995 comparisons); a value present three
    // times would count three pairs, so 3 means exactly that many equal pairs in total, by exact,
    // case-sensitive comparison.
    int twice = 0;
    for (int i = 0; i < map.Count(); ++i)
        for (int j = i + 1; j < map.Count(); ++j) twice += map[i] == map[j];
    EXPECT_EQ(twice, 3);
}

TEST_F(SkinData, WritesThatAreIgnoredAndTheCopiedMap) {
    auto data = std::make_unique<TSkinData>(nullptr);
    // Both writes are ignored: the reads below still give the built-in version and "(none)".
    SetPropValue(data.get(), L"Version", L"1.0");
    SetPropValue(data.get(), L"SkinStore", L"(Good)");
    EXPECT_EQ(data->Version(), L"3.02.03.09");
    EXPECT_EQ(data->SkinStore(), L"(none)");
    TStringList lines;
    lines.Add(L"TMyGrid=scrollbar");
    // The map is copied: the line added to the list afterwards does not reach the component, and
    // the 110 built-in entries are replaced, not kept, so the count is 1.
    data->SetSkin3rd(&lines);
    lines.Add(L"TMore=edit");
    ASSERT_EQ(data->Skin3rd()->Count(), 1);
    EXPECT_EQ((*data->Skin3rd())[0], L"TMyGrid=scrollbar");
}

TEST_F(SkinData, SystemMenuGlyphsHaveWhiteTransparent) {
    auto data = std::make_unique<TSkinData>(nullptr);
    // The glyph at index 3 is drawn over a red square: the corner stays red because white glyph
    // pixels are not drawn, while the centre of the cross is black.
    auto canvas = SolidBitmap(16, 16, 0x0000FF);
    data->SystemMenuImages()->Draw(*canvas->Canvas(), 0, 0, 3); // close: a cross
    EXPECT_EQ(PixelOf(*canvas, 0, 0), 0x0000FF);
    EXPECT_EQ(PixelOf(*canvas, 7, 7), 0x000000);
}

// A form description with one skin component, sd1; the resource SKIN holds its stream. Gives sd1.
TSkinData* ReadHolder(TComponent* root, const std::string& component, const Bytes& stream) {
    // Registered so that the reader can create TSkinData from the class name in the text.
    RegisterClass<TSkinData>();
    const std::string text = "object Holder: TComponent\n" + component + "end\n";
    // Supplies bytes only for the resource named SKIN; the callback returns false for any other
    // name.
    ReadComponentText(root, text, L"holder.dfm", [&](const String& name, std::vector<std::uint8_t>& bytes) {
        if (name != L"SKIN") return false;
        bytes = stream;
        return true;
    });
    // dynamic_cast gives null when no component named sd1 exists or it has another type, which the
    // tests catch with ASSERT_NE.
    return dynamic_cast<TSkinData*>(root->FindComponent(L"sd1"));
}

TEST_F(SkinData, FormDescriptionWithASkinStreamStartsTheManager) {
    auto root = std::make_unique<TComponent>(nullptr);
    // The text lists xcMenuItem, yet after loading the set no longer holds it.
    auto* data = ReadHolder(root.get(),
                            "  object sd1: TSkinData\n"
                            "    Active = True\n"
                            "    SkinControls = [xcMainMenu, xcPopupMenu, xcMenuItem, xcSystemMenu]\n"
                            "    SkinStore = '(Good)'\n"
                            "    Version = '3.02.03.09'\n"
                            "    SkinStream = {resource 'SKIN'}\n"
                            "  end\n",
                            WithLength(TabsSkin()));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->SkinNotLoaded());
    EXPECT_NE(data->Tabs, nullptr);
    // The stream keeps the archive without its length prefix, though the resource held the
    // prefixed bytes.
    EXPECT_EQ(data->SkinStream()->Bytes(), TabsSkin());
    EXPECT_TRUE(data->Active());
    // With the main menu skinned, menu items are not skinned on their own.
    EXPECT_FALSE(data->SkinControls().Contains(xcMenuItem));
    EXPECT_TRUE(data->SkinControls().Contains(xcSystemMenu));
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_EQ(SkinManager->SkinDataList(), std::vector<TSkinData*>{data});
    EXPECT_EQ(SkinManager->MainSkinData, data);
    // The hook is expected here, for a main skin; the own-form test below expects none.
    EXPECT_NE(SkinManager->HookHandle(), nullptr);
    // No window has been activated under this manager: skin-all waits, skinning is on.
    EXPECT_EQ(SkinManager->PendingAction, saSkinAll);
    EXPECT_TRUE(SkinManager->Active);
}

TEST_F(SkinData, EmptySkinStreamTurnsActiveOff) {
    auto root = std::make_unique<TComponent>(nullptr);
    // The inline value is four zero bytes, a length of 0, so no skin is read and the resource
    // callback gets no bytes.
    auto* data = ReadHolder(root.get(),
                            "  object sd1: TSkinData\n"
                            "    Active = True\n"
                            "    SkinControls = [xcPopupMenu, xcSystemMenu]\n"
                            "    SkinStream = {00000000}\n"
                            "  end\n",
                            {});
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->SkinNotLoaded());
    EXPECT_EQ(data->SkinStream()->Size(), 0);
    EXPECT_FALSE(data->Active());
    // Without the main menu there is no system menu of the engine's own.
    EXPECT_FALSE(data->SkinControls().Contains(xcSystemMenu));
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_FALSE(SkinManager->Active);
    EXPECT_EQ(SkinManager->PendingAction, 0);
}

// Properties read from a form act only when the form has loaded, whatever order the text gives them.
TEST_F(SkinData, ActiveReadBeforeLoadedWaitsForIt) {
    auto root = std::make_unique<TComponent>(nullptr);
    // Active comes after SkinStream and SkinFormtype here; it still takes effect only once loading
    // ends.
    auto* data = ReadHolder(root.get(),
                            "  object sd1: TSkinData\n"
                            "    SkinFormtype = sfOnlyThisForm\n"
                            "    SkinStream = {resource 'SKIN'}\n"
                            "    Active = True\n"
                            "  end\n",
                            WithLength(TabsSkin()));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Active());
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_EQ(SkinManager->SkinDataList(), std::vector<TSkinData*>{data});
    // One activation is counted, yet for a skin of its own form nothing is left scheduled.
    EXPECT_EQ(SkinManager->ActivationCount, 1);
    EXPECT_EQ(SkinManager->PendingAction, 0);
}

TEST_F(SkinData, SkinStreamPropertyRoundTrip) {
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(LoadArchive(*data, TabsSkin()));
    TMemoryStream stored;
    data->WriteSkinStream(stored);
    // Writing gives back exactly the length prefix plus the archive that was loaded.
    EXPECT_EQ(stored.Bytes(), WithLength(TabsSkin()));
    auto copy = std::make_unique<TSkinData>(nullptr);
    stored.SetPosition(0);
    copy->ReadSkinStream(stored);
    EXPECT_FALSE(copy->SkinNotLoaded());
    EXPECT_NE(copy->Tabs, nullptr);
    // A stream shorter than its length is refused; the skin stays.
    Bytes cut = WithLength(ProgressSkin());
    // Dropping the last 10 bytes leaves the length claiming 10 bytes more than the stream holds.
    cut.resize(cut.size() - 10);
    TMemoryStream truncated;
    truncated.WriteBuffer(cut.data(), static_cast<std::int64_t>(cut.size()));
    truncated.SetPosition(0);
    EXPECT_THROW(copy->ReadSkinStream(truncated), EReadError);
    // After the throw the earlier stream and its Tabs are still there.
    EXPECT_EQ(copy->SkinStream()->Bytes(), TabsSkin());
    EXPECT_NE(copy->Tabs, nullptr);
    // So is a length no form could hold.
    TMemoryStream huge;
    // FF FF FF 7F little-endian is 2147483647, followed by only three bytes.
    const Bytes claim{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    huge.WriteBuffer(claim.data(), static_cast<std::int64_t>(claim.size()));
    huge.SetPosition(0);
    EXPECT_THROW(copy->ReadSkinStream(huge), EReadError);
    EXPECT_EQ(copy->SkinStream()->Bytes(), TabsSkin());
    // A length of 0 or less reads nothing more and leaves the skin as it was.
    for (const Bytes& nothing : {Bytes{0, 0, 0, 0, 9}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 9}}) {
        TMemoryStream empty;
        empty.WriteBuffer(nothing.data(), static_cast<std::int64_t>(nothing.size()));
        empty.SetPosition(0);
        copy->ReadSkinStream(empty);
        EXPECT_EQ(empty.Position(), 4);
        EXPECT_EQ(copy->SkinStream()->Bytes(), TabsSkin());
        EXPECT_FALSE(copy->SkinNotLoaded());
    }
    // An empty skin is written as its length alone; one byte is written too.
    TMemoryStream none;
    // A temporary component with an empty stream writes a length of 0 and nothing more.
    TSkinData(nullptr).WriteSkinStream(none);
    EXPECT_EQ(none.Bytes(), (Bytes{0, 0, 0, 0}));
    TSkinData one(nullptr);
    const std::uint8_t byte = 7;
    one.SkinStream()->WriteBuffer(&byte, 1);
    TMemoryStream oneOut;
    one.WriteSkinStream(oneOut);
    // One byte of value 7 is written as length 1 followed by the byte itself.
    EXPECT_EQ(oneOut.Bytes(), (Bytes{1, 0, 0, 0, 7}));
    // A second skin read replaces the first, it does not add to it.
    TMemoryStream second;
    const Bytes progress = WithLength(ProgressSkin());
    second.WriteBuffer(progress.data(), static_cast<std::int64_t>(progress.size()));
    second.SetPosition(0);
    copy->ReadSkinStream(second);
    EXPECT_EQ(copy->SkinStream()->Bytes(), ProgressSkin());
    EXPECT_NE(copy->Progress, nullptr);
    // Loading the progress skin clears Tabs, so the earlier skin's parts do not linger.
    EXPECT_EQ(copy->Tabs, nullptr);
}

// A store holding two items, the tabs skin at index 0 and the progress skin at index 1, each read
// from the bare archive bytes without a length prefix.
struct TStoreOfTwo {
    std::unique_ptr<TSkinStore> store = std::make_unique<TSkinStore>(nullptr);
    TStoreOfTwo() {
        for (const Bytes& archive : {TabsSkin(), ProgressSkin()}) {
            TMemoryStream bytes;
            bytes.WriteBuffer(archive.data(), static_cast<std::int64_t>(archive.size()));
            // WriteBuffer leaves the position at the end, so it is rewound before the item reads
            // it.
            bytes.SetPosition(0);
            store->Store()->Add()->ReadDataStream(bytes);
        }
    }
};

TEST_F(SkinData, LoadFromSkinStore) {
    TStoreOfTwo two;
    auto data = std::make_unique<TSkinData>(nullptr);
    data->LoadFromSkinStore(two.store.get(), 0);
    EXPECT_NE(data->Tabs, nullptr);
    EXPECT_FALSE(data->SkinNotLoaded());
    // At or above the count: nothing.
    data->LoadFromSkinStore(two.store.get(), 2);
    data->LoadFromSkinStore(nullptr, 1);
    EXPECT_EQ(data->SkinStream()->Bytes(), TabsSkin());
    // A negative index is refused before anything changes.
    EXPECT_THROW(data->LoadFromSkinStore(two.store.get(), -1), EListError);
    EXPECT_EQ(data->SkinStream()->Bytes(), TabsSkin());
    EXPECT_FALSE(data->SkinNotLoaded());
    data->LoadFromSkinStore(two.store.get(), 1);
    EXPECT_EQ(data->SkinStream()->Bytes(), ProgressSkin());
    EXPECT_EQ(data->Tabs, nullptr);
    EXPECT_NE(data->Progress, nullptr);
    // The item's own position is rewound: loading it twice gives the same skin.
    data->LoadFromSkinStore(two.store.get(), 1);
    EXPECT_EQ(data->SkinStream()->Bytes(), ProgressSkin());
    // Applying a main skin makes it the manager's action skin data.
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_EQ(SkinManager->ActionSkinData, data.get());
}

TEST_F(SkinData, ApplyingSchedulesTheRefreshOnceAWindowWasActivated) {
    TStoreOfTwo two;
    auto data = std::make_unique<TSkinData>(nullptr);
    data->LoadFromSkinStore(two.store.get(), 0);
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_NE(SkinManager->PendingAction, saRefresh);
    // Pretends that one window has been activated; with that, loading a main skin schedules
    // saRefresh and enables the action timer.
    SkinManager->ActivationCount = 1;
    data->LoadFromSkinStore(two.store.get(), 1);
    EXPECT_EQ(SkinManager->PendingAction, saRefresh);
    EXPECT_TRUE(SkinManager->ActionTimer()->Enabled());
    // Only exactly one activation schedules it.
    SkinManager->ActivationCount = 2;
    // Cleared so that any scheduling by the next load would show; with a count of 2 none happens.
    SkinManager->PendingAction = 0;
    data->LoadFromSkinStore(two.store.get(), 0);
    EXPECT_EQ(SkinManager->PendingAction, 0);
}

// Only a main skin is applied when it is loaded: that makes it the manager's action skin data
// (creating the manager if need be).
TEST_F(SkinData, LoadingAppliesOnlyAMainSkin) {
    // Written inside its own block so the ofstream is closed, and its bytes flushed, before
    // SetSkinFile opens the file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "skin-data-apply.skn";
    {
        const Bytes archive = TabsSkin();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(archive.data()),
                  static_cast<std::streamsize>(archive.size()));
    }
    TStoreOfTwo two;
    // Each load path, from the store and from the file, is run for each form type.
    const std::function<void(TSkinData&)> loads[] = {
        [&](TSkinData& d) { d.LoadFromSkinStore(two.store.get(), 1); },
        [&](TSkinData& d) { d.SetSkinFile(file.wstring()); }};
    for (const auto& load : loads)
        for (TSkinFormType type : {sfMainform, sfOnlyThisForm, sfDialog}) {
            SCOPED_TRACE(static_cast<int>(type));
            // Starts each case with no manager, so a manager left by an earlier case cannot make
            // the non-main check fail.
            FreeSkinManager();
            auto data = std::make_unique<TSkinData>(nullptr);
            data->SetSkinFormtype(type);
            load(*data);
            EXPECT_FALSE(data->SkinNotLoaded());
            if (type == sfMainform) {
                ASSERT_NE(SkinManager, nullptr);
                EXPECT_EQ(SkinManager->ActionSkinData, data.get());
            } else {
                EXPECT_EQ(SkinManager, nullptr);
            }
        }
    std::filesystem::remove(file);
}

TEST_F(SkinData, AnArchiveOfAnotherVersionKeepsThePreviousSkin) {
    TMessageRecorder messages;
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(LoadArchive(*data, TabsSkin()));
    // The older archive is refused with one message; the earlier Tabs stays, yet the component now
    // counts as not loaded.
    EXPECT_FALSE(LoadArchive(*data, OldArchive()));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], L"This is Older Skin File\rPlease update to new version !");
    EXPECT_NE(data->Tabs, nullptr);
    EXPECT_TRUE(data->SkinNotLoaded());
    // Such a skin cannot be switched on.
    data->SetActive(true);
    EXPECT_TRUE(data->Active());
    EXPECT_EQ(SkinManager, nullptr);
}

TEST_F(SkinData, SwitchingActive) {
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(LoadArchive(*data, TabsSkin()));
    data->SetActive(true);
    ASSERT_NE(SkinManager, nullptr);
    // Switched on before any form loaded it, it starts the manager as loading would.
    EXPECT_EQ(SkinManager->SkinDataList(), std::vector<TSkinData*>{data.get()});
    // Switching a loaded main skin on creates the manager, lists it, counts one activation and
    // schedules skin-all.
    EXPECT_EQ(SkinManager->PendingAction, saSkinAll);
    EXPECT_EQ(SkinManager->ActivationCount, 1);
    EXPECT_EQ(SkinManager->ActionSkinData, data.get());
    EXPECT_TRUE(SkinManager->Active);
    data->SetActive(false);
    // Switching off schedules unskinning through the action timer.
    EXPECT_EQ(SkinManager->PendingAction, saUnskin);
    EXPECT_TRUE(SkinManager->ActionTimer()->Enabled());
    // A dialog skin does not act on its own.
    auto dialog = std::make_unique<TSkinData>(nullptr);
    dialog->SetSkinFormtype(sfDialog);
    ASSERT_TRUE(LoadArchive(*dialog, TabsSkin()));
    // Cleared so that any scheduling by the dialog skin would show; the action skin data also
    // stays the main one.
    SkinManager->PendingAction = 0;
    dialog->SetActive(true);
    EXPECT_EQ(SkinManager->PendingAction, 0);
    EXPECT_EQ(SkinManager->ActionSkinData, data.get());
}

TEST_F(SkinData, SettingActiveToItsValueDoesNothing) {
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(LoadArchive(*data, TabsSkin()));
    data->SetActive(true);
    ASSERT_NE(SkinManager, nullptr);
    // Fields set by hand so that any effect of the second SetActive(true) would show; none of them
    // change.
    SkinManager->ActivationCount = 3;
    SkinManager->PendingAction = 0;
    SkinManager->ActionSkinData = nullptr;
    data->SetActive(true);
    EXPECT_EQ(SkinManager->ActivationCount, 3);
    EXPECT_EQ(SkinManager->PendingAction, 0);
    EXPECT_EQ(SkinManager->ActionSkinData, nullptr);
}

TEST_F(SkinData, SwitchingActiveOfASkinForItsOwnForm) {
    auto data = std::make_unique<TSkinData>(nullptr);
    data->SetSkinFormtype(sfOnlyThisForm);
    // Not loaded: it becomes the action skin data, but nothing is scheduled.
    data->SetActive(true);
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_EQ(SkinManager->ActionSkinData, data.get());
    EXPECT_EQ(SkinManager->PendingAction, 0);
    data->SetActive(false);
    EXPECT_EQ(SkinManager->PendingAction, saUnskin);
    ASSERT_TRUE(LoadArchive(*data, TabsSkin()));
    // Cleared and given a count of 2, so the next lines show both that it sets itself as action
    // skin data again and that it leaves the count as it was.
    SkinManager->ActionSkinData = nullptr;
    SkinManager->ActivationCount = 2;
    data->SetActive(true);
    EXPECT_EQ(SkinManager->PendingAction, saSkinAll);
    EXPECT_EQ(SkinManager->ActionSkinData, data.get());
    // Unlike a main skin it leaves the activation count alone.
    EXPECT_EQ(SkinManager->ActivationCount, 2);
}

TEST_F(SkinData, LoadedSkinsItsOwnFormAtOnceWithoutTheHook) {
    auto form = std::make_unique<TForm>(nullptr);
    // The form gets a window handle now, so that FindSkinForm can look the form up by it after
    // Loaded().
    form->HandleNeeded();
    // Owned by the form, so it is destroyed with it at form.reset().
    auto* data = new TSkinData(form.get());
    data->SetSkinFormtype(sfOnlyThisForm);
    ASSERT_TRUE(LoadArchive(*data, TabsSkin()));
    // Adds xcMenuItem by hand; a skin for its own form keeps it after Loaded(), unlike the main
    // skin read from form text above.
    data->SetSkinControls(data->SkinControls() + TSkinControlTypes{xcMenuItem});
    data->Loaded();
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_EQ(SkinManager->SkinDataList(), std::vector<TSkinData*>{data});
    EXPECT_TRUE(SkinManager->Active);
    EXPECT_EQ(SkinManager->ActivationCount, 1);
    EXPECT_EQ(SkinManager->HookHandle(), nullptr);
    EXPECT_NE(SkinManager->FindSkinForm(form->Handle()), nullptr);
    // The control kinds are a main skin's to adjust.
    EXPECT_TRUE(data->SkinControls().Contains(xcMenuItem));
    form.reset();
}

TEST_F(SkinData, FormSkinDecision) {
    auto data = std::make_unique<TSkinData>(nullptr);
    // Starts from true and returns whatever DoFormSkin leaves in doSkin.
    auto decide = [&](const wchar_t* name) {
        bool doSkin = true;
        data->DoFormSkin(name, doSkin);
        return doSkin;
    };
    // Names are compared case-sensitively: only the exact spelling is refused.
    EXPECT_FALSE(decide(L"SysMonthCal32"));
    EXPECT_TRUE(decide(L"sysmonthcal32"));
    EXPECT_TRUE(decide(L"TfrPreviewForm"));
    data->SetSkinControls(data->SkinControls() + TSkinControlTypes{xcFastReport});
    // The FastReport preview form is refused only once xcFastReport is in the control kinds, and
    // again only in its exact spelling.
    EXPECT_FALSE(decide(L"TfrPreviewForm"));
    EXPECT_TRUE(decide(L"TFRPreviewForm"));
    // A handler decides alone.
    std::vector<String> asked;
    // With a handler set, the built-in rules no longer apply: SysMonthCal32 is now skinned, and
    // the handler is asked for each name.
    data->OnFormSkin = [&](TObject* sender, String name, bool& doSkin) {
        EXPECT_EQ(sender, data.get());
        asked.push_back(name);
        doSkin = name != L"TForm2";
    };
    EXPECT_TRUE(decide(L"SysMonthCal32"));
    EXPECT_FALSE(decide(L"TForm2"));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(SkinData, SkinFile) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "skin-data-test.skn";
    {
        const Bytes archive = ProgressSkin();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(archive.data()),
                  static_cast<std::streamsize>(archive.size()));
    }
    auto data = std::make_unique<TSkinData>(nullptr);
    data->SetSkinFile(file.wstring());
    EXPECT_FALSE(data->SkinNotLoaded());
    EXPECT_NE(data->Progress, nullptr);
    EXPECT_EQ(data->SkinStream()->Bytes(), ProgressSkin());
    // A second load replaces the stream, it does not add to it.
    data->SetSkinFile(file.wstring());
    EXPECT_EQ(data->SkinStream()->Bytes(), ProgressSkin());
    // A file that is not there changes only the name (and the skin counts as not loaded).
    const String missing = (std::filesystem::temp_directory_path() / "no-such-skin.skn").wstring();
    // The name is stored but the file cannot be read, so the earlier stream and Progress stay
    // while the skin counts as not loaded.
    data->SetSkinFile(missing);
    EXPECT_EQ(data->SkinFile(), missing);
    EXPECT_TRUE(data->SkinNotLoaded());
    EXPECT_NE(data->Progress, nullptr);
    EXPECT_EQ(data->SkinStream()->Bytes(), ProgressSkin());
    std::filesystem::remove(file);
}

TEST_F(SkinData, DestroyedComponentsLeaveTheManager) {
    auto form = std::make_unique<TForm>(nullptr);
    // Both are owned by the form; the first one to run Loaded() becomes the manager's main skin
    // data.
    auto* main = new TSkinData(form.get());
    auto* second = new TSkinData(form.get());
    main->Loaded();
    second->Loaded();
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_EQ(SkinManager->MainSkinData, main);
    SkinManager->ActionSkinData = main;
    // Deleting the main one removes it from the list, clears it as action skin data and makes the
    // remaining one the main skin data.
    delete main;
    EXPECT_EQ(SkinManager->SkinDataList(), std::vector<TSkinData*>{second});
    EXPECT_EQ(SkinManager->ActionSkinData, nullptr);
    EXPECT_EQ(SkinManager->MainSkinData, second);
    // With the last one gone the list is empty and no main skin data is left; the form then has no
    // components of its own to destroy.
    delete second;
    EXPECT_TRUE(SkinManager->SkinDataList().empty());
    EXPECT_EQ(SkinManager->MainSkinData, nullptr);
}

} // namespace
