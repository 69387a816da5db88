/*
 * Tests the skin store component, a collection of named items that each hold one binary archive.
 * The store is checked through direct calls, published-property access, the archive reader and
 * loading from form text. The helpers SetData and DataOf move bytes into and out of an item only
 * through ReadDataStream and WriteDataStream, so every data check takes the path a form read or
 * write takes. TStoreFixture gives each test a store with no owner form and adds items by name and
 * data. The tests show that default names come from a rising id that survives deletion, and that
 * renames are checked by exact, case-sensitive comparison.
 */
#include <gtest/gtest.h>

#include <framework/formreader.h>
#include <framework/sysutils.h>
#include <framework/typinfo.h>

#include "skin_archive/SkinRead.h"
#include "skin_data/WinSkinStore.h"
#include "skinpack/SkinPack.h"

namespace {

// Puts the bytes into a fresh memory stream and hands it to ReadDataStream, the same entry the
// form reader uses for the binary DataStream property.
void SetData(TSkinCollectionItem* item, const std::string& bytes) {
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    source.SetPosition(0);
    item->ReadDataStream(source);
}

// Reads an item's data back the way a form writer would, through WriteDataStream, and turns the
// bytes into a std::string so tests can compare with literals. An item with no data gives an empty
// string.
std::string DataOf(const TSkinCollectionItem* item) {
    TMemoryStream out;
    item->WriteDataStream(out);
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

// A store on its own (no form), with items named as given.
struct TStoreFixture {
    // The null owner means the store belongs to no form, and the unique_ptr frees it at the end of
    // each test.
    std::unique_ptr<TSkinStore> store = std::make_unique<TSkinStore>(nullptr);
    // Adding through the collection first gives the item its default SkinItem name, then SetName
    // renames it. SetName throws if the name is taken, so the names passed within one fixture must
    // differ.
    TSkinCollectionItem* Add(const String& name, const std::string& data) {
        TSkinCollectionItem* item = store->Store()->Add();
        item->SetName(name);
        SetData(item, data);
        return item;
    }
    TSkinCollectionItem* Item(int i) const { return store->Store()->Items(i); }
};

// Default names follow an id counter, not the index. After item 0 is deleted the next item is
// SkinItem2, so neither SkinItem0 nor SkinItem1 is handed out again here.
TEST(SkinStore, NewItemsAreNamedByTheirId) {
    TStoreFixture f;
    auto* first = f.store->Store()->Add();
    auto* second = f.store->Store()->Add();
    EXPECT_EQ(first->Name(), L"SkinItem0");
    EXPECT_EQ(second->Name(), L"SkinItem1");
    EXPECT_EQ(second->DisplayName(), L"SkinItem1");
    f.store->Store()->Delete(0);
    EXPECT_EQ(f.store->Store()->Add()->Name(), L"SkinItem2");
}

// One rename attempt: the item index among Skin5, skin1 and skin2, the new name, and whether
// SetName must throw.
struct TRenameCase {
    const char* what;
    int item;
    String name;
    bool refused;
};

class Renames : public testing::TestWithParam<TRenameCase> {};

// A refused rename must throw with the exact message and keep the old name, while an accepted one
// must take effect. Giving item 2 its own name is accepted, so the uniqueness check skips the item
// being renamed.
TEST_P(Renames, KeepNamesUniqueByExactComparison) {
    const auto& c = GetParam();
    TStoreFixture f;
    f.Add(L"Skin5", "a");
    f.Add(L"skin1", "b");
    f.Add(L"skin2", "c");
    const String before = f.Item(c.item)->Name();
    if (c.refused) {
        try {
            f.Item(c.item)->SetName(c.name);
            FAIL() << c.what;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"The name " + c.name + L" is already used.") << c.what;
        }
        EXPECT_EQ(f.Item(c.item)->Name(), before) << c.what;
    } else {
        EXPECT_NO_THROW(f.Item(c.item)->SetName(c.name)) << c.what;
        EXPECT_EQ(f.Item(c.item)->Name(), c.name) << c.what;
    }
}

// The third row shows the comparison is exact: SKIN5 differs from Skin5 only in case and is
// accepted.
INSTANTIATE_TEST_SUITE_P(Names, Renames,
                         testing::Values(TRenameCase{"own name", 2, L"skin2", false},
                                         TRenameCase{"name of item 0", 2, L"Skin5", true},
                                         TRenameCase{"name of item 0 in other case", 2, L"SKIN5", false},
                                         TRenameCase{"a new name", 0, L"Skin6", false},
                                         TRenameCase{"name of item 1", 0, L"skin1", true}));

// SetStore replaces the target's items rather than merging them, so the old item is gone and the
// count is 2. Changing the source afterwards shows that names and data were copied, not shared.
TEST(SkinStore, AssigningACollectionCopiesNamesAndIndependentData) {
    TStoreFixture source, target;
    source.Add(L"Skin5", "archive five");
    source.Add(L"skin1", "archive one");
    target.Add(L"old", "old data");

    target.store->SetStore(source.store->Store());
    ASSERT_EQ(target.store->Store()->Count(), 2);
    EXPECT_EQ(target.Item(0)->Name(), L"Skin5");
    EXPECT_EQ(DataOf(target.Item(0)), "archive five");
    EXPECT_EQ(target.Item(1)->Name(), L"skin1");
    // "archive one" is 11 bytes.
    EXPECT_EQ(target.Item(1)->DataSize(), 11);

    SetData(source.Item(0), "changed");
    source.Item(1)->SetName(L"renamed");
    EXPECT_EQ(DataOf(target.Item(0)), "archive five");
    EXPECT_EQ(target.Item(1)->Name(), L"skin1");
}

// A null source is ignored; the store is not cleared.
TEST(SkinStore, SettingANullStoreChangesNothing) {
    TStoreFixture f;
    f.Add(L"Skin5", "x");
    f.store->SetStore(nullptr);
    ASSERT_EQ(f.store->Store()->Count(), 1);
    EXPECT_EQ(f.Item(0)->Name(), L"Skin5");
}

TEST(SkinStore, AssigningAnItemOfAnotherClassFails) {
    TStoreFixture f;
    f.Add(L"Skin5", "x");
    TStringList strings;
    // Assigning from a class that is not a skin item throws EConvertError and leaves the item's
    // data untouched.
    EXPECT_THROW(f.Item(0)->Assign(&strings), EConvertError);
    EXPECT_EQ(DataOf(f.Item(0)), "x");
}

TEST(SkinStore, ItemWithoutDataStreamsNothing) {
    TStoreFixture f;
    auto* item = f.store->Store()->Add();
    EXPECT_EQ(item->DataSize(), 0);
    EXPECT_EQ(DataOf(item), "");
}

TEST(SkinStore, ReadingDataReplacesIt) {
    TStoreFixture f;
    auto* item = f.Add(L"Skin5", "a much longer archive");
    // The old archive is 21 bytes, so a shorter read must not leave its tail behind; the size
    // drops to 5.
    SetData(item, "short");
    EXPECT_EQ(DataOf(item), "short");
    EXPECT_EQ(item->DataSize(), 5);
    // The whole filer stream is taken, wherever it stands.
    TMemoryStream source;
    source.WriteBuffer("whole", 5);
    // If the read started at the current position it would give "ole". Getting "whole" shows
    // ReadDataStream copies from the start of the stream.
    source.SetPosition(2);
    item->ReadDataStream(source);
    EXPECT_EQ(DataOf(item), "whole");
}

// One item assigned from another of the same store: the name comes unchecked, the data is replaced.
TEST(SkinStore, AssigningAnItemTakesItsNameAndReplacesTheData) {
    TStoreFixture f;
    auto* source = f.Add(L"Skin5", "new");
    auto* target = f.Add(L"skin1", "a much longer old archive");
    // Moving the source's position to 1 shows that Assign copies all three bytes, not just those
    // from the position on.
    source->DataStream()->SetPosition(1);
    EXPECT_NO_THROW(target->Assign(source));
    // Both items now carry Skin5, a name SetName would have refused.
    EXPECT_EQ(target->Name(), L"Skin5");
    EXPECT_EQ(DataOf(target), "new");
    EXPECT_EQ(target->DataSize(), 3);
}

TEST(SkinStore, CopyDataToAppendsAndKeepsThePosition) {
    TStoreFixture f;
    auto* item = f.Add(L"Skin5", "0123456789");
    // Position 4 is set to show that CopyDataTo copies all ten bytes from the start and then puts
    // the position back.
    item->DataStream()->SetPosition(4);
    TMemoryStream out;
    out.WriteBuffer("head:", 5);
    // The bytes are appended after the five already in out, so the result starts with head:.
    item->CopyDataTo(out);
    EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().end()), "head:0123456789");
    EXPECT_EQ(item->DataStream()->Position(), 4);
    EXPECT_EQ(DataOf(item), "0123456789");
    EXPECT_EQ(item->DataSize(), 10);
}

