// WSControls: per control class, the widget-set class that gives a control its window.
//
// A widget set implements, for each control class it knows, how the control's window is made
// inside its parent's, brought in line with the model after a change, and destroyed
// (TWSControl and its descendants, one per class as LCL's ws* units split them). The widget set
// registers its implementations by class reference; WSClassOf walks the control's class up to
// the nearest ancestor with a registered implementation, so a package's control that the widget
// set was never told about shows as its nearest known ancestor (a suite's label as a label).
//
// A handle is the widget set's window for one control, opaque to the models: no model includes
// a window-system header. The headless widget set makes no windows (its handles are null); its
// classes describe a control's state for PrintForm instead.
//
// User input from any widget set enters the models through UserInput.h only.
#pragma once

#include "vcl/Controls.h"

#include <functional>
#include <map>

using TWSHandle = void*;

// Where a window's input goes: the widget set runs Action (calls of UserInput.h) as the user's
// input to the model and then brings its windows in line with the model.
class TWSInputSink {
public:
    virtual ~TWSInputSink();
    virtual void Input(const std::function<void()>& Action) = 0;
};

class TWSControl {
public:
    virtual ~TWSControl();
    // The control's window inside Parent's (nullptr: a top-level window).
    virtual TWSHandle CreateHandle(TControl& Control, TWSHandle Parent) const { return nullptr; }
    // Brings the window in line with the model: bounds, visibility, text, font, colour, state.
    virtual void UpdateHandle(TControl& Control, TWSHandle Handle) const {}
    virtual void DestroyHandle(TControl& Control, TWSHandle Handle) const {}
    // Hands what the user does to the window (a button pressed, a box ticked, a tab chosen) to
    // Sink as the model's user input.
    virtual void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const {}
};

class TWSWinControl : public TWSControl {};
class TWSGraphicControl : public TWSControl {};
class TWSCustomControl : public TWSWinControl {};
class TWSCustomForm : public TWSWinControl {};
class TWSCustomPanel : public TWSCustomControl {};
class TWSButtonControl : public TWSWinControl {};
class TWSButton : public TWSButtonControl {};
class TWSBitBtn : public TWSButton {};
class TWSCustomCheckBox : public TWSButtonControl {};
class TWSCustomEdit : public TWSWinControl {};
class TWSCustomComboBox : public TWSWinControl {};
class TWSCustomLabel : public TWSGraphicControl {};
class TWSLabel : public TWSCustomLabel {};
class TWSSpeedButton : public TWSGraphicControl {};
class TWSBevel : public TWSGraphicControl {};
class TWSPageControl : public TWSWinControl {};
class TWSTabSheet : public TWSWinControl {};

// The implementations of one widget set, by control class.
class TWSClassRegistry {
public:
    // Registers Impl, which the caller keeps alive, for Class and the classes derived from it
    // that have none of their own; a later registration for the same class replaces it.
    void Register(TClass Class, const TWSControl& Impl);
    // The implementation for Class or its nearest registered ancestor; a class outside every
    // registered branch is an EInvalidOperation naming it.
    const TWSControl& WSClassOf(TClass Class) const;

private:
    std::map<TClass, const TWSControl*> FClasses;
};
