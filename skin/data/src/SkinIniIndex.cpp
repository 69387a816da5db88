/*
 * Builds a two-level lookup from the ini's lines in a single pass. Each new section name gets its
 * own key map in FKeys, and FSections maps the lower-cased name to that map's index. Str
 * lower-cases both names and answers with two hash lookups. Int parses Str's text and falls back
 * to def.
 */
#include "skin_data/SkinIniIndex.h"

TSkinIniIndex::TSkinIniIndex(const TQuickIni& ini) {
    TKeys* keys = nullptr; // lines under a repeated header are never looked at
    for (const std::string& line : ini.Lines()) {
        if (TQuickIni::IsSectionLine(line)) {
            // "[Buttons]" becomes "buttons": the first and last characters are cut off. The index
            // stored is FKeys.size() before the emplace below, so it names the map about to be
            // appended.
            const auto [at, added] =
                FSections.try_emplace(LowerAscii(line.substr(1, line.size() - 2)), FKeys.size());
            // A repeated header keeps its first index and sets keys to nullptr, so its lines are
            // skipped until the next new header.
            keys = added ? &FKeys.emplace_back() : nullptr;
            continue;
        }
        if (!keys) continue;
        std::string key = TQuickIni::KeyOfLine(line);
        // try_emplace keeps the first line of a key, so later duplicates in the same section are
        // ignored. Lines whose key comes out empty are never stored.
        if (!key.empty()) keys->try_emplace(std::move(key), TQuickIni::ValueOfLine(line));
    }
}

std::string TSkinIniIndex::Str(const std::string& section, const std::string& key) const {
    const auto found = FSections.find(LowerAscii(section));
    if (found == FSections.end()) return {};
    const TKeys& keys = FKeys[found->second];
    const auto value = keys.find(LowerAscii(key));
    return value == keys.end() ? std::string() : value->second;
}

int TSkinIniIndex::Int(const std::string& section, const std::string& key, int def) const {
    const std::string text = Str(section, key);
    int value = 0;
    // "0x1F" is passed to TextToInt as "$1F". A bare "0x" is too short for the rewrite and is
    // parsed as it stands. A parse that fails gives def.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return TQuickIni::TextToInt("$" + text.substr(2), value) ? value : def;
    return TQuickIni::TextToInt(text, value) ? value : def;
}
