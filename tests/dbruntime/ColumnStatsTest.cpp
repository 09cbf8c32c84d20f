// Descriptive statistics and the mean's t-test over a column of a real SQLite table.
#include "DataAwareFixture.h"
#include "QUNLYXDBNonVis.h"

#include <cmath>

using namespace QUNLYXDBNonVis;

namespace {

// Pins the column statistics and the t-test to numbers that can be worked out by hand from one
// small SQLite table. SetUp builds and opens the table, and a test binds a component to it, names
// a column and reads the results. Column x has a NULL in its last row, y has NULL in its last
// four, label is text and flat never varies, so changing a row shifts the expected values of
// several tests.
class ColumnStats : public DataAwareTest {
public:
    void SetUp() override {
        DataAwareTest::SetUp();
        OpenTable(MakeDatabase("series.db",
                               "CREATE TABLE series (x REAL, y INTEGER, label TEXT, flat REAL);"
                               "INSERT INTO series VALUES (2, 1, 'a', 3), (4, 2, 'b', 3), (4, 3, 'c', 3), (4, 4, 'd', 3),"
                               " (5, 5, 'e', 3), (5, NULL, 'f', 3), (7, NULL, 'g', 3), (9, NULL, 'h', 3), (NULL, NULL, 'i', 3);"),
                  "series");
    }
};

TEST_F(ColumnStats, DescStatsDescribeTheColumnAndLeaveTheCurrentRecord) {
    Table->Next();
    Table->Next();
    auto* stats = Bound<TQUNDBDescStats>();
    stats->SetDataField("x");
    EXPECT_EQ(Table->RecNo(), 3) << "reading the column puts the current record back";
    EXPECT_EQ(stats->Count(), 8) << "NULL is no value";
    EXPECT_EQ(GetOrdProp(stats, GetPropInfo(stats, "Count")), 8);
    // The eight values 2, 4, 4, 4, 5, 5, 7, 9 sum to 40, so the mean is 5. The fourth and fifth in
    // order, 4 and 5, give the median, and 4 occurs most often.
    EXPECT_DOUBLE_EQ(stats->Mean(), 5);
    EXPECT_DOUBLE_EQ(stats->Median(), 4.5);
    EXPECT_DOUBLE_EQ(stats->Mode(), 4);
    // The squared deviations from 5 add up to 32, divided by n - 1 = 7 for a sample and by n = 8
    // for a population.
    EXPECT_DOUBLE_EQ(stats->Variance(), 32.0 / 7);
    stats->SetPopulation(true);
    EXPECT_DOUBLE_EQ(stats->Variance(), 4);

    Table->Close();
    EXPECT_EQ(stats->Count(), 0) << "a closed dataset has no column";
    EXPECT_THROW(stats->Mean(), EInvalidOperation);
    Table->Open();
    EXPECT_EQ(stats->Count(), 8);
}

TEST_F(ColumnStats, ATextColumnIsADatabaseErrorNamingTheField) {
    auto* stats = Bound<TQUNDBDescStats>();
    // A readable column is set first, so the failed change to label has an earlier state to keep.
    stats->SetDataField("y");
    try {
        stats->SetDataField("label");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field label holds 'a' in record 1, which is not a number");
    }
    EXPECT_EQ(Table->RecNo(), 1);
    EXPECT_EQ(stats->DataField(), "y") << "the component stays on the column it could read";
    EXPECT_EQ(stats->Count(), 5);
}

TEST_F(ColumnStats, StudentsTailProbabilityMatchesItsClosedForms) {
    // The sign of t does not matter: -2 has the probability of 2. With ten million degrees of
    // freedom the distribution is practically normal, hence 0.05 at about 1.96.
    const struct {
        Extended t, df, p;
    } cases[] = {
        {0, 5, 1},
        {1, 1, 0.5L},                                                    // Cauchy: 1 - 2/pi atan(t)
        {std::sqrt(3.0L), 1, 1.0L / 3},
        {1, 2, 1 - 1 / std::sqrt(3.0L)},                                 // 1 - t / sqrt(2 + t^2)
        {-2, 2, 1 - 2 / std::sqrt(6.0L)},
        {1, 4, 1 - 7 / std::pow(5.0L, 1.5L)},                            // 1 - t(t^2 + 6) / (t^2 + 4)^1.5
        {30, 4, 1 - 30 * 906 / std::pow(904.0L, 1.5L)},
        {1.959963984540054L, 1e7, 0.05L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << static_cast<double>(c.t) << ", df " << static_cast<double>(c.df));
        EXPECT_NEAR(static_cast<double>(StudentTwoSidedP(c.t, c.df)), static_cast<double>(c.p), 1e-6);
    }
    EXPECT_THROW(StudentTwoSidedP(1, 0), EInvalidOperation);
}

TEST_F(ColumnStats, HypMeanTestsTheColumnsMean) {
    auto* test = Bound<TQUNDBHypMean>();
    test->SetDataField("y");
    test->SetHypothesisMean(2);
    EXPECT_EQ(test->Count(), 5);
    EXPECT_EQ(test->DegreesOfFreedom(), 4);
    EXPECT_DOUBLE_EQ(test->Mean(), 3);
    // For 1 to 5 the variance is 10 / 4 = 2.5 and the standard error sqrt(2.5 / 5) = sqrt(0.5), so
    // t = (3 - 2) / sqrt(0.5) = sqrt(2). The p-value puts this t into the closed form for 4
    // degrees of freedom.
    EXPECT_DOUBLE_EQ(test->TValue(), std::sqrt(2.0));
    EXPECT_NEAR(static_cast<double>(test->PValue()), 1 - 8 * std::sqrt(2.0) / std::pow(6.0, 1.5), 1e-9);
    EXPECT_THROW(test->SetHypothesisMean(NAN), EInvalidOperation);
    EXPECT_EQ(test->HypothesisMean(), 2);

    test->SetDataField("flat");
    try {
        // Every row of flat holds 3, so the standard error that t is divided by would be 0.
        test->TValue();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Cannot compute the t statistic: the data has no spread");
    }
}

} // namespace
