// Variant's conversions, as VB converts field values.

#include "platform/error.h"
#include "platform/variant.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using platform::Variant;
namespace errors = platform::errors;

namespace {

struct Raises {
    int32_t number;
};

template <typename T>
using Outcome = std::variant<T, Raises>;

template <typename T>
struct Case {
    Variant value;
    Outcome<T> expected;
};

template <typename T, typename Convert>
void check(const std::vector<Case<T>>& cases, Convert convert)
{
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case<T>& k = cases[i];
        try {
            T got = convert(k.value);
            if (auto* want = std::get_if<T>(&k.expected))
                EXPECT_EQ(got, *want);
            else
                ADD_FAILURE() << "expected error " << std::get<Raises>(k.expected).number;
        } catch (const platform::Error& e) {
            if (auto* want = std::get_if<Raises>(&k.expected))
                EXPECT_EQ(e.number(), want->number) << e.what();
            else
                ADD_FAILURE() << "unexpected error " << e.number() << " " << e.what();
        }
    }
}

const Variant kNull = Variant::null();
const Variant kEmpty;

} // namespace

TEST(VariantConversion, ToString)
{
    check<QString>({{kEmpty, QString()},
                    {Variant("Peña"), QStringLiteral("Peña")},
                    {Variant(QString()), QString()},
                    {Variant(int32_t(-42)), QStringLiteral("-42")},
                    {Variant(int64_t(9000000000)), QStringLiteral("9000000000")},
                    {Variant(0.5), QStringLiteral("0.5")},
                    {Variant(true), QStringLiteral("True")},
                    {Variant(QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)))),
                     QStringLiteral("04/03/2026 5:06:07")},
                    {Variant(QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0)))), QStringLiteral("04/03/2026")},
                    {kNull, Raises{errors::kInvalidUseOfNull}},
                    {Variant(QVariant(QByteArray("\x01", 1))), Raises{errors::kTypeMismatch}}},
                   [](const Variant& v) { return v.toString(); });
}

TEST(VariantConversion, ToIntegerRoundsHalfToEvenAndOverflowsOutside16Bits)
{
    check<int16_t>({{Variant(int32_t(32767)), int16_t(32767)},
                    {Variant(int32_t(-32768)), int16_t(-32768)},
                    {Variant(int32_t(32768)), Raises{errors::kOverflow}},
                    {Variant(int32_t(-32769)), Raises{errors::kOverflow}},
                    {Variant(2.5), int16_t(2)},
                    {Variant(3.5), int16_t(4)},
                    {Variant(-2.5), int16_t(-2)},
                    {Variant(" 12 "), int16_t(12)},
                    {Variant("1.5"), int16_t(2)},
                    {Variant("32767.4"), int16_t(32767)},  // decimal text from a money column
                    {Variant("32767.5"), Raises{errors::kOverflow}},
                    {Variant(true), int16_t(-1)},
                    {Variant("abc"), Raises{errors::kTypeMismatch}},
                    {Variant(""), Raises{errors::kTypeMismatch}},
                    {kNull, Raises{errors::kInvalidUseOfNull}},
                    {kEmpty, Raises{errors::kTypeMismatch}}},
                   [](const Variant& v) { return v.toInteger(); });
}

TEST(VariantConversion, ToLongOverflowsOutside32Bits)
{
    check<int32_t>({{Variant(int64_t(2147483647)), int32_t(2147483647)},
                    {Variant(int64_t(2147483648LL)), Raises{errors::kOverflow}},
                    {Variant("-2147483648"), int32_t(-2147483647 - 1)},
                    {Variant("9000000000"), Raises{errors::kOverflow}},
                    {Variant(2147483647.5), Raises{errors::kOverflow}},
                    {Variant("1234.56"), int32_t(1235)},
                    {Variant(false), int32_t(0)},
                    {kNull, Raises{errors::kInvalidUseOfNull}}},
                   [](const Variant& v) { return v.toLong(); });
}

TEST(VariantConversion, ToBooleanReadsNumbersAndBothLanguagesTexts)
{
    check<bool>({{Variant(true), true},
                 {Variant(int32_t(0)), false},
                 {Variant(int32_t(-1)), true},
                 {Variant(int32_t(1)), true},
                 {Variant(0.0), false},
                 {Variant(" true "), true},
                 {Variant("FALSE"), false},
                 {Variant("Verdadero"), true},
                 {Variant("falso"), false},
                 {Variant("1"), true},
                 {Variant("0"), false},
                 {Variant("quizá"), Raises{errors::kTypeMismatch}},
                 {kNull, Raises{errors::kInvalidUseOfNull}},
                 {kEmpty, Raises{errors::kTypeMismatch}}},
                [](const Variant& v) { return v.toBoolean(); });
}

TEST(VariantConversion, ToDouble)
{
    check<double>({{Variant("12.3400"), 12.34},
                   {Variant(int32_t(3)), 3.0},
                   {Variant(int64_t(9000000000)), 9e9},
                   {Variant(true), -1.0},
                   {Variant(QVariant(QDateTime(QDate(1899, 12, 31), QTime(12, 0)))), 1.5},
                   {Variant("doce"), Raises{errors::kTypeMismatch}},
                   {kNull, Raises{errors::kInvalidUseOfNull}}},
                  [](const Variant& v) { return v.toDouble(); });
}

TEST(VariantConversion, NullEmptyAndEmptyTextAreThreeDifferentThings)
{
    EXPECT_FALSE(kNull == kEmpty);
    EXPECT_FALSE(kNull == Variant(QString()));
    EXPECT_FALSE(kEmpty == Variant(QString()));
    EXPECT_TRUE(kNull == Variant::null());
}
