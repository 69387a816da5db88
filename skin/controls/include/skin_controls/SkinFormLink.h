#pragma once
// What a control skinner asks of the form skinner of its window. The form skinner sits in the layer
// above (its walk makes the control skinners), so it implements this and the control skinners never
// name it.

class TComponent;
class TCustomForm;
class TSkinControl;

class TSkinFormLink {
public:
    // Lists a control skinner with its form: true when it was listed already.
    virtual bool AddSkinControl(TSkinControl* skinner) = 0;
    // Takes a control skinner that is going off the form's list.
    virtual void RemoveSkinControl(TSkinControl* skinner) = 0;
    // Walks the controls the component owns and attaches a skinner to each that may have one: a tab
    // control asks for it when a page with controls not yet skinned comes up.
    virtual void SkinComponents(TComponent* component) = 0;
    // Whether the walk has given the control its skinner (or needs none).
    virtual bool IsSkinned(TComponent* component) = 0;

    // The framework form of the window; nullptr for a plain window.
    TCustomForm* Form = nullptr;
    // The button skinner under the mouse, which hands the hot state on to the next.
    TSkinControl* HotControlSkinner = nullptr; // not owned
    // A skin change runs: controls and frame leave their repaint to the one of the whole window.
    bool SkinChanging = false;

protected:
    TSkinFormLink() = default;
    ~TSkinFormLink() = default;
    TSkinFormLink(const TSkinFormLink&) = delete;
    TSkinFormLink& operator=(const TSkinFormLink&) = delete;
};
