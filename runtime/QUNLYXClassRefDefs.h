// QUNLYXClassRefDefs: how the runtime defines the class references that
// runtime_interface/QUNLYXClassRefs.h declares, one line per class:
//
//     QUN_CLASS_REF(QUNLYXCombos, TQUNComboBox)
//
// The design packages see only the declarations, so the dynamic linker binds each reference to
// the runtime's metaclass when a package loads. The references sit together in the runtime's
// code, apart from the units': a package's Register asks for all of them, and would otherwise
// fault in a page of the runtime's code for each unit. The rest of what a load runs in the
// runtime joins them there (hot): its entry points, the units' initialisations that they call,
// and the type information that Register asks for.
#pragma once

#include "QUNLYXClassRefs.h"

#define QUN_CLASS_REF(Unit, C) \
    template <>                \
    [[gnu::hot]] TClass ClassRef<Unit::C>() { return &Unit::C::Class(); }
