/*
 * Reads a window's text and class name into strings, and repaints a window at once; on NT the text
 * comes from the wide API, elsewhere from an ANSI WM_GETTEXT converted to wide.
 */
#include "skin_data/WindowText.h"

#include <vector>

#include "skin_data/SkinDraw.h"

std::wstring GetWindowTextString(HWND window) {
    if (IsWinNT()) {
        // The +1 leaves room for the terminating null; the result is then cut to the count copied,
        // or emptied when that is 0.
        const int length = GetWindowTextLengthW(window) + 1;
        std::wstring text(static_cast<std::size_t>(length), L'\0');
        const int got = GetWindowTextW(window, text.data(), length);
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        return text;
    }
    return AnsiToWide(GetWindowTextByMessage(window));
}

std::string GetWindowTextByMessage(HWND window) {
    // A 1000 limit copies at most 999 characters plus a null, so longer text is cut.
    std::vector<char> buffer(1001, '\0');
    SendMessageA(window, WM_GETTEXT, 1000, reinterpret_cast<LPARAM>(buffer.data()));
    return std::string(buffer.data());
}

std::string GetWindowClassString(HWND window) {
    char name[101] = {};
    const int got = GetClassNameA(window, name, 101);
    return std::string(name, static_cast<std::size_t>(got > 0 ? got : 0));
}

void RepaintWindow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    // Paints the erased, invalidated window now instead of waiting for the message queue.
    UpdateWindow(window);
}