TEST(SkinStore, PublishedProperties) {
    TStoreFixture f;
    auto* item = f.Add(L"Skin5", "abc");
    EXPECT_EQ(GetObjectProp(f.store.get(), L"Store"), f.store->Store());
    // Property lookup here ignores case: "name" finds Name.
    EXPECT_EQ(GetStrProp(item, L"name"), L"Skin5");
    SetStrProp(item, L"Name", L"skin3");
    EXPECT_EQ(item->Name(), L"skin3");
    // SkinData reads Load Skin both before and after a write, so writes to it have no effect.
    EXPECT_EQ(GetStrProp(item, L"SkinData"), L"Load Skin");
    SetStrProp(item, L"SkinData", L"anything");
    EXPECT_EQ(GetStrProp(item, L"SkinData"), L"Load Skin");
    EXPECT_EQ(GetOrdProp(item, L"DataSize"), 3);
    // DataSize is read-only through RTTI, and setting it throws.
    EXPECT_THROW(SetOrdProp(item, L"DataSize", 9), Exception);

    const TPropInfo* data = GetPropInfo(item, L"DataStream");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Kind, tkBinary);
    TMemoryStream bytes;
    bytes.WriteBuffer("stored", 6);
    bytes.SetPosition(0);
    // Reading and then writing through the property info round-trips the six bytes unchanged.
    data->ReadData(item, bytes);
    TMemoryStream written;
    data->WriteData(item, written);
    EXPECT_EQ(std::string(written.Bytes().begin(), written.Bytes().end()), "stored");
}

