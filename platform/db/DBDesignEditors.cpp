/*
 * Fills the Object Inspector's drop-down lists for field, table and database file names, and
 * registers the editors that do it. An editor's GetValues looks at the first selected component,
 * gathers names into a temporary string list and passes them one by one to the callback through a
 * shared helper. Field names come from the dataset behind a data source, table names from a
 * connection the table opens, file names from a folder scan. Register ties each editor to a
 * property name and, for two of them, to a component class.
 */
#include "db/DBDesignEditors.h"

#include "designintf/DsgnIntf.h"
#include "rtl/Filer.h"

#include <filesystem>
#include <system_error>

namespace {

void Offer(const TStrings& list, const TGetStrProc& Proc) {
    for (int i = 0; i < list.Count(); ++i) Proc(list.Get(i));
}

bool IsDatabaseFile(const std::filesystem::directory_entry& entry) {
    // The error_code overload turns an entry that cannot be examined into "not a database" instead
    // of an exception. The extension is lowered first, so "DATA.DB" is listed, while "data.db.bak"
    // has the extension ".bak" and is not.
    std::error_code ec;
    if (!entry.is_regular_file(ec)) return false;
    const String ext = LowerCase(entry.path().extension().string());
    return ext == ".db" || ext == ".sqlite";
}

} // namespace

IMPLEMENT_METACLASS(TDataFieldProperty, TStringProperty)

TPropertyAttributes TDataFieldProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

String TDataFieldProperty::GetDataSourcePropName() { return "DataSource"; }

void TDataFieldProperty::GetValueList(TStrings* List) {
    TPersistent* component = GetComponent(0);
    const TPropInfo* prop = ::GetPropInfo(component, GetDataSourcePropName());
    // GetObjectProp is reached only for a property that exists and holds an object; otherwise the
    // list stays as the caller passed it.
    if (!prop || prop->PropType()->Kind != tkClass) return;
    const auto* source = dynamic_cast<TDataSource*>(GetObjectProp(component, prop));
    if (source && source->DataSet()) source->DataSet()->GetFieldNames(List);
}

void TDataFieldProperty::GetValues(const TGetStrProc& Proc) {
    TStringList list;
    GetValueList(&list);
    Offer(list, Proc);
}

IMPLEMENT_METACLASS(TTableNameProperty, TStringProperty)

TPropertyAttributes TTableNameProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

void TTableNameProperty::GetValues(const TGetStrProc& Proc) {
    auto* table = dynamic_cast<TTable*>(GetComponent(0));
    // Without this test, asking for the tables would end in DatabaseFileName's exception instead
    // of an empty list.
    if (!table || table->DatabaseName().empty()) return;
    TStringList list;
    table->GetTableNames(&list);
    Offer(list, Proc);
}

IMPLEMENT_METACLASS(TDatabaseNameProperty, TStringProperty)

TPropertyAttributes TDatabaseNameProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

void TDatabaseNameProperty::GetValues(const TGetStrProc& Proc) {
    const auto* dataSet = dynamic_cast<TDBDataSet*>(GetComponent(0));
    // The dataset's own folder is used, not the current process-wide one, so the files offered are
    // those its relative names will resolve to.
    const String base = dataSet ? dataSet->BaseFolder() : DatabaseFolder();
    std::error_code ec;
    std::filesystem::directory_iterator it(base.empty() ? "." : base, ec);
    if (ec) return;
    TStringList list;
    for (const auto& entry : it)
        if (IsDatabaseFile(entry)) list.Add(entry.path().filename().string());
    Offer(list, Proc);
}

namespace DBDesignEditors {

void Register() {
    RegisterClasses({&TDataSource::Class(), &TTable::Class(), &TQuery::Class(), &TStringField::Class(),
                     &TIntegerField::Class(), &TSmallintField::Class(), &TFloatField::Class(),
                     &TCurrencyField::Class(), &TBooleanField::Class(), &TDateField::Class(),
                     &TDateTimeField::Class(), &TBlobField::Class(), &TMemoField::Class()});
    // The null class offers this editor for a DataField property of any component; the two below
    // are limited to a class and its descendants, so TDBDataSet covers both TTable and TQuery.
    RegisterPropertyEditor(TypeInfo<String>(), nullptr, "DataField", &TDataFieldProperty::Class());
    RegisterPropertyEditor(TypeInfo<String>(), &TTable::Class(), "TableName", &TTableNameProperty::Class());
    RegisterPropertyEditor(TypeInfo<String>(), &TDBDataSet::Class(), "DatabaseName", &TDatabaseNameProperty::Class());
}

} // namespace DBDesignEditors
