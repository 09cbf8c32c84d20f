#include "QUNLYXDBLink.h"

#include "rtl/ScopedValue.h"

namespace QUNLYXDBLink {

TField* TQUNFieldLink::FieldNamed(const String& Name) const {
    return Active() && !Name.empty() ? DataSet()->FindField(Name) : nullptr;
}

std::vector<Extended> TQUNFieldLink::ColumnValues() const {
    TField* field = Field();
    if (!field) return {};
    try {
        return ReadColumn(*field);
    } catch (const EDatabaseLimit&) {
        // A designed form shows a dataset's first record however long its result is, but a
        // column longer than the designer reads has no values there, as when such a dataset
        // did not open at all; the form runs with all of them.
        if (!DataSet()->ComponentState().Contains(csDesigning)) throw;
        return {};
    }
}

std::vector<Extended> TQUNFieldLink::ReadColumn(TField& Field) const {
    std::vector<Extended> values;
    TField* field = &Field;
    TDataSet* dataSet = DataSet();
    const int recNo = dataSet->RecNo();
    const ScopedValue reading(FReadingColumn, true);
    // Walking the rows moves the current record, which is put back on every way out.
    struct TRestore {
        TDataSet* DataSet;
        int RecNo;
        ~TRestore() {
            if (!DataSet->Active() || RecNo == 0) return;
            DataSet->First();
            for (int i = 1; i < RecNo; ++i) DataSet->Next();
        }
    } restore{dataSet, recNo};
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        if (field->IsNull()) continue;
        try {
            values.push_back(field->AsFloat());
        } catch (const EConvertError&) {
            throw EDatabaseError("Field " + field->FieldName() + " holds " + QuotedStr(field->AsString()) +
                                 " in record " + IntToStr(dataSet->RecNo()) + ", which is not a number");
        }
    }
    return values;
}

void TQUNFieldLink::ActiveChanged() {
    if (OnActiveChange) OnActiveChange();
    else if (OnChange && !FReadingColumn) OnChange();
}

void TQUNFieldLink::RecordChanged() {
    if (OnChange && !FReadingColumn) OnChange();
}

} // namespace QUNLYXDBLink
