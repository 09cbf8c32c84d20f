// DBDesignEditors: the platform's own editors for the properties that name a field, a table or
// a database file, which the host registers as the platform's design package.
//
// Each offers a drop-down list (the IDE sorts it) and takes typed text as it is, so a name that
// is not listed is stored unchanged. A list that cannot be made for want of a piece (no data
// source, no dataset, no database name, no folder) is empty; a database that is named but cannot
// be read is the driver's EDatabaseError, which the IDE reports.
#pragma once

#include "db/DBTables.h"
#include "designintf/PropertyEditors.h"

// DataField of any component: the field names of the dataset behind the component's own
// DataSource property.
class TDataFieldProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TDataFieldProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
    // The published property that holds the data source.
    virtual String GetDataSourcePropName();
    virtual void GetValueList(TStrings* List);
};

// TableName of a TTable: the tables of its database.
class TTableNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TTableNameProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

// DatabaseName of a TTable or TQuery: the SQLite files (.db, .sqlite) in the folder its
// relative names are taken from, the form's folder.
class TDatabaseNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TDatabaseNameProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

namespace DBDesignEditors {
// Registers the three editors, and the data access classes for stored forms to name.
void Register();
} // namespace DBDesignEditors
