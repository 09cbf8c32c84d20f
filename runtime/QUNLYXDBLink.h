// QUNLYXDBLink (qunlyxdbrt): what ties a data-aware component to a field of a dataset.
//
// A field link is the class library's data link plus a field name. It tells its component when
// the dataset behind the data source opens or closes and when the current record changes, and
// it reads only: the field's value in the current record, when the data source (enabled) leads
// to an open dataset that has a field of that name (ignoring case); anything missing on the way
// gives no field. Nothing here edits or posts a record, so a component being designed never
// changes its database.
#pragma once

#include "db/DB.h"

#include <functional>
#include <vector>

namespace QUNLYXDBLink {

class TQUNFieldLink : public TDataLink {
public:
    // OnChange is told of both an opened or closed dataset and of another current record;
    // OnActiveChange, when set, of the first only.
    std::function<void()> OnChange;
    std::function<void()> OnActiveChange;

    const String& FieldName() const { return FFieldName; }
    void SetFieldName(const String& Value) { FFieldName = Value; }

    // The field named FieldName of the open dataset, or nullptr.
    TField* Field() const { return FieldNamed(FFieldName); }
    TField* FieldNamed(const String& Name) const;

    // The non-NULL values of the field in every record, first to last; empty without the
    // field, and empty too in a designing dataset whose result is longer than the designer's
    // limits let it read (DesignLimits). The dataset's current record is back where it was
    // afterwards. A value that is no number is an EDatabaseError naming the field.
    std::vector<Extended> ColumnValues() const;

protected:
    void ActiveChanged() override;
    void RecordChanged() override;

private:
    std::vector<Extended> ReadColumn(TField& Field) const;

    String FFieldName;
    mutable bool FReadingColumn = false;
};

} // namespace QUNLYXDBLink
