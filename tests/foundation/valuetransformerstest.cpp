/*
 * Tests the boolean value transformers in two ways: directly, by making each transformer class and
 * checking its answer for a table of inputs, and through the ValueTransformer registry, where
 * registerAgentTransformers and registerMainProgramTransformers put them under names. expectAll
 * checks the fixed traits of a transformer and then its answer for each case. The registration
 * fixture clears all eight names before and after each test, so whatever a test finds comes from
 * its own registration call.
 */
#include "foundation/valuetransformers.h"

#include "platform/ui/valuetransformer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// One input, and the bool the transformer must give for it.
struct Case
{
    QVariant value;
    bool expected;
};

// Transformer must be default-constructible and have a static kName, which is used only to label
// failures.
template <typename Transformer> void expectAll(std::initializer_list<Case> cases)
{
    const Transformer transformer;
    const char *name = Transformer::kName;
    EXPECT_EQ(transformer.transformedValueType(), QMetaType::fromType<bool>()) << name;
    EXPECT_FALSE(transformer.allowsReverseTransformation()) << name;
    for (const Case &c : cases) {
        const QVariant result = transformer.transformedValue(c.value);
        // Checking the type id on its own catches a result that merely converts to the expected
        // bool, such as an int 1.
        EXPECT_EQ(result.typeId(), QMetaType::Bool) << name;
        EXPECT_EQ(result.toBool(), c.expected)
            << name << " of " << ::testing::PrintToString(c.value);
    }
}

// An invalid, default-constructed QVariant, used in every table as the missing value.
const QVariant missing;

TEST(ValueTransformers, NotZeroNotOneNotTwoAndNilZeroOrFalse)
{
    // The string cases require "0" to count as zero and "3 items" as not zero.
    expectAll<IsNotZeroTransformer>(
        {{missing, false}, {0, false}, {1, true}, {-1, true}, {"0", false}, {"3 items", true}});
    // 1.7 and "1" must count as one, just like 1.
    expectAll<IsNotOneTransformer>(
        {{missing, true}, {1, false}, {1.7, false}, {"1", false}, {0, true}, {2, true}});
    expectAll<IsNotTwoTransformer>({{missing, true}, {2, false}, {"2", false}, {1, true}});
    // The empty string counts with nil, zero and false.
    expectAll<IsNilZeroOrFalseTransformer>(
        {{missing, true}, {0, true}, {false, true}, {"", true}, {true, false}, {5, false}});
}

TEST(ValueTransformers, OneOrTrueAndTwo)
{
    // Any nonzero number counts as true here, 0.5 and 7 included; of the strings, "YES" is true
    // and "no" is false.
    expectAll<IsOneOrTrueTransformer>({{missing, false},
                                       {true, true},
                                       {1, true},
                                       {0, false},
                                       {7, true},
                                       {0.5, true},
                                       {"YES", true},
                                       {"no", false}});
    // 2.9 must count as two, while 3 must not.
    expectAll<IsEqualToTwoTransformer>(
        {{missing, false}, {2, true}, {"2", true}, {2.9, true}, {3, false}});
}

TEST(ValueTransformers, GreaterThanTakeOnlyNumbersAndArrays)
{
    // A string is never taken as a number here ("5" gives false), a list counts by its size, and a
    // map gives false; 0.5 is not greater than zero.
    expectAll<IsGreaterThanZeroTransformer>({{missing, false},
                                             {1, true},
                                             {0, false},
                                             {-4, false},
                                             {0.5, false},
                                             {"5", false},
                                             {QVariantList{"a"}, true},
                                             {QVariantList{}, false},
                                             {QStringList{"a"}, true},
                                             {QVariantMap{{"a", 1}}, false}});
    // A one-element list is not greater than one, but a two-element list is.
    expectAll<IsGreaterThanOneTransformer>({{missing, false},
                                            {1, false},
                                            {2, true},
                                            {"7", false},
                                            {QVariantList{"a"}, false},
                                            {QVariantList{"a", "b"}, true}});
}

