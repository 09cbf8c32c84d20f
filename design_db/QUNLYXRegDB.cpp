#include "QUNLYXRegDB.h"

#include "db/DB.h"
#include "designintf/PropertyEditors.h"
#include "packages/Packages.h"
#include "QUNLYXDBClassRefs.h"
#include "QUNLYXDesignAbout.h"
#include "rtl/StringList.h"
#include "rtl/TypInfo.h"

using namespace QUNLYXDesignAbout;

namespace QUNLYXRegDB {

namespace {

// A string property that names a field of the dataset behind the component's DataSource.
class TQUNDataFieldProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TQUNDataFieldProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
    // Fills the list with the names offered; a descendant may offer others.
    virtual void ListFieldNames(TStrings* List);
};

IMPLEMENT_METACLASS(TQUNDataFieldProperty, TStringProperty)

// A class-typed published property of the object, as a TPersistent. A missing property or one
// of another type kind gives nothing; an object that is not a TPersistent is an invalid cast.
TPersistent* ReadObjectProperty(TObject* Instance, const String& PropName) {
    const TPropInfo* prop = GetPropInfo(Instance->ClassInfo(), PropName);
    if (!prop) return nullptr;
    if (prop->PropType()->Kind != tkClass) return nullptr;
    return As<TPersistent>(reinterpret_cast<TObject*>(GetOrdProp(Instance, prop)));
}

// Value list, multi-select, sorted by the Object Inspector: the dataset's order is kept here.
TPropertyAttributes TQUNDataFieldProperty::GetAttributes() { return {paValueList, paMultiSelect, paSortList}; }

// Only the first selected component's data source counts, however many are selected.
void TQUNDataFieldProperty::ListFieldNames(TStrings* List) {
    TDataSource* source = As<TDataSource>(ReadObjectProperty(GetComponent(0), "DataSource"));
    if (source && source->DataSet()) source->DataSet()->GetFieldNames(List);
}

void TQUNDataFieldProperty::GetValues(const TGetStrProc& Proc) {
    const auto list = std::make_unique<TStringList>();
    ListFieldNames(list.get());
    const int count = list->Count();
    for (int i = 0; i < count; ++i) Proc(list->Strings(i));
}

template <size_t N>
void RegisterPage(const char* page, const TComponentClass (&classes)[N]) {
    RegisterComponents(page, classes, static_cast<int>(N) - 1);
}

TUnitInitialization Unit(nullptr, nullptr);

} // namespace

void Register() {
    using namespace QUNLYXDBEdits;
    using namespace QUNLYXDBCombos;
    using namespace QUNLYXDBNonVis;
    using namespace QUNLYXDBLabels;
    const TComponentClass edits[] = {
        ClassRef<TQUNLYXDbEdit>(),      ClassRef<TQUNDbPosEdit>(),      ClassRef<TQUNDbIntEdit>(),
        ClassRef<TQUNDbPosFloatEdit>(), ClassRef<TQUNDbFloatEdit>(),    ClassRef<TQUNDbPercentEdit>(),
        ClassRef<TQUNDbSciFloatEdit>(), ClassRef<TQUNDbIPEdit>(),       ClassRef<TQUNDbHexEdit>(),
        ClassRef<TQUNDbDOWEdit>(),      ClassRef<TQUNDbMonthEdit>(),    ClassRef<TQUNDbYearEdit>(),
        ClassRef<TQUNDbDateEdit>(),     ClassRef<TQUNDbTimeEdit>(),     ClassRef<TQUNDbDateTimeEdit>(),
        ClassRef<TQUNDbCurrEdit>(),     ClassRef<TQUNDbCurrencyEdit>(), ClassRef<TQUNDbComplexEdit>(),
        ClassRef<TQUNDbFractEdit>(),
    };
    const TComponentClass combosAndSpins[] = {
        ClassRef<TQUNDBComboBox>(),      ClassRef<TQUNDBMonthComboBox>(), ClassRef<TQUNDBDOWComboBox>(),
        ClassRef<TQUNDbCountryComboBox>(), ClassRef<TQUNDBIntSpinEdit>(), ClassRef<TQUNDBFloatSpinEdit>(),
        ClassRef<TQUNDBYearSpinEdit>(),  ClassRef<TQUNDBMonthSpinEdit>(), ClassRef<TQUNDBDOWSpinEdit>(),
        ClassRef<TQUNDBCalcEdit>(),      ClassRef<TQUNDbCurrCalcEdit>(),  ClassRef<TQUNDbCurrencyCalcEdit>(),
    };
    const TComponentClass nonVisual[] = {ClassRef<TQUNDBDescStats>(), ClassRef<TQUNDBHypMean>()};
    const TComponentClass labels[] = {
        ClassRef<TQUNDBLabel>(), ClassRef<TQUNDbDateTimeLabel>(), ClassRef<TQUNDbUrlLabel>(),
    };
    RegisterPage("QUNLYXDB", edits);
    RegisterPage("QUNLYXDbSpCo", combosAndSpins);
    RegisterPage("QUNLYXDbNV", nonVisual);
    RegisterPage("QUNLYXDbMisc", labels);

    const TClass aboutTargets[] = {
        ClassRef<TQUNLYXCustomDbEdit>(), ClassRef<TQUNCustomDbComboBox>(), ClassRef<TQUNCustomDBLabel>(),
        ClassRef<TQUNDBDescStats>(),     ClassRef<TQUNDBHypMean>(),
    };
    for (TClass target : aboutTargets) RegisterComponentEditor(target, ClassRef<TQUNAboutEditor>());

    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNDbComplexEdit>(), "DataFieldReal",
                           ClassRef<TQUNDataFieldProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNDbComplexEdit>(), "DataFieldImaginary",
                           ClassRef<TQUNDataFieldProperty>());
}

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXRegDB
