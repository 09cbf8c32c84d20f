// The rules the whole-number, floating-point and both currency edits share, run on each of them:
// they are written once for all four, so a fault in one edit's part shows here by its name.
#include "QUNLYXEdits.h"

#include "rtl/FloatText.h"
#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace QUNLYXEdits;

namespace {

// Each edit's amounts, and the texts its error messages name them by.
struct TIntCase {
    using Edit = TQUNIntEdit;
    static Longint Amount(int n) { return n; }
    static String Text(int n) { return IntToStr(n); }
};
struct TFloatCase {
    using Edit = TQUNFloatEdit;
    static Extended Amount(int n) { return n; }
    static String Text(int n) { return FloatToStr(static_cast<Extended>(n)); }
};
struct TCurrCase {
    using Edit = TQUNCurrEdit;
    static QUNLYXCurr::TQUNCurrency Amount(int n) { return QUNLYXCurr::TQUNCurrency(n * 100); }
    static String Text(int n) { return QUNLYXCurr::Currency2EStr(Amount(n)); }
};
struct TCurrencyCase {
    using Edit = TQUNCurrencyEdit;
    static Currency Amount(int n) { return Currency::FromScaled(n * 10000LL); }
    static String Text(int n) { return CurrToStr(Amount(n)); }
};

template <class C>
class RangedEdit : public ::testing::Test {
protected:
    void SetUp() override { SetFormatSettings(TFormatSettings{}); }
    void TearDown() override { ResetFormatSettings(); }
    typename C::Edit* Make(const char* name = "Amount") {
        auto* edit = new typename C::Edit(&FOwner);
        edit->SetName(name);
        return edit;
    }
    // What a new edit shows: its zero.
    static String ZeroText() {
        const typename C::Edit fresh(nullptr);
        return fresh.Text();
    }
    TComponent FOwner{nullptr};
};

using Cases = ::testing::Types<TIntCase, TFloatCase, TCurrCase, TCurrencyCase>;
TYPED_TEST_SUITE(RangedEdit, Cases);

TYPED_TEST(RangedEdit, PublishesAsAChildOfTheSuitesEdit) {
    EXPECT_EQ(TypeParam::Edit::Class().ClassParent(), &TQUNLYXCustomEdit::Class());
    auto* edit = this->Make();
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    EXPECT_EQ(edit->Text(), this->ZeroText());
    EXPECT_FALSE(edit->Text().empty());
}

TYPED_TEST(RangedEdit, AValueOutsideTheBoundsIsARangeErrorNamingThemAndChangesNothing) {
    auto* edit = this->Make();
    edit->SetValue(TypeParam::Amount(4));
    edit->SetMinValue(TypeParam::Amount(2));
    edit->SetMaxValue(TypeParam::Amount(10));
    const String before = edit->Text();
    try {
        edit->SetValue(TypeParam::Amount(12));
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), TypeParam::Text(12) + " is not within the range of Amount: " + TypeParam::Text(2) + " to " +
                                   TypeParam::Text(10));
    }
    EXPECT_TRUE(edit->Value() == TypeParam::Amount(4));
    EXPECT_EQ(edit->Text(), before);
}

TYPED_TEST(RangedEdit, ABoundMovedPastTheValueBringsItInside) {
    auto* edit = this->Make();
    edit->SetValue(TypeParam::Amount(50));
    edit->SetMaxValue(TypeParam::Amount(10));
    EXPECT_TRUE(edit->Value() == TypeParam::Amount(10));
    edit->SetValue(TypeParam::Amount(5));
    edit->SetMinValue(TypeParam::Amount(8));
    EXPECT_TRUE(edit->Value() == TypeParam::Amount(8));
    auto* eight = this->Make("Eight");
    eight->SetValue(TypeParam::Amount(8));
    EXPECT_EQ(edit->Text(), eight->Text()) << "the text follows the value brought inside";
    // Equal bounds leave only the type's own range.
    edit->SetMinValue(TypeParam::Amount(10));
    edit->SetValue(TypeParam::Amount(50));
    EXPECT_TRUE(edit->Value() == TypeParam::Amount(50));
}

TYPED_TEST(RangedEdit, ZeroBlankShowsZeroAsAnEmptyTextAndReadsItBack) {
    auto* edit = this->Make();
    edit->SetValue(TypeParam::Amount(3));
    edit->SetZeroBlank(true);
    EXPECT_FALSE(edit->Text().empty());
    edit->SetText("");
    EXPECT_TRUE(edit->Value() == TypeParam::Amount(0));
    EXPECT_EQ(edit->Text(), "");
    edit->SetZeroBlank(false);
    EXPECT_EQ(edit->Text(), this->ZeroText());
    EXPECT_THROW(edit->SetText(""), EConvertError) << "without ZeroBlank an empty text is no value";
}

TYPED_TEST(RangedEdit, AStoredFormsValueAndBoundsAreCheckedTogetherWhenLoaded) {
    auto* fits = this->Make("Fits");
    fits->SetLoading(true);
    fits->SetValue(TypeParam::Amount(50));
    fits->SetMinValue(TypeParam::Amount(40));
    fits->SetMaxValue(TypeParam::Amount(60));
    fits->Loaded();
    EXPECT_TRUE(fits->Value() == TypeParam::Amount(50));

    auto* outside = this->Make("Outside");
    outside->SetLoading(true);
    outside->SetValue(TypeParam::Amount(50));
    outside->SetMaxValue(TypeParam::Amount(10));
    outside->SetMinValue(TypeParam::Amount(0));
    EXPECT_TRUE(outside->Value() == TypeParam::Amount(50)) << "taken as it comes while loading";
    EXPECT_THROW(outside->Loaded(), ERangeError);
}

} // namespace
