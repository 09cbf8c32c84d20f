// QUNLYXDBNonVis (qunlyxdbrt): statistics over a column of a dataset.
//
// TQUNDBDescStats is the suite's TQUNDescStats whose data series is the DataField column of the
// dataset behind DataSource; TQUNDBHypMean tests whether that column's mean can be
// HypothesisMean (Student's one-sample t-test, two-sided). Both read the column when DataSource
// or DataField is set, when a stored form has been read and when asked (Refresh): every record
// from the first to the last, skipping NULLs, through a cursor of their own, so the dataset's
// current record (what the data-aware controls show) stays where it was. A column that is not
// numeric is an EDatabaseError naming the field; without an open dataset or such a field the
// series is empty. Nothing is ever written to the dataset.
//
// A statistic asked of too little data is an EInvalidOperation saying which one and why, as in
// TQUNDescStats; Count, the number of values read, is published so the designer shows it.
#pragma once

#include "QUNLYXDBClassRefs.h"
#include "QUNLYXDBLink.h"
#include "QUNLYXNonVis.h"

#include <vector>

namespace QUNLYXDBNonVis {

class TQUNDBDescStats : public QUNLYXNonVis::TQUNDescStats {
public:
    explicit TQUNDBDescStats(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBDescStats);

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    const String& DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const String& Value);

    // Reads the column again.
    void Refresh();
    void Loaded() override;

private:
    QUNLYXDBLink::TQUNFieldLink FDataLink;
};

class TQUNDBHypMean : public TComponent {
public:
    explicit TQUNDBHypMean(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBHypMean);

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    const String& DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const String& Value);
    // The mean the test supposes; NaN and the infinities are EInvalidOperations.
    Extended HypothesisMean() const { return FHypothesisMean; }
    void SetHypothesisMean(Extended AValue);

    void Refresh();
    void Loaded() override;

    Longint Count() const { return FStats.Count(); }
    Extended Mean() const { return FStats.Mean(); }
    // The sample standard deviation.
    Extended StdDev() const { return FStats.StdDev(); }
    Longint DegreesOfFreedom() const { return Count() - 1; }
    // (Mean - HypothesisMean) / (StdDev / sqrt(Count)); data without spread has none.
    Extended TValue() const;
    // The probability, if the hypothesis holds, of a t at least as far from 0 as TValue.
    Extended PValue() const;

private:
    QUNLYXDBLink::TQUNFieldLink FDataLink;
    QUNLYXNonVis::TQUNDescStats FStats{nullptr};
    Extended FHypothesisMean = 0;
};

// The two-sided tail probability of Student's t distribution with DegreesOfFreedom (> 0).
Extended StudentTwoSidedP(Extended T, Extended DegreesOfFreedom);

} // namespace QUNLYXDBNonVis
