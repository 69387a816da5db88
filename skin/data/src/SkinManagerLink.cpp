#include "skin_data/SkinManagerLink.h"

namespace {

// Constant-initialised, so the manager's layer may set it from its own static initialisation.
constinit TSkinManagerAccess access{};

} // namespace

TSkinManagerLink* CurrentSkinManager() {
    return access.current ? access.current() : nullptr;
}

TSkinManagerLink* StartSkinManager() {
    return access.start ? access.start() : nullptr;
}

void SetSkinManagerAccess(TSkinManagerAccess value) {
    access = value;
}
