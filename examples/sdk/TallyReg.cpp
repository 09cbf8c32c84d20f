// TallyReg: what the package adds to the IDE when it is installed. The host calls
// TallyReg::Register, found by its name, because the declaration lists the unit.
#include "designintf/DsgnIntf.h"
#include "Tally.h"
#include "TallyEditors.h"

namespace TallyReg {

void Register() {
    const TComponentClass classes[] = {ClassRef<Tally::TTally>()};
    RegisterComponents("Tally", classes, 0);
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<Tally::TTally>(), "Measure",
                           ClassRef<TallyEditors::TTallyMeasureProperty>());
    RegisterComponentEditor(ClassRef<Tally::TTally>(), ClassRef<TallyEditors::TTallyEditor>());
}

} // namespace TallyReg
