// Tells the skin component's layer how to start and find the skin manager. Linked into every program
// and test as an object rather than from the library: nothing below the manager names it, so the
// linker would otherwise leave the manager out.
#include "skin_forms/WinSkinDlg.h"

namespace {

[[maybe_unused]] const bool started = [] {
    SetSkinManagerAccess({.start = []() -> TSkinManagerLink* {
                              CreateSkinManager();
                              return SkinManager.get();
                          },
                          .current = []() -> TSkinManagerLink* { return SkinManager.get(); }});
    return true;
}();

} // namespace