// An item keeps the archive alone, as the archive reader takes it.
TEST(SkinStore, ItemDataOpensAsASkinArchive) {
    const std::vector<TArchiveEntry> entries = {{"skin.ini", {'[', 'S', ']'}},
                                                {"Button.bmp", {'B', 'M', 1, 2}}};
    // A two-entry archive from PackArchive is stored as the item's data and must open in
    // TSkinReader unchanged.
    const auto archive = PackArchive(entries);
    TStoreFixture f;
    auto* item = f.Add(L"Skin5", std::string(archive.begin(), archive.end()));

    TMemoryStream copy;
    item->CopyDataTo(copy);
    TByteStream stored(copy.Bytes());
    TSkinReader reader;
    ASSERT_TRUE(reader.OpenArchive(stored));
    TByteStream bitmap;
    // The lookup uses lower-case button.bmp for the entry stored as Button.bmp and still gets its
    // 4 bytes, so the reader matches entry names without regard to case.
    reader.GetEntry("button.bmp", bitmap);
    EXPECT_EQ(bitmap.Size(), 4);
}

// The form keeps each item's archive as the binary property DataStream.
TEST(SkinStore, ReadFromAFormDescription) {
    // Registration lets the form reader create a TSkinStore from its class name in the text.
    RegisterClass<TSkinStore>();
    // Item 0 carries inline hex bytes, item 1 refers to a resource supplied by the callback, and
    // item 2 sets nothing.
    const char* text = "object Holder: TComponent\n"
                       "  object skinstore1: TSkinStore\n"
                       "    Store = <\n"
                       "      item\n"
                       "        Name = 'Skin5'\n"
                       "        DataStream = {0A0B0C}\n"
                       "      end\n"
                       "      item\n"
                       "        Name = 'skin1'\n"
                       "        DataStream = {resource 'SKIN1'}\n"
                       "      end\n"
                       "      item\n"
                       "      end>\n"
                       "  end\n"
                       "end\n";
    auto root = std::make_unique<TComponent>(nullptr);
    ReadComponentText(root.get(), text, L"store.dfm",
                      [](const String& name, std::vector<std::uint8_t>& bytes) {
                          if (name != L"SKIN1") return false;
                          bytes = {'B', 'M', '!'};
                          return true;
                      });
    auto* store = dynamic_cast<TSkinStore*>(root->FindComponent(L"skinstore1"));
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->Store()->Count(), 3);
    EXPECT_EQ(store->Store()->Items(0)->Name(), L"Skin5");
    EXPECT_EQ(DataOf(store->Store()->Items(0)), "\x0A\x0B\x0C");
    EXPECT_EQ(DataOf(store->Store()->Items(1)), "BM!");
    // The third item had no Name, so it keeps the default from its id 2. It had no DataStream
    // either, so its size is 0.
    EXPECT_EQ(store->Store()->Items(2)->Name(), L"SkinItem2");
    EXPECT_EQ(store->Store()->Items(2)->DataSize(), 0);
}

// A duplicate name in the text triggers the same SetName refusal, which the form reader reports as
// an EReadError whose message contains the store's text.
TEST(SkinStore, DuplicateNameInADescriptionStopsLoading) {
    RegisterClass<TSkinStore>();
    const char* text = "object Holder: TComponent\n"
                       "  object skinstore1: TSkinStore\n"
                       "    Store = <\n"
                       "      item\n"
                       "        Name = 'skin1'\n"
                       "      end\n"
                       "      item\n"
                       "        Name = 'skin1'\n"
                       "      end>\n"
                       "  end\n"
                       "end\n";
    auto root = std::make_unique<TComponent>(nullptr);
    try {
        // No resource callback is passed because the text refers to no resources.
        ReadComponentText(root.get(), text, L"store.dfm", nullptr);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find(L"The name skin1 is already used."), String::npos) << e.what();
    }
}

} // namespace
