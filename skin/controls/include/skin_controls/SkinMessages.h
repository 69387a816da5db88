#pragma once

#include <windows.h>

// Private window messages of the skin engine, sent or posted to top-level windows or controls that
// the engine subclasses. 0x3505 is not used.
constexpr UINT SKM_RESKIN = 0x3401;        // a framework form's WindowProc re-applies the skin
constexpr UINT SKM_NCREPAINT = 0x3502;     // the form skinner repaints the non-client area
constexpr UINT SKM_SKINNOW = 0x3503;       // posted (0, 1000) once a window's skinner exists: skin it now
constexpr UINT SKM_ISSKINNED = 0x3504;     // answered 1 by every window the engine subclasses
constexpr UINT SKM_SKINENABLE = 0x3506;    // control skinners: wParam > 0 on, 0 off
constexpr UINT SKM_BUTTONACTION = 0x3514;  // caption button with an action of no built-in meaning
constexpr UINT SKM_BUTTONVISIBLE = 0x3515; // asked for a caption button: an answer > 0 shows it
constexpr UINT SKM_CHECKREPAINT = 0xB0D0;  // check-box and radio-button skinners repaint
