#pragma once
// What the skin component asks of the skin manager. The manager sits in the layer above this one (it
// makes the form skinners), yet the component starts it and hands it its actions: so the manager
// implements this and tells this layer how to start it, and no call names the layer above.

#include <windows.h>

class TSkinData;

class TSkinManagerLink {
public:
    // Registers a skin component; the first main-form one becomes the main skin data.
    virtual void AddSkinData(TSkinData* data) = 0;
    // Forgets a component being destroyed, also as the main or action skin data.
    virtual void RemoveSkinData(TSkinData* data) = 0;
    // The CBT hook of the calling thread, which skins windows as they are activated.
    virtual void InstallHook() = 0;
    // Decides and skins one top-level window; true when a skinner was made for it.
    virtual bool SkinWindow(HWND window) = 0;
    // The action (1 skin all, 2 unskin, 3 refresh, 6 purge) for the action timer, after `interval` ms.
    virtual void ScheduleAction(int action, unsigned interval) = 0;
    // Forgets the caption buttons of every skinned form, which a new skin lays out anew.
    virtual void ClearSysButtons() = 0;

    // Skinning is on; when off, the hook and SkinWindow do nothing.
    bool Active = false;
    // 0 until the first window activation; a skin change asks for a refresh only at 1.
    int ActivationCount = 0;
    // The component whose action is pending; nullptr after each action.
    TSkinData* ActionSkinData = nullptr;

protected:
    TSkinManagerLink() = default;
    ~TSkinManagerLink() = default;
    TSkinManagerLink(const TSkinManagerLink&) = delete;
    TSkinManagerLink& operator=(const TSkinManagerLink&) = delete;
};

// The manager of the process: nullptr before it is started and after it is freed.
TSkinManagerLink* CurrentSkinManager();
// Starts the manager once and returns it; nullptr when no manager's layer is linked in.
TSkinManagerLink* StartSkinManager();
// Set by the manager's layer: how to start the manager, and how to find it.
struct TSkinManagerAccess {
    TSkinManagerLink* (*start)() = nullptr;
    TSkinManagerLink* (*current)() = nullptr;
};
void SetSkinManagerAccess(TSkinManagerAccess access);
