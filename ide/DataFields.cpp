#include "DataFields.h"

#include "db/DBDesignEditors.h"
#include "db/DBDriver.h"
#include "designintf/DesignRegistry.h"
#include "rtl/TypInfo.h"

namespace QunlyxIde {

namespace {

void ReadColumns(TDataSet& DataSet, TStrings& List) {
    if (DataSet.Fields()->Count() > 0) {
        DataSet.GetFieldNames(&List);
        return;
    }
    auto* table = dynamic_cast<TTable*>(&DataSet);
    auto* query = dynamic_cast<TQuery*>(&DataSet);
    if ((!table || table->TableName().empty()) && (!query || Trim(query->SQLText()).empty())) return;
    const auto& dataSet = static_cast<const TDBDataSet&>(DataSet);
    if (dataSet.DatabaseName().empty()) return;
    const std::unique_ptr<TDbConnection> connection = DbDriver().Connect(dataSet.DatabaseFileName());
    for (const TDbColumn& column : table ? connection->TableColumns(table->TableName()) : connection->QueryColumns(query->SQLText()))
        List.Add(column.Name);
}

// The data source property of a data field's editor: the platform's editor names it; a package's
// own editor of a DataField... property that lists values reads the component's DataSource, as
// the platform's does unless told otherwise. Empty: the editor's property is no data field.
String DataSourcePropertyOf(TPropertyEditor& Editor, TComponent* Component) {
    if (auto* field = dynamic_cast<TDataFieldProperty*>(&Editor)) return field->GetDataSourcePropName();
    if (!SameText(Editor.GetName().substr(0, 9), "DataField") || !Editor.GetAttributes().Contains(paValueList)) return {};
    return GetPropInfo(Component, "DataSource") ? "DataSource" : "";
}

} // namespace

String TMissingDataField::Message() const {
    return DataSet + " (" + DataSource + "'s dataset) has no field " + QuotedStr(Field);
}

std::vector<TMissingDataField> MissingDataFields(TComponent* Component, const TFormDesignerRef& Designer,
                                                 TFieldSource Fields) {
    std::vector<TMissingDataField> missing;
    GetComponentProperties({Component}, Designer, [&](std::unique_ptr<TPropertyEditor> editor) {
        const String sourceName = DataSourcePropertyOf(*editor, Component);
        if (sourceName.empty()) return;
        const String name = editor->GetValue();
        const TPropInfo* prop = GetPropInfo(Component, sourceName);
        if (name.empty() || !prop || prop->PropType()->Kind != tkClass) return;
        auto* source = dynamic_cast<TDataSource*>(GetObjectProp(Component, prop));
        if (!source || !source->DataSet()) return;
        TStringList fields;
        try {
            if (Fields == TFieldSource::Editor) editor->GetValues([&fields](const String& field) { fields.Add(field); });
            else ReadColumns(*source->DataSet(), fields);
        } catch (const Exception&) {
            return;  // a database that cannot be read tells nothing of its fields
        }
        if (fields.Count() == 0) return;
        for (int i = 0; i < fields.Count(); ++i)
            if (SameText(fields.Get(i), name)) return;
        missing.push_back({editor->GetName(), name, source->DataSet()->Name(), source->Name()});
    });
    return missing;
}

} // namespace QunlyxIde
