// WidgetSet: the seam between the class library's forms and the window system that shows them.
//
// Forms and controls are models (Forms.h, Controls.h); a widget set gives them a window system:
// per control class an implementation that makes and updates the control's window (WSControls.h,
// chosen through the control's class by WSClassOf), a modal loop that runs a dialog until the
// form's ModalResult is set, the measure of a form's frame, and the screen. What the user does in
// any widget set reaches the models through UserInput.h. One widget set is current for the
// process (WidgetSet()); the headless one (headless/HeadlessWidgetSet.h) is the default, and a
// host with real windows installs its own with SetWidgetSet.
//
// Where the seam sits among the layers: in the architecture's table each folder depends only on
// the ones above it, and the seam is the one exception, level with platform/vcl/. The seam and
// the controls know each other, a circle that LCL allows on purpose between its controls and
// its ws* units: the controls call the seam (a form's ShowModal runs the current widget set's
// modal loop, its frame comes from FormFrame) and the seam knows the controls (its classes are
// chosen by control class, UserInput acts on buttons, boxes and pages). The circle goes no
// further: the seam uses only platform/rtl/, platform/packages/ and platform/vcl/, and
// platform/vcl/ uses this seam, never a widget set behind it such as headless/ (the build's
// layer table, cmake/QunlyxLayers.cmake, holds both rules).
#pragma once

#include "vcl/Forms.h"
#include "widgetset/WSControls.h"

class TWidgetSet {
public:
    virtual ~TWidgetSet();

    // Runs the shown form modally until its ModalResult is set and CloseModal lets it end;
    // returns that result.
    virtual TModalResult ShowModal(TCustomForm& Form) = 0;
    // The frame around a form's client area for the border style: the inset from each edge.
    virtual TRect FormFrame(TFormBorderStyle Style) const = 0;
    // The area forms are centred in.
    virtual TRect ScreenRect() const = 0;
    // Handles what waits in the window system's queue (Application->ProcessMessages).
    virtual void ProcessMessages() {}

    // This widget set's implementation for the control's class (see WSControls.h).
    const TWSControl& WSClassOf(TClass Class) const { return FClasses.WSClassOf(Class); }

protected:
    TWSClassRegistry FClasses;
};

// The current widget set.
TWidgetSet* WidgetSet();
// Installs a widget set the caller keeps alive while it is current (nullptr: the default again);
// returns the previous one.
TWidgetSet* SetWidgetSet(TWidgetSet* Value);
// The widget set that is current while none is installed. The seam only declares it: the
// class library's headless widget set defines it (headless/HeadlessWidgetSet.cpp), so the seam
// names no implementation.
TWidgetSet& DefaultWidgetSet();
