#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "skin_archive/WinSkinIni.h"

// The ini's keys, found as TQuickIni finds them (the first section of a name, the first line of a
// key in it), in constant time: a skin may hold tens of thousands of caption-button sections, and a
// search through every header for each key read made loading it take seconds.
class TSkinIniIndex {
public:
    explicit TSkinIniIndex(const TQuickIni& ini);
    // As TQuickIni::ReadString with an empty default.
    std::string Str(const std::string& section, const std::string& key) const;
    // As TQuickIni::ReadInteger.
    int Int(const std::string& section, const std::string& key, int def) const;

private:
    using TKeys = std::unordered_map<std::string, std::string>;
    std::unordered_map<std::string, std::size_t> FSections; // lower-cased name: index into FKeys
    std::vector<TKeys> FKeys;
};