// The five names that registerAgentTransformers must provide.
const QStringList kAgentNames = {"IsNilZeroOrFalse", "IsOneOrTrue", "IsTwo", "IsGreaterThanZero",
                                 "IsGreaterThanOne"};
// Names that only registerMainProgramTransformers provides, and the agent must not.
const QStringList kMainProgramOnly = {"IsNotZero", "IsNotOne", "IsNotTwo"};

// Each program starts from a registry without our names.
class ValueTransformerRegistration : public ::testing::Test
{
protected:
    // Setting nullptr under a name clears it; both lists are cleared, so no test sees a
    // registration left by an earlier one.
    void SetUp() override
    {
        for (const QString &name : kAgentNames + kMainProgramOnly)
            ValueTransformer::setValueTransformer(nullptr, name);
    }
    // Clearing again afterwards leaves the registry clean for later tests in the same process.
    void TearDown() override { SetUp(); }

    // The answer of the transformer the interface finds under the name.
    static std::optional<bool> answer(const QString &name, const QVariant &value)
    {
        // A name with nothing registered gives nullopt, and nullopt never compares equal to true
        // or false, so an unregistered name fails the test instead of passing as false.
        const auto transformer = ValueTransformer::valueTransformerForName(name);
        if (!transformer)
            return std::nullopt;
        EXPECT_EQ(transformer->transformedValueType(), QMetaType::fromType<bool>())
            << name.toStdString();
        EXPECT_FALSE(transformer->allowsReverseTransformation()) << name.toStdString();
        return transformer->transformedValue(value).toBool();
    }
};

TEST_F(ValueTransformerRegistration, TheAgentFindsItsFiveByNameAndNotTheMainProgramsOwn)
{
    // After the agent registers, its five names resolve and the three main-program names stay
    // empty.
    valuetransformers::registerAgentTransformers();
    for (const QString &name : kAgentNames)
        EXPECT_NE(ValueTransformer::valueTransformerForName(name), nullptr) << name.toStdString();
    for (const QString &name : kMainProgramOnly)
        EXPECT_EQ(ValueTransformer::valueTransformerForName(name), nullptr) << name.toStdString();
}

// Each name found gives the answer of its own rule: a value put through the transformer the
// registry holds under the name comes back as that rule's yes or no.
TEST_F(ValueTransformerRegistration, TheMainProgramFindsAllEightByNameEachWithItsOwnRule)
{
    // The IsTwo cases agree with the IsEqualToTwoTransformer table above, so "2" gives true.
    valuetransformers::registerMainProgramTransformers();
    const struct
    {
        const char *name;
        QVariant value;
        bool expected;
    } cases[] = {
        {"IsNotZero", missing, false},
        {"IsNotZero", 3, true},
        {"IsNotOne", missing, true},
        {"IsNotOne", 1, false},
        {"IsNotTwo", missing, true},
        {"IsNotTwo", 2, false},
        {"IsNilZeroOrFalse", missing, true},
        {"IsNilZeroOrFalse", 1, false},
        {"IsOneOrTrue", true, true},
        {"IsOneOrTrue", 0, false},
        {"IsTwo", "2", true},
        {"IsTwo", 1, false},
        {"IsGreaterThanZero", "5", false},
        {"IsGreaterThanZero", QVariantList{"a"}, true},
        {"IsGreaterThanOne", 2, true},
        {"IsGreaterThanOne", QVariantList{"a"}, false},
    };
    // Comparing std::optional<bool> with a bool holds only when a transformer was found and gave
    // that answer.
    for (const auto &c : cases)
        EXPECT_EQ(answer(c.name, c.value), c.expected)
            << c.name << " of " << ::testing::PrintToString(c.value);
    // The registry knows them by these names only.
    EXPECT_EQ(ValueTransformer::valueTransformerForName("isTwo"), nullptr);
    // Lookup is by the exact registered name: the lower-case spelling and the name taken from the
    // class do not resolve.
    EXPECT_EQ(ValueTransformer::valueTransformerForName("IsEqualToTwo"), nullptr);
}

} // namespace
